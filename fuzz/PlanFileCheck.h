#pragma once

// The plan file's reader on any input, its writer on every plan it reads, and the calculation
// and the report of that plan.
//
// Any bytes are either a plan, with no problem, that keeps every rule of validatePlan; or
// problems, each naming the file, at most the listed ones and a line that counts the rest.
// A plan read is written to bytes that read back to the same plan and are written again to
// the same bytes. Its report is calculated and rendered as text and CSV without a fault.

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
    for (const QString& problem : read.problems)
        require(problem.startsWith(source + QStringLiteral(": ")),
                "a problem does not name the file");
    if (!read.plan)
        return;
    require(validatePlan(*read.plan).isEmpty(), "a plan read breaks a rule of the plan");

    const QByteArray bytes = planFileBytes(*read.plan);
    const PlanFileResult back = parsePlanFile(bytes, source);
    require(back.problems.isEmpty() && back.plan, "a plan written does not read back");
    require(*back.plan == *read.plan, "a plan written reads back as another plan");
    require(planFileBytes(*back.plan) == bytes, "a plan read back is written to other bytes");

    const PlanReportDocument report =
        buildPlanReport(*read.plan, calculatePlan(*read.plan), QDate(2026, 11, 20));
    require(report.committees.size() == read.plan->committees.size(),
            "the report does not have every committee");
    require(!planReportText(report).isEmpty() && !planCsv(report).isEmpty(), "the report is empty");
}

} // namespace PlanFileFuzz
