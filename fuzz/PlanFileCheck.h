#pragma once

// The plan file's reader on any input, its writer on every plan it reads, and the calculation
// and the report of that plan.
//
// Any bytes are either a plan, with no problem, that keeps every rule of validatePlan; or
// problems, each naming the file, at most the listed ones and a line that counts the rest,
// each a line that reads as it is (no control, bidi or invisible character from the file).
// A plan read holds no more than the bounds of a plan, and every name in it keeps the rule of
// names in the one form names are kept in. It is written to bytes that read back to the same
// plan and are written again to the same bytes. Its report is calculated and rendered as text and
// CSV without a fault, and its persons counted (every seat a person or unfilled, no stand-in
// elected) and their decision rendered as text.

#include "DecisionReport.h"
#include "Names.h"
#include "Persons.h"
#include "PlanCalculation.h"
#include "PlanFile.h"
#include "PlanReportCsv.h"
#include "PlanReportText.h"
#include "ProblemList.h"
#include "PropertyCheck.h"

#include <QDate>

namespace PlanFileFuzz {

inline void check(const uint8_t* data, size_t size)
{
    using namespace Planning;
    const ExactBytes input(data, size);
    const QString source = QStringLiteral("fil.nplan");
    const PlanFileResult read = parsePlanFile(input.rawArray(), source);
    require(read.plan.has_value() == read.problems.isEmpty(),
            "a file is not exactly one of a plan and problems");
    require(read.problems.size() <= MaxListedProblemsPerFile + 1, "too many problems are listed");
    for (const QString& problem : read.problems) {
        require(problem.startsWith(source + QStringLiteral(": ")),
                "a problem does not name the file");
        require(Names::nameFault(problem).isEmpty(), "a problem holds a character not seen");
    }
    if (!read.plan)
        return;
    const Plan& plan = *read.plan;
    require(validatePlan(plan).isEmpty(), "a plan read breaks a rule of the plan");
    require(plan.parties.size() <= MaxPlanParties &&
                plan.cooperations.size() <= MaxPlanCooperations &&
                plan.committees.size() <= MaxPlanCommittees,
            "a plan read holds more than a plan may");
    QStringList names{plan.municipality};
    for (const PlanParty& party : plan.parties)
        names << party.abbreviation << party.fullName;
    for (const Cooperation& cooperation : plan.cooperations)
        names << cooperation.name << cooperation.parties;
    for (const Committee& committee : plan.committees) {
        require(committee.draws.size() <= MaxCommitteeDraws, "a committee has too many draws");
        names << committee.name;
        for (const RecordedDraw& draw : committee.draws)
            names << draw.winners;
        require(committee.nominations.size() <= MaxNominations &&
                    committee.viceChairs.size() <= MaxViceChairs,
                "a committee has too many nominations or vice-chairs");
        for (const Nomination& nomination : committee.nominations) {
            require(!nomination.names.isEmpty() && nomination.names.size() <= MaxNominatedNames,
                    "a list of names is empty or too long");
            names << nomination.group << nomination.names;
        }
        if (!committee.chair.isEmpty())
            names << committee.chair;
        names << committee.viceChairs;
        if (committee.elected) {
            names << committee.elected->countFile;
            for (const auto* groups :
                 {&committee.elected->members, &committee.elected->substitutes})
                for (const ElectedGroup& group : *groups)
                    names << group.group << group.names;
        }
    }
    for (const QString& name : names) {
        require(Names::nameFault(name).isEmpty(), "a name read breaks the rule of names");
        require(Names::normalName(name) == name, "a name read is not in its one form");
        require(Names::nameLength(name) <= MaxNameLength, "a name read is too long");
    }

    const QByteArray bytes = planFileBytes(plan);
    const PlanFileResult back = parsePlanFile(bytes, source);
    require(back.problems.isEmpty() && back.plan, "a plan written does not read back");
    require(*back.plan == plan, "a plan written reads back as another plan");
    require(planFileBytes(*back.plan) == bytes, "a plan read back is written to other bytes");

    const PlanResult calculated = calculatePlan(*read.plan);
    const QList<CommitteePersons> persons = planPersons(plan, calculated);
    require(persons.size() == plan.committees.size(), "a committee has no persons");
    for (const CommitteePersons& committee : persons)
        for (const auto& election : {committee.members, committee.substitutes}) {
            if (!election)
                continue;
            int seats = static_cast<int>(election->elected.size());
            for (const UnfilledSeats& unfilled : election->unfilled)
                seats += unfilled.seats;
            require(election->pending ? seats <= election->seats : seats == election->seats,
                    "the persons and unfilled seats are not the election's seats");
            for (const SeatedPerson& person : election->elected)
                require(Names::nameFault(person.name).isEmpty(), "a stand-in is elected");
        }
    require(!decisionText(buildDecision(plan, persons, QDate(2026, 11, 20))).isEmpty(),
            "the decision is empty");
    const PlanReportDocument report = buildPlanReport(*read.plan, calculated, QDate(2026, 11, 20));
    require(report.committees.size() == read.plan->committees.size(),
            "the report does not have every committee");
    require(!planReportText(report).isEmpty() && !planCsv(report).isEmpty(), "the report is empty");
}

} // namespace PlanFileFuzz
