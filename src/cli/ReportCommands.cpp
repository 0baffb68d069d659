// "ulvrik-cli result" and "ulvrik-cli overview": the main window's result and the overview,
// written as their print-to-file text or as CSV.

#include "CliOutput.h"
#include "Command.h"
#include "Errors.h"
#include "IntegerText.h"
#include "LotDrawing.h"
#include "MunicipalityData.h"
#include "PartyTableInput.h"
#include "PartyTableReports.h"
#include "PrintReports.h"
#include "SafeFiles.h"
#include "SeatOrderReport.h"

#include <QDate>
#include <QDir>

namespace {

const QString csvOption = QStringLiteral("csv");
const QString municipalityOption = QStringLiteral("kommun");
const QString seedOption = QStringLiteral("seed");
const QString folderOption = QStringLiteral("mapp");
const QString outputOption = QStringLiteral("o");
const QString withoutDrawOption = QStringLiteral("utan-lottning");
const QString encodingOption = QStringLiteral("kodning");

// The encoding named by --kodning, upper and lower case alike, or nothing.
std::optional<ReportEncoding> encodingNamed(const QString& name)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("windows-1252"))
        return ReportEncoding::Windows1252;
    if (lower == QLatin1String("utf-8"))
        return ReportEncoding::Utf8;
    return std::nullopt;
}

// "1 plats", "1 och 3 platser", "1, 3 och 5 platser".
QString sizesText(const QList<int>& sizes)
{
    QStringList numbers;
    for (const int size : sizes)
        numbers << decimalText(size);
    const QString last = numbers.takeLast();
    return (numbers.isEmpty() ? last : numbers.join(QStringLiteral(", ")) + " och " + last) +
           (sizes.size() == 1 && sizes.first() == 1 ? QStringLiteral(" plats")
                                                    : QStringLiteral(" platser"));
}

// What both commands share: a party table from a seat file or a municipality, a size, the seed
// of the drawings, and the report to standard output or a file.
class ReportCommand : public Command
{
public:
    explicit ReportCommand(QString sizeOption) : sizeOption_(std::move(sizeOption))
    {
        options = {
            {sizeOption_, QString(), QStringLiteral("N")},
            {municipalityOption,
             QStringLiteral("kommunen NAMN ur KommunNamn.txt och Kommundta.sav; stora och små\n"
                            "bokstäver lika, och början av namnet räcker när bara en\n"
                            "kommun börjar så"),
             QStringLiteral("NAMN")},
            {seedOption, QStringLiteral("fröet som lottningarna görs med (0-4294967295)"),
             QStringLiteral("S")},
            {csvOption, QString()},
            {folderOption,
             QStringLiteral("mappen med KommunNamn.txt och Kommundta.sav (annars den aktuella)"),
             QStringLiteral("MAPP")},
            {outputOption, QStringLiteral("skriv till FIL i stället för standard ut"),
             QStringLiteral("FIL")},
            {encodingOption,
             QStringLiteral("teckenkodningen i en fil eller ett rör: windows-1252 (som\n"
                            "\"Skriv ut...\" till fil, utan flaggan) eller utf-8; i en\n"
                            "terminal alltid UTF-8"),
             QStringLiteral("KODNING")},
        };
        argumentHelp = {{QStringLiteral("PLATSFIL"),
                         QStringLiteral("en platsfil (*.pls) som \"Spara platsfil\" skriver")}};
        maxArguments = 1;
        tooManyArgumentsText = QStringLiteral("bara en platsfil åt gången");
    }

protected:
    // `seed` is empty with --utan-lottning.
    virtual Report makeReport(LoadedPartyTable& table, int size, std::optional<quint32> seed,
                              ReportFormat format, const QString& date) = 0;

    int run(const QCommandLineParser& parser) override
    {
        const QString dashedSize = QStringLiteral("--") + sizeOption_;
        if (!parser.isSet(sizeOption_))
            return usageError(QStringLiteral("%1 N saknas").arg(dashedSize));
        const QString sizeText = parser.value(sizeOption_);
        const auto size = tryParseInteger(sizeText);
        if (!size)
            return usageError(QStringLiteral("%1 %2 är inget heltal").arg(dashedSize, sizeText));
        std::optional<quint32> chosenSeed;
        if (parser.isSet(seedOption)) {
            bool ok = false;
            chosenSeed = parser.value(seedOption).toUInt(&ok);
            if (!ok)
                return usageError(QStringLiteral("--seed %1 är inget tal 0-4294967295")
                                      .arg(parser.value(seedOption)));
        }
        auto encoding = ReportEncoding::Windows1252;
        if (parser.isSet(encodingOption)) {
            const auto named = encodingNamed(parser.value(encodingOption));
            if (!named)
                return usageError(QStringLiteral("--kodning %1: välj utf-8 eller windows-1252")
                                      .arg(parser.value(encodingOption)));
            encoding = *named;
        }
        const QStringList seatFiles = parser.positionalArguments();
        const bool municipalityGiven = parser.isSet(municipalityOption);
        if (seatFiles.isEmpty() == !municipalityGiven)
            return usageError(QStringLiteral("ange antingen en platsfil eller --kommun NAMN"));
        const QString seatFile = seatFiles.value(0);
        const QString dataFolder =
            parser.isSet(folderOption) ? parser.value(folderOption) : QStringLiteral(".");
        const QString outputPath = parser.value(outputOption);

        if (!outputPath.isEmpty()) {
            QStringList inputs{QDir(dataFolder).filePath(MunicipalityFiles::NameList),
                               QDir(dataFolder).filePath(MunicipalityFiles::Data)};
            if (!seatFile.isEmpty())
                inputs.prepend(seatFile);
            if (outputIsAnInput({outputPath}, inputs))
                return Usage;
        }

        const quint32 seed = chosenSeed.value_or(LotGenerator::timeOfDayMilliseconds());
        Report report;
        try {
            const QString municipality = parser.value(municipalityOption);
            LoadedPartyTable table = seatFile.isEmpty()
                                         ? partyTableFromMunicipality(municipality, dataFolder)
                                         : partyTableFromSeatFile(seatFile, dataFolder);
            // Found by another spelling: say which one, as the box would show it.
            if (seatFile.isEmpty() && table.caption != municipality)
                printError(QStringLiteral("--kommun \"%1\" ger kommunen \"%2\"")
                               .arg(municipality, table.caption));
            report = makeReport(
                table, *size,
                parser.isSet(withoutDrawOption) ? std::nullopt : std::optional<quint32>(seed),
                parser.isSet(csvOption) ? ReportFormat::Csv : ReportFormat::Printout,
                shortDateText(QDate::currentDate()));
        } catch (const ReportRefused& refusal) {
            printError(refusal.text());
            return Refused;
        }
        if (report.drawn)
            printError(QStringLiteral("lottningen gjordes med fröet %1 (upprepa med --seed %1)")
                           .arg(seed));
        if (report.seatsAwaitingDraw > 0)
            printError(
                QStringLiteral("%1 på lottning mellan partierna markerade L")
                    .arg(counted(report.seatsAwaitingDraw, "plats väntar", "platser väntar")));
        if (!report.sizesAwaitingDraw.isEmpty())
            printError(QStringLiteral("%1 med %2 väntar på lottning mellan partierna markerade L")
                           .arg(report.sizesAwaitingDraw.size() == 1 ? QStringLiteral("nämnden")
                                                                     : QStringLiteral("nämnderna"),
                                sizesText(report.sizesAwaitingDraw)));
        if (outputPath.isEmpty())
            return writeReportToStandardOutput(report.bytes, encoding) ? Done : Refused;
        return writeOutputs({{outputPath, encodedReport(report.bytes, encoding)}}) ? Done : Refused;
    }

private:
    QString sizeOption_;
};

// The options' descriptions that differ between the two commands.
void describe(QList<QCommandLineOption>& options, const QString& option, const QString& text)
{
    for (QCommandLineOption& each : options)
        if (each.names().constFirst() == option)
            each.setDescription(text);
}

const QString seatOrderOption = QStringLiteral("ordning");

class ResultCommand : public ReportCommand
{
public:
    ResultCommand() : ReportCommand(QStringLiteral("platser"))
    {
        name = QStringLiteral("result");
        synopsis = QStringLiteral("--platser N (PLATSFIL | --kommun NAMN) [--utan-lottning]\n"
                                  "[--seed S] [--csv] [--mapp MAPP] [-o FIL] [--kodning KODNING]");
        summary = QStringLiteral("Fördelar N platser som huvudfönstret och skriver resultatets "
                                 "utskrift.");
        description = QStringLiteral(
            "Fördelar N platser (1-30) med d'Hondts metod mellan partierna i platsfilen eller i\n"
            "kommunen NAMN, som huvudfönstrets \"Beräkna\". Stannar beräkningen vid lika\n"
            "jämförelsetal lottas de sista platserna som med \"Lotta\"; fröet skrivs till "
            "standard\n"
            "fel och --seed S upprepar samma lottning. Med --utan-lottning blir utskriften den\n"
            "som fönstret ger innan \"Lotta\": partierna i lottningen markerade \"L\" och\n"
            "summan av de platser som är givna; standard fel säger hur många platser som\n"
            "väntar på lottning.\n"
            "\n"
            "Utskriften blir samma text som \"Skriv ut...\" till fil, eller med --csv en rad\n"
            "per parti: parti;mandat;platser;lottning. I en fil (-o FIL) eller ett rör är den\n"
            "Windows-1252 med radslut CR LF, som programmets egna filer; --kodning utf-8 ger\n"
            "samma text i UTF-8. I en terminal skrivs den som terminalens text (UTF-8).\n");
        describe(options, QStringLiteral("platser"),
                 QStringLiteral("antalet platser i nämnden, 1-30"));
        describe(options, csvOption,
                 QStringLiteral("skriv en rad per parti: parti;mandat;platser;lottning"));
        options.insert(1, QCommandLineOption(withoutDrawOption,
                                             QStringLiteral("lotta inte: stanna vid lika "
                                                            "jämförelsetal som \"Beräkna\"")));
        options.insert(2, QCommandLineOption(seatOrderOption,
                                             QStringLiteral("skriv platsernas ordning i stället "
                                                            "för utskriften")));
        synopsis += QStringLiteral("\n[--ordning]");
        description += QStringLiteral(
            "\n"
            "Med --ordning skrivs i stället platsernas ordning: för varje plats partiet, dess\n"
            "mandat, delaren och jämförelsetalet, sist nästa plats; med --csv en rad per plats\n"
            "och en för nästa plats (nasta): plats;grupp;mandat;delare;jamforelsetal.\n"
            "Platser som väntar på lottning visas med alla partier i lottningen; ingen\n"
            "lottning görs.\n");
    }

protected:
    Report makeReport(LoadedPartyTable& table, int size, std::optional<quint32> seed,
                      ReportFormat format, const QString& date) override
    {
        if (seatOrder_)
            return seatOrderReport(table, size, format);
        return resultReport(table, size, seed, format, date);
    }

    int run(const QCommandLineParser& parser) override
    {
        seatOrder_ = parser.isSet(seatOrderOption);
        return ReportCommand::run(parser);
    }

private:
    bool seatOrder_ = false;
};

class OverviewCommand : public ReportCommand
{
public:
    OverviewCommand() : ReportCommand(QStringLiteral("max"))
    {
        name = QStringLiteral("overview");
        synopsis = QStringLiteral("--max N (PLATSFIL | --kommun NAMN) [--utan-lottning]\n"
                                  "[--seed S] [--csv] [--mapp MAPP] [-o FIL] [--kodning KODNING]");
        summary = QStringLiteral("Skriver översikten för nämnder med 1 till N platser.");
        description = QStringLiteral(
            "Visar fördelningen för varje nämndstorlek från 1 till N platser (1-30) mellan\n"
            "partierna i platsfilen eller i kommunen NAMN, som översiktsfönstret. Lottningar görs\n"
            "med ett frö som skrivs till standard fel; --seed S upprepar dem. Med\n"
            "--utan-lottning lottas ingenting: varje storlek blir den som huvudfönstret visar\n"
            "innan \"Lotta\", partierna i lottningen markerade \"L\" efter de platser de har\n"
            "fått; standard fel säger vilka storlekar som väntar på lottning.\n"
            "\n"
            "Utskriften blir samma text som översiktens \"Skriv ut...\" till fil, eller med --csv\n"
            "en rad per storlek och parti: storlek;parti;mandat;platser;lottning, där platser\n"
            "är ett tal (tomt utan plats) och lottning \"L\", \"L*\" eller tomt. I en fil (-o "
            "FIL)\n"
            "eller ett rör är den Windows-1252 med radslut CR LF, som programmets egna filer;\n"
            "--kodning utf-8 ger samma text i UTF-8. I en terminal skrivs den som terminalens\n"
            "text (UTF-8).\n");
        describe(options, QStringLiteral("max"),
                 QStringLiteral("den största nämnden i översikten, 1-30"));
        describe(options, csvOption,
                 QStringLiteral("skriv en rad per storlek och parti:\n"
                                "storlek;parti;mandat;platser;lottning"));
        options.insert(1, QCommandLineOption(withoutDrawOption,
                                             QStringLiteral("lotta inte: visa varje storlek som "
                                                            "huvudfönstret innan \"Lotta\"")));
    }

protected:
    Report makeReport(LoadedPartyTable& table, int size, std::optional<quint32> seed,
                      ReportFormat format, const QString& date) override
    {
        return overviewReport(table, size, seed, format, date);
    }
};

} // namespace

std::unique_ptr<Command> makeResultCommand()
{
    return std::make_unique<ResultCommand>();
}

std::unique_ptr<Command> makeOverviewCommand()
{
    return std::make_unique<OverviewCommand>();
}
