// The municipality choice box and the start-up reading of the data files, driven through the
// real windows the way a user drives them.

#include "Application.h"
#include "MunicipalityData.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

const QString partyCountMessage =
    QStringLiteral("Antal Partier måste vara ett tal mellan 1 och 30");

// The name list, in an order the box re-sorts, with every kind of line break.
const QByteArray nameList = "\xd6"
                            "by\r\nTolv\naby\rTrettio\r\nB\xe5\r\n";
// The box's order, and the record each item reads (item i: record i + 1).
const QStringList boxOrder{"aby", "Bå", "Tolv", "Trettio", "Öby"};

// Fills slots 1 to n and leaves slot 0 to the caller. The count is taken from names, so mandates
// needs at least as many entries. For example, {"s", "mö"} with {20, 15} gives partyCount 2,
// names[1] "s" and mandates[2] 15.
MunicipalityRecord partiesRecord(const QStringList& names, const QList<int>& mandates)
{
    MunicipalityRecord record;
    record.partyCount = static_cast<int>(names.size());
    for (int k = 1; k <= record.partyCount; ++k) {
        record.names[k] = names[k - 1];
        record.mandates[k] = mandates[k - 1];
    }
    return record;
}

// A positive mandates value gives every party that many seats, and zero gives party k k seats.
// ("t", 12, 1) yields t1..t12 with one seat each, and ("b", 8, 0) yields b1..b8 with 1..8 seats.
MunicipalityRecord numberedRecord(const QString& prefix, int parties, int mandates)
{
    QStringList names;
    QList<int> counts;
    for (int k = 1; k <= parties; ++k) {
        names << prefix + QString::number(k);
        counts << (mandates > 0 ? mandates : k);
    }
    return partiesRecord(names, counts);
}

// Index 0 is the record that typed text reads, and indexes 1 to 5 follow boxOrder, so item i reads
// record i + 1.
QList<MunicipalityRecord> fixtureRecords()
{
    MunicipalityRecord first = partiesRecord({"s", "mö"}, {20, 15});
    // The start-up tests expect the year "1998" from this slot of record 1. They expect no year
    // when the data file stops before record 1 is whole.
    first.names[ElectionYearSlot] = QStringLiteral("1998");
    return {
        partiesRecord({"noll", "ett"}, {5, 6}), // record 0: typed text
        first,                                  // aby, with the year
        numberedRecord("b", 8, 0),              // Bå
        numberedRecord("t", 12, 1),             // Tolv: 7 seats tie all twelve
        numberedRecord("P", 30, 0),             // Trettio
        numberedRecord("ö", 3, 0),              // Öby: the file ends a byte short of it
    };
}

// The records are joined with no header, so record i starts at i * MunicipalityRecordSize. The
// tests cut files at multiples of that size to end them at a chosen record.
QByteArray dataBytes(const QList<MunicipalityRecord>& records)
{
    QByteArray bytes;
    for (const MunicipalityRecord& record : records)
        bytes += encodeMunicipalityRecord(record);
    return bytes;
}

} // namespace

// Each test builds fresh windows over a temporary data folder and drives them with clicks and
// keys. Dialogs go through ScriptedDialogs so that the tests can read the shown messages and their
// kind instead of blocking.
class MunicipalityChoiceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startUpListsTheNamesSortedAndReadsTheYear_data();
    void startUpListsTheNamesSortedAndReadsTheYear();
    void startUpErrors_data();
    void startUpErrors();

    void itemReadsTheRecordAfterIt_data();
    void itemReadsTheRecordAfterIt();
    void mouseChoiceInTheList();
    void arrowKeysLoadEachMunicipalityPassedOver();
    void arrowKeysInTheOpenListLoadEachMunicipalityPassedOver();
    void typingReadsRecordZeroAtEveryKeystroke();
    void typedNameOfAnItemStillReadsRecordZero();
    void textSetByTheProgramChoosesNothing();

    void choiceLeavesExactlyTheNewTable();
    void choiceClearsTheSeatFileNameAndNamesTheOverview();
    void errorsAtAChoiceStopAfterEmptying_data();
    void errorsAtAChoiceStopAfterEmptying();
    void partyCountZeroIsRefusedByTheCountHandler();
    void partyCountAbove30FillsTheSlotsAndIsRefused();
    void dataFilesAreFoundInTheStartFolder();
    void choiceWorksBeforeTheOverviewExists();
    void bundledDataFillsTheBoxAndTheTable();

private:
    void start();          // the three windows over the data folder, shown
    void choose(int item); // through the list: open it, go to the item, Return
    void calculateTolvWithATie();
    QStringList column(int column, int firstRow, int lastRow) const;
    QStringList boxItems() const;

    // Replaced in every init, so each test starts from the fixture files and any rewrite stays
    // within that test.
    std::unique_ptr<QTemporaryDir> dataFolder;
    // Cleared in init and before the step under test, so the counts of shown dialogs cover only
    // that step.
    ScriptedDialogs dialogs;
    // Owns Form1 and TillForm. Destroying it in cleanup closes the windows between tests.
    std::unique_ptr<ApplicationWindows> windows;
    // Points into windows, so it is nulled whenever windows is reset.
    TForm1* form = nullptr;
};

void MunicipalityChoiceTest::initTestCase()
{
    // Set once for the whole run, before any window is built.
    QApplication::setApplicationName(ApplicationTitle);
}

void MunicipalityChoiceTest::init()
{
    // Each test starts in the Swedish locale. The start-up test overrides it per data row, and
    // cleanup restores it.
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    dataFolder = std::make_unique<QTemporaryDir>();
    writeFile(dataFolder->filePath("KommunNamn.txt"), nameList);
    // The last record lacks one byte. Choosing item 4 then fails with "Read beyond end of file.",
    // while every other record reads whole.
    writeFile(dataFolder->filePath("Kommundta.sav"), dataBytes(fixtureRecords()).chopped(1));
    dialogs.clear();
}

void MunicipalityChoiceTest::cleanup()
{
    // The windows are destroyed before the pointer into them is dropped, so form never outlives
    // them.
    windows.reset();
    form = nullptr;
    // Undoes a locale set by a data row before the next test runs.
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
}

void MunicipalityChoiceTest::start()
{
    // Constructing the windows does the start-up reading: startUpErrors sees the errors and the
    // box contents before anything is shown.
    windows = std::make_unique<ApplicationWindows>(dialogs, dataFolder->path());
    form = &windows->Form1;
    form->show();
    // Waits for activation so that the key clicks sent later reach a focused widget.
    QVERIFY(QTest::qWaitForWindowActive(form));
}

void MunicipalityChoiceTest::choose(int item)
{
    QComboBox* box = form->ComboBox1;
    box->setFocus();
    box->showPopup();
    QAbstractItemView* list = box->view();
    // Showing the popup can be animated, so the check retries until the list is visible.
    QTRY_VERIFY(list->isVisible());
    // Only moves the list's current item. The Return click then commits it as the user's choice,
    // which is what loads the record.
    list->setCurrentIndex(list->model()->index(item, 0));
    QTest::keyClick(list, Qt::Key_Return);
    // Waits for the popup to close so that the checks after choose see the loaded record.
    QTRY_VERIFY(!list->isVisible());
}

// Tolv chosen and calculated with 7 seats: all twelve tie, so the calculation stops for a
// drawing of lots with markers, totals and "&Lotta" enabled.
void MunicipalityChoiceTest::calculateTolvWithATie()
{
    // Item 2 is Tolv, which reads record 3 with twelve parties of one seat each.
    choose(2);
    QCOMPARE(form->Edit1->text(), QStringLiteral("12"));
    form->Button2->click();
    QVERIFY(form->Button3->isEnabled());
    // An "L" in column 4 marks a party that is in the drawing of lots.
    QCOMPARE(form->StringGrid1->cell(4, 1), QStringLiteral("L"));
    QVERIFY(!form->StringGrid2->cell(2, 0).isEmpty());
    // The grid is 302 wide for twelve parties, against 284 for two or eight, as
    // itemReadsTheRecordAfterIt_data expects.
    QCOMPARE(form->StringGrid1->width(), 302);
}

// The row range is inclusive and may pass rowCount. The tests rely on the grid keeping cells below
// its last row, such as the "beyond" row in choiceLeavesExactlyTheNewTable.
QStringList MunicipalityChoiceTest::column(int column, int firstRow, int lastRow) const
{
    QStringList texts;
    for (int row = firstRow; row <= lastRow; ++row)
        texts << form->StringGrid1->cell(column, row);
    return texts;
}

QStringList MunicipalityChoiceTest::boxItems() const
{
    QStringList items;
    for (int i = 0; i < form->ComboBox1->count(); ++i)
        items << form->ComboBox1->itemText(i);
    return items;
}

void MunicipalityChoiceTest::startUpListsTheNamesSortedAndReadsTheYear_data()
{
    // Three user locales expect the same boxOrder, so the sort must not follow the user locale.
    QTest::addColumn<QLocale>("userLocale");
    QTest::newRow("Swedish") << QLocale(QLocale::Swedish, QLocale::Sweden);
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
}

void MunicipalityChoiceTest::startUpListsTheNamesSortedAndReadsTheYear()
{
    QFETCH(QLocale, userLocale);
    QLocale::setDefault(userLocale);
    start();

    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(boxItems(), boxOrder);
    // With no item chosen, the index is -1 and the box shows the placeholder text.
    QCOMPARE(form->ComboBox1->currentIndex(), -1);
    QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("Välj kommun"));
    QCOMPARE(form->ElectionYear, QStringLiteral("1998"));
    // Nothing was chosen: ten empty numbered rows.
    QCOMPARE(form->Edit1->text(), QStringLiteral("10"));
    // With no record read, the count is 10, giving ten party rows plus the header row.
    QCOMPARE(form->StringGrid1->rowCount(), 11);
    // Reads row 11 as well, one past the last party row, and expects it to be empty too.
    QCOMPARE(column(1, 1, 11), QStringList(11, QString()));
    QCOMPARE(windows->TillForm.Panel1->text(), QString());
}

void MunicipalityChoiceTest::startUpErrors_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("year");

    // A missing data file is reported once, yet the names are still listed and only the year stays
    // empty.
    QTest::newRow("no data file") << "no data" << QStringList{"File not found."} << boxOrder
                                  << QString();
    // One byte short of two records: record 1 is incomplete, so neither it nor the year is read.
    QTest::newRow("data file without two whole records")
        << "short" << QStringList{"Read beyond end of file."} << boxOrder << QString();
    // Exactly record 0: the error is raised on reading record 1.
    QTest::newRow("data file with record 0 only")
        << "record 0" << QStringList{"Read beyond end of file."} << boxOrder << QString();
    // A missing name list is not reported. The box stays empty, but the year is still read from
    // the data file.
    QTest::newRow("no name list") << "no names" << QStringList() << QStringList() << "1998";
    // "<any>" checks only that an error box was shown, without comparing its text.
    QTest::newRow("name list that cannot be read: the year is not read either")
        << "names unreadable" << QStringList{"<any>"} << QStringList() << QString();
}

void MunicipalityChoiceTest::startUpErrors()
{
    QFETCH(QString, setUp);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, items);
    QFETCH(QString, year);

    const QString data = dataFolder->filePath("Kommundta.sav");
    const QString names = dataFolder->filePath("KommunNamn.txt");
    if (setUp == "no data")
        QVERIFY(QFile::remove(data));
    if (setUp == "short")
        writeFile(data, dataBytes(fixtureRecords()).left(2 * MunicipalityRecordSize - 1));
    if (setUp == "record 0")
        writeFile(data, dataBytes(fixtureRecords()).left(MunicipalityRecordSize));
    if (setUp == "no names")
        QVERIFY(QFile::remove(names));
    if (setUp == "names unreadable") {
        QVERIFY(QFile::remove(names));
        // A folder with the name list's name exists but cannot be read as a file.
        QVERIFY(QDir(dataFolder->path()).mkdir("KommunNamn.txt"));
    }

    windows = std::make_unique<ApplicationWindows>(dialogs, dataFolder->path());
    form = &windows->Form1;

    // Reported once, with the error box, before the window shows.
    QVERIFY(!form->isVisible());
    QCOMPARE(dialogs.shown.size(), errors.size());
    for (int i = 0; i < errors.size(); ++i) {
        QCOMPARE(dialogs.shown[i].kind, ScriptedDialogs::Shown::Kind::Error);
        // Only the kind is compared for the "<any>" row.
        if (errors[i] != "<any>")
            QCOMPARE(dialogs.shown[i].text, errors[i]);
    }
    QCOMPARE(boxItems(), items);
    QCOMPARE(form->ElectionYear, year);

    // The rest of the window is complete and the program runs on.
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    // After any start-up error the table still has its headings, its eleven numbered rows and an
    // enabled Button2.
    QCOMPARE(form->StringGrid1->rowCount(), 11);
    QCOMPARE(form->StringGrid1->cell(2, 0), QStringLiteral("Mandat"));
    QCOMPARE(column(0, 1, 11).last(), QStringLiteral("11"));
    QCOMPARE(form->StringGrid2->cell(1, 0), QStringLiteral("Sammanräknat"));
    QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("Välj kommun"));
    QVERIFY(form->Button2->isEnabled());
}

void MunicipalityChoiceTest::itemReadsTheRecordAfterIt_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("mandates");
    QTest::addColumn<int>("width");

    // Item 0 reads record 1, the two-party record that carries the year.
    QTest::newRow("first item, record 1")
        << 0 << QStringList{"s", "mö"} << QStringList{"20", "15"} << 284;
    QTest::newRow("second item, 8 parties")
        << 1 << QStringList{"b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8"}
        << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"} << 284;
    QStringList twelve;
    for (int k = 1; k <= 12; ++k)
        twelve << QStringLiteral("t%1").arg(k);
    // Twelve and thirty parties both widen the grid to 302.
    QTest::newRow("third item, 12 parties") << 2 << twelve << QStringList(12, "1") << 302;
    QStringList thirty;
    QStringList thirtyMandates;
    for (int k = 1; k <= 30; ++k) {
        thirty << QStringLiteral("P%1").arg(k);
        thirtyMandates << QString::number(k);
    }
    QTest::newRow("fourth item, 30 parties") << 3 << thirty << thirtyMandates << 302;
}

void MunicipalityChoiceTest::itemReadsTheRecordAfterIt()
{
    QFETCH(int, item);
    QFETCH(QStringList, names);
    QFETCH(QStringList, mandates);
    QFETCH(int, width);
    start();

    choose(item);
    const auto parties = static_cast<int>(names.size());
    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(form->ComboBox1->currentIndex(), item);
    QCOMPARE(form->ComboBox1->currentText(), boxOrder[item]);
    QCOMPARE(form->Edit1->text(), QString::number(parties));
    QCOMPARE(form->StringGrid1->rowCount(), parties + 1);
    QCOMPARE(column(1, 1, parties), names);
    QCOMPARE(column(2, 1, parties), mandates);
    // Row numbers run one row past the last party: with two parties, row 3 reads "3".
    QCOMPARE(column(0, 1, parties + 1).last(), QString::number(parties + 1));
    QCOMPARE(form->StringGrid1->width(), width);
    // The overview's caption takes the chosen municipality's name.
    QCOMPARE(windows->TillForm.Panel1->text(), boxOrder[item]);
    QVERIFY(form->Button2->isEnabled());
    QVERIFY(form->Visaversikt1->isEnabled());
    QVERIFY(!form->Button3->isEnabled());
}

void MunicipalityChoiceTest::mouseChoiceInTheList()
{
    start();
    QComboBox* box = form->ComboBox1;
    // The arrow at the box's right end opens the list.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    QAbstractItemView* list = box->view();
    QTRY_VERIFY(list->isVisible());
    // The list takes no release of the button that opened it for a double-click interval.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    // Item 1 is Bå, the eight-party record.
    const QPoint at = list->visualRect(list->model()->index(1, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!list->isVisible());

    QCOMPARE(box->currentIndex(), 1);
    QCOMPARE(form->Edit1->text(), QStringLiteral("8"));
    QCOMPARE(form->StringGrid1->cell(1, 8), QStringLiteral("b8"));
}

void MunicipalityChoiceTest::arrowKeysLoadEachMunicipalityPassedOver()
{
    start();
    QComboBox* box = form->ComboBox1;
    box->setFocus();
    QStringList counts;
    QStringList captions;
    // With the list closed, each arrow key moves the current index and loads its record. Down from
    // -1 lands on item 0. The five keys pass items 0, 1, 2, 1, 0.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up}) {
        QTest::keyClick(box, key);
        // Records the count and the first party's name after each key, for example "12:t1" for
        // Tolv.
        counts << form->Edit1->text() + ":" + form->StringGrid1->cell(1, 1);
        captions << windows->TillForm.Panel1->text();
    }
    QCOMPARE(counts, (QStringList{"2:s", "8:b1", "12:t1", "8:b1", "2:s"}));
    QCOMPARE(captions, (QStringList{"aby", "Bå", "Tolv", "Bå", "aby"}));
    QCOMPARE(dialogs.messages(), QStringList());
}

void MunicipalityChoiceTest::arrowKeysInTheOpenListLoadEachMunicipalityPassedOver()
{
    start();
    QComboBox* box = form->ComboBox1;
    box->setFocus();
    // F4 opens the list from the keyboard.
    QTest::keyClick(box, Qt::Key_F4);
    QAbstractItemView* list = box->view();
    QTRY_VERIFY(list->isVisible());
    QStringList counts;
    QStringList captions;
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
        QTest::keyClick(list, key);
        // Stepping with arrows inside the open list keeps the list open while it loads each
        // record.
        QVERIFY(list->isVisible());
        counts << form->Edit1->text() + ":" + form->StringGrid1->cell(1, 1);
        captions << windows->TillForm.Panel1->text();
    }
    QCOMPARE(counts, (QStringList{"2:s", "8:b1", "12:t1", "8:b1"}));
    QCOMPARE(captions, (QStringList{"aby", "Bå", "Tolv", "Bå"}));
    QCOMPARE(box->currentText(), QStringLiteral("Bå"));

    // The mouse passing over an item only highlights it.
    const QPoint over = list->visualRect(list->model()->index(3, 0)).center();
    QTest::mouseMove(list->viewport(), over);
    QMouseEvent move(QEvent::MouseMove, over, list->viewport()->mapToGlobal(over), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    QCOMPARE(form->Edit1->text(), QStringLiteral("8"));

    // Return closes the list on the item last stepped to.
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(form->Edit1->text(), QStringLiteral("12"));
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(box->currentIndex(), 2);
    QCOMPARE(form->Edit1->text(), QStringLiteral("12"));
    QCOMPARE(form->StringGrid1->cell(1, 12), QStringLiteral("t12"));
    QCOMPARE(dialogs.messages(), QStringList());
}

void MunicipalityChoiceTest::typingReadsRecordZeroAtEveryKeystroke()
{
    start();
    calculateTolvWithATie();

    // Typing a character leaves no item chosen. Record 0 is loaded, the rows past its two parties
    // and the lot markers are emptied, and Button3 is disabled.
    QTest::keyClicks(form->ComboBox1, "X");
    QCOMPARE(form->ComboBox1->currentIndex(), -1);
    QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("TolvX"));
    QCOMPARE(windows->TillForm.Panel1->text(), QStringLiteral("TolvX"));
    QCOMPARE(form->Edit1->text(), QStringLiteral("2"));
    // Rows 3 to 13 are emptied down to the former twelve-party table's last row.
    QCOMPARE(column(1, 1, 13), QStringList({"noll", "ett"}) + QStringList(11, QString()));
    QCOMPARE(column(2, 1, 2), (QStringList{"5", "6"}));
    QCOMPARE(column(4, 1, 13), QStringList(13, QString()));
    QVERIFY(!form->Button3->isEnabled());

    // The data file is read anew at every keystroke.
    QList<MunicipalityRecord> records = fixtureRecords();
    // Record 0 now has three parties and the file is written whole, so any reading after this
    // point sees the new bytes.
    records[0] = partiesRecord({"x", "y", "z"}, {1, 2, 3});
    writeFile(dataFolder->filePath("Kommundta.sav"), dataBytes(records));
    // Backspace leaves exactly "Tolv", the text of an item. The index still stays -1 and record 0
    // is read again from the rewritten file.
    QTest::keyClick(form->ComboBox1, Qt::Key_Backspace);
    QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("Tolv"));
    QCOMPARE(form->ComboBox1->currentIndex(), -1);
    QCOMPARE(windows->TillForm.Panel1->text(), QStringLiteral("Tolv"));
    QCOMPARE(form->Edit1->text(), QStringLiteral("3"));
    QCOMPARE(column(1, 1, 3), (QStringList{"x", "y", "z"}));
    QCOMPARE(dialogs.messages(), QStringList());
}

void MunicipalityChoiceTest::typedNameOfAnItemStillReadsRecordZero()
{
    start();
    QComboBox* box = form->ComboBox1;
    box->setFocus();
    // Selecting all first makes the typed name replace the placeholder text.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box, "aby");
    QTest::keyClick(box, Qt::Key_Return);
    // Neither Return nor leaving the box matches the typed text to an item, so record 0 stays
    // loaded.
    form->Edit2->setFocus();
    QTRY_VERIFY(!box->hasFocus());

    QCOMPARE(box->currentText(), QStringLiteral("aby"));
    QCOMPARE(box->currentIndex(), -1);
    QCOMPARE(form->Edit1->text(), QStringLiteral("2"));
    QCOMPARE(column(1, 1, 2), (QStringList{"noll", "ett"}));
}

void MunicipalityChoiceTest::textSetByTheProgramChoosesNothing()
{
    start();
    // Text and index set from code, not by the user, load nothing: the count stays 10 and the
    // caption stays empty.
    form->ComboBox1->setEditText(QStringLiteral("aby"));
    form->ComboBox1->setCurrentIndex(2);
    QCOMPARE(form->Edit1->text(), QStringLiteral("10"));
    QCOMPARE(form->StringGrid1->cell(1, 1), QString());
    QCOMPARE(windows->TillForm.Panel1->text(), QString());
}

void MunicipalityChoiceTest::choiceLeavesExactlyTheNewTable()
{
    start();
    form->Edit2->setText(QStringLiteral("7"));
    calculateTolvWithATie();
    // Row 13 lies just below the twelve parties, row 14 beyond it.
    for (int column = 1; column <= 4; ++column) {
        form->StringGrid1->setCell(column, 13, QStringLiteral("below"));
        form->StringGrid1->setCell(column, 14, QStringLiteral("beyond"));
    }
    // Row numbers are taken before the choice so that the test can show they stay unchanged.
    const QStringList numbers = column(0, 1, 14);

    // Choosing Bå, eight parties, after the twelve-party table.
    choose(1);

    QCOMPARE(form->Edit1->text(), QStringLiteral("8"));
    QCOMPARE(form->StringGrid1->rowCount(), 9);
    QCOMPARE(column(1, 1, 13), QStringList({"b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8"}) +
                                   QStringList(5, QString()));
    QCOMPARE(column(2, 1, 13),
             QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}) + QStringList(5, QString()));
    QCOMPARE(column(3, 1, 13), QStringList(13, QString()));
    QCOMPARE(column(4, 1, 13), QStringList(13, QString()));
    // Row 14 keeps "beyond" in both columns, so clearing stops at the old rowCount.
    QCOMPARE(column(1, 14, 14), QStringList{"beyond"});
    QCOMPARE(column(4, 14, 14), QStringList{"beyond"});
    QCOMPARE(column(0, 1, 14), numbers);
    // The totals grid keeps its column 1 heading and loses the totals in columns 2 to 4.
    QCOMPARE(form->StringGrid2->cell(1, 0), QStringLiteral("Sammanräknat"));
    for (int column = 2; column <= 4; ++column)
        QCOMPARE(form->StringGrid2->cell(column, 0), QString());
    QCOMPARE(form->StringGrid1->width(), 284);
    QCOMPARE(form->StringGrid1->height(), 190);
    QVERIFY(form->Button2->isEnabled());
    QVERIFY(!form->Button3->isEnabled());
    QVERIFY(form->Visaversikt1->isEnabled());
    // The seat count typed into Edit2 survives the choice.
    QCOMPARE(form->Edit2->text(), QStringLiteral("7"));
    QCOMPARE(dialogs.messages(), QStringList());
}

void MunicipalityChoiceTest::choiceClearsTheSeatFileNameAndNamesTheOverview()
{
    start();
    // Stands for a seat file opened earlier, whose name the choice must forget.
    form->OpenDialog1.fileName = dataFolder->filePath("senaste.pls");
    windows->TillForm.Panel1->setText(QStringLiteral("senaste.pls"));
    choose(2);
    QCOMPARE(form->OpenDialog1.fileName, QString());
    QCOMPARE(windows->TillForm.Panel1->text(), QStringLiteral("Tolv"));
}

void MunicipalityChoiceTest::errorsAtAChoiceStopAfterEmptying_data()
{
    QTest::addColumn<bool>("removeData");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("error");

    // Item 0 fails to open the data file at all. Item 4 reads the record that init left one byte
    // short.
    QTest::newRow("data file gone") << true << 0 << "File not found.";
    QTest::newRow("short last record") << false << 4 << "Read beyond end of file.";
}

void MunicipalityChoiceTest::errorsAtAChoiceStopAfterEmptying()
{
    QFETCH(bool, removeData);
    QFETCH(int, item);
    QFETCH(QString, error);

    start();
    calculateTolvWithATie();
    form->OpenDialog1.fileName = dataFolder->filePath("senaste.pls");
    if (removeData)
        QVERIFY(QFile::remove(dataFolder->filePath("Kommundta.sav")));
    // Drops anything shown during the tie, so the single error counted is the one from the choice.
    dialogs.clear();

    choose(item);

    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, ScriptedDialogs::Shown::Kind::Error);
    QCOMPARE(dialogs.shown[0].text, error);
    // Emptied, captioned and forgotten; the count, the rows and the buttons as they were.
    QCOMPARE(column(1, 1, 13), QStringList(13, QString()));
    QCOMPARE(column(2, 1, 13), QStringList(13, QString()));
    QCOMPARE(column(3, 1, 13), QStringList(13, QString()));
    QCOMPARE(column(4, 1, 13), QStringList(13, QString()));
    for (int column = 2; column <= 4; ++column)
        QCOMPARE(form->StringGrid2->cell(column, 0), QString());
    QCOMPARE(windows->TillForm.Panel1->text(), boxOrder[item]);
    QCOMPARE(form->OpenDialog1.fileName, QString());
    QCOMPARE(form->Edit1->text(), QStringLiteral("12"));
    QCOMPARE(form->StringGrid1->rowCount(), 13);
    QCOMPARE(form->StringGrid1->width(), 302);
    QVERIFY(form->Button2->isEnabled());
    QVERIFY(form->Button3->isEnabled());
    QVERIFY(form->Visaversikt1->isEnabled());
}

void MunicipalityChoiceTest::partyCountZeroIsRefusedByTheCountHandler()
{
    start();
    calculateTolvWithATie();
    QList<MunicipalityRecord> records = fixtureRecords();
    // A default record put in slot 2, which item 1 reads, so its count reaches the count handler
    // as 0.
    records[2] = MunicipalityRecord();
    writeFile(dataFolder->filePath("Kommundta.sav"), dataBytes(records));
    dialogs.clear();

    choose(1);

    // The refusal comes as an information box, not an error box.
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, ScriptedDialogs::Shown::Kind::Information);
    QCOMPARE(dialogs.shown[0].text, partyCountMessage);
    QCOMPARE(form->Edit1->text(), QStringLiteral("0"));
    // The table keeps the tie's 13 rows, emptied, and Button2, Button3 and the overview menu item
    // are disabled.
    QCOMPARE(form->StringGrid1->rowCount(), 13);
    QCOMPARE(column(1, 1, 13), QStringList(13, QString()));
    QCOMPARE(column(4, 1, 13), QStringList(13, QString()));
    QVERIFY(!form->Button2->isEnabled());
    QVERIFY(!form->Button3->isEnabled());
    QVERIFY(!form->Visaversikt1->isEnabled());
}

// Outside the format: the record's 30 slots are shown and its count goes to the count
// handler, which refuses it; nothing beyond the record's bytes is read.
void MunicipalityChoiceTest::partyCountAbove30FillsTheSlotsAndIsRefused()
{
    start();
    QList<MunicipalityRecord> records = fixtureRecords();
    // Record 4, which item 3 reads, keeps its 30 parties but now claims 200.
    records[4].partyCount = 200;
    writeFile(dataFolder->filePath("Kommundta.sav"), dataBytes(records));

    choose(3);

    QCOMPARE(dialogs.messages(), QStringList{partyCountMessage});
    QCOMPARE(form->Edit1->text(), QStringLiteral("200"));
    // Slot 30 is shown and row 31 stays empty.
    QCOMPARE(form->StringGrid1->cell(1, 30), QStringLiteral("P30"));
    QCOMPARE(form->StringGrid1->cell(2, 30), QStringLiteral("30"));
    QCOMPARE(form->StringGrid1->cell(1, 31), QString());
    // The row count keeps its start-up value of 11, since the refused count is not applied.
    QCOMPARE(form->StringGrid1->rowCount(), 11);
    QVERIFY(!form->Button2->isEnabled());
}

void MunicipalityChoiceTest::dataFilesAreFoundInTheStartFolder()
{
    start();
    // A file dialog leaves its folder as the current one.
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    // The current folder is moved away before the choice, yet the record is still read from the
    // folder given at construction.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    choose(0);
    // The previous folder is restored before the checks, so a failing check does not leave the
    // process in the temporary folder.
    QDir::setCurrent(before);

    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(column(1, 1, 2), (QStringList{"s", "mö"}));
}

void MunicipalityChoiceTest::choiceWorksBeforeTheOverviewExists()
{
    // A form built on its own, without ApplicationWindows, so no overview window exists when the
    // choice updates its caption.
    TForm1 alone(dialogs, dataFolder->path());
    alone.show();
    QVERIFY(QTest::qWaitForWindowActive(&alone));
    alone.ComboBox1->setFocus();
    // From index -1, Down chooses item 0 and loads record 1.
    QTest::keyClick(alone.ComboBox1, Qt::Key_Down);
    QCOMPARE(alone.Edit1->text(), QStringLiteral("2"));
    QCOMPARE(alone.StringGrid1->cell(1, 2), QStringLiteral("mö"));
    QCOMPARE(dialogs.messages(), QStringList());
}

// The program as scripts/run starts it: on the bundled example data.
void MunicipalityChoiceTest::bundledDataFillsTheBoxAndTheTable()
{
    // ULVRIK_DATA_DIR is the bundled data folder named at build time.
    windows = std::make_unique<ApplicationWindows>(dialogs, QStringLiteral(ULVRIK_DATA_DIR));
    form = &windows->Form1;
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QCOMPARE(dialogs.messages(), QStringList());
    // The bundled name list sorts into these five items, and its record 1 holds the year 2022.
    QCOMPARE(boxItems(), (QStringList{"Exempelby", "Jämnvik", "Lottorp", "Tolvsjö", "Övningsbo"}));
    QCOMPARE(form->ElectionYear, QStringLiteral("2022"));

    choose(0);
    QCOMPARE(form->Edit1->text(), QStringLiteral("3"));
    QCOMPARE(column(1, 1, 3), (QStringList{"s", "m", "c"}));
    QCOMPARE(column(2, 1, 3), (QStringList{"20", "15", "6"}));

    // Typed text reads record 0: ten empty parties, as at start-up.
    QTest::keyClicks(form->ComboBox1, "x");
    QCOMPARE(form->Edit1->text(), QStringLiteral("10"));
    QCOMPARE(column(1, 1, 10), QStringList(10, QString()));
    // The bundled record 0 has ten parties with empty names and zero seats.
    QCOMPARE(column(2, 1, 10), QStringList(10, QStringLiteral("0")));
    QCOMPARE(dialogs.messages(), QStringList());
}

// QTEST_MAIN creates the QApplication and runs each private slot in turn, wrapped by init and
// cleanup.
QTEST_MAIN(MunicipalityChoiceTest)
#include "tst_municipality_choice.moc"
