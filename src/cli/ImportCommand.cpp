// "ulvrik-cli import": the table and the two data files from the election authority's result
// files.

#include "CliOutput.h"
#include "Command.h"
#include "ElectionImport.h"
#include "ElectionInputs.h"
#include "MunicipalityData.h"
#include "SafeFiles.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

struct ImportArguments
{
    bool acceptPreliminary = false;
    QString shortNamesPath;
    QString tablePath;
    QString folder = QStringLiteral(".");
    QStringList files;
};

// The bytes of each file, or the problems of those that cannot be read.
std::optional<QByteArray> readInput(const QString& path, QStringList& problems)
{
    try {
        return readInputFile(path);
    } catch (const FileError& error) {
        problems << readErrorText(path, error);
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

// The files at `paths`, in order, each read up to the bound of a zip: a JSON file over its own
// bound is refused by its size.
ElectionInputs readElectionInputs(const QStringList& paths)
{
    ElectionInputs inputs;
    addElectionInputs(inputs, paths,
                      [](const QString& path, QString& problem) -> std::optional<QByteArray> {
                          try {
                              return readWholeFile(path, ElectionInputReadBytes);
                          } catch (const FileError& error) {
                              problem = error.sizeLimit() > 0 ? electionInputTooLargeText(path)
                                                              : readErrorText(path, error);
                              return std::nullopt;
                          }
                      });
    return inputs;
}

// Ends a refusal with the lines that would give every refused party a short name, as they
// are to stand in the short-name file, so that they can be copied as they are.
void printShortNameLines(const QList<MissingShortName>& missing, const QString& shortNamesPath)
{
    const QString count = counted(missing.size(), "parti", "partier");
    const QString needs = QStringLiteral("%1 behöver ett kortnamn på högst 5 tecken.").arg(count);
    if (shortNamesPath.isEmpty())
        printError(needs + QStringLiteral(" Spara raderna nedan (kommun;förkortning;kortnamn) "
                                          "som UTF-8-text i en fil, till exempel kortnamn.txt, "
                                          "ändra gärna kortnamnen och kör kommandot igen med "
                                          "--kortnamn kortnamn.txt:"));
    else
        printError(needs + QStringLiteral(" Lägg till raderna nedan (kommun;förkortning;"
                                          "kortnamn) i %1, ändra gärna kortnamnen och kör "
                                          "kommandot igen:")
                               .arg(shortNamesPath));
    QByteArray lines;
    for (const MissingShortName& party : missing)
        lines +=
            (shortNameLine(party.municipality, party.party, party.suggestion) + u'\n').toUtf8();
    std::fwrite(lines.constData(), 1, static_cast<size_t>(lines.size()), stderr);
    std::fflush(stderr);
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
        printError(QStringLiteral("inga filer skrivna"));
        if (!result.missingShortNames.isEmpty())
            printShortNameLines(result.missingShortNames, arguments.shortNamesPath);
        return Refused;
    }

    const QDir target(arguments.folder);
    const int count = result.files->municipalities;
    const QString report =
        QStringLiteral("%1 (valår %2) %3 till %4, %5 och %6\n")
            .arg(counted(count, "kommun", "kommuner"), result.year,
                 count == 1 ? QStringLiteral("importerad") : QStringLiteral("importerade"),
                 arguments.tablePath, target.filePath(MunicipalityFiles::NameList),
                 target.filePath(MunicipalityFiles::Data));
    return Command::writeOutputs(
               {{arguments.tablePath, *result.table},
                {target.filePath(MunicipalityFiles::Data), result.files->data},
                {target.filePath(MunicipalityFiles::NameList), result.files->nameList}},
               report)
               ? Done
               : Refused;
}

class ImportCommand : public Command
{
public:
    ImportCommand()
    {
        name = QStringLiteral("import");
        synopsis = QStringLiteral("[--preliminar] [--kortnamn FIL] [--tabell TABELL]\n"
                                  "[--mapp MAPP] FIL ...");
        summary = QStringLiteral("Gör tabellen och de två filerna av valmyndighetens "
                                 "resultatfiler (_KF.zip).");
        description = QStringLiteral(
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
            "De tre filerna skrivs som en helhet: alla nya eller alla gamla, också om något\n"
            "avbryter skrivningen. Raden om vad som importerats skrivs till standard ut när\n"
            "filerna är på plats; kan den inte skrivas sätts de tidigare filerna tillbaka och\n"
            "slutstatus är 1.\n");
        options = {
            {QStringLiteral("preliminar"),
             QStringLiteral("läs även filer med preliminär räkning (annars bara slutlig)")},
            {QStringLiteral("kortnamn"),
             QStringLiteral("kortnamn för partiförkortningar som är längre än 5 tecken\n"
                            "eller tomma; FIL är UTF-8-text med en rad per kortnamn:\n"
                            "    kommun;förkortning;kortnamn\n"
                            "Tom kommun gäller alla kommuner. I stället för förkortningen\n"
                            "kan raden ge partiets fulla namn (partibeteckning). Tomma\n"
                            "rader hoppas över. En import som vägras för att kortnamn\n"
                            "saknas slutar med raderna, med förslag på kortnamn."),
             QStringLiteral("FIL")},
            {QStringLiteral("tabell"),
             QStringLiteral("tabellen skrivs hit (annars MAPP/kommuntabell.txt)"),
             QStringLiteral("TABELL")},
            {QStringLiteral("mapp"),
             QStringLiteral("KommunNamn.txt och Kommundta.sav skrivs här (annars i den\n"
                            "aktuella mappen)"),
             QStringLiteral("MAPP")},
        };
        argumentHelp = {{QStringLiteral("FIL"),
                         QStringLiteral("en kommuns _KF.zip, eller mandatfördelningens JSON-fil")}};
        minArguments = 1;
        maxArguments = -1;
        tooFewArgumentsText = QStringLiteral("import behöver minst en fil");
    }

protected:
    int run(const QCommandLineParser& parser) override
    {
        ImportArguments arguments;
        arguments.acceptPreliminary = parser.isSet(QStringLiteral("preliminar"));
        arguments.shortNamesPath = parser.value(QStringLiteral("kortnamn"));
        arguments.tablePath = parser.value(QStringLiteral("tabell"));
        if (parser.isSet(QStringLiteral("mapp")))
            arguments.folder = parser.value(QStringLiteral("mapp"));
        arguments.files = parser.positionalArguments();
        if (arguments.tablePath.isEmpty())
            arguments.tablePath =
                QDir(arguments.folder).filePath(QStringLiteral("kommuntabell.txt"));

        QStringList inputs = arguments.files;
        if (!arguments.shortNamesPath.isEmpty())
            inputs << arguments.shortNamesPath;
        const QDir target(arguments.folder);
        if (outputIsAnInput({arguments.tablePath, target.filePath(MunicipalityFiles::Data),
                             target.filePath(MunicipalityFiles::NameList)},
                            inputs))
            return Usage;
        return importFiles(arguments);
    }
};

} // namespace

std::unique_ptr<Command> makeImportCommand()
{
    return std::make_unique<ImportCommand>();
}
