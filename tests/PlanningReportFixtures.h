#pragma once

#include "PlanningFixtures.h"

// A committee that elects only substitutes, its tie decided at the meeting when every party is
// alone and by the program with cooperation; a draw for members it does not elect.
inline Planning::Plan decidedDrawsPlan()
{
    using namespace Planning;
    Plan plan = workedExamplePlan();
    Committee& committee = plan.committees.first();
    committee.name = QStringLiteral("Krisledningsnämnden");
    committee.members = 0;
    committee.present = 29;
    committee.draws = {
        recordedDraw(Election::Substitutes, Scenario::Alone, {"C"}),
        recordedDraw(Election::Substitutes, Scenario::Cooperation, {"B"}, DrawOrigin::Program),
        recordedDraw(Election::Members, Scenario::Alone, {"B"})};
    return plan;
}

// Three parties tied for the last two seats; no cooperation.
inline Planning::Plan threeTiedPlan()
{
    Planning::Plan plan;
    plan.municipality = QStringLiteral("Tretorp");
    plan.electionYear = 2026;
    plan.parties = {{"A", "Allianspartiet", 10}, {"B", "Bygdelistan", 5}, {"C", "", 5}};
    plan.committees = {{QStringLiteral("Valnämnden"), 3, 0, std::nullopt, {}}};
    return plan;
}
