#include "Ternvald.h"

#include "IntegerText.h"
#include "Till.h"

#include <algorithm>

// "Visa &översikt": fills and shows the overview window.

void TForm1::Visaversikt1Click()
{
    TTillForm& overview = *TillForm;
    overview.Edit2->setText(QStringLiteral("20"));
    overview.Button2Click();

    // The party count is read again: the overview grid holds no more party columns than its
    // store, whatever count the main window shows.
    const qint32 parties = parseInteger(Edit1->text());
    const int copied = std::min(parties, overview.StringGrid1->cells().columnCapacity() - 1);
    for (int party = 1; party <= copied; ++party) {
        overview.StringGrid1->setCell(party, OverviewRow::Names,
                                      StringGrid1->cell(PartyColumn::Name, party));
        overview.StringGrid1->setCell(party, OverviewRow::Mandates,
                                      StringGrid1->cell(PartyColumn::Mandates, party));
    }

    overview.Button1Click();

    overview.show();
    overview.raise();
    overview.activateWindow();
}
