// ulvrik-cli: makes the municipality data files from a plain table, and the table back from
// the files, so that a municipality can check or update its data after an election.

#include "CliOutput.h"
#include "ElectionImport.h"
#include "Errors.h"
#include "MunicipalityData.h"
#include "MunicipalityTable.h"
#include "ReportCommands.h"
#include "TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <variant>

namespace {

const char* const usageText =
    "Användning:\n"
    "  ulvrik-cli build TABELL [MAPP]\n"
    "      Gör KommunNamn.txt och Kommundta.sav i MAPP (annars i den aktuella mappen)\n"
    "      av tabellen TABELL.\n"
    "  ulvrik-cli dump [MAPP] [TABELL]\n"
    "      Skriver tabellen som KommunNamn.txt och Kommundta.sav i MAPP säger, till TABELL\n"
    "      eller till standard ut.\n"
    "  ulvrik-cli import [--preliminar] [--kortnamn FIL] [--tabell TABELL] [--mapp MAPP]\n"
    "                    FIL ...\n"
    "      Gör tabellen och de två filerna av valmyndighetens resultatfiler (_KF.zip).\n"
    "  ulvrik-cli result --platser N (PLATSFIL | --kommun NAMN) [--seed S] [--csv] [-o FIL]\n"
    "      Fördelar N platser som huvudfönstret och skriver resultatets utskrift.\n"
    "  ulvrik-cli overview --max N (PLATSFIL | --kommun NAMN) [--seed S] [--csv] [-o FIL]\n"
    "      Skriver översikten för nämnder med 1 till N platser.\n"
    "\n"
    "  ulvrik-cli KOMMANDO --help visar hjälpen för kommandot.\n"
    "\n"
    "Tabellen är UTF-8-text med radslut LF. Första raden är \"valår;\" och valåret; varje\n"
    "annan rad är ett parti: kommun;parti;mandat. Rader med tomt kommunnamn, direkt efter\n"
    "valårsraden, blir post 0: det som text som skrivs i kommunrutan läser. Utan dem får\n"
    "post 0 tio tomma partier.\n";

void printProblems(const QString& source, const QList<TableProblem>& problems)
{
    for (const TableProblem& problem : problems) {
        if (problem.line > 0)
            printError(
                QStringLiteral("%1, rad %2: %3").arg(source).arg(problem.line).arg(problem.text));
        else
            printError(QStringLiteral("%1: %2").arg(source, problem.text));
    }
}

int build(const QString& tablePath, const QString& folder)
{
    QByteArray table;
    try {
        table = readWholeFile(tablePath);
    } catch (const FileError& error) {
        printError(
            QStringLiteral("kan inte läsa tabellen %1: %2").arg(tablePath, fileErrorReason(error)));
        return Refused;
    }

    const BuildResult result = buildMunicipalityFiles(table);
    if (!result.files) {
        printProblems(tablePath, result.problems);
        printError(QStringLiteral("inga filer skrivna"));
        return Refused;
    }

    const QDir target(folder);
    try {
        writeFilesTogether(
            {{target.filePath(MunicipalityFiles::Data), result.files->data},
             {target.filePath(MunicipalityFiles::NameList), result.files->nameList}});
    } catch (const FileError& error) {
        printError(QStringLiteral("kan inte skriva i %1: %2").arg(folder, fileErrorReason(error)));
        return Refused;
    }
    std::fputs(qPrintable(QStringLiteral("%1 kommuner skrivna till %2 och %3\n")
                              .arg(result.files->municipalities)
                              .arg(target.filePath(MunicipalityFiles::NameList),
                                   target.filePath(MunicipalityFiles::Data))),
               stdout);
    return Done;
}

int dump(const QString& folder, const QString& tablePath)
{
    const QDir source(folder);
    QByteArray nameList;
    QByteArray data;
    for (const auto& [name, bytes] : {std::pair{MunicipalityFiles::NameList, &nameList},
                                      std::pair{MunicipalityFiles::Data, &data}}) {
        try {
            *bytes = readWholeFile(source.filePath(name));
        } catch (const FileError& error) {
            printError(QStringLiteral("kan inte läsa %1: %2")
                           .arg(source.filePath(name), fileErrorReason(error)));
            return Refused;
        }
    }

    const DumpResult result = dumpMunicipalityFiles(nameList, data);
    for (const QString& warning : result.warnings)
        printError(QStringLiteral("varning: %1").arg(warning));
    if (!result.table) {
        printProblems(folder, result.problems);
        printError(QStringLiteral("ingen tabell skriven"));
        return Refused;
    }

    if (tablePath.isEmpty()) {
        std::fwrite(result.table->constData(), 1, static_cast<size_t>(result.table->size()),
                    stdout);
        return std::fflush(stdout) == 0 ? Done : Refused;
    }
    try {
        writeFileAtomically(tablePath, *result.table);
    } catch (const FileError& error) {
        printError(QStringLiteral("kan inte skriva %1: %2").arg(tablePath, fileErrorReason(error)));
        return Refused;
    }
    return Done;
}

const char* const importHelpText =
    "Användning: ulvrik-cli import [--preliminar] [--kortnamn FIL] [--tabell TABELL]\n"
    "                              [--mapp MAPP] FIL ...\n"
    "\n"
    "Läser valmyndighetens resultatfiler för kommunfullmäktige, kommunernas _KF.zip som\n"
    "de publiceras (eller mandatfördelningens JSON-fil uppackad ur dem), och skriver\n"
    "tabellen som \"ulvrik-cli build\" läser samt KommunNamn.txt och Kommundta.sav\n"
    "gjorda av den. Varje partis mandat tas ur kommunens samlade mandatfördelning, i\n"
    "filens ordning; partier utan mandat tas inte med. Alla filer ska gälla samma valår.\n"
    "\n"
    "Filer som inte är en kommuns mandatfördelning (röster per valdistrikt, landets och\n"
    "länens sammanställningar) hoppas över med en varning. Alla fel i alla filer\n"
    "rapporteras, och då skrivs ingenting.\n"
    "\n"
    "Flaggor:\n"
    "  --preliminar      läs även filer med preliminär räkning (annars bara slutlig)\n"
    "  --kortnamn FIL    kortnamn för partiförkortningar som är längre än 5 tecken\n"
    "                    eller tomma; FIL är UTF-8-text med en rad per kortnamn:\n"
    "                        kommun;förkortning;kortnamn\n"
    "                    Tom kommun gäller alla kommuner. I stället för förkortningen\n"
    "                    kan raden ge partiets fulla namn (partibeteckning). Tomma\n"
    "                    rader hoppas över.\n"
    "  --tabell TABELL   tabellen skrivs hit (annars MAPP/kommuntabell.txt)\n"
    "  --mapp MAPP       KommunNamn.txt och Kommundta.sav skrivs här (annars i den\n"
    "                    aktuella mappen)\n"
    "  --help            visar den här hjälpen\n";

// Each command's own help, shown by "ulvrik-cli COMMAND --help".
struct CommandHelp
{
    const char* command;
    const char* text;
};

const CommandHelp commandHelps[] = {
    {"import", importHelpText},
    {"result", ResultHelpText},
    {"overview", OverviewHelpText},
};

const char* helpOf(const QString& command)
{
    for (const CommandHelp& help : commandHelps)
        if (command == QLatin1String(help.command))
            return help.text;
    return nullptr;
}

bool isHelpOption(const QString& argument)
{
    return argument == QLatin1String("-h") || argument == QLatin1String("--help");
}

int usageError(const QString& text)
{
    printError(text);
    std::fputs(usageText, stderr);
    return Usage;
}

struct ImportArguments
{
    bool acceptPreliminary = false;
    QString shortNamesPath;
    QString tablePath;
    QString folder = QStringLiteral(".");
    QStringList files;
};

// The import command's arguments, or the text that says what is wrong with them.
std::variant<ImportArguments, QString> parseImportArguments(QStringList arguments)
{
    ImportArguments parsed;
    const std::pair<QLatin1String, QString*> valueOptions[] = {
        {QLatin1String("--kortnamn"), &parsed.shortNamesPath},
        {QLatin1String("--tabell"), &parsed.tablePath},
        {QLatin1String("--mapp"), &parsed.folder},
    };
    bool optionsEnded = false;
    while (!arguments.isEmpty()) {
        const QString argument = arguments.takeFirst();
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) ||
            argument == QLatin1String("-")) {
            parsed.files << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument == QLatin1String("--preliminar")) {
            parsed.acceptPreliminary = true;
            continue;
        }
        const auto option =
            std::find_if(std::begin(valueOptions), std::end(valueOptions),
                         [&argument](const auto& o) { return o.first == argument; });
        if (option == std::end(valueOptions))
            return QStringLiteral("okänd flagga %1").arg(argument);
        if (arguments.isEmpty())
            return QStringLiteral("flaggan %1 saknar värde").arg(argument);
        *option->second = arguments.takeFirst();
    }
    if (parsed.files.isEmpty())
        return QStringLiteral("import behöver minst en fil");
    if (parsed.tablePath.isEmpty())
        parsed.tablePath = QDir(parsed.folder).filePath(QStringLiteral("kommuntabell.txt"));
    return parsed;
}

// The bytes of each file, or the problems of those that cannot be read.
std::optional<QByteArray> readInput(const QString& path, QStringList& problems)
{
    try {
        return readWholeFile(path);
    } catch (const FileError& error) {
        problems << QStringLiteral("kan inte läsa %1: %2").arg(path, fileErrorReason(error));
        return std::nullopt;
    }
}

// Refuses a target whose folder is missing before anything is written.
void checkTargetFolders(const ImportArguments& arguments, QStringList& problems)
{
    QStringList folders{arguments.folder, QFileInfo(arguments.tablePath).path()};
    folders.removeDuplicates();
    for (const QString& folder : folders)
        if (!QFileInfo(folder).isDir())
            problems << QStringLiteral("mappen %1 finns inte").arg(folder);
}

int importFiles(const ImportArguments& arguments)
{
    QStringList problems;
    ShortNames shortNames;
    if (!arguments.shortNamesPath.isEmpty())
        if (const auto bytes = readInput(arguments.shortNamesPath, problems))
            shortNames = ShortNames(arguments.shortNamesPath, *bytes);
    checkTargetFolders(arguments, problems);

    const ImportResult result = importElectionFiles(readElectionInputs(arguments.files), shortNames,
                                                    arguments.acceptPreliminary);
    for (const QString& warning : result.warnings)
        printError(QStringLiteral("varning: %1").arg(warning));
    problems << result.problems;
    if (!problems.isEmpty()) {
        for (const QString& problem : problems)
            printError(problem);
        if (result.partyRefused)
            printError(QStringLiteral("en partiförkortning som inte får plats eller saknas kan "
                                      "ges ett kortnamn med --kortnamn FIL (rader kommun;"
                                      "förkortning eller partibeteckning;kortnamn)"));
        printError(QStringLiteral("inga filer skrivna"));
        return Refused;
    }

    const QDir target(arguments.folder);
    try {
        writeFilesTogether(
            {{arguments.tablePath, *result.table},
             {target.filePath(MunicipalityFiles::Data), result.files->data},
             {target.filePath(MunicipalityFiles::NameList), result.files->nameList}});
    } catch (const FileError& error) {
        printError(QStringLiteral("kan inte skriva: %1").arg(fileErrorReason(error)));
        return Refused;
    }
    std::fputs(qPrintable(QStringLiteral("%1 %2 (valår %3) importerade till %4, %5 och %6\n")
                              .arg(result.files->municipalities)
                              .arg(result.files->municipalities == 1 ? QStringLiteral("kommun")
                                                                     : QStringLiteral("kommuner"))
                              .arg(result.year, arguments.tablePath,
                                   target.filePath(MunicipalityFiles::NameList),
                                   target.filePath(MunicipalityFiles::Data))),
               stdout);
    return Done;
}

int importCommand(const QStringList& arguments)
{
    const auto parsed = parseImportArguments(arguments);
    if (const QString* fault = std::get_if<QString>(&parsed))
        return usageError(*fault);
    return importFiles(std::get<ImportArguments>(parsed));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    if (arguments.isEmpty() || arguments[0] == QLatin1String("-h") ||
        arguments[0] == QLatin1String("--help")) {
        std::fputs(usageText, arguments.isEmpty() ? stderr : stdout);
        return arguments.isEmpty() ? Usage : Done;
    }
    const QString command = arguments.takeFirst();
    if (const char* help = helpOf(command);
        help && !arguments.isEmpty() && isHelpOption(arguments[0])) {
        std::fputs(help, stdout);
        return Done;
    }
    if (command == QLatin1String("build") && (arguments.size() == 1 || arguments.size() == 2))
        return build(arguments[0], arguments.value(1, QStringLiteral(".")));
    if (command == QLatin1String("dump") && arguments.size() <= 2)
        return dump(arguments.value(0, QStringLiteral(".")), arguments.value(1));
    if (command == QLatin1String("import"))
        return importCommand(arguments);
    if (command == QLatin1String("result"))
        return runResultCommand(arguments);
    if (command == QLatin1String("overview"))
        return runOverviewCommand(arguments);

    printError(QStringLiteral("okänt kommando eller fel antal argument"));
    std::fputs(usageText, stderr);
    return Usage;
}
