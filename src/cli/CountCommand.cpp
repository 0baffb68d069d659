// "ulvrik-cli val": the count of a proportional election at a meeting from its count file: the
// protocol extract as text or PDF, the elected, the rounds, the substitutes' order and the
// chances as CSV, and the pending draws made by the program; and a count file started from a
// committee plan's nominations.

#include "CliOutput.h"
#include "Command.h"
#include "Count.h"
#include "CountFile.h"
#include "CountReport.h"
#include "CountReportPdf.h"
#include "JoinedNames.h"
#include "LotDrawing.h"
#include "Names.h"
#include "Persons.h"
#include "PlanFile.h"
#include "PlanInput.h"
#include "ProblemList.h"
#include "SafeFiles.h"

#include <QDate>

namespace {

namespace Option {
const QString Rounds = QStringLiteral("omgangar");
const QString SubstituteOrder = QStringLiteral("ersattarordning");
const QString Chances = QStringLiteral("sannolikheter");
const QString Draw = QStringLiteral("lotta");
const QString Seed = QStringLiteral("seed");
const QString FromPlan = QStringLiteral("fran-plan");
const QString Committee = QStringLiteral("namnd");
} // namespace Option

class CountCommand : public Command
{
public:
    CountCommand()
    {
        name = QStringLiteral("val");
        synopsis = QStringLiteral("FIL [--pdf UT | --csv] [-o UT] [--datum ÅÅÅÅ-MM-DD]\n"
                                  "FIL --csv (--omgangar | --ersattarordning | --sannolikheter) "
                                  "[-o UT]\n"
                                  "FIL --lotta [--seed S] -o UT\n"
                                  "--fran-plan PLAN --namnd NAMND [--datum ÅÅÅÅ-MM-DD] -o "
                                  "FIL.nval");
        summary = QStringLiteral("Räknar ett proportionellt val vid sammanträdet: "
                                 "protokollsutdraget, de valda,\nersättarnas ordning, "
                                 "lottningar.");
        description = QStringLiteral(
            "Läser valräkningen FIL (.nval: valsedlarna i ledamotsvalet och ersättarvalet,\n"
            "ogiltiga valsedlar, namn som inte räknas och registrerade lottningar) och räknar\n"
            "valet enligt lagen (2022:629) om proportionella val i kommuner och regioner.\n"
            "Protokollsutdraget skrivs som text, eller som PDF med --pdf UT. Med --csv skrivs\n"
            "de valda (val;ordning;namn;forsta_grupp;beteckning;ocksa_fran); med --omgangar\n"
            "varje grupps jämförelsetal i varje omgång\n"
            "(val;omgang;grupp;rostetal;raknade_platser;jamforelsetal;tilldelad), med\n"
            "--ersattarordning ersättarnas ordning för varje ledamot\n"
            "(ledamot;ordning;ersattare;grupp) och med --sannolikheter varje persons chans\n"
            "att väljas medan lottningar väntar (val;namn;grupp;sannolikhet). Text och CSV är\n"
            "UTF-8 med radslut LF. Utdragets datum är dagens, eller det som --datum ger.\n"
            "\n"
            "Med --lotta gör programmet de lottningar som väntar, med slumpfröet S (annars\n"
            "ett ur klockan), och skriver valräkningen med lottningarna till -o UT, som får\n"
            "vara FIL själv.\n"
            "\n"
            "En registrerad lottning som inte längre passar räkningen används inte; standard\n"
            "fel säger varför.\n"
            "\n"
            "Med --fran-plan PLAN --namnd NAMND skrivs valräkningen för nämnden NAMND i\n"
            "nämndplanen PLAN till -o FIL.nval, för sekreteraren att ändra efter de valsedlar\n"
            "som lämnas in: en valsedelsgrupp per grupp (parti, eller samverkan där den\n"
            "gäller i nämnden) med dess nominerade namn och dess mandat som antal valsedlar.\n"
            "Sammanträdets datum är dagens, eller det som --datum ger.\n");
        options = {
            {ReportOption::Pdf, QStringLiteral("skriv protokollsutdraget som PDF till UT"),
             QStringLiteral("UT")},
            {ReportOption::Csv, QStringLiteral("skriv CSV i stället för text")},
            {ReportOption::Output,
             QStringLiteral("skriv till UT i stället för standard ut (med --lotta: "
                            "valräkningen)"),
             QStringLiteral("UT")},
            {Option::Rounds, QStringLiteral("med --csv: omgångarnas jämförelsetal")},
            {Option::SubstituteOrder, QStringLiteral("med --csv: ersättarnas ordning")},
            {Option::Chances, QStringLiteral("med --csv: sannolikheterna att väljas")},
            {Option::Draw, QStringLiteral("gör lottningarna som väntar")},
            {Option::Seed, QStringLiteral("med --lotta: slumpfröet, ett heltal 0–4294967295"),
             QStringLiteral("S")},
            {ReportOption::Date,
             QStringLiteral("utdragets datum (med --fran-plan: sammanträdets) i stället för "
                            "dagens"),
             QStringLiteral("ÅÅÅÅ-MM-DD")},
            {Option::FromPlan, QStringLiteral("skriv valräkningen ur nämndplanen PLAN"),
             QStringLiteral("PLAN")},
            {Option::Committee, QStringLiteral("med --fran-plan: nämnden i planen"),
             QStringLiteral("NAMND")},
        };
        argumentHelp = {{QStringLiteral("FIL"), QStringLiteral("valräkningen (.nval)")}};
        maxArguments = 1;
        tooFewArgumentsText = QStringLiteral("ange en valräkning (FIL)");
        tooManyArgumentsText = QStringLiteral("bara en valräkning åt gången");
    }

    bool needsGuiApplication(const QStringList& arguments) const override
    {
        return argumentsAsk(arguments, [](const QCommandLineParser& parser) {
            return parser.isSet(ReportOption::Pdf) && !parser.isSet(Option::Draw);
        });
    }

protected:
    int run(const QCommandLineParser& parser) override
    {
        if (parser.isSet(Option::FromPlan))
            return countFromPlan(parser);
        if (parser.isSet(Option::Committee))
            return usageError(QStringLiteral("--namnd gäller bara med --fran-plan"));
        if (parser.positionalArguments().isEmpty())
            return usageError(tooFewArgumentsText);
        const QString path = parser.positionalArguments().first();
        if (parser.isSet(Option::Draw))
            return drawPending(parser, path);
        if (parser.isSet(Option::Seed))
            return usageError(QStringLiteral("--seed gäller bara med --lotta"));
        const bool csv = parser.isSet(ReportOption::Csv);
        int tables = 0;
        for (const QString& option : {Option::Rounds, Option::SubstituteOrder, Option::Chances})
            if (parser.isSet(option)) {
                if (!csv)
                    return usageError(QStringLiteral("--%1 gäller bara med --csv").arg(option));
                ++tables;
            }
        if (tables > 1)
            return usageError(QStringLiteral("--omgangar, --ersattarordning och --sannolikheter "
                                             "kan inte ges tillsammans"));
        const auto target = reportTarget(parser, path);
        if (!target)
            return Usage;

        const auto meeting = readMeeting(path);
        if (!meeting)
            return Refused;
        const Count::MeetingCount count = Count::countMeeting(*meeting);
        if (count.refused) {
            printError(QStringLiteral("%1: %2").arg(path, count.refusal));
            return Refused;
        }
        for (const QString& warning : Count::staleDrawWarnings(count))
            printError(QStringLiteral("varning: %1").arg(warning));

        QByteArray bytes;
        if (target->pdf) {
            bytes = Count::countReportPdf(Count::buildCountReport(*meeting, count, target->date));
            if (bytes.isEmpty()) {
                printError(QStringLiteral("PDF-filen %1 kunde inte göras").arg(target->output));
                return Refused;
            }
        } else if (parser.isSet(Option::Rounds)) {
            bytes = Count::roundsCsv(count).toUtf8();
        } else if (parser.isSet(Option::SubstituteOrder)) {
            if (!count.members || !count.substitutes) {
                printError(QStringLiteral("%1: valräkningen har inget ersättarval, så ersättarna "
                                          "har ingen ordning enligt 22 §")
                               .arg(path));
                return Refused;
            }
            bytes = Count::substituteOrderCsv(count).toUtf8();
        } else if (parser.isSet(Option::Chances)) {
            for (const auto& election : {count.members, count.substitutes})
                if (election && !election->chances.computed) {
                    printError(QStringLiteral("%1: %2").arg(path, election->chances.message));
                    return Refused;
                }
            bytes = Count::chancesCsv(count).toUtf8();
        } else if (csv) {
            bytes = Count::electedCsv(count).toUtf8();
        } else {
            bytes = Count::countReportText(Count::buildCountReport(*meeting, count, target->date))
                        .toUtf8();
        }
        return writeReport(*target, bytes);
    }

private:
    static std::optional<Count::Meeting> readMeeting(const QString& path)
    {
        Count::CountFileResult read;
        try {
            read = Count::readCountFile(path);
        } catch (const FileError& error) {
            printError(readErrorText(path, error, QStringLiteral("valräkningen")));
            return std::nullopt;
        }
        for (const QString& problem : read.problems)
            printError(problem);
        return read.meeting;
    }

    int drawPending(const QCommandLineParser& parser, const QString& path)
    {
        for (const QString& option : {ReportOption::Pdf, ReportOption::Csv, Option::Rounds,
                                      Option::SubstituteOrder, Option::Chances, ReportOption::Date})
            if (parser.isSet(option))
                return usageError(
                    QStringLiteral("--lotta kan inte ges tillsammans med --%1").arg(option));
        const QString output = parser.value(ReportOption::Output);
        if (output.isEmpty())
            return usageError(QStringLiteral("--lotta behöver -o UT, filen som valräkningen med "
                                             "lottningarna skrivs till"));
        quint32 seed = LotGenerator::timeOfDayMilliseconds();
        if (parser.isSet(Option::Seed)) {
            const QString text = parser.value(Option::Seed);
            bool ok = false;
            seed = text.toUInt(&ok);
            if (!ok || text.isEmpty() || !text.front().isDigit())
                return usageError(
                    QStringLiteral("--seed %1 är inget heltal 0–4294967295").arg(text));
        }

        const auto meeting = readMeeting(path);
        if (!meeting)
            return Refused;
        const Count::MeetingCount before = Count::countMeeting(*meeting);
        if (before.refused) {
            printError(QStringLiteral("%1: %2").arg(path, before.refusal));
            return Refused;
        }
        for (const QString& warning : Count::staleDrawWarnings(before))
            printError(QStringLiteral("varning: %1").arg(warning));
        const Count::Meeting drawn = Count::drawPending(*meeting, seed);
        const qsizetype made = drawCount(drawn) - drawCount(*meeting);
        if (made == 0)
            return writeTextToStandardOutput(
                       QStringLiteral("ingen lottning väntar i %1; ingenting skrivet\n").arg(path))
                       ? Done
                       : Refused;
        return writeOutputs({{output, Count::countFileBytes(drawn)}},
                            QStringLiteral("%1 av programmet (slumpfrö %2); valräkningen skriven "
                                           "till %3\n")
                                .arg(counted(made, "lottning gjord", "lottningar gjorda"))
                                .arg(seed)
                                .arg(output))
                   ? Done
                   : Refused;
    }

    // The count file of one committee of a plan, from its nominations.
    int countFromPlan(const QCommandLineParser& parser)
    {
        for (const QString& option :
             {ReportOption::Pdf, ReportOption::Csv, Option::Rounds, Option::SubstituteOrder,
              Option::Chances, Option::Draw, Option::Seed})
            if (parser.isSet(option))
                return usageError(
                    QStringLiteral("--fran-plan kan inte ges tillsammans med --%1").arg(option));
        if (!parser.positionalArguments().isEmpty())
            return usageError(QStringLiteral("--fran-plan läser planen PLAN; ange ingen "
                                             "valräkning"));
        const QString planPath = parser.value(Option::FromPlan);
        const QString committeeName = parser.value(Option::Committee);
        const QString output = parser.value(ReportOption::Output);
        if (planPath.isEmpty())
            return usageError(QStringLiteral("--fran-plan saknar filnamn"));
        if (!parser.isSet(Option::Committee) || committeeName.isEmpty())
            return usageError(QStringLiteral("--fran-plan behöver --namnd NAMND, nämnden vars "
                                             "val räknas"));
        if (output.isEmpty())
            return usageError(QStringLiteral("--fran-plan behöver -o FIL.nval, filen som "
                                             "valräkningen skrivs till"));
        const std::optional<QDate> date = reportDate(parser, ReportOption::Date);
        if (!date)
            return Usage;
        if (outputIsAnInput({output}, {planPath}))
            return Usage;

        const std::optional<Planning::Plan> read = readPlanInput(planPath);
        if (!read)
            return Refused;
        const Planning::Plan& plan = *read;
        const Planning::Committee* committee = nullptr;
        QStringList names;
        for (const Planning::Committee& candidate : plan.committees) {
            names << quoted(candidate.name);
            if (Names::normalName(candidate.name) == Names::normalName(committeeName))
                committee = &candidate;
        }
        if (!committee) {
            printError(names.isEmpty()
                           ? QStringLiteral("nämnden %1 finns inte: planen har inga nämnder")
                                 .arg(quoted(committeeName))
                           : QStringLiteral("nämnden %1 finns inte i planen; planens nämnder är "
                                            "%2")
                                 .arg(quoted(committeeName), joinedNames(names)));
            return Refused;
        }
        if (committee->members == 0) {
            // 3 §: substitutes are elected proportionally only with the members.
            printError(QStringLiteral("nämnden %1 väljer inga ledamöter, så det finns inget "
                                      "proportionellt val att räkna (3 §)")
                           .arg(quoted(committee->name)));
            return Refused;
        }
        const Count::Meeting meeting = Planning::countFromPlan(plan, *committee, *date);
        if (!meeting.present)
            printError(QStringLiteral("varning: planen har %1 närvarande ledamöter men "
                                      "grupperna har %2 mandat; valräkningen har en valsedel "
                                      "per mandat och inget antal närvarande: ange de "
                                      "närvarande och ändra valsedlarna efter dem som lämnas in")
                           .arg(Planning::presentMembers(plan, *committee))
                           .arg(Planning::totalMandates(plan)));
        return writeOutputs(
                   {{output, Count::countFileBytes(meeting)}},
                   QStringLiteral("valräkningen för %1 (%2) skriven till %3\n")
                       .arg(
                           committee->name,
                           meeting.substitutes
                               ? QStringLiteral("%1 och %2")
                                     .arg(counted(committee->members, "ledamot", "ledamöter"),
                                          counted(committee->substitutes, "ersättare", "ersättare"))
                               : counted(committee->members, "ledamot", "ledamöter"),
                           output))
                   ? Done
                   : Refused;
    }

    static qsizetype drawCount(const Count::Meeting& meeting)
    {
        return (meeting.members ? meeting.members->draws.size() : 0) +
               (meeting.substitutes ? meeting.substitutes->draws.size() : 0);
    }
};

} // namespace

std::unique_ptr<Command> makeCountCommand()
{
    return std::make_unique<CountCommand>();
}
