#include "Command.h"

#include "CliOutput.h"
#include "SafeFiles.h"

#include <algorithm>

namespace {

QString dashed(const QString& name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

QString optionLabel(const QCommandLineOption& option)
{
    QStringList names;
    for (const QString& name : option.names())
        names << dashed(name);
    QString label = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        label += u' ' + option.valueName();
    return label;
}

// Labels in one column and their descriptions beside them; a description of several lines
// keeps to its column.
QString helpTable(const QList<std::pair<QString, QString>>& entries)
{
    constexpr qsizetype widest = 18;
    qsizetype width = 0;
    for (const auto& entry : entries)
        if (entry.first.size() <= widest)
            width = std::max(width, entry.first.size());
    const QString indent(2 + width + 2, u' ');
    QString text;
    for (const auto& [label, description] : entries) {
        QString line = QStringLiteral("  ") + label;
        if (label.size() > width) {
            text += line + u'\n';
            line = indent;
        } else {
            line += QString(width - label.size() + 2, u' ');
        }
        const QStringList lines = description.split(u'\n');
        text += line + lines.first() + u'\n';
        for (qsizetype i = 1; i < lines.size(); ++i)
            text += indent + lines[i] + u'\n';
    }
    return text;
}

} // namespace

const QString TableFormatHelp = QStringLiteral(
    "Tabellen är UTF-8-text med radslut LF eller CR LF. Första raden är \"valår;\" och\n"
    "valåret; varje annan rad är ett parti: kommun;parti;mandat. Rader med tomt\n"
    "kommunnamn, direkt efter valårsraden, blir post 0: det som text som skrivs i\n"
    "kommunrutan läser; utan dem får post 0 tio tomma partier.\n");

std::unique_ptr<Command> makeBuildCommand();
std::unique_ptr<Command> makeDumpCommand();
std::unique_ptr<Command> makeImportCommand();
std::unique_ptr<Command> makeResultCommand();
std::unique_ptr<Command> makeOverviewCommand();
std::unique_ptr<Command> makePlanCommand();
std::unique_ptr<Command> makeCountCommand();

std::vector<std::unique_ptr<Command>> allCommands()
{
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(makeBuildCommand());
    commands.push_back(makeDumpCommand());
    commands.push_back(makeImportCommand());
    commands.push_back(makeResultCommand());
    commands.push_back(makeOverviewCommand());
    commands.push_back(makePlanCommand());
    commands.push_back(makeCountCommand());
    return commands;
}

bool toolNeedsGuiApplication(const QStringList& arguments)
{
    for (const auto& command : allCommands())
        if (!arguments.isEmpty() && command->name == arguments.first())
            return command->needsGuiApplication(arguments.mid(1));
    return false;
}

QString usageLine(const QString& prefix, const QString& name, const QString& synopsis)
{
    const QString start = QStringLiteral("%1ulvrik-cli %2 ").arg(prefix, name);
    return start + synopsis.split(u'\n').join(u'\n' + QString(start.size(), u' ')) + u'\n';
}

QCommandLineOption helpOption()
{
    return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                              QStringLiteral("visar den här hjälpen"));
}

QCommandLineOption versionOption()
{
    return QCommandLineOption(QStringLiteral("version"), QStringLiteral("visar versionen"));
}

QString versionText()
{
    return QStringLiteral("ulvrik-cli %1\n").arg(QStringLiteral(ULVRIK_VERSION));
}

QString parserErrorText(const QCommandLineParser& parser)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
        return QStringLiteral("okänd flagga %1").arg(dashed(unknown.first()));
    // The parser's other faults name the option between quotes.
    const QString error = parser.errorText();
    const qsizetype first = error.indexOf(u'\'');
    const qsizetype last = error.lastIndexOf(u'\'');
    const QString option =
        first >= 0 && last > first ? error.mid(first + 1, last - first - 1) : QString();
    if (error.startsWith(QLatin1String("Missing value")))
        return QStringLiteral("flaggan %1 saknar värde").arg(option);
    if (error.startsWith(QLatin1String("Unexpected value")))
        return QStringLiteral("flaggan %1 tar inget värde").arg(option);
    return QStringLiteral("argumenten kan inte läsas (%1)").arg(error);
}

int Command::execute(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addOptions(options);
    parser.addOption(helpOption());
    parser.addOption(versionOption());
    const bool parsed = parser.parse(QStringList{QStringLiteral("ulvrik-cli")} + arguments);
    if (parser.isSet(helpOption().names().constFirst()))
        return writeTextToStandardOutput(helpText()) ? Done : Refused;
    if (parser.isSet(versionOption().names().constFirst()))
        return writeTextToStandardOutput(versionText()) ? Done : Refused;
    if (!parsed)
        return usageError(parserErrorText(parser));

    const qsizetype count = parser.positionalArguments().size();
    if (count < minArguments)
        return usageError(!tooFewArgumentsText.isEmpty()
                              ? tooFewArgumentsText
                              : QStringLiteral("för få argument: ulvrik-cli %1 %2")
                                    .arg(name, synopsis.simplified()));
    if (maxArguments >= 0 && count > maxArguments)
        return usageError(!tooManyArgumentsText.isEmpty()
                              ? tooManyArgumentsText
                              : QStringLiteral("för många argument: ulvrik-cli %1 %2")
                                    .arg(name, synopsis.simplified()));
    return run(parser);
}

bool Command::needsGuiApplication(const QStringList&) const
{
    return false;
}

QString Command::helpText() const
{
    QString text = usageLine(QStringLiteral("Användning: "), name, synopsis) + u'\n';
    text += description;
    if (!argumentHelp.isEmpty())
        text += QStringLiteral("\nArgument:\n") + helpTable(argumentHelp);
    QList<std::pair<QString, QString>> optionHelp;
    for (const QCommandLineOption& option : options + QList{helpOption(), versionOption()})
        optionHelp.append({optionLabel(option), option.description()});
    text += QStringLiteral("\nFlaggor:\n") + helpTable(optionHelp);
    return text;
}

std::optional<QByteArray> Command::readInput(const QString& path, const QString& what)
{
    try {
        return readInputFile(path);
    } catch (const FileError& error) {
        printError(readErrorText(path, error, what));
        return std::nullopt;
    }
}

bool Command::outputIsAnInput(const QStringList& outputs, const QStringList& inputs)
{
    for (const QString& output : outputs)
        if (const auto input = inputAt(output, inputs)) {
            printError(sameFileText(output, *input));
            return true;
        }
    return false;
}

bool Command::writeOutputs(const QList<FileContent>& files, const QString& said)
{
    try {
        if (said.isEmpty()) {
            writeFilesTogether(files);
            return true;
        }
        return writeFilesTogether(files, [&said] { return writeTextToStandardOutput(said); });
    } catch (const FileError& error) {
        printError(
            QStringLiteral("kan inte skriva %1: %2").arg(error.path(), fileErrorReason(error)));
        return false;
    }
}

int Command::usageError(const QString& text) const
{
    printError(QStringLiteral("%1 (se ulvrik-cli %2 --help)").arg(text, name));
    return Usage;
}

bool Command::argumentsAsk(const QStringList& arguments,
                           const std::function<bool(const QCommandLineParser&)>& asks) const
{
    QCommandLineParser parser;
    parser.addOptions(options);
    parser.addOption(helpOption());
    parser.addOption(versionOption());
    return parser.parse(QStringList{QStringLiteral("ulvrik-cli")} + arguments) &&
           !parser.isSet(helpOption().names().constFirst()) &&
           !parser.isSet(versionOption().names().constFirst()) && asks(parser);
}

std::optional<QDate> Command::reportDate(const QCommandLineParser& parser,
                                         const QString& option) const
{
    if (!parser.isSet(option))
        return QDate::currentDate();
    const QString text = parser.value(option);
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (text.size() != 10 || !date.isValid()) {
        usageError(QStringLiteral("--%1 %2 är inget datum ÅÅÅÅ-MM-DD").arg(option, text));
        return std::nullopt;
    }
    return date;
}

std::optional<Command::ReportTarget> Command::reportTarget(const QCommandLineParser& parser,
                                                           const QString& input,
                                                           const QStringList& notWithPdf) const
{
    ReportTarget target;
    target.pdf = parser.isSet(ReportOption::Pdf);
    target.csv = parser.isSet(ReportOption::Csv);
    if (target.pdf) {
        for (const QString& option : QStringList{ReportOption::Csv} + notWithPdf)
            if (parser.isSet(option)) {
                usageError(QStringLiteral("--pdf och --%1 kan inte ges tillsammans").arg(option));
                return std::nullopt;
            }
        if (parser.isSet(ReportOption::Output)) {
            // The PDF option's value as the command's help names it.
            QString valueName;
            for (const QCommandLineOption& option : options)
                if (option.names().contains(ReportOption::Pdf))
                    valueName = option.valueName();
            usageError(QStringLiteral("--pdf %1 anger redan vart PDF-filen skrivs; -o gäller "
                                      "text och CSV")
                           .arg(valueName));
            return std::nullopt;
        }
    }
    const std::optional<QDate> date = reportDate(parser, ReportOption::Date);
    if (!date)
        return std::nullopt;
    target.date = *date;
    target.output = parser.value(target.pdf ? ReportOption::Pdf : ReportOption::Output);
    if (target.pdf && target.output.isEmpty()) {
        usageError(QStringLiteral("--pdf saknar filnamn"));
        return std::nullopt;
    }
    if (!target.output.isEmpty() && outputIsAnInput({target.output}, {input}))
        return std::nullopt;
    return target;
}

int Command::writeReport(const ReportTarget& target, const QByteArray& bytes)
{
    if (target.output.isEmpty())
        return writeStandardOutput(bytes) ? Done : Refused;
    return writeOutputs({{target.output, bytes}}) ? Done : Refused;
}
