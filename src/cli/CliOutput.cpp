#include "CliOutput.h"

#include "MunicipalityTable.h"
#include "PlatformFiles.h"
#include "SafeFiles.h"
#include "SystemErrorText.h"
#include "Windows1252.h"

#include <cerrno>
#include <cstdio>

void printError(const QString& text)
{
    const QByteArray line = QStringLiteral("ulvrik-cli: %1\n").arg(text).toUtf8();
    // Nowhere left to say that this failed.
    platform::writeStandardError(
        std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
}

QString fileErrorReason(const FileError& error)
{
    if (const qint64 limit = error.sizeLimit(); limit > 0) {
        constexpr qint64 mebibyte = 1024 * 1024;
        return QStringLiteral("filen är större än %1, mer än en sådan fil kan hålla")
            .arg(limit % mebibyte == 0 ? QStringLiteral("%1 MiB").arg(limit / mebibyte)
                                       : QStringLiteral("%1 byte").arg(limit));
    }
    if (error.text() == FileErrorText::NotFound)
        return QStringLiteral("filen finns inte");
    if (error.systemError() != 0)
        return systemErrorReason(error.systemError());
    return error.text();
}

QString systemErrorReason(int error)
{
    return systemErrorInSwedish(error);
}

bool writeStandardOutput(const QByteArray& bytes)
{
    int error = std::fflush(stdout) == 0 ? 0 : errno;
    if (error == 0)
        error = platform::writeStandardOutput(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (error == 0)
        return true;
    printError(
        QStringLiteral("kan inte skriva till standard ut: %1").arg(systemErrorReason(error)));
    return false;
}

QByteArray encodedReport(const QByteArray& windows1252Lines, ReportEncoding encoding)
{
    if (encoding == ReportEncoding::Windows1252)
        return windows1252Lines;
    return Windows1252::decode(windows1252Lines).toUtf8();
}

bool writeReportToStandardOutput(const QByteArray& windows1252Lines, ReportEncoding encoding)
{
    if (!platform::standardOutputIsTerminal())
        return writeStandardOutput(encodedReport(windows1252Lines, encoding));
    QString text = Windows1252::decode(windows1252Lines);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return writeStandardOutput(text.toUtf8());
}

QByteArray readInputFile(const QString& path)
{
    return readWholeFile(path, MaxInputBytes);
}

namespace {

std::optional<platform::FileIdentity> fileIdentity(const QString& path)
{
    return platform::fileIdentity(path.toUtf8().toStdString());
}

} // namespace

std::optional<QString> inputAt(const QString& outputPath, const QStringList& inputPaths)
{
    const auto output = fileIdentity(outputPath);
    if (!output)
        return std::nullopt; // a new file is no input
    for (const QString& input : inputPaths)
        if (fileIdentity(input) == output)
            return input;
    return std::nullopt;
}

QString sameFileText(const QString& outputPath, const QString& inputPath)
{
    if (outputPath == inputPath)
        return QStringLiteral("%1 läses av kommandot och kan inte också skrivas; välj en annan "
                              "utfil")
            .arg(outputPath);
    return QStringLiteral("%1 är samma fil som %2, som kommandot läser; välj en annan utfil")
        .arg(outputPath, inputPath);
}

QString readErrorText(const QString& path, const FileError& error, const QString& what)
{
    return QStringLiteral("kan inte läsa %1%2: %3")
        .arg(what.isEmpty() ? QString() : what + u' ', path, fileErrorReason(error));
}

void printTableProblems(const QString& source, const QList<TableProblem>& problems)
{
    for (const TableProblem& problem : problems) {
        if (problem.line <= 0) {
            printError(QStringLiteral("%1: %2").arg(source, problem.text));
            continue;
        }
        QString text =
            QStringLiteral("%1, rad %2: %3").arg(source).arg(problem.line).arg(problem.text);
        if (problem.repeats > 0)
            text += QStringLiteral(" (samma fel på %1 till)")
                        .arg(counted(problem.repeats, "rad", "rader"));
        printError(text);
    }
}
