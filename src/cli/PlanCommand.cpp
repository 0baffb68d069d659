// "ulvrik-cli plan": a committee plan's report for the minutes as text, CSV or PDF, the seat
// order of one committee, the council's decision on the committees' persons, and a new plan
// started from the data files or from the election authority's result file.

#include "CliOutput.h"
#include "Command.h"
#include "DecisionReport.h"
#include "ElectionInputs.h"
#include "ElectionPlan.h"
#include "JoinedNames.h"
#include "MunicipalityData.h"
#include "PlanFile.h"
#include "PlanInput.h"
#include "PlanReportCsv.h"
#include "PlanReportPdf.h"
#include "PlanReportText.h"
#include "PlanSources.h"
#include "ProblemList.h"
#include "SafeFiles.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace {

namespace Option {
const QString Order = QStringLiteral("ordning");
const QString New = QStringLiteral("ny");
const QString Municipality = QStringLiteral("kommun");
const QString Folder = QStringLiteral("mapp");
const QString Preliminary = QStringLiteral("preliminar");
const QString ShortNames = QStringLiteral("kortnamn");
const QString Decision = QStringLiteral("beslut");
} // namespace Option

// A plan from the election authority's result file, read here so that a file that cannot be
// read is reported in the tool's words.
Planning::PlanFileResult planFromElectionFile(const QString& path, bool acceptPreliminary,
                                              const ShortNames& shortNames)
{
    QByteArray bytes;
    try {
        bytes = readWholeFile(path, ElectionInputReadBytes);
    } catch (const FileError& error) {
        return {
            std::nullopt,
            {error.sizeLimit() > 0 ? electionInputTooLargeText(path) : readErrorText(path, error)}};
    }
    return ::planFromElectionFile(path, bytes, acceptPreliminary, shortNames);
}

class PlanCommand : public Command
{
public:
    PlanCommand()
    {
        name = QStringLiteral("plan");
        synopsis = QStringLiteral(
            "PLAN [--pdf FIL | --csv] [-o FIL] [--datum ÅÅÅÅ-MM-DD]\n"
            "PLAN --ordning NAMND [--csv] [-o FIL]\n"
            "PLAN --beslut FIL.pdf|FIL.odt|FIL.txt [--datum ÅÅÅÅ-MM-DD]\n"
            "--ny (--kommun NAMN [--mapp MAPP] | FIL [--kortnamn FIL]) [--preliminar] -o PLAN");
        summary = QStringLiteral("Planerar fullmäktiges nämnder: rapporten för protokollet, "
                                 "platsernas ordning,\nen ny plan.");
        description = QStringLiteral(
            "Läser nämndplanen PLAN (partierna och deras mandat, samverkan och nämnderna med\n"
            "ledamöter och ersättare) och fördelar varje nämnds platser med d'Hondts metod,\n"
            "varje parti för sig och med samverkan, ledamöter och ersättare i två skilda val.\n"
            "Rapporten för protokollet (först en sammanfattning, sedan beräkningarna som\n"
            "bilaga) skrivs som text, som CSV med --csv (en rad per nämnd, val, scenario och\n"
            "grupp: namnd;val;scenario;grupp;mandat;platser;sakra;lottas;krav;kanbegara) eller\n"
            "som PDF med --pdf FIL. Text och CSV är UTF-8 med radslut LF,\n"
            "också i en fil: de är nya format, inte utskrifternas Windows-1252. Rapportens\n"
            "datum är dagens, eller det som --datum ger.\n"
            "\n"
            "Med --ordning NAMND skrivs platsernas ordning i nämnden NAMND; med --csv en rad\n"
            "per plats och en för nästa plats (nasta):\n"
            "val;scenario;plats;grupp;mandat;delare;jamforelsetal. Grupper som delar en plats\n"
            "(en lottning) skiljs åt med \" | \", eftersom ett namn kan innehålla \"+\".\n"
            "\n"
            "Med --beslut FIL skrivs beslutet för protokollet: för varje nämnd\n"
            "mandatperioden, ledamöterna (namn, parti, ordförande och vice ordförande),\n"
            "ersättarna och deras ordning enligt 22 § och lottningarna. Nämnder med personer\n"
            "valda vid sammanträdet visar dem, övriga förslaget ur nomineringarna. FIL som\n"
            "slutar på .pdf blir PDF, .odt ett OpenDocument-dokument för ordbehandlare och\n"
            ".txt text i UTF-8.\n"
            "\n"
            "En registrerad lottning som inte passar beräkningen (till exempel efter ändrade\n"
            "mandat) används inte; standard fel säger varför.\n"
            "\n"
            "Med --ny startas en plan utan samverkan och nämnder och skrivs till -o PLAN: ur\n"
            "kommunen NAMN i KommunNamn.txt och Kommundta.sav, eller ur valmyndighetens\n"
            "_KF.zip eller mandatfördelningens JSON-fil (då med partiernas fulla namn). Med\n"
            "--kortnamn FIL får partierna kortnamnen ur FIL, som vid import, så att planen får\n"
            "samma partier som kommundata som importen gör.\n");
        options = {
            {ReportOption::Pdf, QStringLiteral("skriv rapporten som PDF till FIL"),
             QStringLiteral("FIL")},
            {ReportOption::Csv, QStringLiteral("skriv CSV i stället för text")},
            {ReportOption::Output,
             QStringLiteral("skriv till FIL i stället för standard ut (med --ny: planen)"),
             QStringLiteral("FIL")},
            {Option::Order, QStringLiteral("skriv platsernas ordning i nämnden NAMND"),
             QStringLiteral("NAMND")},
            {ReportOption::Date, QStringLiteral("rapportens datum i stället för dagens"),
             QStringLiteral("ÅÅÅÅ-MM-DD")},
            {Option::New, QStringLiteral("starta en ny plan")},
            {Option::Municipality,
             QStringLiteral("med --ny: kommunen NAMN ur KommunNamn.txt och Kommundta.sav"),
             QStringLiteral("NAMN")},
            {Option::Folder,
             QStringLiteral("mappen med KommunNamn.txt och Kommundta.sav (annars den aktuella)"),
             QStringLiteral("MAPP")},
            {Option::Preliminary,
             QStringLiteral("med --ny: läs även valmyndighetens fil med preliminär räkning")},
            {Option::Decision,
             QStringLiteral("skriv beslutet för protokollet till FIL (.pdf, .odt eller .txt)"),
             QStringLiteral("FIL")},
            {Option::ShortNames,
             QStringLiteral("med --ny och valmyndighetens fil: kortnamnen i FIL, som import "
                            "--kortnamn läser dem"),
             QStringLiteral("FIL")},
        };
        argumentHelp = {
            {QStringLiteral("PLAN"), QStringLiteral("nämndplanen (.nplan)")},
            {QStringLiteral("FIL"), QStringLiteral("med --ny: valmyndighetens _KF.zip eller "
                                                   "mandatfördelningens JSON-fil")}};
        maxArguments = 1;
        tooManyArgumentsText = QStringLiteral("bara en fil åt gången");
    }

    bool needsGuiApplication(const QStringList& arguments) const override
    {
        return argumentsAsk(arguments, [](const QCommandLineParser& parser) {
            return (parser.isSet(ReportOption::Pdf) || parser.isSet(Option::Decision)) &&
                   !parser.isSet(Option::New);
        });
    }

protected:
    int run(const QCommandLineParser& parser) override
    {
        if (parser.isSet(Option::New))
            return startPlan(parser);
        for (const QString& option :
             {Option::Municipality, Option::Folder, Option::Preliminary, Option::ShortNames})
            if (parser.isSet(option))
                return usageError(QStringLiteral("--%1 gäller bara med --ny").arg(option));
        if (parser.positionalArguments().isEmpty())
            return usageError(QStringLiteral("ange en plan (PLAN), eller --ny för att starta en"));
        const QString planPath = parser.positionalArguments().first();
        if (parser.isSet(Option::Decision))
            return writeDecision(parser, planPath);
        const auto target = reportTarget(parser, planPath, {Option::Order});
        if (!target)
            return Usage;
        const bool csv = target->csv;
        const bool order = parser.isSet(Option::Order);

        const std::optional<Planning::Plan> plan = readPlanInput(planPath);
        if (!plan)
            return Refused;
        const Planning::PlanResult result = Planning::calculatePlan(*plan);
        const Planning::PlanReportDocument document =
            Planning::buildPlanReport(*plan, result, target->date);
        warnOfIgnoredDraws(result, document);

        QByteArray bytes;
        if (order) {
            const QString committeeName = parser.value(Option::Order);
            const Planning::ReportCommittee* committee =
                Planning::findCommittee(document, committeeName);
            if (!committee) {
                printError(noSuchCommitteeText(committeeName, document));
                return Refused;
            }
            bytes = (csv ? Planning::committeeSeatOrderCsv(*committee)
                         : Planning::seatOrderText(*committee))
                        .toUtf8();
        } else if (target->pdf) {
            bytes = Planning::planReportPdf(document);
            if (bytes.isEmpty()) {
                printError(QStringLiteral("PDF-filen %1 kunde inte göras").arg(target->output));
                return Refused;
            }
        } else {
            bytes =
                (csv ? Planning::planCsv(document) : Planning::planReportText(document)).toUtf8();
        }
        return writeReport(*target, bytes);
    }

private:
    // The decision for the minutes, in the form its file's suffix names.
    int writeDecision(const QCommandLineParser& parser, const QString& planPath)
    {
        for (const QString& option :
             {ReportOption::Pdf, ReportOption::Csv, Option::Order, ReportOption::Output})
            if (parser.isSet(option))
                return usageError(
                    QStringLiteral("--beslut kan inte ges tillsammans med --%1").arg(option));
        const QString output = parser.value(Option::Decision);
        const QString suffix = QFileInfo(output).suffix().toLower();
        if (output.isEmpty())
            return usageError(QStringLiteral("--beslut saknar filnamn"));
        if (suffix != QStringLiteral("pdf") && suffix != QStringLiteral("odt") &&
            suffix != QStringLiteral("txt"))
            return usageError(QStringLiteral("--beslut %1: filen ska sluta på .pdf, .odt eller "
                                             ".txt")
                                  .arg(output));
        const std::optional<QDate> date = reportDate(parser, ReportOption::Date);
        if (!date)
            return Usage;
        if (outputIsAnInput({output}, {planPath}))
            return Usage;
        const std::optional<Planning::Plan> plan = readPlanInput(planPath);
        if (!plan)
            return Refused;
        const Planning::PlanResult result = Planning::calculatePlan(*plan);
        warnOfIgnoredDraws(result, Planning::buildPlanReport(*plan, result, *date));
        const QList<Planning::CommitteePersons> persons = Planning::planPersons(*plan, result);
        for (const Planning::CommitteePersons& committee : persons)
            for (const QString& warning : committee.warnings)
                printError(QStringLiteral("varning: %1: %2").arg(committee.committee, warning));
        const Planning::DecisionDocument document = Planning::buildDecision(*plan, persons, *date);
        QByteArray bytes;
        if (suffix == QStringLiteral("txt"))
            bytes = Planning::decisionText(document).toUtf8();
        else
            bytes = suffix == QStringLiteral("pdf") ? Planning::decisionPdf(document)
                                                    : Planning::decisionOdt(document);
        if (bytes.isEmpty()) {
            printError(QStringLiteral("beslutet %1 kunde inte göras").arg(output));
            return Refused;
        }
        return writeOutputs({{output, bytes}}) ? Done : Refused;
    }

    // A recorded draw that the calculation does not use is said beside the output, which may
    // be CSV and have no room for it.
    static void warnOfIgnoredDraws(const Planning::PlanResult& result,
                                   const Planning::PlanReportDocument& document)
    {
        for (qsizetype c = 0; c < result.committees.size(); ++c) {
            const Planning::ReportCommittee& committee = document.committees.at(c);
            // The committee's notices start with those of its ignored draws.
            for (qsizetype d = 0; d < result.committees.at(c).ignoredDraws.size(); ++d)
                printError(
                    QStringLiteral("varning: %1: %2").arg(committee.name, committee.notices.at(d)));
        }
    }

    static QString noSuchCommitteeText(const QString& name,
                                       const Planning::PlanReportDocument& document)
    {
        if (document.committees.isEmpty())
            return QStringLiteral("nämnden %1 finns inte: planen har inga nämnder")
                .arg(quoted(name));
        QStringList names;
        for (const Planning::ReportCommittee& committee : document.committees)
            names << quoted(committee.name);
        return QStringLiteral("nämnden %1 finns inte i planen; planens nämnder är %2")
            .arg(quoted(name), joinedNames(names));
    }

    int startPlan(const QCommandLineParser& parser)
    {
        for (const QString& option : {ReportOption::Pdf, ReportOption::Csv, Option::Order,
                                      ReportOption::Date, Option::Decision})
            if (parser.isSet(option))
                return usageError(
                    QStringLiteral("--ny kan inte ges tillsammans med --%1").arg(option));
        const QStringList files = parser.positionalArguments();
        const bool fromData = parser.isSet(Option::Municipality);
        if (fromData == !files.isEmpty())
            return usageError(QStringLiteral("--ny behöver antingen --kommun NAMN eller "
                                             "valmyndighetens zip- eller JSON-fil"));
        if (fromData && parser.isSet(Option::Preliminary))
            return usageError(QStringLiteral("--preliminar gäller valmyndighetens filer, inte "
                                             "--kommun"));
        if (!fromData && parser.isSet(Option::Folder))
            return usageError(QStringLiteral("--mapp gäller bara med --kommun"));
        if (fromData && parser.isSet(Option::ShortNames))
            return usageError(QStringLiteral("--kortnamn gäller valmyndighetens filer, inte "
                                             "--kommun"));
        const QString output = parser.value(ReportOption::Output);
        if (output.isEmpty())
            return usageError(QStringLiteral("--ny behöver -o PLAN, filen som planen skrivs "
                                             "till"));
        const QString folder =
            parser.isSet(Option::Folder) ? parser.value(Option::Folder) : QStringLiteral(".");
        const QString shortNamesPath = parser.value(Option::ShortNames);
        QStringList inputs = fromData
                                 ? QStringList{QDir(folder).filePath(MunicipalityFiles::NameList),
                                               QDir(folder).filePath(MunicipalityFiles::Data)}
                                 : files;
        if (!shortNamesPath.isEmpty())
            inputs << shortNamesPath;
        if (outputIsAnInput({output}, inputs))
            return Usage;

        Planning::PlanFileResult started;
        if (fromData) {
            try {
                started =
                    Planning::planFromMunicipalityData(folder, parser.value(Option::Municipality));
            } catch (const FileError& error) {
                printError(QStringLiteral("kan inte läsa kommundata i %1: %2")
                               .arg(folder, fileErrorReason(error)));
                return Refused;
            }
        } else {
            ShortNames shortNames;
            if (!shortNamesPath.isEmpty()) {
                try {
                    shortNames = ShortNames(shortNamesPath, readInputFile(shortNamesPath));
                } catch (const FileError& error) {
                    printError(readErrorText(shortNamesPath, error));
                    return Refused;
                }
            }
            started =
                planFromElectionFile(files.first(), parser.isSet(Option::Preliminary), shortNames);
        }
        if (!started.plan) {
            for (const QString& problem : started.problems)
                printError(problem);
            printError(QStringLiteral("ingen plan skriven"));
            return Refused;
        }
        const Planning::Plan& plan = *started.plan;
        return writeOutputs({{output, Planning::planFileBytes(plan)}},
                            QStringLiteral("planen för %1 (valår %2, %3 med %4) skriven till %5\n")
                                .arg(plan.municipality)
                                .arg(plan.electionYear)
                                .arg(counted(plan.parties.size(), "parti", "partier"),
                                     counted(Planning::totalMandates(plan), "mandat", "mandat"),
                                     output))
                   ? Done
                   : Refused;
    }
};

} // namespace

std::unique_ptr<Command> makePlanCommand()
{
    return std::make_unique<PlanCommand>();
}
