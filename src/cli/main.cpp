// ulvrik-cli: makes the municipality data files from a plain table, and the table back from
// the files, so that a municipality can check or update its data after an election.

#include "Errors.h"
#include "MunicipalityData.h"
#include "MunicipalityTable.h"
#include "TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

enum ExitStatus { Done = 0, Refused = 1, Usage = 2 };

const char* const usageText =
    "Användning:\n"
    "  ulvrik-cli build TABELL [MAPP]\n"
    "      Gör KommunNamn.txt och Kommundta.sav i MAPP (annars i den aktuella mappen)\n"
    "      av tabellen TABELL.\n"
    "  ulvrik-cli dump [MAPP] [TABELL]\n"
    "      Skriver tabellen som KommunNamn.txt och Kommundta.sav i MAPP säger, till TABELL\n"
    "      eller till standard ut.\n"
    "\n"
    "Tabellen är UTF-8-text med radslut LF. Första raden är \"valår;\" och valåret; varje\n"
    "annan rad är ett parti: kommun;parti;mandat. Rader med tomt kommunnamn, direkt efter\n"
    "valårsraden, blir post 0: det som text som skrivs i kommunrutan läser.\n";

void printError(const QString& text)
{
    std::fputs(qPrintable(QStringLiteral("ulvrik-cli: %1\n").arg(text)), stderr);
}

// The file errors in the tool's own language.
QString reason(const FileError& error)
{
    if (error.text() == FileErrorText::NotFound)
        return QStringLiteral("filen finns inte");
    return error.text();
}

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
        printError(QStringLiteral("kan inte läsa tabellen %1: %2").arg(tablePath, reason(error)));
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
        writeFileAtomically(target.filePath(MunicipalityFiles::Data), result.files->data);
        writeFileAtomically(target.filePath(MunicipalityFiles::NameList), result.files->nameList);
    } catch (const FileError& error) {
        printError(QStringLiteral("kan inte skriva i %1: %2").arg(folder, reason(error)));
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
            printError(
                QStringLiteral("kan inte läsa %1: %2").arg(source.filePath(name), reason(error)));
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
        printError(QStringLiteral("kan inte skriva %1: %2").arg(tablePath, reason(error)));
        return Refused;
    }
    return Done;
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
    if (command == QLatin1String("build") && (arguments.size() == 1 || arguments.size() == 2))
        return build(arguments[0], arguments.value(1, QStringLiteral(".")));
    if (command == QLatin1String("dump") && arguments.size() <= 2)
        return dump(arguments.value(0, QStringLiteral(".")), arguments.value(1));

    printError(QStringLiteral("okänt kommando eller fel antal argument"));
    std::fputs(usageText, stderr);
    return Usage;
}
