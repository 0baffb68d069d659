#include "Ternvald.h"

#include "HandlerGuard.h"
#include "IntegerText.h"
#include "MunicipalityData.h"
#include "SafeFiles.h"
#include "SystemErrorText.h"
#include "Till.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <functional>

// The municipality choice box and the two data files.

namespace {

// Stepping through the open list of the choice box with the keys chooses each item passed over,
// as the classic box does; the mouse passing over an item only highlights it. The watcher sees
// the keys and the mouse of the open list and tells the box's highlighting which moved it.
class ListStepWatcher : public QObject
{
public:
    ListStepWatcher(QComboBox& box, std::function<void(int item)> choose)
        : QObject(&box), box_(box), list_(*box.view()), choose_(std::move(choose))
    {
        list_.installEventFilter(this);
        list_.viewport()->installEventFilter(this);
        // The list's own window, the pop-up, opens and closes with the list.
        if (QWidget* popup = list_.window(); popup != box.window())
            popup->installEventFilter(this);
        connect(&box_, &QComboBox::highlighted, this, [this](int item) {
            if (steppedByKey_ && list_.isVisible() && item >= 0 && item != box_.currentIndex())
                choose_(item);
        });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            steppedByKey_ = true;
            // With no item chosen, the first step down reaches the first item, which the list
            // may already show as its current one.
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && box_.currentIndex() < 0 &&
                box_.count() > 0 && list_.currentIndex().row() == 0) {
                choose_(0);
                return true;
            }
            break;
        case QEvent::KeyRelease:
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::Show:
        case QEvent::Hide:
            steppedByKey_ = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QComboBox& box_;
    QAbstractItemView& list_;
    std::function<void(int)> choose_;
    bool steppedByKey_ = false;
};

} // namespace

void TForm1::connectMunicipalityChoice()
{
    // Typed text stays exactly as typed: no completion towards an item.
    ComboBox1->setCompleter(nullptr);

    // A choice from the list, by mouse, arrow keys or wheel. Setting the text or the index
    // from the program emits neither of these signals.
    connectGuarded(ComboBox1, &QComboBox::activated, this, &TForm1::ComboBox1Change);

    // Stepping through the open list with the keys: each item passed over is chosen.
    new ListStepWatcher(*ComboBox1, [this](int item) {
        ComboBox1->setCurrentIndex(item);
        runGuarded(dialogs(), this, [this] { ComboBox1Change(); });
    });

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
    const QString path = dataFilePath(MunicipalityFiles::NameList);
    const std::optional<QStringList> names =
        onFile(path, FileAction::Read, [&path] { return readNameList(path); });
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
    const QString path = dataFilePath(MunicipalityFiles::Data);
    ElectionYear = onFile(path, FileAction::Read, [&path] { return ::readElectionYear(path); });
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

    const QString path = dataFilePath(MunicipalityFiles::Data);
    const MunicipalityRecord record = onFile(path, FileAction::Read, [this, &path] {
        const FileSetReading reading(dataFolder_);
        return readMunicipalityRecord(path, ComboBox1->currentIndex() + 1);
    });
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
