/*
 * Drives the program's main window through its widgets while scripted dialogs record every box it
 * shows, checking the fixed layout, the menus, the tab order, the party-count checks, calculation
 * and drawing, quitting, and opening a file given at start. init builds a fresh ApplicationWindows
 * over an empty data folder for every test and clears the dialog record after construction, so
 * each test sees only the boxes it causes. cleanup destroys the windows, restores the working
 * folder and empties the files folder. The quitting tests run the real event loop, with a
 * five-second timer that exits with code 1 so that a loop that never ends fails the test instead
 * of hanging it.
 */
#include "Application.h"
#include "PlanFile.h"
#include "PlanningFixtures.h"
#include "PlanningWindow.h"
#include "QtDialogs.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"
#include "Till.h"

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Shown for every refused party count: zero, negative, above 30, a word, or a trailing blank.
const QString partyCountMessage =
    QStringLiteral("Antal Partier måste vara ett tal mellan 1 och 30");

using Kind = ScriptedDialogs::Shown::Kind;

// A seat file of three parties and nine seats, as "Spara platsfil" writes it.
const QByteArray threePartySeatFile("3\r\n9\r\nA\r\n1\r\nB\r\n2\r\nC\r\n3\r\n");

// Separators come out as "-", so a menu's order, separators included, compares as one list.
QStringList actionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions)
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithTheClassicLayout();
    void hasTheMenusInOrder();
    void followsTheTabOrder();

    void refusesPartyCounts_data();
    void refusesPartyCounts();
    void acceptsPartyCounts_data();
    void acceptsPartyCounts();
    void hiddenRowsKeepTheirTexts();
    void partyCountGivesUpAPendingDrawing();

    void calculatesAndDrawsThroughTheButtons();
    void reportsMessagesOfTheCalculation();
    void reportsAnUnparsableSeatCountAtDrawing();
    void calculationEmptiesTheStatusBar();

    void quitsWithTheOverviewOpen();
    void quitsWithAnUnsavedPlanAfterOneQuestion();
    void altIAnswersSparaInteWhenQuitting();

    void startsWithAPlanFile_data();
    void startsWithAPlanFile();
    void startsWithASeatFile_data();
    void startsWithASeatFile();
    void startsWithAFileItCannotOpen_data();
    void startsWithAFileItCannotOpen();
    void startsWithoutAFile();

private:
    void setPartyTable(const QStringList& names, const QStringList& mandates);
    QStringList column(int column) const;
    // The program started as Windows starts it for a double-clicked file: the main window
    // shown, then the file given opened.
    void startWith(const QStringList& arguments);

    // One empty data folder shared by every test; the windows are built over it again in each
    // init.
    QTemporaryDir dataFolder;
    // Holds the files the start tests write; cleanup removes it and makes it again, so every row
    // starts with an empty folder.
    QTemporaryDir files;
    // Taken when the test object is made, before any test changes the working folder, so that
    // cleanup can go back to it after the relative-path row of startsWithASeatFile.
    QString startFolder = QDir::currentPath();
    // Declared before windows, so members are destroyed in reverse order and the dialogs outlive
    // the windows that show boxes through them.
    ScriptedDialogs dialogs;
    std::unique_ptr<ApplicationWindows> windows;
    // Points into windows; it is set in init and nulled in cleanup together with it.
    TForm1* form = nullptr;
};

void MainWindowTest::init()
{
    // The name is set before the windows are built, so it is in place when they are made.
    QApplication::setApplicationName(ApplicationTitle);
    // Cleared before construction as well, so a previous test's record is gone even if
    // construction shows nothing.
    dialogs.clear();
    windows = std::make_unique<ApplicationWindows>(dialogs, dataFolder.path());
    form = &windows->Form1;
    // The data folder is empty: start-up has reported the missing data file.
    dialogs.clear();
}

void MainWindowTest::cleanup()
{
    // The windows go first, before the folder they may have files open in is removed.
    windows.reset();
    form = nullptr;
    QDir::setCurrent(startFolder);
    // The folder is removed and made again at the same path, so QTemporaryDir can still remove it
    // at the end.
    QDir(files.path()).removeRecursively();
    QDir().mkpath(files.path());
}

// Reads rows 1 to shownPartyRows, skipping the header row 0, so rows hidden by a smaller party
// count are left out.
QStringList MainWindowTest::column(int column) const
{
    QStringList texts;
    for (int row = 1; row <= form->shownPartyRows(); ++row)
        texts << form->StringGrid1->cell(column, row);
    return texts;
}

// The list starts with the program's name in the place of argv[0], so openStartFile gets the
// arguments as the program would get them at start.
void MainWindowTest::startWith(const QStringList& arguments)
{
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    windows->openStartFile(QStringList{QStringLiteral("ulvrik_1")} + arguments);
}

// Clicks "&Välj" with the new count first, so the table has the right number of rows before its
// cells are filled. mandates must hold at least as many entries as names.
void MainWindowTest::setPartyTable(const QStringList& names, const QStringList& mandates)
{
    form->Edit1->setText(QString::number(names.size()));
    form->Button1->click();
    for (int row = 1; row <= names.size(); ++row) {
        form->StringGrid1->setCell(1, row, names.at(row - 1));
        form->StringGrid1->setCell(2, row, mandates.at(row - 1));
    }
}

void MainWindowTest::startsWithTheClassicLayout()
{
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(form->windowTitle(), QStringLiteral("Orvanda"));
    // The client area is 481 by 258, and a minimum size equal to the maximum size means the window
    // cannot be resized.
    QCOMPARE(form->centralWidget()->size(), QSize(481, 258));
    QCOMPARE(form->minimumSize(), form->maximumSize());

    QCOMPARE(form->Edit1->text(), QStringLiteral("10"));
    QCOMPARE(form->Edit2->text(), QStringLiteral("7"));
    QCOMPARE(form->Label1->text(), QStringLiteral("Antal partier"));
    QCOMPARE(form->Label2->text(), QStringLiteral("Antal platser"));
    QCOMPARE(form->Button1->text(), QStringLiteral("&Välj"));
    QCOMPARE(form->Button2->text(), QStringLiteral("&Beräkna"));
    QCOMPARE(form->Button3->text(), QStringLiteral("&Lotta"));
    QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("Välj kommun"));
    QCOMPARE(form->ComboBox1->currentIndex(), -1);

    QVERIFY(form->Button2->isEnabled());
    QVERIFY(!form->Button3->isEnabled());
    QVERIFY(form->Visaversikt1->isEnabled());
    QVERIFY(!form->StringGrid2->isEnabled());

    QCOMPARE(form->StringGrid1->geometry(), QRect(8, 1, 284, 190));
    QCOMPARE(form->Edit1->geometry(), QRect(334, 19, 54, 21));
    QCOMPARE(form->Button1->geometry(), QRect(334, 43, 54, 20));
    QCOMPARE(form->ComboBox1->geometry(), QRect(320, 98, 153, 21));
    QCOMPARE(form->Edit2->geometry(), QRect(404, 19, 54, 21));
    QCOMPARE(form->Button2->geometry(), QRect(334, 73, 54, 20));
    QCOMPARE(form->Button3->geometry(), QRect(404, 73, 54, 20));
    QCOMPARE(form->StringGrid2->geometry(), QRect(8, 191, 284, 20));
    QCOMPARE(form->Image1->geometry(), QRect(349, 126, 97, 105));
    QCOMPARE(form->Image1->pixmap().size(), QSize(92, 103));
    QCOMPARE(form->StatusBar1->geometry(), QRect(0, 234, 481, 24));
    QCOMPARE(form->ComboBox1->maxVisibleItems(), 6);
    QVERIFY(form->ComboBox1->isEditable());

    const StringGrid* grid = form->StringGrid1;
    QCOMPARE(grid->rowCount(), 11);
    QCOMPARE(grid->colCount(), 5);
    QCOMPARE(grid->fixedRows(), 1);
    QCOMPARE(grid->fixedCols(), 1);
    QCOMPARE(grid->defaultRowHeight(), 16);
    const int widths[] = {25, 125, 42, 42, 42};
    for (int column = 0; column < 5; ++column)
        QCOMPARE(grid->colWidth(column), widths[column]);
    QCOMPARE(grid->cell(0, 0), QString());
    QCOMPARE(grid->cell(1, 0), QStringLiteral("                Parti"));
    QCOMPARE(grid->cell(2, 0), QStringLiteral("Mandat"));
    QCOMPARE(grid->cell(3, 0), QStringLiteral(" Platser"));
    QCOMPARE(grid->cell(4, 0), QStringLiteral("Lottning"));
    for (int row = 1; row <= 11; ++row)
        QCOMPARE(grid->cell(0, row), QString::number(row));
    // Row 12 lies beyond the 11 rows, so its cell reads as empty.
    QVERIFY(grid->cell(0, 12).isEmpty());
    QCOMPARE(grid->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(!grid->editing());

    const StringGrid* totals = form->StringGrid2;
    QCOMPARE(totals->colCount(), 6);
    QCOMPARE(totals->rowCount(), 1);
    QCOMPARE(totals->fixedCols(), 2);
    QCOMPARE(totals->cell(1, 0), QStringLiteral("Sammanräknat"));
    QCOMPARE(totals->col(), 5);

    QCOMPARE(form->StatusBar1->panelCount(), 5);
    const int panelWidths[] = {150, 75, 125, 80, 50};
    for (int panel = 0; panel < 5; ++panel) {
        QCOMPARE(form->StatusBar1->panelWidth(panel), panelWidths[panel]);
        QVERIFY(form->StatusBar1->panelText(panel).isEmpty());
    }
}

void MainWindowTest::hasTheMenusInOrder()
{
    QCOMPARE(actionTexts(form->menuBar()->actions()),
             (QStringList{"&Arkiv", "Visa &översikt", "&Planera nämnder", "&Hjälp"}));
    QCOMPARE(actionTexts(form->Arkiv1->actions()),
             (QStringList{"&Öppna platsfil...", "-", "S&para platsfil", "&Spara platsfil som...",
                          "-", "Skriv &ut...", "-", "&Avsluta"}));
    QCOMPARE(actionTexts(form->Hjlp1->actions()),
             (QStringList{"Om &programmet", "Om &beräkningssättet", "-", "&Gör så här",
                          "Om &lottningar", "&Andra partier eller koalitioner", "Om plats&filer",
                          "-", "Om &visa översikt", "-", "Om &utskrifter"}));
    // These checks tie the members to the menu positions of "&Gör så här", "Om &lottningar" and
    // "&Andra partier…", since the texts alone do not show which action is which.
    QCOMPARE(form->Hjlp1->actions().at(3), form->Text31);
    QCOMPARE(form->Hjlp1->actions().at(4), form->Text71);
    QCOMPARE(form->Hjlp1->actions().at(5), form->Text41);
    QCOMPARE(actionTexts(form->PopupMenu1->actions()),
             (QStringList{"Ta bort rad", "Infoga rad", "Lägg till rad"}));
}

// Walks the focus chain from each expected widget, skipping its own children (a grid's viewport
// and scroll bars, say) and any widget that takes no focus, and expects the next one in the list.
void MainWindowTest::followsTheTabOrder()
{
    const QList<QWidget*> expected = {form->StringGrid1, form->Edit1,      form->Button1,
                                      form->ComboBox1,   form->Edit2,      form->Button2,
                                      form->Button3,     form->StringGrid2};
    for (qsizetype i = 0; i + 1 < expected.size(); ++i) {
        QWidget* next = expected.at(i)->nextInFocusChain();
        while (expected.at(i)->isAncestorOf(next) || next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        QCOMPARE(next, expected.at(i + 1));
    }
}

void MainWindowTest::refusesPartyCounts_data()
{
    QTest::addColumn<QString>("count");
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-2";
    QTest::newRow("31") << "31";
    QTest::newRow("word") << "abc";
    // A trailing blank is refused, while a leading blank is accepted (" 5" in acceptsPartyCounts).
    QTest::newRow("trailing blank") << "5 ";
}

void MainWindowTest::refusesPartyCounts()
{
    QFETCH(QString, count);
    // The text in row 3 shows that a refused count leaves the table's texts and its 11 rows alone.
    form->StringGrid1->setCell(1, 3, QStringLiteral("C"));
    form->Edit1->setText(count);
    QTest::mouseClick(form->Button1, Qt::LeftButton);

    QCOMPARE(dialogs.messages(), QStringList{partyCountMessage});
    QCOMPARE(dialogs.shown.constLast().kind, ScriptedDialogs::Shown::Kind::Information);
    QVERIFY(!form->Button2->isEnabled());
    QVERIFY(!form->Button3->isEnabled());
    QVERIFY(!form->Visaversikt1->isEnabled());
    QCOMPARE(form->StringGrid1->rowCount(), 11);
    QCOMPARE(form->StringGrid1->width(), 284);
    QCOMPARE(form->StringGrid1->cell(1, 3), QStringLiteral("C"));
}

void MainWindowTest::acceptsPartyCounts_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("parties");
    QTest::addColumn<int>("width");
    QTest::newRow("one") << "1" << 1 << 284;
    QTest::newRow("ten") << "10" << 10 << 284;
    // From 11 parties on, the table is 18 pixels wider (302 against 284) and shows its vertical
    // scroll bar.
    QTest::newRow("eleven") << "11" << 11 << 302;
    QTest::newRow("thirty") << "30" << 30 << 302;
    QTest::newRow("leading blank") << " 5" << 5 << 284;
}

void MainWindowTest::acceptsPartyCounts()
{
    QFETCH(QString, count);
    QFETCH(int, parties);
    QFETCH(int, width);

    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // A refused count first disables the controls, so the test can see that an accepted count
    // enables them again.
    form->Edit1->setText(QStringLiteral("abc"));
    form->Button1->click(); // refused: the controls are disabled
    dialogs.clear();

    form->Edit1->setText(count);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(form->StringGrid1->rowCount(), parties + 1);
    QCOMPARE(form->StringGrid1->width(), width);
    QCOMPARE(form->StringGrid1->height(), 190);
    QVERIFY(form->Button2->isEnabled());
    QVERIFY(form->Visaversikt1->isEnabled());
    QVERIFY(!form->Button3->isEnabled());
    for (int row = 1; row <= parties + 1; ++row)
        QCOMPARE(form->StringGrid1->cell(0, row), QString::number(row));
    // QTRY, because the scroll bar's visibility changes only once the event loop has laid the
    // table out again.
    QTRY_COMPARE(form->StringGrid1->verticalScrollBar()->isVisible(), parties > 10);
}

// Going down to 5 parties takes rows away from both the grid and its model. Going back to 8 shows
// the earlier texts again: "H" in row 8, and the mandate, seats and "L*" of row 7.
void MainWindowTest::hiddenRowsKeepTheirTexts()
{
    setPartyTable({"A", "B", "C", "D", "E", "F", "G", "H"},
                  {"1", "2", "3", "4", "5", "6", "7", "8"});
    form->StringGrid1->setCell(3, 7, QStringLiteral("2"));
    form->StringGrid1->setCell(4, 7, QStringLiteral("L*"));

    form->Edit1->setText(QStringLiteral("5"));
    form->Button1->click();
    QCOMPARE(form->StringGrid1->rowCount(), 6);
    QCOMPARE(form->StringGrid1->model().rowCount(), 6);

    form->Edit1->setText(QStringLiteral("8"));
    form->Button1->click();
    QCOMPARE(form->StringGrid1->rowCount(), 9);
    const QAbstractItemModel& model = form->StringGrid1->model();
    QCOMPARE(model.data(model.index(8, 1), Qt::DisplayRole).toString(), QStringLiteral("H"));
    QCOMPARE(model.data(model.index(7, 2), Qt::DisplayRole).toString(), QStringLiteral("7"));
    QCOMPARE(model.data(model.index(7, 3), Qt::DisplayRole).toString(), QStringLiteral("2"));
    QCOMPARE(model.data(model.index(7, 4), Qt::DisplayRole).toString(), QStringLiteral("L*"));
}

// With mandates 10, 6 and 3 and 5 seats, a gets 3 and four seats are settled, while b and c are
// marked L for the fifth. A new party count gives up the drawing but keeps the results on show.
void MainWindowTest::partyCountGivesUpAPendingDrawing()
{
    setPartyTable({"a", "b", "c"}, {"10", "6", "3"});
    form->Edit2->setText(QStringLiteral("5"));
    form->Button2->click();
    QVERIFY(form->Button3->isEnabled());

    form->Button1->click();
    QVERIFY(!form->Button3->isEnabled());
    QVERIFY(form->Button2->isEnabled());
    QCOMPARE(form->StringGrid1->cell(3, 1), QStringLiteral("3"));
    QCOMPARE(form->StringGrid1->cell(4, 2), QStringLiteral("L"));
    QCOMPARE(form->StringGrid2->cell(3, 0), QStringLiteral("4"));
}

void MainWindowTest::calculatesAndDrawsThroughTheButtons()
{
    // A fixed draw value makes the run repeatable; the test still checks only that exactly one of
    // the two tied rows wins.
    form->lotGenerator = LotGenerator([] { return 5u; });
    setPartyTable({"a", "b", "c"}, {"10", "6", "3"});
    form->Edit2->setText(QStringLiteral("5"));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));

    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QVERIFY(dialogs.shown.isEmpty());
    QVERIFY(form->Button3->isEnabled());
    QVERIFY(form->Visaversikt1->isEnabled());
    QCOMPARE(form->StringGrid1->cell(4, 2), QStringLiteral("L"));
    QCOMPARE(form->StringGrid1->cell(4, 3), QStringLiteral("L"));
    // The grid shows what the store holds.
    const QAbstractItemModel& model = form->StringGrid1->model();
    QCOMPARE(model.data(model.index(1, 3), Qt::DisplayRole).toString(), QStringLiteral("3"));

    QTest::mouseClick(form->Button3, Qt::LeftButton);
    QVERIFY(!form->Button3->isEnabled());
    // After the draw the totals are 19 mandates, 5 seats and 1 drawing.
    QCOMPARE(form->StringGrid2->cell(2, 0), QStringLiteral("19"));
    QCOMPARE(form->StringGrid2->cell(3, 0), QStringLiteral("5"));
    QCOMPARE(form->StringGrid2->cell(4, 0), QStringLiteral("1"));
    // Each comparison counts as 0 or 1, so the sum is the number of rows marked L*.
    const int winners = (form->StringGrid1->cell(4, 2) == QStringLiteral("L*")) +
                        (form->StringGrid1->cell(4, 3) == QStringLiteral("L*"));
    QCOMPARE(winners, 1);

    // With 6 seats, c's seat is settled without a tie: no L in the table and no drawing in the
    // totals.
    form->Edit2->setText(QStringLiteral("6"));
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QVERIFY(!form->Button3->isEnabled());
    QCOMPARE(form->StringGrid1->cell(3, 3), QStringLiteral("1"));
    QVERIFY(form->StringGrid1->cell(4, 2).isEmpty());
    QVERIFY(form->StringGrid2->cell(4, 0).isEmpty());
}

// Each refused calculation leaves the overview and the draw disabled, but "&Beräkna" stays enabled
// for another try.
void MainWindowTest::reportsMessagesOfTheCalculation()
{
    setPartyTable({"a", "b"}, {"0", "0"});
    form->Button2->click();
    QCOMPARE(dialogs.messages(),
             QStringList{QStringLiteral("Beräkning kan ej utföras om alla mandat är = 0")});
    QVERIFY(!form->Visaversikt1->isEnabled());
    QVERIFY(!form->Button3->isEnabled());
    QVERIFY(form->Button2->isEnabled());

    dialogs.clear();
    form->Edit2->setText(QStringLiteral("31"));
    form->Button2->click();
    QCOMPARE(dialogs.messages(),
             QStringList{QStringLiteral("Antal Platser måste vara ett tal mellan 1 och 30")});
    QVERIFY(!form->Visaversikt1->isEnabled());
}

// With 5 and 5 mandates and 1 seat, both rows tie. A seat count that does not parse at "&Lotta"
// gives one error box, and the drawing stays pending with both L marks.
void MainWindowTest::reportsAnUnparsableSeatCountAtDrawing()
{
    setPartyTable({"a", "b"}, {"5", "5"});
    form->Edit2->setText(QStringLiteral("1"));
    form->Button2->click();
    form->Edit2->setText(QStringLiteral("ett"));
    form->Button3->click();

    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.constFirst().kind, ScriptedDialogs::Shown::Kind::Error);
    QCOMPARE(dialogs.shown.constFirst().text,
             QStringLiteral("'ett' is not a valid integer value."));
    QVERIFY(form->Button3->isEnabled());
    QCOMPARE(form->StringGrid1->cell(4, 1), QStringLiteral("L"));
    QCOMPARE(form->StringGrid1->cell(4, 2), QStringLiteral("L"));
}

void MainWindowTest::calculationEmptiesTheStatusBar()
{
    for (int panel = 0; panel < 5; ++panel)
        form->StatusBar1->setPanelText(panel, QStringLiteral("x"));
    // The panels are emptied even with a seat count of 0.
    form->Edit2->setText(QStringLiteral("0"));
    form->Button2->click();
    for (int panel = 0; panel < 5; ++panel)
        QVERIFY(form->StatusBar1->panelText(panel).isEmpty());
}

void MainWindowTest::quitsWithTheOverviewOpen()
{
    // Only the main window ends the program when it closes; the overview and help windows do not
    // keep it running.
    QVERIFY(form->testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(!windows->TillForm.testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(!windows->VisaForm.testAttribute(Qt::WA_QuitOnClose));

    form->show();
    windows->TillForm.show();
    // The event loop ends when "&Avsluta" closes the main window; exit code 1 if it does not.
    QTimer::singleShot(0, form->Avsluta1, &QAction::trigger);
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    // exec returns 0 only if closing the main window ended the loop before the five-second guard.
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!form->isVisible());
}

// "&Avsluta" with an unsaved plan asks once; "Spara inte" closes both windows, and the program
// ends without a second question.
void MainWindowTest::quitsWithAnUnsavedPlanAfterOneQuestion()
{
    form->show();
    form->Planeranmnder1->trigger();
    PlanningWindow& planning = *form->PlanForm;
    // Adding a committee makes the plan unsaved, so quitting asks about it.
    planning.addCommitteeClick();
    dialogs.clear();
    dialogs.answerSaveChanges(SaveChangesAnswer::Discard);
    QTimer::singleShot(0, form->Avsluta1, &QAction::trigger);
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!form->isVisible());
    QVERIFY(!planning.isVisible());
    QCOMPARE(dialogs.saveChangesQuestions,
             QStringList{QStringLiteral("Vill du spara den nya nämndplanen?")});
    // Exactly one question and no other box: the planning window, closed with the main window,
    // does not ask again.
    QCOMPARE(dialogs.shown.size(), 0);
}

// The real question box answers Alt+I as "Spara inte", as its button shows.
void MainWindowTest::altIAnswersSparaInteWhenQuitting()
{
    // The main window's part: a window whose closing ends the program, guarded by the plan.
    QtDialogs realDialogs;
    QWidget main;
    PlanningWindow planning(realDialogs);
    planning.guardClosingOf(&main);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    planning.openFromMainWindow();
    planning.addCommitteeClick();
    // Every question box is answered Alt+I once; one that the key leaves open stays until the
    // event loop is ended below, which answers it "Avbryt".
    int questions = 0;
    QPointer<QMessageBox> answered;
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, qApp, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The key is sent only once the box is shown and active, so it reaches the box rather than
        // another window.
        if (!box || box == answered || !box->isVisible() || !box->isActiveWindow())
            return;
        answered = box;
        ++questions;
        QTest::keyClick(box->windowHandle(), Qt::Key_I, Qt::AltModifier);
    });
    answer.start();
    QTimer::singleShot(0, &main, &QWidget::close);
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    // 0 means that closing the main window ended the loop, which needs "Spara inte" to have been
    // chosen.
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(questions, 1);
    QVERIFY(!main.isVisible());
    QVERIFY(!planning.isVisible());
}

// A double-clicked plan file opens in the planning window, as "&Öppna..." there opens it; a
// second file given is left alone.
void MainWindowTest::startsWithAPlanFile_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain name") << QString() << "byggnad.nplan";
    QTest::newRow("Swedish letters") << "Nämnder ÅÄÖ"
                                     << "Åsby Ängsö.nplan";
    QTest::newRow("upper-case suffix") << QString() << "BYGGNAD.NPLAN";
}

void MainWindowTest::startsWithAPlanFile()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    // An empty folder column means the files folder itself, made with ".".
    QVERIFY(QDir(files.path()).mkpath(folder.isEmpty() ? QStringLiteral(".") : folder));
    const QString path = QDir(files.filePath(folder)).filePath(name);
    writeFile(path, Planning::planFileBytes(workedExamplePlan()));
    const QString seatFile = files.filePath(QStringLiteral("annan.pls"));
    writeFile(seatFile, threePartySeatFile);
    // Kept, to show that opening a plan file leaves the main window's party count alone.
    const QString partyCount = form->Edit1->text();

    // The seat file given second must be ignored: no seat file opens, and OpenDialog1 keeps an
    // empty file name.
    startWith({path, seatFile});
    QCOMPARE(dialogs.messages(), QStringList());
    QVERIFY(form->PlanForm);
    PlanningWindow& planning = *form->PlanForm;
    QVERIFY(planning.isVisible());
    QCOMPARE(planning.filePath(), path);
    QCOMPARE(Planning::planFileBytes(planning.plan()),
             Planning::planFileBytes(workedExamplePlan()));
    // "[*]" is Qt's place for the modified marker, which is not shown here because the plan has
    // just been opened.
    QCOMPARE(planning.windowTitle(), name + QStringLiteral("[*] – Planera nämnder"));
    QVERIFY(!planning.isWindowModified());
    QVERIFY(form->isVisible());
    QCOMPARE(form->Edit1->text(), partyCount);
    QVERIFY(form->OpenDialog1.fileName.isEmpty());
}

// A double-clicked seat file opens in the main window, as "&Öppna platsfil..." opens it: its
// counts and parties, the overview's name of the file, "&Spara" writing to it.
void MainWindowTest::startsWithASeatFile_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("relative");
    QTest::newRow("plain name") << QString() << "val.pls" << false;
    QTest::newRow("Swedish letters") << "Kommunförbundet ÅÄÖ"
                                     << "Åre älv Ö.pls" << false;
    QTest::newRow("upper-case suffix") << QString() << "VAL.PLS" << false;
    QTest::newRow("relative to the working folder") << "Öby"
                                                    << "val.pls" << true;
}

void MainWindowTest::startsWithASeatFile()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(bool, relative);
    QVERIFY(QDir(files.path()).mkpath(folder.isEmpty() ? QStringLiteral(".") : folder));
    const QDir fileFolder(files.filePath(folder));
    const QString path = fileFolder.filePath(name);
    writeFile(path, threePartySeatFile);
    // In the relative row, only the bare name is passed and the working folder is set to the
    // file's folder.
    if (relative)
        QVERIFY(QDir::setCurrent(fileFolder.path()));

    startWith({relative ? name : path});
    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(form->Edit1->text(), QStringLiteral("3"));
    QCOMPARE(form->Edit2->text(), QStringLiteral("9"));
    QCOMPARE(column(1), (QStringList{"A", "B", "C"}));
    QCOMPARE(column(2), (QStringList{"1", "2", "3"}));
    QCOMPARE(windows->TillForm.Panel1->text(), QStringLiteral("/") + name);
    // The file name stored is the absolute path, even when only a relative name was given.
    QCOMPARE(form->OpenDialog1.fileName, path);
    // Opening the file makes its folder the working folder, in every row.
    QCOMPARE(QDir::currentPath(), fileFolder.path());
    QVERIFY(!form->PlanForm);

    // Its seats, calculated; "&Spara" writes the file opened without asking for a name.
    form->Button2->click();
    QCOMPARE(dialogs.messages(), QStringList());
    // Mandates 1, 2 and 3 with 9 seats give 1, 3 and 5 seats.
    QCOMPARE(column(3), (QStringList{"1", "3", "5"}));
    form->Spara1->trigger();
    QCOMPARE(dialogs.shown.size(), 0);
    // Saving writes back byte for byte the bytes that were read.
    QCOMPARE(fileBytes(path), threePartySeatFile);
}

// A file that cannot be opened gives the box its menu gives; the program goes on with the main
// window as it started.
void MainWindowTest::startsWithAFileItCannotOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // a null array: no file; "folder": a folder
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("message"); // PATH: the file's path
    QTest::addColumn<QString>("menu");    // which menu opens the file alike: "seat", "plan" or none

    const QString unknown = QStringLiteral("Filen %1 kan inte öppnas: programmet öppnar "
                                           "nämndplaner (.nplan) och platsfiler (.pls).");
    QTest::newRow("missing seat file")
        << "saknas.pls" << QByteArray() << Kind::Error << "File not found."
        << "seat";
    QTest::newRow("missing plan file")
        << "Åsby saknas.nplan" << QByteArray() << Kind::Error << "File not found."
        << "plan";
    QTest::newRow("folder named as a seat file")
        << "mapp.pls" << QByteArray("folder") << Kind::Error
        << "Filen mapp.pls kan inte läsas: det är en mapp."
        << "seat";
    QTest::newRow("no plan in the plan file")
        << "trasig.nplan" << QByteArray("[]") << Kind::Information
        << "Nämndplanen kunde inte öppnas:\nPATH: filen är ingen nämndplan: den är inte ett "
           "JSON-objekt"
        << "plan";
    QTest::newRow("unknown suffix") << "val.txt" << threePartySeatFile << Kind::Information
                                    << unknown.arg("val.txt") << QString();
    QTest::newRow("no suffix") << "Åsby" << threePartySeatFile << Kind::Information
                               << unknown.arg("Åsby") << QString();
}

void MainWindowTest::startsWithAFileItCannotOpen()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(Kind, kind);
    QFETCH(QString, message);
    QFETCH(QString, menu);
    const QString path = files.filePath(name);
    // A bytes column equal to "folder" makes a folder, a null array makes nothing, and any other
    // bytes are written as the file.
    if (bytes == "folder")
        QVERIFY(QDir(files.path()).mkdir(name));
    else if (!bytes.isNull())
        writeFile(path, bytes);
    // The table is set before start, so the test can show that a failed open leaves it as it was.
    setPartyTable({"a", "b"}, {"10", "5"});
    form->Edit2->setText(QStringLiteral("3"));

    startWith({path});
    QCOMPARE(dialogs.messages(),
             QStringList{QString(message).replace(QStringLiteral("PATH"), path)});
    QCOMPARE(dialogs.shown.constFirst().kind, kind);
    QVERIFY(form->isVisible());
    QVERIFY(!form->PlanForm || !form->PlanForm->isVisible());

    // The main window works on, with its table as it was.
    dialogs.clear();
    form->Button2->click();
    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(column(1), (QStringList{"a", "b"}));
    // Mandates 10 and 5 with 3 seats give 2 and 1.
    QCOMPARE(column(3), (QStringList{"2", "1"}));

    // The same file through the menu gives the same box.
    if (menu.isEmpty())
        return;
    dialogs.clear();
    // Scripts the answer of the next file dialog, so the menu opens the same path.
    dialogs.answerFile(path);
    if (menu == QStringLiteral("seat")) {
        form->ppna1->trigger();
    } else {
        form->Planeranmnder1->trigger();
        // The plan menu opens through the planning window's own open action, so that window must
        // be opened first.
        form->PlanForm->openAction->trigger();
    }
    QCOMPARE(dialogs.messages(),
             QStringList{QString(message).replace(QStringLiteral("PATH"), path)});
    QCOMPARE(dialogs.shown.constLast().kind, kind);
}

// Started without a file, or with only Qt's own options, which QApplication has taken out.
void MainWindowTest::startsWithoutAFile()
{
    const QString partyCount = form->Edit1->text();
    // An empty argument list shows no box and no planning window.
    startWith({});
    QCOMPARE(dialogs.shown.size(), 0);
    QVERIFY(!form->PlanForm);
    QCOMPARE(form->Edit1->text(), partyCount);
    QVERIFY(form->OpenDialog1.fileName.isEmpty());
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
