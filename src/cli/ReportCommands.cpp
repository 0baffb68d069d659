#include "ReportCommands.h"

#include "CliOutput.h"
#include "CommitteeReports.h"
#include "Errors.h"
#include "IntegerText.h"
#include "LotDrawing.h"
#include "PrintReports.h"
#include "TextFile.h"

#include <QDate>
#include <QDir>
#include <cstdio>
#include <optional>

const char* const ResultHelpText =
    "Användning:\n"
    "  ulvrik-cli result --platser N (PLATSFIL | --kommun NAMN) [--seed S] [--csv]\n"
    "                    [--mapp MAPP] [-o FIL]\n"
    "\n"
    "Fördelar N platser (1-30) med d'Hondts metod mellan partierna i platsfilen eller i\n"
    "kommunen NAMN, som huvudfönstrets \"Beräkna\". Stannar beräkningen vid lika\n"
    "jämförelsetal lottas de sista platserna som med \"Lotta\"; fröet skrivs till standard\n"
    "fel och --seed S upprepar samma lottning.\n"
    "\n"
    "Utskriften blir samma text som \"Skriv ut...\" till fil (Windows-1252, CR LF), eller\n"
    "med --csv en rad per parti: parti;mandat;platser;lottning.\n"
    "\n"
    "  --mapp MAPP  mappen med KommunNamn.txt och Kommundta.sav (annars den aktuella)\n"
    "  -o FIL       skriv till FIL i stället för standard ut\n";

const char* const OverviewHelpText =
    "Användning:\n"
    "  ulvrik-cli overview --max N (PLATSFIL | --kommun NAMN) [--seed S] [--csv]\n"
    "                      [--mapp MAPP] [-o FIL]\n"
    "\n"
    "Visar fördelningen för varje nämndstorlek från 1 till N platser (1-30) mellan\n"
    "partierna i platsfilen eller i kommunen NAMN, som översiktsfönstret. Lottningar görs\n"
    "med ett frö som skrivs till standard fel; --seed S upprepar dem.\n"
    "\n"
    "Utskriften blir samma text som översiktens \"Skriv ut...\" till fil (Windows-1252,\n"
    "CR LF), eller med --csv översiktens rader med fälten åtskilda av semikolon.\n"
    "\n"
    "  --mapp MAPP  mappen med KommunNamn.txt och Kommundta.sav (annars den aktuella)\n"
    "  -o FIL       skriv till FIL i stället för standard ut\n";

namespace {

// The arguments of either command, once they have been read.
struct ReportArguments
{
    std::optional<int> size; // --platser or --max
    QString seatFile;
    QString municipality;
    std::optional<quint32> seed;
    bool csv = false;
    QString dataFolder = QStringLiteral(".");
    QString outputPath;
};

// Reads the arguments; returns the text of the first mistake, or nothing.
std::optional<QString> readArguments(const QStringList& arguments, const QString& sizeOption,
                                     ReportArguments& read)
{
    bool municipalityGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--csv")) {
            read.csv = true;
            continue;
        }
        const bool takesValue = argument == sizeOption || argument == QLatin1String("--kommun") ||
                                argument == QLatin1String("--seed") ||
                                argument == QLatin1String("--mapp") ||
                                argument == QLatin1String("-o");
        if (takesValue) {
            if (i + 1 >= arguments.size())
                return QStringLiteral("%1 saknar värde").arg(argument);
            const QString& value = arguments[++i];
            if (argument == sizeOption) {
                const auto size = tryParseInteger(value);
                if (!size)
                    return QStringLiteral("%1 %2 är inget heltal").arg(argument, value);
                read.size = *size;
            } else if (argument == QLatin1String("--seed")) {
                bool ok = false;
                const quint32 seed = value.toUInt(&ok);
                if (!ok)
                    return QStringLiteral("--seed %1 är inget tal 0-4294967295").arg(value);
                read.seed = seed;
            } else if (argument == QLatin1String("--kommun")) {
                read.municipality = value;
                municipalityGiven = true;
            } else if (argument == QLatin1String("--mapp")) {
                read.dataFolder = value;
            } else {
                read.outputPath = value;
            }
            continue;
        }
        if (argument.startsWith(u'-') && argument.size() > 1)
            return QStringLiteral("okänd flagga %1").arg(argument);
        if (!read.seatFile.isEmpty())
            return QStringLiteral("bara en platsfil åt gången");
        read.seatFile = argument;
    }
    if (!read.size)
        return QStringLiteral("%1 N saknas").arg(sizeOption);
    if (read.seatFile.isEmpty() == !municipalityGiven)
        return QStringLiteral("ange antingen en platsfil eller --kommun NAMN");
    return std::nullopt;
}

bool writeOutput(const QByteArray& bytes, const QString& outputPath)
{
    if (outputPath.isEmpty()) {
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        return std::fflush(stdout) == 0;
    }
    try {
        writeFileAtomically(outputPath, bytes);
    } catch (const FileError& error) {
        printError(
            QStringLiteral("kan inte skriva %1: %2").arg(outputPath, fileErrorReason(error)));
        return false;
    }
    return true;
}

using ReportFunction = Report (*)(Committee&, int, quint32, ReportFormat, const QString&);

int runReportCommand(const QStringList& arguments, const QString& sizeOption, const char* help,
                     ReportFunction makeReport)
{
    ReportArguments read;
    if (const auto mistake = readArguments(arguments, sizeOption, read)) {
        printError(*mistake);
        std::fputs(help, stderr);
        return Usage;
    }

    const quint32 seed = read.seed.value_or(LotGenerator::timeOfDayMilliseconds());
    Report report;
    try {
        Committee committee = read.seatFile.isEmpty()
                                  ? committeeFromMunicipality(read.municipality, read.dataFolder)
                                  : committeeFromSeatFile(read.seatFile, read.dataFolder);
        report = makeReport(committee, *read.size, seed,
                            read.csv ? ReportFormat::Csv : ReportFormat::Printout,
                            shortDateText(QDate::currentDate()));
    } catch (const CommitteeRefused& refusal) {
        printError(refusal.text());
        return Refused;
    }
    if (report.drawn)
        printError(
            QStringLiteral("lottningen gjordes med fröet %1 (upprepa med --seed %1)").arg(seed));
    return writeOutput(report.bytes, read.outputPath) ? Done : Refused;
}

Report overviewOf(Committee& committee, int maximum, quint32 seed, ReportFormat format,
                  const QString& date)
{
    return overviewReport(committee, maximum, seed, format, date);
}

} // namespace

int runResultCommand(const QStringList& arguments)
{
    return runReportCommand(arguments, QStringLiteral("--platser"), ResultHelpText, &resultReport);
}

int runOverviewCommand(const QStringList& arguments)
{
    return runReportCommand(arguments, QStringLiteral("--max"), OverviewHelpText, &overviewOf);
}
