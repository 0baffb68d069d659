#include "Ternvald.h"

#include "ComparisonNumberText.h"
#include "HandlerGuard.h"
#include "IntegerText.h"

#include <QLineEdit>
#include <algorithm>

// Editing the party table: the editing switch, the row commands and the status bar.

namespace {

// The four grid-line options are always on; only editing is switched.
constexpr int FirstNeverEditedColumn = PartyColumn::Seats;

// The current row; a table that has never had a current cell starts on its first party row.
int currentRow(const StringGrid& grid)
{
    return std::max(grid.row(), 1);
}

} // namespace

void TForm1::connectPartyTableEditing()
{
    connect(StringGrid1, &StringGrid::keyDown, this, [this](int key, Qt::KeyboardModifiers) {
        runGuarded(dialogs_, this, [this, key] { StringGrid1KeyDown(key); });
    });
    connect(StringGrid1, &StringGrid::mouseDown, this,
            [this](Qt::MouseButtons buttons, Qt::KeyboardModifiers, QPoint) {
                runGuarded(dialogs_, this, [this, buttons] { StringGrid1MouseDown(buttons); });
            });
    connectGuarded(StringGrid1, &StringGrid::cellClicked, this, &TForm1::StringGrid1Click);
}

void TForm1::StringGrid1KeyDown(int)
{
    StringGrid1->setEditing(StringGrid1->col() < FirstNeverEditedColumn);
}

void TForm1::StringGrid1MouseDown(Qt::MouseButtons buttons)
{
    // The buttons held at the press decide, not the one that caused it.
    if (buttons & Qt::RightButton)
        PopupMenu1->popup(frameGeometry().topLeft() + QPoint(100, 100));
}

void TForm1::Tabort1Click()
{
    const qint64 partyCount = parseInteger(Edit1->text());
    if (partyCount <= 1)
        return;
    CellStore& table = StringGrid1->cells();
    // Rows beyond the store read as empty and ignore writes, so the copying can stop there.
    const qint64 last = std::min<qint64>(partyCount, table.rowCapacity() - 1);
    for (int row = currentRow(*StringGrid1); row <= last; ++row) {
        table.setText(PartyColumn::Name, row, table.text(PartyColumn::Name, row + 1));
        table.setText(PartyColumn::Mandates, row, table.text(PartyColumn::Mandates, row + 1));
    }
    Edit1->setText(decimalText(partyCount - 1));
    Button1Click();
}

void TForm1::Infoga1Click()
{
    const qint64 rows = qint64(parseInteger(Edit1->text())) + 1;
    if (rows <= 1)
        return;
    CellStore& table = StringGrid1->cells();
    const int row = currentRow(*StringGrid1);
    // As above: rows from the store's end on hold nothing to move.
    const qint64 first = std::min<qint64>(rows, table.rowCapacity() - 1);
    for (qint64 i = first; i >= row; --i) {
        const int from = static_cast<int>(i);
        table.setText(PartyColumn::Name, from + 1, table.text(PartyColumn::Name, from));
        table.setText(PartyColumn::Mandates, from + 1, table.text(PartyColumn::Mandates, from));
    }
    for (const int column :
         {PartyColumn::Name, PartyColumn::Mandates, PartyColumn::Seats, PartyColumn::Lot})
        table.clear(column, row);
    Edit1->setText(decimalText(rows));
    Button1Click();
}

void TForm1::Lggtillrad1Click()
{
    StringGrid1->setRowCount(StringGrid1->rowCount() + 1);
    Edit1->setText(decimalText(StringGrid1->rowCount() - 1));
    Button1Click();
}

void TForm1::StringGrid1Click()
{
    const int row = currentRow(*StringGrid1);
    StatusBar1->setPanelText(0, StringGrid1->cell(PartyColumn::Name, row));
    StatusBar1->setPanelText(1, QStringLiteral("Jämförelsetal"));
    StatusBar1->setPanelText(3, QStringLiteral("Divisionsfaktor"));
    // The tables hold parties 1..50 only; a row beyond them has no number to show.
    const bool inTables = row <= MaxPartyEntries;
    const auto entry = static_cast<size_t>(row);
    StatusBar1->setPanelText(
        2,
        inTables ? comparisonNumberText(calculation.tables.ComparisonNumbers[entry]) : QString());
    StatusBar1->setPanelText(
        4, inTables ? decimalText(qint64(calculation.tables.NextDivisors[entry]) - 1) : QString());
}
