#include "ElectionPlan.h"

#include "ElectionInputs.h"
#include "PlanSources.h"

const qsizetype ElectionPlanFileBytes = ElectionInputReadBytes;

Planning::PlanFileResult planFromElectionFile(const QString& name, const QByteArray& bytes,
                                              bool acceptPreliminary, const ShortNames& shortNames)
{
    if (const QStringList problems = shortNames.problems(); !problems.isEmpty())
        return {std::nullopt, problems};
    ElectionInputs inputs;
    addElectionInput(inputs, name, bytes);
    QStringList problems = inputs.problems.lines();
    QStringList skipped = inputs.skipped;
    QList<ElectionResult> results;
    for (const ElectionFile& file : inputs.files)
        if (auto result = readElectionFile(file, acceptPreliminary, problems, skipped))
            results.append(*result);
    if (!problems.isEmpty())
        return {std::nullopt, problems};
    if (results.isEmpty())
        return {std::nullopt, skipped};
    if (results.size() > 1) {
        QStringList names;
        for (const ElectionResult& result : results)
            names << result.municipality;
        return {std::nullopt,
                {QStringLiteral("%1: filen har mandatfördelningar för flera kommuner (%2); ge "
                                "en kommuns fil")
                     .arg(name, names.join(QStringLiteral(", ")))}};
    }

    const ElectionResult& result = results.first();
    Planning::Plan plan;
    plan.municipality = result.municipality;
    plan.electionYear = result.year.toInt();
    for (const ElectedParty& party : result.parties) {
        const ShortNameEntry* entry =
            shortNames.find(result.municipality, party.abbreviation, party.fullName);
        const QString abbreviation = entry                          ? entry->shortName
                                     : party.abbreviation.isEmpty() ? party.fullName
                                                                    : party.abbreviation;
        plan.parties.append({abbreviation, party.fullName, party.mandates});
    }
    return Planning::checkedPlan(std::move(plan), name);
}

QStringList partiesNeedingShortNames(const Planning::Plan& plan)
{
    QStringList needing;
    for (const Planning::PlanParty& party : plan.parties)
        if (shortNameFault(party.abbreviation))
            needing << party.abbreviation;
    return needing;
}
