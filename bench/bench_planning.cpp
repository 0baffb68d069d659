// Committee planning: a whole council's plan calculated, and its report written as PDF.
#include "PlanCalculation.h"
#include "PlanReport.h"
#include "PlanReportPdf.h"
#include "PlanReportText.h"

#include <QGuiApplication>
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

} // namespace

int main(int argc, char** argv)
{
    // The PDF needs fonts, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
