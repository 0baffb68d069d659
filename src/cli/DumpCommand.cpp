// "ulvrik-cli dump": the plain table that the two municipality data files say.

#include "CliOutput.h"
#include "Command.h"
#include "MunicipalityData.h"
#include "MunicipalityTable.h"
#include "SafeFiles.h"

#include <QDir>

namespace {

class DumpCommand : public Command
{
public:
    DumpCommand()
    {
        name = QStringLiteral("dump");
        synopsis = QStringLiteral("[MAPP] [TABELL]");
        summary = QStringLiteral("Skriver tabellen som KommunNamn.txt och Kommundta.sav i MAPP "
                                 "säger, till TABELL\neller till standard ut.");
        description = QStringLiteral(
            "Skriver tabellen som KommunNamn.txt och Kommundta.sav i MAPP säger, i den form\n"
            "som \"ulvrik-cli build\" läser (UTF-8, radslut LF): build av tabellen ger samma\n"
            "filer igen. Filer som ingen tabell kan beskriva vägras med sina fel.\n");
        argumentHelp = {
            {QStringLiteral("MAPP"),
             QStringLiteral("mappen med KommunNamn.txt och Kommundta.sav (annars den aktuella)")},
            {QStringLiteral("TABELL"), QStringLiteral("filen som tabellen skrivs till (annars "
                                                      "standard ut)")}};
        minArguments = 0;
        maxArguments = 2;
    }

protected:
    int run(const QCommandLineParser& parser) override
    {
        const QStringList arguments = parser.positionalArguments();
        const QString folder = arguments.value(0, QStringLiteral("."));
        const QString tablePath = arguments.value(1);
        const QDir source(folder);
        const QStringList inputs{source.filePath(MunicipalityFiles::NameList),
                                 source.filePath(MunicipalityFiles::Data)};
        if (!tablePath.isEmpty() && outputIsAnInput({tablePath}, inputs))
            return Usage;
        std::optional<QByteArray> nameList;
        std::optional<QByteArray> data;
        try {
            // Both files from one set, not from two sides of a write.
            const FileSetReading reading(folder);
            nameList = readInput(inputs[0]);
            if (!nameList)
                return Refused;
            data = readInput(inputs[1]);
            if (!data)
                return Refused;
        } catch (const FileError& error) {
            printError(readErrorText(folder, error));
            return Refused;
        }

        const DumpResult result = dumpMunicipalityFiles(*nameList, *data);
        for (const QString& warning : result.warnings)
            printError(QStringLiteral("varning: %1").arg(warning));
        if (!result.table) {
            printTableProblems(folder, result.problems);
            printError(QStringLiteral("ingen tabell skriven"));
            return Refused;
        }

        // The table is UTF-8 already: a terminal shows it as it is.
        if (tablePath.isEmpty())
            return writeStandardOutput(*result.table) ? Done : Refused;
        return writeOutputs({{tablePath, *result.table}}) ? Done : Refused;
    }
};

} // namespace

std::unique_ptr<Command> makeDumpCommand()
{
    return std::make_unique<DumpCommand>();
}
