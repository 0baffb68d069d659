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

inline Planning::RecordedDraw
recordedDraw(Planning::Election election, Planning::Scenario scenario, const QStringList& winners,
             Planning::DrawOrigin origin = Planning::DrawOrigin::Meeting)
{
    return {election, scenario, winners, origin};
}
