#include "PlanSources.h"

#include "CellStore.h"
#include "IntegerText.h"
#include "Messages.h"
#include "Names.h"
#include "PartyColumns.h"
#include "ProblemList.h"
#include "SeatFile.h"

#include <QDir>

namespace Planning {

namespace {

PlanFileResult refused(const QString& source, const QString& text)
{
    return {std::nullopt, {QStringLiteral("%1: %2").arg(source, text)}};
}

} // namespace

PlanFileResult checkedPlan(Plan plan, const QString& source)
{
    // The other files' names in the form a plan keeps them: the blanks of a fixed-width field
    // or a line's end, a byte-order mark that a file's writer left on its first text.
    plan.municipality = Names::normalName(plan.municipality);
    for (PlanParty& party : plan.parties) {
        party.abbreviation = Names::normalName(party.abbreviation);
        party.fullName = Names::normalName(party.fullName);
    }
    ProblemList found;
    for (const PlanProblem& problem : validatePlan(plan))
        found.add(source, QStringLiteral("%1: %2").arg(source, problem.text));
    if (found.isEmpty())
        return {std::move(plan), {}};
    return {std::nullopt, found.lines()};
}

PlanFileResult planFromMunicipality(const QString& name, const MunicipalityRecord& record,
                                    const QString& electionYear)
{
    Plan plan;
    plan.municipality = name;
    // A year that is no number is 0, which validatePlan names.
    plan.electionYear = tryParseInteger(electionYear.trimmed()).value_or(0);
    for (int slot = 1; slot <= record.partiesInSlots(); ++slot)
        plan.parties.append({record.names[slot], QString(), record.mandates[slot]});
    return checkedPlan(std::move(plan), name);
}

PlanFileResult planFromMunicipalityData(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    const QString nameListPath = dir.filePath(MunicipalityFiles::NameList);
    const QString dataPath = dir.filePath(MunicipalityFiles::Data);
    const std::optional<QStringList> names = readNameList(nameListPath);
    if (!names)
        return refused(nameListPath, QStringLiteral("filen finns inte"));
    // Record i + 1 belongs to item i of the box's sorted list.
    const qsizetype item = sortedMunicipalityNames(*names).indexOf(name);
    if (item < 0)
        return refused(nameListPath, QStringLiteral("kommunen %1 finns inte").arg(quoted(name)));
    const MunicipalityRecord record = readMunicipalityRecord(dataPath, static_cast<int>(item) + 1);
    return planFromMunicipality(name, record, readElectionYear(dataPath));
}

PlanFileResult planFromSeatFile(const QByteArray& bytes, const QString& source,
                                const QString& municipality, int electionYear)
{
    SeatFileReader reader(bytes);
    const auto count = tryParseInteger(reader.readLine());
    reader.readLine(); // the seat count: a plan's committees have their own
    if (!count || *count < 1 || *count > MaxSeatFileParties)
        return refused(source, Message::PartyCount);
    CellStore table(PartyColumn::Lot + 1, *count + 1);
    readSeatFileParties(reader, *count, table);

    Plan plan;
    plan.municipality = municipality;
    plan.electionYear = electionYear;
    ProblemList found;
    for (int row = 1; row <= *count; ++row) {
        const QString name = table.text(PartyColumn::Name, row);
        const QString mandatesText = table.text(PartyColumn::Mandates, row);
        const auto mandates = tryParseInteger(mandatesText);
        if (!mandates)
            found.add(source, QStringLiteral("%1: parti %2 (%3) har mandaten %4, som inte är "
                                             "ett heltal")
                                  .arg(source)
                                  .arg(row)
                                  .arg(quoted(name), quoted(mandatesText)));
        plan.parties.append({name, QString(), mandates.value_or(0)});
    }
    if (!found.isEmpty())
        return {std::nullopt, found.lines()};
    return checkedPlan(std::move(plan), source);
}

} // namespace Planning
