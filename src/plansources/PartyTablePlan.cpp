#include "PartyTablePlan.h"

#include "CellStore.h"
#include "IntegerText.h"
#include "PartyColumns.h"

namespace Planning {

Plan planFromPartyTable(const CellStore& partyTable, int partyRows, const QString& caption,
                        const QString& electionYear, int fallbackYear)
{
    Plan plan;
    // A seat file's caption is its name after the folder's separator.
    QString municipality = caption.trimmed();
    while (municipality.startsWith(u'/') || municipality.startsWith(u'\\'))
        municipality.remove(0, 1);
    plan.municipality = municipality;

    const auto year = tryParseInteger(electionYear.trimmed());
    plan.electionYear = year && *year >= 1000 && *year <= 9999 ? *year : fallbackYear;

    for (int row = 1; row <= partyRows; ++row) {
        if (!partyTable.contains(PartyColumn::Mandates, row))
            break;
        const QString name = partyTable.text(PartyColumn::Name, row).trimmed();
        const QString mandatesText = partyTable.text(PartyColumn::Mandates, row);
        if (name.isEmpty() && mandatesText.trimmed().isEmpty())
            continue;
        const auto mandates = tryParseInteger(mandatesText);
        PlanParty party;
        party.abbreviation = name;
        party.mandates =
            mandates && *mandates >= 0 && *mandates <= MaxPartyMandates ? *mandates : 0;
        plan.parties.append(party);
    }
    return plan;
}

} // namespace Planning
