/*
 * Drives the overview window (TTillForm) of an ApplicationWindows instance through its main form
 * (TForm1) with Qt Test, while ScriptedDialogs records every message instead of showing it. Before
 * each test, init builds fresh windows over a temporary data folder. Party names and mandates go
 * into the main form's grid, and the Visaversikt1 action then opens the overview, which fills its
 * own grid with one column per party. In the overview grid, row 0 holds names, row 1 holds
 * mandates and row k+1 holds the result for k seats. Tests type into Edit2 and click Button1 or
 * Button2, then check layout, sizing, results and the recorded messages.
 */
#include "Application.h"
#include "ScriptedDialogs.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Expected text of the message recorded for any seat count that is refused, whether through
// Button2 or through Button1.
const QString seatCountMessage = QStringLiteral("Antal Platser måste vara ett tal mellan 1 och 30");

// Flattens a menu's actions into one list, writing "-" for each separator, so a whole menu layout
// can be compared in a single QCOMPARE.
QStringList actionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions)
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Decodes each literal as UTF-8, so expected texts that contain å, ä or ö compare correctly
// against widget text.
QStringList texts(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

// Replaces the text of an edit the way a user does: select all, type.
void type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    // Delete removes the selected text, so the keys that follow replace the old value instead of
    // being inserted into it. keyClicks sends real key events, so the edit's own key handling
    // runs.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

} // namespace

// Registers the enum with the meta-type system, which QTest::addColumn and QFETCH need to carry it
// through the data table of seatCountsSizeTheGrid.
Q_DECLARE_METATYPE(StringGrid::ScrollBars)

class OverviewWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function and cleanup after it, so each test starts with
    // new windows and an empty dialog log.
    void init();
    void cleanup();

    void isCreatedHiddenWithItsLayout();
    void gridAfterCreation();
    void followsTheTabOrder();
    void gridIsNotEditable();

    void openingFillsComputesAndShows();
    void secondOpeningResetsMaximumAndComesToTheFront();
    void closingHidesAndKeepsTheContents();

    void seatCountsSizeTheGrid_data();
    void seatCountsSizeTheGrid();
    void refusedSeatCounts_data();
    void refusedSeatCounts();
    void hiddenRowsComeBack();

    void computingWithAChangedMaximum_data();
    void computingWithAChangedMaximum();
    void unparsableMaximumGoesToTheErrorHandler();
    void unconfirmedPartyCountThatIsNoNumber();
    void unconfirmedPartyCountOutsideTheRange_data();
    void unconfirmedPartyCountOutsideTheRange();

private:
    void setParties(const QStringList& names, const QStringList& mandates);
    void open();
    QStringList resultRow(int size, int parties) const;

    // Created once for the test object and shared by all tests; it stays empty, which is why
    // start-up may report missing files.
    QTemporaryDir dataFolder;
    ScriptedDialogs dialogs;
    // Owned here so that cleanup can destroy every form between tests; form and overview point
    // into it and must not outlive it.
    std::unique_ptr<ApplicationWindows> windows;
    TForm1* form = nullptr;
    TTillForm* overview = nullptr;
};

void OverviewWindowTest::init()
{
    // Set before the windows are built, so anything that reads the application name during
    // construction sees ApplicationTitle.
    QApplication::setApplicationName(ApplicationTitle);
    // Cleared first so that messages from a previous test cannot leak in; the second clear after
    // construction removes the start-up reports.
    dialogs.clear();
    windows = std::make_unique<ApplicationWindows>(dialogs, dataFolder.path());
    form = &windows->Form1;
    overview = &windows->TillForm;
    // Start-up may report the missing municipality files of the empty data folder.
    dialogs.clear();
}

void OverviewWindowTest::cleanup()
{
    // Destroying the windows before the next init keeps exactly one set of forms alive. The raw
    // pointers are cleared because they pointed into the destroyed object.
    windows.reset();
    form = nullptr;
    overview = nullptr;
}

// Types the party count into Edit1 and confirms it with Button1, then writes each name into column
// 1 and each mandate into column 2 of rows 1..n in the main grid. mandates must hold at least as
// many entries as names.
void OverviewWindowTest::setParties(const QStringList& names, const QStringList& mandates)
{
    type(form->Edit1, QString::number(names.size()));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    for (int row = 1; row <= names.size(); ++row) {
        form->StringGrid1->setCell(1, row, names.at(row - 1));
        form->StringGrid1->setCell(2, row, mandates.at(row - 1));
    }
}

void OverviewWindowTest::open()
{
    // Fails the test if the menu action is disabled, because triggering a disabled action would
    // not open the overview.
    QVERIFY(form->Visaversikt1->isEnabled());
    form->Visaversikt1->trigger();
}

// Reads grid row size+1 across columns 1..parties. size -1 gives the names in row 0, size 0 gives
// the mandates in row 1, and resultRow(4, 5) reads row 5, the 4-seat results, for five parties.
QStringList OverviewWindowTest::resultRow(int size, int parties) const
{
    QStringList cells;
    for (int column = 1; column <= parties; ++column)
        cells << overview->StringGrid1->cell(column, size + 1);
    return cells;
}

void OverviewWindowTest::isCreatedHiddenWithItsLayout()
{
    // Checked before the first show, because the overview must start hidden.
    QVERIFY(!overview->isVisible());
    QCOMPARE(overview->windowTitle(), QStringLiteral("Översikt"));
    QCOMPARE(overview->pos(), QPoint(190, 100));
    QCOMPARE(overview->minimumSize(), overview->maximumSize());
    QVERIFY(overview->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(overview->windowFlags() & Qt::WindowMaximizeButtonHint));
    // The window's fixed height is the menu bar plus a 262-pixel central area; the same central
    // size is checked again once the window is shown.
    QCOMPARE(overview->size().height() - overview->menuBar()->sizeHint().height(), 262);
    overview->show();
    // Waits until the window is exposed, so the geometries below are final rather than pre-layout
    // values.
    QVERIFY(QTest::qWaitForWindowExposed(overview));
    QCOMPARE(overview->centralWidget()->size(), QSize(420, 262));

    QCOMPARE(overview->StringGrid1->pos(), QPoint(8, 2));
    QCOMPARE(overview->Panel1->geometry(), QRect(172, 236, 229, 21));
    QCOMPARE(overview->Edit2->geometry(), QRect(140, 236, 29, 21));
    QCOMPARE(overview->Button1->geometry(), QRect(8, 236, 63, 21));
    QCOMPARE(overview->Button2->geometry(), QRect(72, 236, 69, 21));

    QCOMPARE(overview->Panel1->text(), QString());
    QCOMPARE(overview->Panel1->frameShape(), QFrame::Panel);
    QCOMPARE(overview->Panel1->frameShadow(), QFrame::Sunken);
    QCOMPARE(overview->Panel1->alignment(), Qt::AlignCenter);
    QCOMPARE(overview->Edit2->text(), QStringLiteral("20"));
    QCOMPARE(overview->Button1->text(), QStringLiteral("&Beräkna"));
    QCOMPARE(overview->Button2->text(), QStringLiteral("Antal &platser"));
    QVERIFY(overview->Button1->isEnabled());

    QCOMPARE(actionTexts(overview->menuBar()->actions()), texts({"&Arkiv"}));
    QCOMPARE(actionTexts(overview->Arkiv1->actions()), texts({"&Skriv ut...", "-", "A&vsluta"}));
    // The separator must be the N1 object itself, not merely some separator in that position.
    QCOMPARE(overview->Arkiv1->actions().at(1), overview->N1);
    QVERIFY(dialogs.shown.isEmpty());
}

void OverviewWindowTest::gridAfterCreation()
{
    const StringGrid* grid = overview->StringGrid1;
    // 22 rows are 2 fixed heading rows plus sizes 1 to 20. 11 columns are the label column plus 10
    // party columns, each headed 1 to 10.
    QCOMPARE(grid->rowCount(), 22);
    QCOMPARE(grid->colCount(), 11);
    QCOMPARE(grid->size(), QSize(392, 207));
    QCOMPARE(grid->scrollBars(), StringGrid::ScrollBars::Vertical);
    QCOMPARE(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(grid->fixedRows(), 2);
    QCOMPARE(grid->fixedCols(), 1);
    QCOMPARE(grid->defaultRowHeight(), 16);
    QCOMPARE(grid->rowHeight(21), 16);
    QCOMPARE(grid->colWidth(0), 60);
    for (int column = 1; column <= 10; ++column) {
        QCOMPARE(grid->colWidth(column), 30);
        QCOMPARE(grid->cell(column, 0), QString::number(column));
        QCOMPARE(grid->cell(column, 1), QString());
    }
    QCOMPARE(grid->cell(0, 0), QStringLiteral("Parti"));
    QCOMPARE(grid->cell(0, 1), QStringLiteral("Ant Mandat"));
    QCOMPARE(grid->cell(0, 2), QStringLiteral("1 plats"));
    QCOMPARE(grid->cell(0, 3), QStringLiteral("2 platser"));
    QCOMPARE(grid->cell(0, 10), QStringLiteral("9 platser"));
    QCOMPARE(grid->cell(0, 11), QStringLiteral("10 platser"));
    QCOMPARE(grid->cell(0, 21), QStringLiteral("20 platser"));
    // Column 0 has row labels only for rows 2 to 21; cell(0, 22) lies past the last row and reads
    // empty.
    QCOMPARE(grid->cell(0, 22), QString());
}

void OverviewWindowTest::followsTheTabOrder()
{
    const QList<QWidget*> expected = {overview->StringGrid1, overview->Edit2, overview->Button1,
                                      overview->Button2};
    // For each widget, walks the focus chain and skips widgets without tab focus and direct
    // children of the current widget, then expects the next widget in the list. Panel1 is left out
    // because it never takes focus.
    for (qsizetype i = 0; i + 1 < expected.size(); ++i) {
        QWidget* next = expected.at(i)->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus) || next->parentWidget() == expected.at(i))
            next = next->nextInFocusChain();
        QCOMPARE(next, expected.at(i + 1));
    }
    QCOMPARE(overview->Panel1->focusPolicy(), Qt::NoFocus);
}

void OverviewWindowTest::gridIsNotEditable()
{
    setParties(texts({"A", "B"}), texts({"3", "1"}));
    open();
    StringGrid* grid = overview->StringGrid1;
    QVERIFY(!grid->editing());
    // The tester checks the model's signals for consistency while the keys and the double click
    // below try to start editing.
    QAbstractItemModelTester tester(&grid->model());
    grid->setCurrentCell(1, 2);
    QCOMPARE(grid->col(), 1);
    QTest::keyClick(grid, Qt::Key_7);
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClick(grid, Qt::Key_Return);
    const QRect cell = grid->visualRect(grid->model().index(2, 1));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // A holds 3 mandates against B's 1, so A takes the single seat, and the cell must still read
    // "1" after every editing attempt.
    QCOMPARE(grid->cell(1, 2), QStringLiteral("1"));
    QVERIFY(!(grid->model().flags(grid->model().index(2, 1)) & Qt::ItemIsEditable));
}

void OverviewWindowTest::openingFillsComputesAndShows()
{
    setParties(texts({"Stor", "Mellan", "Liten", "", "Noll"}), texts({"10", "6", "3", "1", "0"}));
    // Typed before opening to prove that opening resets Edit2 to "20".
    type(overview->Edit2, QStringLiteral("4"));
    open();

    QVERIFY(overview->isVisible());
    QVERIFY(form->isEnabled());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(overview->Edit2->text(), QStringLiteral("20"));
    QVERIFY(overview->Button1->isEnabled());
    const StringGrid* grid = overview->StringGrid1;
    QCOMPARE(grid->rowCount(), 22);
    // Five parties give 6 columns. The party with an empty name still gets its own column.
    QCOMPARE(grid->colCount(), 6);
    QCOMPARE(grid->size(), QSize(392, 207));
    QCOMPARE(grid->scrollBars(), StringGrid::ScrollBars::Vertical);

    QCOMPARE(resultRow(-1, 5), texts({"Stor", "Mellan", "Liten", "", "Noll"}));
    QCOMPARE(resultRow(0, 5), texts({"10", "6", "3", "1", "0"}));
    QCOMPARE(resultRow(1, 5), texts({"1", "", "", "", ""}));
    QCOMPARE(resultRow(4, 5), texts({"3", "1", "", "", ""}));
    const QStringList five = resultRow(5, 5);
    // Two distributions are accepted for 5 seats. On failure, QVERIFY2 prints the actual row
    // joined with '|'.
    QVERIFY2(five == texts({"3", "2L*", "L", "", ""}) || five == texts({"3", "1L", "1L*", "", ""}),
             qPrintable(five.join(QLatin1Char('|'))));
    QCOMPARE(resultRow(6, 5), texts({"3", "2", "1", "", ""}));
    // At 20 seats the results equal the mandates, which also sum to 20; "Noll", with 0 mandates,
    // gets an empty cell.
    QCOMPARE(resultRow(20, 5), texts({"10", "6", "3", "1", ""}));
    QCOMPARE(grid->cell(1, 22), QString());
    QVERIFY(dialogs.shown.isEmpty());
}

void OverviewWindowTest::secondOpeningResetsMaximumAndComesToTheFront()
{
    setParties(texts({"A", "B", "C"}), texts({"5", "5", "2"}));
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    open();
    QVERIFY(QTest::qWaitForWindowActive(overview));

    type(overview->Edit2, QStringLiteral("7"));
    QTest::mouseClick(overview->Button2, Qt::LeftButton);
    // A maximum of 7 shrinks the grid to 9 rows, 7 sizes plus the two heading rows.
    QCOMPARE(overview->StringGrid1->rowCount(), 9);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));

    // C's mandates change after the first opening, so the second opening must recompute. With 12
    // mandates, C takes the single seat.
    form->StringGrid1->setCell(2, 3, QStringLiteral("12"));
    open();
    QVERIFY(QTest::qWaitForWindowActive(overview));
    QCOMPARE(QApplication::activeWindow(), overview);
    QCOMPARE(overview->Edit2->text(), QStringLiteral("20"));
    QCOMPARE(overview->StringGrid1->rowCount(), 22);
    QCOMPARE(resultRow(0, 3), texts({"5", "5", "12"}));
    QCOMPARE(resultRow(1, 3), texts({"", "", "1"}));
    // Reopening reuses the same window instead of creating another top-level one.
    QCOMPARE(QApplication::topLevelWidgets().count(overview), 1);
}

void OverviewWindowTest::closingHidesAndKeepsTheContents()
{
    setParties(texts({"A", "B"}), texts({"7", "2"}));
    form->show();
    open();
    QVERIFY(overview->isVisible());
    // Both Avsluta1 and close() only hide the overview; its results stay readable, and the main
    // form stays visible.
    overview->Avsluta1->trigger();
    QVERIFY(!overview->isVisible());
    QVERIFY(form->isVisible());
    // With 7 against 2 mandates, all 3 seats go to A. The 4-seat row after reopening gives B its
    // first seat.
    QCOMPARE(resultRow(3, 2), texts({"3", ""}));

    open();
    QVERIFY(overview->isVisible());
    QVERIFY(overview->close());
    QVERIFY(!overview->isVisible());
    QVERIFY(form->isVisible());
    QCOMPARE(resultRow(4, 2), texts({"3", "1"}));
}

void OverviewWindowTest::seatCountsSizeTheGrid_data()
{
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QString>("parties");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<StringGrid::ScrollBars>("bars");

    using Bars = StringGrid::ScrollBars;
    QTest::newRow("N 10") << "10"
                          << "5" << 12 << 6 << QSize(374, 207) << Bars::None;
    QTest::newRow("N 11") << "11"
                          << "5" << 13 << 6 << QSize(392, 207) << Bars::Vertical;
    QTest::newRow("P 10") << "5"
                          << "10" << 7 << 11 << QSize(374, 207) << Bars::None;
    QTest::newRow("P 11") << "5"
                          << "11" << 7 << 12 << QSize(374, 225) << Bars::Horizontal;
    QTest::newRow("N 30, P 30") << "30"
                                << "30" << 32 << 31 << QSize(392, 225) << Bars::Both;
    QTest::newRow("N 1, P 1") << "1"
                              << "1" << 3 << 2 << QSize(374, 207) << Bars::None;
    // The expected counts show "$A" accepted as 10 sizes, giving 12 rows, and "$B" accepted as 11
    // parties, giving 12 columns.
    QTest::newRow("hexadecimal") << "$A"
                                 << "$B" << 12 << 12 << QSize(374, 225) << Bars::Horizontal;
}

void OverviewWindowTest::seatCountsSizeTheGrid()
{
    QFETCH(QString, maximum);
    QFETCH(QString, parties);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QSize, size);
    QFETCH(StringGrid::ScrollBars, bars);

    // The party count is confirmed in the main form without opening the overview, and Button2
    // alone then resizes the overview grid.
    type(form->Edit1, parties);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    type(overview->Edit2, maximum);
    QTest::mouseClick(overview->Button2, Qt::LeftButton);

    QVERIFY(dialogs.shown.isEmpty());
    QVERIFY(overview->Button1->isEnabled());
    const StringGrid* grid = overview->StringGrid1;
    QCOMPARE(grid->rowCount(), rows);
    QCOMPARE(grid->colCount(), columns);
    QCOMPARE(grid->size(), size);
    QCOMPARE(grid->pos(), QPoint(8, 2));
    QCOMPARE(grid->scrollBars(), bars);
    QCOMPARE(grid->fixedRows(), 2);
    QCOMPARE(grid->colWidth(0), 60);
    QCOMPARE(grid->colWidth(columns - 1), 30);
    QCOMPARE(grid->rowHeight(rows - 1), 16);
    QCOMPARE(grid->cell(0, 0), QStringLiteral("Parti"));
    QCOMPARE(grid->cell(0, 1), QStringLiteral("Ant Mandat"));
    QCOMPARE(grid->cell(0, 2), QStringLiteral("1 plats"));
    // Checks the last label only when it differs from row 2, which already reads "1 plats".
    if (rows > 3)
        QCOMPARE(grid->cell(0, rows - 1), QStringLiteral("%1 platser").arg(rows - 2));
    // "Antal platser" leaves the party headings alone.
    for (int column = 1; column < columns; ++column)
        QCOMPARE(grid->cell(column, 0), column <= 10 ? QString::number(column) : QString());
}

void OverviewWindowTest::refusedSeatCounts_data()
{
    QTest::addColumn<QString>("maximum");
    QTest::newRow("0") << "0";
    QTest::newRow("31") << "31";
    QTest::newRow("-5") << "-5";
    QTest::newRow("abc") << "abc";
    QTest::newRow("empty") << "";
    QTest::newRow("trailing blank") << "5 ";
}

void OverviewWindowTest::refusedSeatCounts()
{
    QFETCH(QString, maximum);
    setParties(texts({"A", "B"}), texts({"3", "1"}));
    open();
    const QStringList before = resultRow(20, 2);

    type(overview->Edit2, maximum);
    QTest::mouseClick(overview->Button2, Qt::LeftButton);
    QCOMPARE(dialogs.messages(), QStringList{seatCountMessage});
    QCOMPARE(dialogs.shown.constFirst().kind, ScriptedDialogs::Shown::Kind::Information);
    // A refusal disables Button1 and leaves the grid at its 22 rows and 3 columns.
    QVERIFY(!overview->Button1->isEnabled());
    QCOMPARE(overview->StringGrid1->rowCount(), 22);
    QCOMPARE(overview->StringGrid1->colCount(), 3);

    // "&Beräkna" stays out of reach until a count is accepted.
    QTest::mouseClick(overview->Button1, Qt::LeftButton);
    // Clicking the disabled Button1 records no further message and leaves the 20-seat results
    // unchanged.
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(resultRow(20, 2), before);

    dialogs.clear();
    // Both bounds, 30 and 1, are accepted, and each acceptance re-enables Button1.
    type(overview->Edit2, QStringLiteral("30"));
    QTest::mouseClick(overview->Button2, Qt::LeftButton);
    QVERIFY(overview->Button1->isEnabled());
    QCOMPARE(overview->StringGrid1->rowCount(), 32);
    type(overview->Edit2, QStringLiteral("1"));
    QTest::mouseClick(overview->Button2, Qt::LeftButton);
    QVERIFY(overview->Button1->isEnabled());
    QCOMPARE(overview->StringGrid1->rowCount(), 3);
    QVERIFY(dialogs.shown.isEmpty());
}

void OverviewWindowTest::hiddenRowsComeBack()
{
    setParties(texts({"A", "B", "C"}), texts({"9", "4", "2"}));
    open();
    StringGrid* grid = overview->StringGrid1;
    QList<QStringList> rows;
    // Snapshots every row, the party cells plus the row label, before the grid is shrunk.
    for (int row = 0; row < 22; ++row) {
        rows << resultRow(row - 1, 3);
        rows.last() << grid->cell(0, row);
    }
    QCOMPARE(rows.at(21).last(), QStringLiteral("20 platser"));

    type(overview->Edit2, QStringLiteral("5"));
    QTest::mouseClick(overview->Button2, Qt::LeftButton);
    QCOMPARE(grid->rowCount(), 7);
    // The model shrinks along with the grid, so the snapshot comparison below cannot pass merely
    // because hidden rows stayed in the model.
    QCOMPARE(grid->model().rowCount(), 7);
    type(overview->Edit2, QStringLiteral("20"));
    QTest::mouseClick(overview->Button2, Qt::LeftButton);
    QCOMPARE(grid->rowCount(), 22);
    // Reads through the model after growing back to 20 sizes, so restored contents are checked
    // rather than blank new rows.
    for (int row = 0; row < 22; ++row) {
        QStringList shown;
        for (int column = 1; column <= 3; ++column)
            shown << grid->model().index(row, column).data().toString();
        shown << grid->model().index(row, 0).data().toString();
        QCOMPARE(shown, rows.at(row));
    }
    // Mandates 9, 4 and 2 give 13, 5 and 2 of 20 seats.
    QCOMPARE(resultRow(20, 3), texts({"13", "5", "2"}));
}

void OverviewWindowTest::computingWithAChangedMaximum_data()
{
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("lastRow");

    QTest::newRow("beyond the shown rows") << "21" << true << 0;
    QTest::newRow("beyond 30") << "31" << true << 0;
    QTest::newRow("far beyond") << "99999" << true << 0;
    QTest::newRow("smaller") << "10" << false << 11;
    QTest::newRow("as shown") << "20" << false << 21;
    QTest::newRow("zero") << "0" << false << 1;
    QTest::newRow("negative") << "-1" << false << 1;
}

void OverviewWindowTest::computingWithAChangedMaximum()
{
    QFETCH(QString, maximum);
    QFETCH(bool, refused);
    QFETCH(int, lastRow);

    setParties(texts({"A", "B"}), texts({"3", "2"}));
    open();
    const QList<QStringList> before = {resultRow(1, 2), resultRow(20, 2)};

    type(overview->Edit2, maximum);
    QTest::mouseClick(overview->Button1, Qt::LeftButton);
    QCOMPARE(overview->StringGrid1->rowCount(), 22);
    // Unlike a refusal through Button2, a refusal here keeps Button1 enabled and the grid at 22
    // rows.
    QVERIFY(overview->Button1->isEnabled());
    if (refused) {
        QCOMPARE(dialogs.messages(), QStringList{seatCountMessage});
        // A refused value must leave both the 1-seat row and the 20-seat row as opening left them.
        QCOMPARE((QList<QStringList>{resultRow(1, 2), resultRow(20, 2)}), before);
        return;
    }
    QVERIFY(dialogs.shown.isEmpty());
    // Checks from row 2, the first result row, through row 49, expecting empty cells exactly past
    // lastRow.
    for (int row = 2; row < 50; ++row)
        QCOMPARE(overview->StringGrid1->cell(1, row).isEmpty(), row > lastRow);
}

void OverviewWindowTest::unparsableMaximumGoesToTheErrorHandler()
{
    setParties(texts({"A", "B"}), texts({"3", "2"}));
    open();
    type(overview->Edit2, QStringLiteral("1x"));
    // "1x" is not refused as a seat count. The recorded error is a conversion message, and
    // afterwards the 1-seat row is empty while the names in row 0 remain.
    QTest::mouseClick(overview->Button1, Qt::LeftButton);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.constFirst().kind, ScriptedDialogs::Shown::Kind::Error);
    QCOMPARE(dialogs.shown.constFirst().text, QStringLiteral("'1x' is not a valid integer value."));
    QCOMPARE(resultRow(1, 2), texts({"", ""}));
    QCOMPARE(resultRow(-1, 2), texts({"A", "B"}));
}

void OverviewWindowTest::unconfirmedPartyCountThatIsNoNumber()
{
    // The grid is first shrunk to 5 sizes and a heading is overwritten, so the test can show which
    // state opening resets.
    type(overview->Edit2, QStringLiteral("5"));
    QTest::mouseClick(overview->Button2, Qt::LeftButton);
    QCOMPARE(overview->StringGrid1->rowCount(), 7);
    overview->StringGrid1->setCell(1, 0, QStringLiteral("kept"));

    // "fem" is typed into Edit1 but never confirmed with Button1. Opening then records the
    // conversion message, keeps the overview hidden, disables Button1 and restores 22 by 11 cells,
    // but leaves the changed heading in place.
    type(form->Edit1, QStringLiteral("fem"));
    open();
    QCOMPARE(dialogs.messages(),
             QStringList{QStringLiteral("'fem' is not a valid integer value.")});
    QVERIFY(!overview->isVisible());
    QVERIFY(!overview->Button1->isEnabled());
    QCOMPARE(overview->StringGrid1->rowCount(), 22);
    QCOMPARE(overview->StringGrid1->colCount(), 11);
    QCOMPARE(overview->StringGrid1->cell(1, 0), QStringLiteral("kept"));
}

void OverviewWindowTest::unconfirmedPartyCountOutsideTheRange_data()
{
    QTest::addColumn<QString>("parties");
    QTest::addColumn<int>("columns");
    QTest::newRow("0") << "0" << 1;
    QTest::newRow("-3") << "-3" << 1;
    QTest::newRow("31") << "31" << 32;
    QTest::newRow("49") << "49" << 50;
    QTest::newRow("50") << "50" << 50;
    QTest::newRow("largest") << "2147483647" << 50;
}

void OverviewWindowTest::unconfirmedPartyCountOutsideTheRange()
{
    QFETCH(QString, parties);
    QFETCH(int, columns);

    setParties(texts({"A", "B"}), texts({"5", "3"}));
    // Fills main-grid rows up to 60 so every possible party column has a name and mandates;
    // mandates are row % 7.
    for (int row = 3; row <= 60; ++row) {
        form->StringGrid1->setCell(1, row, QStringLiteral("P%1").arg(row));
        form->StringGrid1->setCell(2, row, QString::number(row % 7));
    }
    type(form->Edit1, parties);
    open();

    QVERIFY(overview->isVisible());
    QVERIFY(dialogs.shown.isEmpty());
    const StringGrid* grid = overview->StringGrid1;
    QCOMPARE(grid->colCount(), columns);
    // Twelve or more columns, meaning more than 10 parties, add the horizontal bar, as in
    // seatCountsSizeTheGrid.
    QCOMPARE(grid->size(), QSize(392, columns >= 12 ? 225 : 207));
    for (int column = 1; column < columns; ++column)
        QCOMPARE(grid->cell(column, 1), form->StringGrid1->cell(2, column));
    // Every committee size is shared out among the parties the grid holds.
    for (int k = 1; k <= 20; ++k) {
        int seats = 0;
        // Sums over every stored column, not just those the grid shows.
        for (int column = 1; column < OverviewStoreColumns; ++column) {
            QString cell = grid->cell(column, k + 1);
            // Strips the markers before converting, so "2L*" counts as 2, while "L" becomes empty
            // and counts as 0.
            seats += cell.remove(QLatin1Char('L')).remove(QLatin1Char('*')).toInt();
        }
        // Every committee size k must add up to k seats when at least one party column exists, and
        // to 0 when the grid has only its label column.
        QCOMPARE(seats, columns > 1 ? k : 0);
    }
}

// QTEST_MAIN creates the QApplication and runs every private slot. The moc include is required
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(OverviewWindowTest)
#include "tst_overview_window.moc"
