#pragma once

#include "Errors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// What every command of the tool returns.
enum ExitStatus { Done = 0, Refused = 1, Usage = 2 };

// A message on standard error, named after the tool. Written whole, so that a NUL in a name
// neither cuts the message nor runs it into the next one.
void printError(const QString& text);

// A file error in the tool's own language.
QString fileErrorReason(const FileError& error);

// The system's reason for a failed call (errno), in Swedish (systemErrorInSwedish).
QString systemErrorReason(int error);

// Writes `bytes` to standard output and flushes them. When they cannot all be written (a full
// disk, a closed pipe), says why on standard error and returns false.
bool writeStandardOutput(const QByteArray& bytes);

// How a report (the printouts' Windows-1252 lines, CR LF) is written to a file or a pipe: as
// those very bytes, or as the same text in UTF-8 (also CR LF) for tools that read UTF-8 only.
enum class ReportEncoding { Windows1252, Utf8 };

// The report's bytes in `encoding`.
QByteArray encodedReport(const QByteArray& windows1252Lines, ReportEncoding encoding);

// A report on standard output: in `encoding` to a file or a pipe, and UTF-8 text with LF line
// ends on a terminal, where å, ä and ö must be readable.
bool writeReportToStandardOutput(const QByteArray& windows1252Lines,
                                 ReportEncoding encoding = ReportEncoding::Windows1252);

// `text` on standard output as it is: UTF-8, for the tool's own messages and the table.
inline bool writeTextToStandardOutput(const QString& text)
{
    return writeStandardOutput(text.toUtf8());
}

// "1 kommun", "2 kommuner": a count with the noun in its right number.
inline QString counted(qint64 count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(count == 1 ? one : many));
}

// The most the tool reads of any input file: far more than any table, name list, data file,
// seat file or election file of a real municipality holds, and little enough that an endless
// or mistaken input is refused at once.
constexpr qint64 MaxInputBytes = 8 * 1024 * 1024;

// Every byte of the input file at `path`. Throws FileError when it cannot be read or holds more
// than MaxInputBytes.
QByteArray readInputFile(const QString& path);

// The input that the output at `outputPath` is, as a file (also through a link), or nothing.
// Writing such an output would replace what the command reads.
std::optional<QString> inputAt(const QString& outputPath, const QStringList& inputPaths);

// The one line that refuses an output which is one of the inputs.
QString sameFileText(const QString& outputPath, const QString& inputPath);

// "kan inte läsa WHAT PATH: reason"; `what` may be empty.
QString readErrorText(const QString& path, const FileError& error, const QString& what = {});

struct TableProblem;

// The problems of a table or of the data files, one line each, named after `source`.
void printTableProblems(const QString& source, const QList<TableProblem>& problems);
