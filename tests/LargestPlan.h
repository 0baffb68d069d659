#pragma once

// The largest plan the plan file accepts, for the benchmark that reads, calculates and reports
// it and for the test that opens it in the planning window: every bound of a plan at its most,
// and as costly as the bounds leave it. Every name is as long as a name may be, without a
// blank (a line break must cut it), and differs from its neighbours only at its end; every
// party has the same mandates, so that each election ends in a tie of every group for its last
// seats; half of the committees have those ties decided by recorded draws, the other half
// report them as open.

#include "LotDrawing.h"
#include "PlanCalculation.h"

#include <QString>

// A name of the longest length: `letter` repeated, then the number.
inline QString longestName(QChar letter, int number)
{
    const QString end = QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
    return QString(Planning::MaxNameLength - end.size(), letter) + end;
}

inline Planning::Plan largestPlan()
{
    Planning::Plan plan;
    plan.municipality = longestName(u'Å', 0);
    plan.electionYear = 2026;
    for (int p = 0; p < Planning::MaxPlanParties; ++p)
        plan.parties.append(
            {longestName(u'Ö', p), longestName(u'W', p), Planning::MaxPartyMandates});
    for (int c = 0; c < Planning::MaxPlanCooperations; ++c)
        plan.cooperations.append(
            {longestName(u'G', c),
             {plan.parties.at(2 * c).abbreviation, plan.parties.at(2 * c + 1).abbreviation}});
    // The plan's seats shared evenly among the most committees, the rest to the first.
    const int seatsEach = Planning::MaxPlanSeats / Planning::MaxPlanCommittees;
    const int rest = Planning::MaxPlanSeats % Planning::MaxPlanCommittees;
    for (int k = 0; k < Planning::MaxPlanCommittees; ++k)
        plan.committees.append({longestName(u'N', k),
                                (seatsEach + 1) / 2 + (k == 0 ? rest : 0),
                                seatsEach / 2,
                                std::nullopt,
                                {}});

    const Planning::PlanResult result = Planning::calculatePlan(plan);
    LotGenerator generator(LotGenerator::repeatableSeeds(2026));
    for (int k = 1; k < Planning::MaxPlanCommittees; k += 2)
        for (const Planning::ElectionOutcome& outcome : result.committees.at(k).elections)
            for (const Planning::ElectionResult* election : {&outcome.alone, &*outcome.together})
                if (const auto draw = Planning::drawByProgram(*election, generator))
                    plan.committees[k].draws.append(*draw);
    return plan;
}
