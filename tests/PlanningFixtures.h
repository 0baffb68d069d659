#pragma once

#include "Plan.h"
#include "WorkedExampleParties.h"

// The Swedish municipalities' association's worked example: a council of 31 and a committee
// of 7 members and 4 substitutes; D, E and F cooperate as G.
inline Planning::Plan workedExamplePlan()
{
    Planning::Plan plan;
    plan.municipality = QStringLiteral("Exempelby");
    plan.electionYear = 2026;
    for (const WorkedExampleParty& party : WorkedExampleParties)
        plan.parties.append({QString::fromUtf8(party.abbreviation),
                             QString::fromUtf8(party.fullName), party.mandates});
    plan.cooperations = {{QStringLiteral("G"), {"D", "E", "F"}}};
    plan.committees = {{QStringLiteral("Byggnadsnämnden"), 7, 4, std::nullopt, {}}};
    return plan;
}

// The worked example's committee with names for every group of the cooperation (A, B, C and G)
// in both elections, a chair and a vice-chair, and the term.
inline Planning::Plan workedExampleWithPersons()
{
    using Planning::Election;
    Planning::Plan plan = workedExamplePlan();
    Planning::Committee& committee = plan.committees[0];
    committee.nominations = {
        {QStringLiteral("A"), Election::Members, {"Anna", "Arne", "Asta", "Axel", "Alma"}},
        {QStringLiteral("A"), Election::Substitutes, {"Sara", "Sven", "Stina"}},
        {QStringLiteral("B"), Election::Members, {"Bo", "Bea"}},
        {QStringLiteral("B"), Election::Substitutes, {"Bert"}},
        {QStringLiteral("C"), Election::Members, {"Cilla", "Carl"}},
        {QStringLiteral("C"), Election::Substitutes, {"Cecilia"}},
        {QStringLiteral("G"), Election::Members, {"Dag", "Eva"}},
        {QStringLiteral("G"), Election::Substitutes, {"Gun"}}};
    committee.chair = QStringLiteral("Anna");
    committee.viceChairs = {QStringLiteral("Dag")};
    plan.term = Planning::TermOfOffice{QDate(2027, 1, 1), QDate(2030, 12, 31)};
    return plan;
}

inline Planning::RecordedDraw
recordedDraw(Planning::Election election, Planning::Scenario scenario, const QStringList& winners,
             Planning::DrawOrigin origin = Planning::DrawOrigin::Meeting)
{
    Planning::RecordedDraw draw;
    draw.election = election;
    draw.scenario = scenario;
    draw.winners = winners;
    draw.origin = origin;
    return draw;
}

// A council where a committee of 13 draws its last 4 seats among 5 groups (S at 21/6 and M, SD,
// C and V at 7/2), with and without the cooperation of MP and L; and committees of other sizes
// around it, some with no drawing (2 seats), some with one of 3 seats among 5 (5 seats).
inline Planning::Plan manySeatsDrawnPlan()
{
    Planning::Plan plan;
    plan.municipality = QStringLiteral("Exempelby");
    plan.electionYear = 2026;
    plan.parties = {{QStringLiteral("S"), QStringLiteral("Socialdemokraterna"), 21},
                    {QStringLiteral("M"), QStringLiteral("Moderaterna"), 7},
                    {QStringLiteral("SD"), QStringLiteral("Sverigedemokraterna"), 7},
                    {QStringLiteral("C"), QStringLiteral("Centerpartiet"), 7},
                    {QStringLiteral("V"), QStringLiteral("Vänsterpartiet"), 7},
                    {QStringLiteral("MP"), QStringLiteral("Miljöpartiet"), 1},
                    {QStringLiteral("L"), QStringLiteral("Liberalerna"), 1}};
    plan.cooperations = {{QStringLiteral("MP+L"), {"MP", "L"}}};
    plan.committees = {{QStringLiteral("Kommunstyrelsen"), 13, 13, std::nullopt, {}},
                       {QStringLiteral("Valnämnden"), 2, 2, std::nullopt, {}},
                       {QStringLiteral("Barn- och utbildningsnämnden"), 5, 5, std::nullopt, {}},
                       {QStringLiteral("Samhällsbyggnadsnämnden"), 2, 2, std::nullopt, {}},
                       {QStringLiteral("Kultur- och fritidsnämnden"), 13, 13, std::nullopt, {}},
                       {QStringLiteral("Överförmyndarnämnden"), 2, 2, std::nullopt, {}}};
    return plan;
}
