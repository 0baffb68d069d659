// Committee planning: a whole council's plan calculated, and its report written as PDF.
//
// The persons: the council's parties in 30 committees with full nominations (99 names for every
// group and election), the plan file read, calculated and the council's decision written as
// PDF. The goal: under 300 ms.
//
// Then the largest plan the plan file accepts (tests/LargestPlan.h: every bound at its most),
// each step a whole process whose CPU time (the time column) and peak memory (peak_MiB) are what
// the system counted for it: this program reading the plan's file, and reading and calculating
// it ("--step read|calculate FILE"); "ulvrik-cli plan" reading, calculating and writing the
// report as text, as CSV and as PDF, and the council's decision with its persons as text and
// as PDF; and the planning window opening it. The same plan without its recorded draws (every
// election ends in a tie of every group, none drawn) has its decision written too, and so has
// that plan with every group nominating the same names (in turns), which the count engine must
// go through for the chances within the plan's bound of work. The goal: each in under 2 s of
// CPU and 200 MB.
#include "DecisionReport.h"
#include "LargestPlan.h"
#include "MeasuredBenchmark.h"
#include "Persons.h"
#include "PlanCalculation.h"
#include "PlanFile.h"
#include "PlanReport.h"
#include "PlanReportCsv.h"
#include "PlanReportPdf.h"
#include "PlanReportText.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace Planning;

namespace {

// A council of 61 with ten parties and three cooperations, planning twelve committees with
// members and substitutes.
Plan councilPlan()
{
    Plan plan;
    plan.municipality = QStringLiteral("Exempelby");
    plan.electionYear = 2026;
    plan.parties = {{"S", "Arbetarepartiet-Socialdemokraterna", 20},
                    {"M", "Moderaterna", 12},
                    {"SD", "Sverigedemokraterna", 10},
                    {"C", "Centerpartiet", 4},
                    {"V", "Vänsterpartiet", 4},
                    {"KD", "Kristdemokraterna", 3},
                    {"BL", "Bygdelistan", 3},
                    {"L", "Liberalerna", 2},
                    {"MP", "Miljöpartiet de gröna", 2},
                    {"PP", "Pensionärspartiet", 1}};
    plan.cooperations = {
        {"M+KD+L", {"M", "KD", "L"}}, {"V+MP", {"V", "MP"}}, {"C+BL+PP", {"C", "BL", "PP"}}};
    const QList<std::pair<QString, std::pair<int, int>>> committees{
        {"Kommunstyrelsen", {13, 6}},     {"Barn- och utbildningsnämnden", {11, 5}},
        {"Socialnämnden", {9, 5}},        {"Tekniska nämnden", {9, 5}},
        {"Byggnadsnämnden", {7, 4}},      {"Kultur- och fritidsnämnden", {7, 4}},
        {"Miljönämnden", {7, 4}},         {"Valnämnden", {5, 5}},
        {"Krisledningsnämnden", {5, 5}},  {"Arvodesnämnden", {5, 3}},
        {"Överförmyndarnämnden", {3, 3}}, {"Revisionen", {5, 5}}};
    for (const auto& [name, seats] : committees)
        plan.committees.append({name, seats.first, seats.second, 51, {}});
    return plan;
}

void calculateCouncilPlan(benchmark::State& state)
{
    const Plan plan = councilPlan();
    for (auto _ : state) {
        const PlanResult result = calculatePlan(plan);
        benchmark::DoNotOptimize(result.committees.size());
    }
}
BENCHMARK(calculateCouncilPlan)->Unit(benchmark::kMicrosecond);

void buildCouncilReportText(benchmark::State& state)
{
    const Plan plan = councilPlan();
    const PlanResult result = calculatePlan(plan);
    for (auto _ : state) {
        const QString text = planReportText(buildPlanReport(plan, result, QDate(2026, 12, 14)));
        benchmark::DoNotOptimize(text.size());
    }
}
BENCHMARK(buildCouncilReportText)->Unit(benchmark::kMicrosecond);

void writeCouncilReportPdf(benchmark::State& state)
{
    const Plan plan = councilPlan();
    const PlanReportDocument document =
        buildPlanReport(plan, calculatePlan(plan), QDate(2026, 12, 14));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = planReportPdf(document);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(writeCouncilReportPdf)->Unit(benchmark::kMillisecond);

// The largest plan without its recorded draws: every election waits for its lot.
Plan undrawnLargestPlan()
{
    Plan plan = largestPlan();
    for (Committee& committee : plan.committees)
        committee.draws.clear();
    return plan;
}

// The plan without draws, each group of each committee nominating all the committee's names of
// the election, each group starting its list one name further on.
Plan sharedNamesLargestPlan()
{
    Plan plan = undrawnLargestPlan();
    for (Committee& committee : plan.committees)
        for (const Group& group : groupsOf(plan, scenarioOf(plan, committee)))
            for (const auto& [election, letter] :
                 {std::pair{Election::Members, u'L'}, std::pair{Election::Substitutes, u'E'}}) {
                const int seats = seatsOf(committee, election);
                QStringList names;
                for (int n = 0; n < seats; ++n)
                    names.append(
                        longestName(QChar(letter),
                                    (n + static_cast<int>(committee.nominations.size())) % seats));
                committee.nominations.append({group.name, election, names});
            }
    return plan;
}

// The largest plan's file, written once for all the benchmarks, and the same without draws.
class LargestPlanFile
{
public:
    LargestPlanFile()
        : path_(dir_.filePath(QStringLiteral("största.nplan"))),
          undrawn_(dir_.filePath(QStringLiteral("största-olottad.nplan"))),
          shared_(dir_.filePath(QStringLiteral("största-delade-namn.nplan")))
    {
        writePlanFile(path_, largestPlan());
        writePlanFile(undrawn_, undrawnLargestPlan());
        writePlanFile(shared_, sharedNamesLargestPlan());
    }
    const QString& path() const { return path_; }
    const QString& undrawn() const { return undrawn_; }
    const QString& shared() const { return shared_; }
    QString output(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString path_;
    QString undrawn_;
    QString shared_;
};

const LargestPlanFile& largestPlanFile()
{
    static const LargestPlanFile file;
    return file;
}

void readLargestPlan(benchmark::State& state)
{
    const QByteArray bytes = planFileBytes(largestPlan());
    for (auto _ : state) {
        const PlanFileResult read = parsePlanFile(bytes, QStringLiteral("största.nplan"));
        if (!read.plan)
            state.SkipWithError("the largest plan was refused");
        benchmark::DoNotOptimize(read);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(readLargestPlan)->Unit(benchmark::kMillisecond);

void calculateLargestPlan(benchmark::State& state)
{
    const Plan plan = largestPlan();
    for (auto _ : state) {
        const PlanResult result = calculatePlan(plan);
        benchmark::DoNotOptimize(result.committees.size());
    }
}
BENCHMARK(calculateLargestPlan)->Unit(benchmark::kMillisecond);

// The persons alone, as the planning window's persons tab and the decision count them: the
// largest plan without draws (each of its 80 elections waits for a lot among all its groups),
// and the same with every group nominating the same names.
void countLargestPlanPersons(benchmark::State& state, Plan (*makePlan)())
{
    const Plan plan = makePlan();
    const PlanResult result = calculatePlan(plan);
    for (auto _ : state) {
        const QList<CommitteePersons> persons = planPersons(plan, result);
        benchmark::DoNotOptimize(persons.size());
    }
}
BENCHMARK_CAPTURE(countLargestPlanPersons, undrawn, undrawnLargestPlan)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(countLargestPlanPersons, shared_names, sharedNamesLargestPlan)
    ->Unit(benchmark::kMillisecond);

// Runs `program` with `arguments` (PLAN for the plan's file, UNDRAWN for the one without
// draws, SHARED for the one with shared names, OUT/ for the output folder); the time is the
// process's CPU time.
void largestPlanProcess(benchmark::State& state, const QString& program, QStringList arguments)
{
    const LargestPlanFile& file = largestPlanFile();
    for (QString& argument : arguments) {
        if (argument == QStringLiteral("PLAN"))
            argument = file.path();
        else if (argument == QStringLiteral("UNDRAWN"))
            argument = file.undrawn();
        else if (argument == QStringLiteral("SHARED"))
            argument = file.shared();
        else if (argument.startsWith(QStringLiteral("OUT/")))
            argument = file.output(argument.mid(4));
    }
    measureProcess(state, program, arguments, true);
}

void registerLargestPlanProcesses()
{
    const QString cli = QStringLiteral(ULVRIK_CLI);
    const QString window = QStringLiteral(ULVRIK_OPEN_PLAN_WINDOW);
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList report{"plan", "PLAN", "--datum", "2026-11-20"};
    const QStringList undrawn{"plan", "UNDRAWN", "--datum", "2026-11-20"};
    const QStringList shared{"plan", "SHARED", "--datum", "2026-11-20"};
    const QList<std::tuple<const char*, QString, QStringList>> runs{
        {"largest_plan/read", self, {"--step", "read", "PLAN"}},
        {"largest_plan/calculate", self, {"--step", "calculate", "PLAN"}},
        {"largest_plan/text", cli, report + QStringList{"-o", "OUT/rapport.txt"}},
        {"largest_plan/csv", cli, report + QStringList{"--csv", "-o", "OUT/rapport.csv"}},
        {"largest_plan/pdf", cli, report + QStringList{"--pdf", "OUT/rapport.pdf"}},
        {"largest_plan/decision_text", cli, report + QStringList{"--beslut", "OUT/beslut.txt"}},
        {"largest_plan/decision_pdf", cli, report + QStringList{"--beslut", "OUT/beslut.pdf"}},
        {"largest_plan/undrawn_decision_text", cli,
         undrawn + QStringList{"--beslut", "OUT/olottat.txt"}},
        {"largest_plan/undrawn_decision_pdf", cli,
         undrawn + QStringList{"--beslut", "OUT/olottat.pdf"}},
        {"largest_plan/shared_names_decision_text", cli,
         shared + QStringList{"--beslut", "OUT/delade.txt"}},
        {"largest_plan/shared_names_decision_pdf", cli,
         shared + QStringList{"--beslut", "OUT/delade.pdf"}},
        {"largest_plan/window", window, {"PLAN"}},
        {"largest_plan/window_every_committee", window, {"PLAN", "--alla"}},
    };
    for (const auto& [name, program, arguments] : runs)
        benchmark::RegisterBenchmark(name, largestPlanProcess, program, arguments)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
}

// `parties` parties of one mandate each, all tied for every seat of one committee of 99
// members and 99 substitutes, a cooperation of every tenth three: the report grows with the
// parties, and so must its work (a tie listed on every row of its groups grew with the square).
Plan tiedPlan(int parties)
{
    Plan plan;
    plan.municipality = QStringLiteral("Likaby");
    plan.electionYear = 2026;
    for (int p = 0; p < parties; ++p)
        plan.parties.append({QStringLiteral("P%1").arg(p), QString(), 1});
    for (int c = 0; c + 2 < parties; c += 10)
        plan.cooperations.append(
            {QStringLiteral("S%1").arg(c),
             {plan.parties.at(c).abbreviation, plan.parties.at(c + 1).abbreviation,
              plan.parties.at(c + 2).abbreviation}});
    plan.committees = {{QStringLiteral("Nämnden"), MaxCommitteeSeats, MaxCommitteeSeats, {}, {}}};
    return plan;
}

// The text or the CSV of the tied plan.
template <QString (*Render)(const PlanReportDocument&)>
void writeTiedReport(benchmark::State& state)
{
    const Plan plan = tiedPlan(static_cast<int>(state.range(0)));
    const PlanResult result = calculatePlan(plan);
    for (auto _ : state) {
        const QString report = Render(buildPlanReport(plan, result, QDate(2026, 12, 14)));
        benchmark::DoNotOptimize(report.size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK_TEMPLATE(writeTiedReport, planReportText)
    ->RangeMultiplier(4)
    ->Range(250, 4000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(writeTiedReport, planCsv)
    ->RangeMultiplier(4)
    ->Range(250, 4000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

// One party named by `length` letters without a blank: the PDF breaks it across lines in its
// tables and sentences in time that grows with its length (the layout's own search for a
// break grew with the square).
void writeLongNameReportPdf(benchmark::State& state)
{
    Plan plan;
    plan.municipality = QStringLiteral("Långby");
    plan.electionYear = 2026;
    plan.parties = {{QString(static_cast<qsizetype>(state.range(0)), u'x'), QString(), 5},
                    {QStringLiteral("B"), QString(), 3}};
    plan.committees = {{QStringLiteral("Nämnden"), 5, 3, {}, {}}};
    const PlanReportDocument document =
        buildPlanReport(plan, calculatePlan(plan), QDate(2026, 12, 14));
    for (auto _ : state) {
        const QByteArray pdf = planReportPdf(document);
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(writeLongNameReportPdf)
    ->RangeMultiplier(4)
    ->Range(2000, 32000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

// The council with 30 committees of 13 members and 13 substitutes, every group of the
// cooperation naming 99 persons for each election, a chair and a vice-chair in each.
Plan nominatedPlan()
{
    Plan plan = councilPlan();
    plan.term = TermOfOffice{QDate(2027, 1, 1), QDate(2030, 12, 31)};
    const QStringList groups = nominatingGroups(plan, Scenario::Cooperation);
    plan.committees.clear();
    for (int c = 0; c < 30; ++c) {
        Committee committee{QStringLiteral("Nämnd %1").arg(c + 1), 13, 13, 51, {}};
        for (const Election election : {Election::Members, Election::Substitutes})
            for (const QString& group : groups) {
                QStringList names;
                for (int n = 0; n < MaxNominatedNames; ++n)
                    names.append(QStringLiteral("Förnamn%1 Efternamn %2 %3 %4")
                                     .arg(n)
                                     .arg(group)
                                     .arg(electionKey(election))
                                     .arg(c));
                committee.nominations.append({group, election, names});
            }
        committee.chair = committee.nominations.first().names.at(0);
        committee.viceChairs = {committee.nominations.at(1).names.at(0)};
        plan.committees.append(committee);
    }
    return plan;
}

void writeNominatedDecisionPdf(benchmark::State& state)
{
    const QByteArray bytes = planFileBytes(nominatedPlan());
    qsizetype pdfBytes = 0;
    for (auto _ : state) {
        const PlanFileResult read = parsePlanFile(bytes, QStringLiteral("nomineringar.nplan"));
        if (!read.plan) {
            state.SkipWithError("the nominated plan was refused");
            break;
        }
        const QByteArray pdf = decisionPdf(buildDecision(*read.plan, QDate(2026, 12, 14)));
        pdfBytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["plan_bytes"] = static_cast<double>(bytes.size());
    state.counters["pdf_bytes"] = static_cast<double>(pdfBytes);
}
BENCHMARK(writeNominatedDecisionPdf)->Unit(benchmark::kMillisecond);

// Its steps apart: the file read, and the persons counted.
void readNominatedPlan(benchmark::State& state)
{
    const QByteArray bytes = planFileBytes(nominatedPlan());
    for (auto _ : state) {
        const PlanFileResult read = parsePlanFile(bytes, QStringLiteral("nomineringar.nplan"));
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(readNominatedPlan)->Unit(benchmark::kMillisecond);

void countNominatedPersons(benchmark::State& state)
{
    const Plan plan = nominatedPlan();
    for (auto _ : state) {
        const QList<CommitteePersons> persons = planPersons(plan, calculatePlan(plan));
        benchmark::DoNotOptimize(persons.size());
    }
}
BENCHMARK(countNominatedPersons)->Unit(benchmark::kMillisecond);

// A step of the largest plan's benchmarks in a process of its own: the plan's file read, or
// read and calculated. Exit 1 when the plan is refused.
int runStep(const QString& step, const QString& path)
{
    const PlanFileResult read = readPlanFile(path);
    if (!read.plan)
        return 1;
    if (step == QStringLiteral("calculate")) {
        const PlanResult result = calculatePlan(*read.plan);
        benchmark::DoNotOptimize(result.committees.size());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--step") == 0)
        return runStep(QString::fromUtf8(argv[2]), QFile::decodeName(argv[3]));
    // The PDF needs fonts, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    registerLargestPlanProcesses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
