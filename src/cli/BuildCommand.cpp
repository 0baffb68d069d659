// "ulvrik-cli build": the two municipality data files from the plain table.

#include "CliOutput.h"
#include "Command.h"
#include "MunicipalityData.h"
#include "MunicipalityTable.h"
#include "SafeFiles.h"

#include <QDir>

namespace {

class BuildCommand : public Command
{
public:
    BuildCommand()
    {
        name = QStringLiteral("build");
        synopsis = QStringLiteral("TABELL [MAPP]");
        summary = QStringLiteral("Gör KommunNamn.txt och Kommundta.sav i MAPP (annars i den "
                                 "aktuella mappen)\nav tabellen TABELL.");
        description =
            QStringLiteral(
                "Gör KommunNamn.txt och Kommundta.sav, filerna som programmet läser, av tabellen\n"
                "TABELL. En tabell med fel skrivs inte: varje felaktig rad nämns, och inga filer\n"
                "skrivs. De två filerna skrivs som en helhet: båda nya eller båda gamla. Raden\n"
                "om vad som skrivits går till standard ut när filerna är på plats; kan den inte\n"
                "skrivas sätts de tidigare filerna tillbaka och slutstatus är 1.\n"
                "\n") +
            TableFormatHelp +
            QStringLiteral("Partinamn och valår har högst 5 tecken, mandat 0 till 255.\n"
                           "En tabell från Excel sparas som \"CSV UTF-8\" med semikolon mellan "
                           "fälten.\n");
        argumentHelp = {{QStringLiteral("TABELL"), QStringLiteral("tabellen som läses")},
                        {QStringLiteral("MAPP"),
                         QStringLiteral("mappen där filerna skrivs (annars den aktuella)")}};
        minArguments = 1;
        maxArguments = 2;
        tooFewArgumentsText =
            QStringLiteral("build behöver tabellen: ulvrik-cli build %1").arg(synopsis);
    }

protected:
    int run(const QCommandLineParser& parser) override
    {
        const QStringList arguments = parser.positionalArguments();
        const QString tablePath = arguments[0];
        const QString folder = arguments.value(1, QStringLiteral("."));
        const QDir target(folder);
        if (outputIsAnInput({target.filePath(MunicipalityFiles::Data),
                             target.filePath(MunicipalityFiles::NameList)},
                            {tablePath}))
            return Usage;
        const auto table = readInput(tablePath, QStringLiteral("tabellen"));
        if (!table)
            return Refused;

        const BuildResult result = buildMunicipalityFiles(*table);
        if (!result.files) {
            printTableProblems(tablePath, result.problems);
            printError(QStringLiteral("inga filer skrivna"));
            return Refused;
        }

        const QString report =
            QStringLiteral("%1 till %2 och %3\n")
                .arg(counted(result.files->municipalities, "kommun skriven", "kommuner skrivna"),
                     target.filePath(MunicipalityFiles::NameList),
                     target.filePath(MunicipalityFiles::Data));
        return writeOutputs(
                   {{target.filePath(MunicipalityFiles::Data), result.files->data},
                    {target.filePath(MunicipalityFiles::NameList), result.files->nameList}},
                   report)
                   ? Done
                   : Refused;
    }
};

} // namespace

std::unique_ptr<Command> makeBuildCommand()
{
    return std::make_unique<BuildCommand>();
}
