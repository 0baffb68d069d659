#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

struct FileContent;

// One command of ulvrik-cli, as "ulvrik-cli NAME ..." runs it. Each command names its options
// and arguments; this base reads them with QCommandLineParser, answers --help and --version,
// and refuses unknown options and a wrong number of arguments with one line and exit status 2
// before the command itself runs.
class Command
{
public:
    virtual ~Command() = default;

    QString name;
    QString synopsis;    // what follows "ulvrik-cli NAME" in the usage line, may be two lines
    QString summary;     // one line for the tool's own help
    QString description; // the paragraphs of the command's help
    QList<QCommandLineOption> options;
    // The positional arguments' names with their descriptions, for the help.
    QList<std::pair<QString, QString>> argumentHelp;
    int minArguments = 0;
    int maxArguments = 0; // -1: any number
    QString tooFewArgumentsText;
    QString tooManyArgumentsText;

    // Runs the command with the arguments that follow its name; returns the exit status.
    int execute(const QStringList& arguments);

    QString helpText() const;

    // Whether the command, given these arguments, needs a QGuiApplication rather than a
    // QCoreApplication (a PDF lays out its text with Qt Gui's fonts). Asked before either
    // exists.
    virtual bool needsGuiApplication(const QStringList& arguments) const;

    // One line saying what is wrong with the arguments, with a pointer to the help; returns
    // the exit status for bad arguments.
    int usageError(const QString& text) const;

    // What every command does with its files, each saying on standard error what went wrong:
    // the bytes of an input (at most MaxInputBytes), `what` naming it before its path
    // ("tabellen"), or nothing when it cannot be read;
    static std::optional<QByteArray> readInput(const QString& path, const QString& what = {});
    // whether an output is one of the inputs, as a file (also through a link), which writing
    // it would replace;
    static bool outputIsAnInput(const QStringList& outputs, const QStringList& inputs);
    // and writing the files together, false when one of them cannot be written. `said`, when
    // given, is the line on standard output that says what was written: it is written once
    // every file is in place and the set is committed (a crash after it completes the set),
    // and a line that cannot be written puts every earlier file back, so that status 0 always
    // means the new files and 1 the earlier ones. Every command that writes files and says so
    // goes through here.
    static bool writeOutputs(const QList<FileContent>& files, const QString& said = {});

protected:
    // The command's own work, once the arguments are read and counted.
    virtual int run(const QCommandLineParser& parser) = 0;

    // For needsGuiApplication: whether `asks` says yes to the arguments read as run() would
    // get them; no when they cannot be read or ask for the help or the version.
    bool argumentsAsk(const QStringList& arguments,
                      const std::function<bool(const QCommandLineParser&)>& asks) const;

    // The report's date: today's, or the one the option `option` gives (ÅÅÅÅ-MM-DD); nothing,
    // with the usage error said, for a text that is no such date.
    std::optional<QDate> reportDate(const QCommandLineParser& parser, const QString& option) const;

    // Where a report of the file `input` goes and its date, as the commands that write reports
    // take them (ReportOption): --pdf OUT, or text or CSV (--csv) to -o OUT or standard output,
    // and --datum. --pdf goes with neither --csv, the options `notWithPdf`, nor -o, and the
    // output is not the input. Nothing, with the usage error said, otherwise.
    struct ReportTarget
    {
        bool pdf = false;
        bool csv = false;
        QString output; // the PDF file, or -o's; empty for standard output
        QDate date;
    };
    std::optional<ReportTarget> reportTarget(const QCommandLineParser& parser, const QString& input,
                                             const QStringList& notWithPdf = {}) const;
    // The report's bytes written where the target says; the exit status.
    static int writeReport(const ReportTarget& target, const QByteArray& bytes);
};

// The options of the commands that write reports (Command::reportTarget).
namespace ReportOption {
inline const QString Pdf = QStringLiteral("pdf");
inline const QString Csv = QStringLiteral("csv");
inline const QString Output = QStringLiteral("o");
inline const QString Date = QStringLiteral("datum");
} // namespace ReportOption

// The options every command has besides its own.
QCommandLineOption helpOption();
QCommandLineOption versionOption();

// "PREFIXulvrik-cli NAME SYNOPSIS", the synopsis's further lines under its first.
QString usageLine(const QString& prefix, const QString& name, const QString& synopsis);

// "ulvrik-cli 1.0".
QString versionText();

// The one line for what QCommandLineParser could not read.
QString parserErrorText(const QCommandLineParser& parser);

// The paragraph on the table's form, in the tool's help and in build's.
extern const QString TableFormatHelp;

// Every command of the tool, in the order its help lists them.
std::vector<std::unique_ptr<Command>> allCommands();

// Whether the tool's arguments (the command's name first) need a QGuiApplication.
bool toolNeedsGuiApplication(const QStringList& arguments);
