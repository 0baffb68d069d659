#include "Ternvald.h"

#include "HandlerGuard.h"
#include "IntegerText.h"
#include "MunicipalityData.h"
#include "Till.h"

#include <QComboBox>
#include <QLineEdit>

// The municipality choice box and the two data files.

void TForm1::connectMunicipalityChoice()
{
    // Typed text stays exactly as typed: no completion towards an item.
    ComboBox1->setCompleter(nullptr);

    // A choice from the list, by mouse, arrow keys or wheel. Setting the text or the index
    // from the program emits neither of these signals.
    connectGuarded(ComboBox1, &QComboBox::activated, this, &TForm1::ComboBox1Change);

    // An edit typed into the text field: the typed text is no item, so no item stays
    // selected and the choice reads record 0.
    QLineEdit* field = ComboBox1->lineEdit();
    connect(field, &QLineEdit::textEdited, this, [this, field] {
        if (ComboBox1->currentIndex() != -1) {
            const QString typed = field->text();
            const int cursor = field->cursorPosition();
            ComboBox1->setCurrentIndex(-1);
            field->setText(typed);
            field->setCursorPosition(cursor);
        }
        runGuarded(dialogs(), this, [this] { ComboBox1Change(); });
    });

    // Return or leaving the field would make the box select an item whose text matches the
    // typed text, without the user choosing it. Typed text selects no item.
    QObject::disconnect(field, &QLineEdit::editingFinished, ComboBox1, nullptr);
}

void TForm1::loadMunicipalityNames()
{
    const std::optional<QStringList> names =
        readNameList(dataFilePath(MunicipalityFiles::NameList));
    if (!names)
        return;
    // Adding items to an empty box selects the first; at start-up none is selected and the
    // box keeps the text it was given.
    const QString text = ComboBox1->currentText();
    ComboBox1->addItems(sortedMunicipalityNames(*names));
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(text);
}

void TForm1::readElectionYear()
{
    ElectionYear = ::readElectionYear(dataFilePath(MunicipalityFiles::Data));
}

void TForm1::ComboBox1Change()
{
    StringGrid2->setCell(TotalsColumn::Mandates, 0, QString());
    StringGrid2->setCell(TotalsColumn::Seats, 0, QString());
    StringGrid2->setCell(TotalsColumn::DrawnSeats, 0, QString());

    const int rowsOnEntry = StringGrid1->rowCount();
    for (int row = 1; row <= rowsOnEntry; ++row)
        for (int column = PartyColumn::Name; column <= PartyColumn::Lot; ++column)
            StringGrid1->setCell(column, row, QString());

    if (TillForm)
        TillForm->Panel1->setText(ComboBox1->currentText());

    OpenDialog1.fileName.clear();

    const MunicipalityRecord record = readMunicipalityRecord(dataFilePath(MunicipalityFiles::Data),
                                                             ComboBox1->currentIndex() + 1);
    Edit1->setText(decimalText(record.partyCount));
    for (int party = 1; party <= record.partiesInSlots(); ++party) {
        StringGrid1->setCell(PartyColumn::Name, party, record.names[party]);
        StringGrid1->setCell(PartyColumn::Mandates, party, decimalText(record.mandates[party]));
    }

    Button1Click();

    const int rowsNow = StringGrid1->rowCount();
    for (int row = 1; row <= rowsNow; ++row)
        StringGrid1->setCell(PartyColumn::Seats, row, QString());
}
