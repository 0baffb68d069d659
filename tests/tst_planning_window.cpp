// The planning window driven as a user does: keys and clicks on the real widgets under the
// offscreen platform, the dialogs answered by the scripted ones. Also the main window's one
// added command, and saves on a full disk (a child run of this program whose files are bounded).

#include "Application.h"
#include "ButtonsUp.h"
#include "ChildRun.h"
#include "CommitteesModel.h"
#include "DrawPanel.h"
#include "ElectionImport.h"
#include "Help.h"
#include "LargestPlan.h"
#include "MandateFiles.h"
#include "PartiesModel.h"
#include "PersonsPanel.h"
#include "PlanFile.h"
#include "PlanReportCsv.h"
#include "PlanReportPdf.h"
#include "PlanReportText.h"
#include "PlanSources.h"
#include "PlanningFixtures.h"
#include "PlanningHelp.h"
#include "PlanningWindow.h"
#include "ReportTableModel.h"
#include "ResultView.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"
#include "Till.h"
#include "Windows1252.h"
#include "ZipWriter.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Planning;
using Kind = ScriptedDialogs::Shown::Kind;

// Registers SaveChangesAnswer with Qt's meta-type system. QTest::addColumn and QFETCH need this to
// carry the answer as a data column in mainWindowAsksAboutTheUnsavedPlan_data and
// closingWithUnsavedChanges_data.
Q_DECLARE_METATYPE(SaveChangesAnswer)

namespace {

// Reads one row of any item model as the display text of each column, left to right. An empty cell
// gives an empty string, so a whole row compares exactly with an expected list, blanks included.
QStringList rowOf(const QAbstractItemModel* model, int row)
{
    QStringList cells;
    for (int column = 0; column < model->columnCount(); ++column)
        cells << model->index(row, column).data().toString();
    return cells;
}

// Every row of the model in order, each read by rowOf. An empty model gives an empty list, which
// compares equal to an empty expected list.
QList<QStringList> rowsOf(const QAbstractItemModel* model)
{
    QList<QStringList> rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows << rowOf(model, row);
    return rows;
}

// Turns each no-break space into an ordinary space, so that on-screen texts can be compared with
// plain literals. Those texts keep figures such as "3,88" or "§ 112" together with no-break
// spaces. The string is taken by value, so the caller's text is left as it was.
QString plain(QString text)
{
    return text.replace(QChar::Nbsp, u' ');
}

// The mnemonic letter of a text ("Ny nä&mnd": "m"), or nothing.
QString mnemonicOf(const QString& text)
{
    // The loop stops one character short of the end, since an "&" is a mnemonic only when a letter
    // follows it. A trailing lone "&" therefore gives nothing.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        // A doubled "&&" stands for a literal ampersand. Both characters are skipped, so in "A &&
        // &b" the pair is passed over and "b" is returned.
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        // Lower-cased, so that "&M" and "&m" count as the same Alt letter when mnemonicsAreUnique
        // looks for clashes.
        return text.at(i + 1).toLower();
    }
    return {};
}

// The worked example as the report of the window's printout, the date of today.
QByteArray printedReport(const Plan& plan)
{
    // The report is built as the window builds its printout, with today's date, because the
    // printed file carries the date of the day it was printed. A fixed date would not match the
    // file.
    QStringList lines =
        planReportText(buildPlanReport(plan, calculatePlan(plan), QDate::currentDate()))
            .split(u'\n');
    // Splitting gives one piece more than there are line breaks. The piece after the last "\n" is
    // dropped before the lines go through crlfLines, so the result can be compared byte for byte
    // with the printed file.
    lines.removeLast();
    return crlfLines(lines);
}

// Each party's abbreviation and mandates.
QStringList abbreviationsAndMandates(const Plan& plan)
{
    // A flat list of pairs in plan order, for example {"S", "20", "M", "11"}. It has the same
    // shape as the "parties" column of zipPlanTakesTheShortNamesOfTheImport_data, so the plan made
    // from the zip and the plan made from the imported data files can both be compared with it.
    QStringList parties;
    for (const PlanParty& party : plan.parties)
        parties << party.abbreviation << QString::number(party.mandates);
    return parties;
}

} // namespace

// A QTest object. Each private slot is a test, run in declaration order, with init before it and
// cleanup after it. A slot ending in _data supplies rows to the test of the same name. The private
// helpers send keys through the window's platform window, so shortcuts, focus and editors behave
// as they do for a user.
class PlanningWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mainWindowMenuBarGainsOneCommand();
    void startsFromTheMainWindowsParties();
    void mainWindowAsksAboutTheUnsavedPlan_data();
    void mainWindowAsksAboutTheUnsavedPlan();

    void workedExampleTypedByKeyboard();
    void recomputesAsTheUserTypes();
    void cooperationChosenFromTheList();
    void substitutesWaitForADrawBetweenBAndC();
    void recordsTheMeetingsDrawInTheReport();
    void lottaDrawsOnlyWhenAsked();
    void recordedDrawIsTakenBack();
    void panelNamesTheMinutesWhereTheSentenceDoesNot_data();
    void panelNamesTheMinutesWhereTheSentenceDoesNot();
    void committeesAreAddedRemovedAndMoved();
    void partiesAreAddedAndRemoved();
    void problemsOfThePlanAreShownInsteadOfAResult();
    void anInvalidEntryBlanksOnlyTheCommitteesItTouches();
    void choosingADrawShowsItsElection();
    void recordingADrawKeepsTheTabAndTheMinutes();
    void recordSaysWhyItIsDisabled();
    void lottaAsksAndKeepsTheSeedAndTheTime();
    void committeeRowsStayStillWhenAnotherIsChosen();

    void tabReachesEveryField();
    void mnemonicsAreUnique();
    void altLettersRunCommands_data();
    void altLettersRunCommands();
    void helpWithF1AndFromTheMenu_data();
    void helpWithF1AndFromTheMenu();
    void helpTextFitsTheHelpWindow();

    void titleMarksUnsavedChanges();
    void closingWithUnsavedChanges_data();
    void closingWithUnsavedChanges();
    void savesAndOpensThePlanFile();
    void refusesABrokenPlanFileAndAnUnfinishedPlan();
    void opensTheLargestPlan();
    void startsFromASeatFileOrAnElectionFile_data();
    void startsFromASeatFileOrAnElectionFile();
    void exportsAndPrints_data();
    void exportsAndPrints();
    void printerGetsThePagesOfThePdf();
    void fullDiskKeepsTheEarlierFile_data();
    void fullDiskKeepsTheEarlierFile();
    void saveAsNamesANewPlanAfterItsMunicipality();
    void replacingAFileAsksFirst_data();
    void replacingAFileAsksFirst();
    void fileDialogsStartInThePlansFolder();
    void fileErrorsNameTheFile_data();
    void fileErrorsNameTheFile();
    void closingTheProgramAsksOnceAndClosesBoth();
    void opensInsideTheScreen();
    void helpClosesWithEscape();
    void zipPlanTakesTheShortNamesOfTheImport_data();
    void zipPlanTakesTheShortNamesOfTheImport();

private:
    void showWindow();
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString& text);
    void settle();
    void startWorkedExample();
    ResultView::ElectionPage& page(Election election);

    // Records every dialog the window shows and hands out answers queued beforehand. It is cleared
    // in init, so one test's queued answers and recorded boxes never reach the next test.
    ScriptedDialogs dialogs;
    // One temporary folder for the whole run, removed with the test object. Tests that must not
    // see earlier files make their own QTemporaryDir instead.
    QTemporaryDir files;
    // Made anew in init and destroyed in cleanup. Each test therefore starts with an unshown
    // window that has no plan, no file path and no history from earlier tests.
    std::unique_ptr<PlanningWindow> window;
};

void PlanningWindowTest::initTestCase()
{
    // A Swedish locale, so that numbers are formatted with a decimal comma ("8,50", "3,88"), as
    // the expected texts write them.
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    // Set here as runChild also sets it, so the test process and its child run start with the same
    // application name.
    QApplication::setApplicationName(ApplicationTitle);
    // Fails the whole run at once if the shared folder could not be made, since many tests write
    // into it.
    QVERIFY(files.isValid());
}

void PlanningWindowTest::init()
{
    // Answers and records left over from the previous test are dropped before the window is built,
    // so the new window starts against an empty script.
    dialogs.clear();
    window = std::make_unique<PlanningWindow>(dialogs);
}

void PlanningWindowTest::cleanup()
{
    // Destroying the window between tests discards whatever plan it holds. Destroying a widget
    // sends it no close event, so no save question is asked.
    window.reset();
}

void PlanningWindowTest::showWindow()
{
    // Keys are sent to the window's platform window. Waiting until the window is active makes sure
    // the platform delivers them to the window's focus widget and its shortcuts.
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

// Keys go to the window as the system delivers them: shortcuts first, then the focus widget.
// A button's Alt+letter shows it pressed for a moment before it clicks: the key is done once
// every button is up again.
void PlanningWindowTest::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // keyClick on the QWindow goes through the application's normal key handling, so menu and
    // button shortcuts see the key before the focus widget does. A key sent straight to one widget
    // would skip that step.
    QTest::keyClick(window->windowHandle(), key, modifiers);
    // A failed QVERIFY inside a helper returns from the helper only. The failure is still recorded
    // for the test that is running, and the test fails.
    QVERIFY(QTest::qWaitFor([&] { return everyButtonUp(window.get()); }));
}

void PlanningWindowTest::type(const QString& text)
{
    // Each character becomes a press and a release sent to the window, with no modifier, so typed
    // text never triggers an Alt shortcut.
    for (const QChar c : text) {
        // The key code is the character's upper-case code point, which is how Qt numbers its
        // letter keys: "b" gives Qt::Key_B. Digits and signs such as "§" keep their own code
        // points.
        const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
        // The event's text is the character as typed, so an editor inserts "b" and not "B", while
        // the key code still matches the key.
        QTest::sendKeyEvent(QTest::Press, window->windowHandle(), key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, window->windowHandle(), key, QString(c),
                            Qt::NoModifier);
    }
}

// One pass of the event loop: what the user sees within a frame.
void PlanningWindowTest::settle()
{
    // Handles the events waiting at this moment, without waiting for anything more. Work that the
    // window schedules for later may need another call, which is why a few checks use QTRY_VERIFY
    // instead.
    QCoreApplication::processEvents();
}

void PlanningWindowTest::startWorkedExample()
{
    // The plan is set before the window is shown, so the window opens with the worked example
    // already calculated: its six parties, the cooperation G and its one committee.
    window->startPlan(workedExamplePlan());
    showWindow();
}

ResultView::ElectionPage& PlanningWindowTest::page(Election election)
{
    // Maps an election to its page in the result view. Any value other than Members gives the
    // substitutes' page.
    return election == Election::Members ? window->result->members : window->result->substitutes;
}

void PlanningWindowTest::mainWindowMenuBarGainsOneCommand()
{
    // A fresh, empty data folder for this test keeps the main window from reading files left by
    // any other test.
    QTemporaryDir dataFolder;
    ApplicationWindows windows(dialogs, dataFolder.path());
    TForm1& form = windows.Form1;
    dialogs.clear(); // the empty data folder's missing file
    QStringList bar;
    for (const QAction* action : form.menuBar()->actions())
        bar << action->text();
    // The classic menu bar with the one command after "Visa &översikt"; the menus unchanged.
    QCOMPARE(bar, (QStringList{"&Arkiv", "Visa &översikt", "&Planera nämnder", "&Hjälp"}));
    // Checks the actions themselves, not only their texts. The two commands sit directly on the
    // bar, while the two menus appear through their menu actions at either end.
    QCOMPARE(form.menuBar()->actions().at(1), form.Visaversikt1);
    QCOMPARE(form.menuBar()->actions().at(2), form.Planeranmnder1);
    QCOMPARE(form.menuBar()->actions().at(0), form.Arkiv1->menuAction());
    QCOMPARE(form.menuBar()->actions().at(3), form.Hjlp1->menuAction());
    // The menus keep their own counts, 8 commands under Arkiv and 11 under Hjälp. The added
    // command therefore went onto the bar and into neither menu.
    QCOMPARE(form.Arkiv1->actions().size(), 8);
    QCOMPARE(form.Hjlp1->actions().size(), 11);
    // No planning window exists until the command is first used.
    QVERIFY(!form.PlanForm);

    // Alt+P on the main window opens the planning window, made only now.
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The main window has a fixed client size, with equal minimum and maximum. Adding the command
    // leaves that size unchanged.
    QCOMPARE(form.centralWidget()->size(), QSize(481, 258));
    QVERIFY(form.minimumSize() == form.maximumSize());
    // Sent to the main window's platform window, so the menu bar's Alt+P shortcut handles the key.
    QTest::keyClick(form.windowHandle(), Qt::Key_P, Qt::AltModifier);
    // QTRY because the planning window may be made and shown only after the key event has been
    // handled.
    QTRY_VERIFY(form.PlanForm && form.PlanForm->isVisible());
    // Nothing else was asked or reported along the way.
    QCOMPARE(dialogs.messages(), QStringList());
}

void PlanningWindowTest::startsFromTheMainWindowsParties()
{
    QTemporaryDir dataFolder;
    ApplicationWindows windows(dialogs, dataFolder.path());
    TForm1& form = windows.Form1;
    // The grid is given four party rows through its count field and button, then filled row by
    // row. Row 1 is the grid's first data row.
    form.Edit1->setText(QStringLiteral("4"));
    form.Button1->click();
    // Row 2 is blank, and row 4 has "x" as its mandates. The checks below show that the blank row
    // is left out and that "x" becomes 0 mandates, so three parties remain: s, m and c.
    const QStringList names{"s", "", "m", "c"};
    const QStringList mandates{"20", "", "15", "x"};
    for (int row = 1; row <= 4; ++row) {
        form.StringGrid1->setCell(1, row, names.at(row - 1));
        form.StringGrid1->setCell(2, row, mandates.at(row - 1));
    }
    // Hidden below the party count: not part of the plan.
    form.StringGrid1->setCell(1, 5, QStringLiteral("kd"));
    // Row 5 lies beyond the party count of 4, so "kd" with 3 mandates must not appear in the plan.
    form.StringGrid1->setCell(2, 5, QStringLiteral("3"));
    windows.TillForm.Panel1->setText(QStringLiteral("Exempelby"));
    form.ElectionYear = QStringLiteral("2022");

    // The municipality comes from the result panel of another window, and the election year from a
    // string on the main window. The year "2022" becomes the integer 2022 in the plan.
    form.Planeranmnder1->trigger();
    PlanningWindow& planning = *form.PlanForm;
    QVERIFY(planning.isVisible());
    const Plan& plan = planning.plan();
    QCOMPARE(plan.municipality, QStringLiteral("Exempelby"));
    QCOMPARE(plan.electionYear, 2022);
    QCOMPARE(plan.parties.size(), 3);
    QCOMPARE(plan.parties.at(0).abbreviation, QStringLiteral("s"));
    QCOMPARE(plan.parties.at(0).mandates, 20);
    QCOMPARE(plan.parties.at(1).abbreviation, QStringLiteral("m"));
    QCOMPARE(plan.parties.at(2).abbreviation, QStringLiteral("c"));
    QCOMPARE(plan.parties.at(2).mandates, 0);
    QVERIFY(plan.committees.isEmpty());
    QCOMPARE(planning.municipality->text(), QStringLiteral("Exempelby"));
    QCOMPARE(planning.electionYear->value(), 2022);
    // A plan newly started from the main window has no file yet, and its title carries no changed
    // mark.
    QCOMPARE(planning.windowTitle(), QStringLiteral("Ny plan[*] – Planera nämnder"));
    QVERIFY(!planning.isWindowModified());
    // Parties table columns: abbreviation, full name (empty here), mandates and cooperation.
    QCOMPARE(rowOf(planning.parties->model(), 0), (QStringList{"s", "", "20", ""}));

    // While it is open the command shows it as it is; closed, it starts anew.
    planning.addPartyClick();
    form.StringGrid1->setCell(1, 1, QStringLiteral("v"));
    // The window is open and its plan has been changed by an added party, while the grid's first
    // row now says "v". Triggering the command again does not read the grid: the plan still has
    // four parties.
    form.Planeranmnder1->trigger();
    QCOMPARE(planning.plan().parties.size(), 4);
    // Discarding the changes lets the close go through. The next trigger builds the plan from the
    // grid again, now led by "v", and the added party is gone.
    dialogs.answerSaveChanges(SaveChangesAnswer::Discard);
    QVERIFY(planning.close());
    form.Planeranmnder1->trigger();
    QCOMPARE(planning.plan().parties.size(), 3);
    QCOMPARE(planning.plan().parties.at(0).abbreviation, QStringLiteral("v"));

    // "Ny" from the main window's municipality does the same on request.
    windows.TillForm.Panel1->setText(QStringLiteral("\\val.pls"));
    // The leading backslash of the panel's text is not part of the municipality: "\\val.pls" gives
    // "val.pls".
    planning.newFromMainWindow->trigger();
    QCOMPARE(planning.plan().municipality, QStringLiteral("val.pls"));
}

void PlanningWindowTest::mainWindowAsksAboutTheUnsavedPlan_data()
{
    QTest::addColumn<SaveChangesAnswer>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Spara inte") << SaveChangesAnswer::Discard << true;
    QTest::newRow("Avbryt") << SaveChangesAnswer::Cancel << false;
}

// The main window's closing ends the program: an unsaved plan is asked about first, and
// without one it closes at once as it always has.
void PlanningWindowTest::mainWindowAsksAboutTheUnsavedPlan()
{
    // Each row gives the answer to the save question and whether the main window then closes.
    QFETCH(SaveChangesAnswer, answer);
    QFETCH(bool, closes);
    QTemporaryDir dataFolder;
    ApplicationWindows windows(dialogs, dataFolder.path());
    TForm1& form = windows.Form1;
    form.show();
    form.Planeranmnder1->trigger();
    // One added committee makes the plan unsaved, so closing the main window must ask about it.
    form.PlanForm->addCommitteeClick();
    // Records from opening the window are cleared, so only the close's own question is counted.
    dialogs.clear();
    dialogs.answerSaveChanges(answer);
    // Avsluta runs the main window's close. When the answer is Avbryt, the close is refused and
    // the main window stays visible.
    form.Avsluta1->trigger();
    QCOMPARE(form.isVisible(), !closes);
    QCOMPARE(dialogs.saveChangesQuestions,
             QStringList{QStringLiteral("Vill du spara den nya nämndplanen?")});
    // The question comes through the save-changes call only; no other box is shown.
    QCOMPARE(dialogs.shown.size(), 0);

    if (!closes) {
        // Once the plan is set aside, the main window closes without a question.
        dialogs.answerSaveChanges(SaveChangesAnswer::Discard);
        // The planning window is closed on its own first, its changes discarded, so the main
        // window has nothing left to ask about.
        QVERIFY(form.PlanForm->close());
        dialogs.clear();
        form.Avsluta1->trigger();
        QVERIFY(!form.isVisible());
        QCOMPARE(dialogs.saveChangesQuestions, QStringList());
    }
}

// The worked example typed in by keyboard alone: the parties, G formed from D, E and F, and a
// committee of 7 members and 4 substitutes.
void PlanningWindowTest::workedExampleTypedByKeyboard()
{
    // Only municipality and year are set, so every party, the cooperation and the committee below
    // come from keystrokes alone.
    Plan start;
    start.municipality = QStringLiteral("Exempelby");
    start.electionYear = 2026;
    window->startPlan(start);
    showWindow();

    const QList<std::tuple<QString, QString, QString>> parties{{"A", "17", ""}, {"B", "5", ""},
                                                               {"C", "5", ""},  {"D", "2", "G"},
                                                               {"E", "1", "G"}, {"F", "1", "G"}};
    // For each party, Alt+P adds a row with its first cell open, Tab moves from cell to cell, and
    // Return commits the last cell. Typing the same cooperation name in several rows forms one
    // cooperation of those parties, in row order: D, E, F.
    for (const auto& [name, mandates, cooperation] : parties) {
        press(Qt::Key_P, Qt::AltModifier); // "Nytt &parti": the new row's first cell opens
        type(name);
        press(Qt::Key_Tab); // to the full name
        press(Qt::Key_Tab); // to the mandates
        type(mandates);
        press(Qt::Key_Tab); // to the cooperation
        type(cooperation);
        press(Qt::Key_Return);
    }
    // After the committee's name, Tab moves to its members and then its substitutes, and Return
    // commits the last field.
    press(Qt::Key_M, Qt::AltModifier); // "Ny nä&mnd": its name opens, chosen
    type(QStringLiteral("Byggnadsnämnden"));
    press(Qt::Key_Tab);
    type(QStringLiteral("7"));
    press(Qt::Key_Tab);
    type(QStringLiteral("4"));
    press(Qt::Key_Return);
    // One pass of the event loop, so that the result view shows the new committee before it is
    // read.
    settle();

    QCOMPARE(window->plan().parties.size(), 6);
    QCOMPARE(window->plan().cooperations.size(), 1);
    QCOMPARE(window->plan().cooperations.at(0).name, QStringLiteral("G"));
    QCOMPARE(window->plan().cooperations.at(0).parties, (QStringList{"D", "E", "F"}));
    QCOMPARE(window->plan().committees.size(), 1);
    QCOMPARE(window->plan().committees.at(0).name, QStringLiteral("Byggnadsnämnden"));
    QCOMPARE(window->plan().committees.at(0).members, 7);
    QCOMPARE(window->plan().committees.at(0).substitutes, 4);
    // The committee just added is the chosen one.
    QCOMPARE(window->currentCommittee(), 0);

    // Alone A 5, B 1, C 1; with G: A 4, B 1, C 1, G 1.
    QCOMPARE(window->result->elections->currentWidget(), page(Election::Members).page);
    // Each group's columns: name and mandates; then seats, certain seats and a draw note with each
    // party alone; the same three with cooperation; the change between the two; and a last yes/no
    // column. Parties inside G are indented three spaces and have no cooperation figures. A's -1
    // is 4 seats with G against 5 alone; G's +1 is 1 against 0.
    const QList<QStringList> groups{{"A", "17", "5", "5", "", "4", "4", "", "-1", "ja"},
                                    {"B", "5", "1", "1", "", "1", "1", "", "0", "ja"},
                                    {"C", "5", "1", "1", "", "1", "1", "", "0", "ja"},
                                    {"G", "4", "0", "0", "", "1", "1", "", "+1", "ja"},
                                    {"   D", "2", "0", "0", "", "", "", "", "", "nej"},
                                    {"   E", "1", "0", "0", "", "", "", "", "", "nej"},
                                    {"   F", "1", "0", "0", "", "", "", "", "", "nej"}};
    QCOMPARE(rowsOf(page(Election::Members).groupsModel), groups);

    // The seat order 17/1, 17/2, 17/3, 5/1, 5/1, 17/4, 4/1 with G, and the next seat A at 17/5.
    const QList<QStringList> order{
        {"1", "A", "17", "", "A", "17", ""},
        {"2", "A", "17/2 = 8,50", "", "A", "17/2 = 8,50", ""},
        {"3", "A", "17/3 = 5,67", "", "A", "17/3 = 5,67", ""},
        {"4", "B", "5", "lika jämförelsetal", "B", "5", "lika jämförelsetal"},
        {"5", "C", "5", "lika jämförelsetal", "C", "5", "lika jämförelsetal"},
        {"6", "A", "17/4 = 4,25", "", "A", "17/4 = 4,25", ""},
        {"7", "A", "17/5 = 3,40", "", "G", "4", ""},
        {"Nästa", "A", "17/6 = 2,83", "", "A", "17/5 = 3,40", ""}};
    // Columns: seat; then group, comparison figure and note alone; then the same with cooperation.
    // A figure is mandates divided by seats won plus one: A's third seat is 17/3 = 5,67. B and C
    // tie at 5, but seats 4 and 5 are both theirs, so no draw is needed. Seat 7 goes to A at 17/5
    // = 3,40 alone, but to G with cooperation, since 4 > 3,40.
    QCOMPARE(rowsOf(page(Election::Members).seatOrderModel), order);
    // The demand is the present members divided by the committee's members plus one: 31 / (7 + 1)
    // = 3,875, shown as 3,88 and rounded up to 4.
    QCOMPARE(plain(page(Election::Members).demand->text()),
             QStringLiteral("Proportionellt val hålls om minst 4 ledamöter begär det "
                            "(31 närvarande / 8 = 3,88, avrundat uppåt)."));
    const QString sentences = plain(page(Election::Members).sentences->toPlainText());
    QVERIFY2(sentences.contains(QStringLiteral(
                 "Nästa plats, plats 8, skulle gå till A med jämförelsetalet 17/5 = 3,40.")),
             qPrintable(sentences));
    QVERIFY(sentences.contains(QStringLiteral("B och C har lika jämförelsetal, 5, och får "
                                              "var sin plats (plats 4 och 5): ingen lottning "
                                              "behövs.")));
    // "[*]" is where Qt puts the changed mark. The plan counts as changed, since everything in it
    // was typed.
    QCOMPARE(window->windowTitle(), QStringLiteral("Ny plan[*] – Planera nämnder"));
    QVERIFY(window->isWindowModified());
    // No dialog was shown while the example was typed.
    QCOMPARE(dialogs.shown.size(), 0);
}

// Every keystroke in a cell reaches the result before the cell is left.
void PlanningWindowTest::recomputesAsTheUserTypes()
{
    startWorkedExample();
    QTableView* table = window->parties;
    table->setFocus();
    // With the mandates cell chosen, typing starts its editor with the typed digit, which replaces
    // A's 17.
    table->setCurrentIndex(table->model()->index(0, PartiesModel::Mandates));
    type(QStringLiteral("1"));
    settle();
    // The mandates editor is a spin box, and it still has the focus after the result was
    // recalculated.
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<QSpinBox*>(editor));
    // The plan already holds 1 while the editor is still open; no Return or Tab was needed.
    QCOMPARE(window->plan().parties.at(0).mandates, 1);
    QCOMPARE(rowOf(page(Election::Members).groupsModel, 0).mid(0, 3), (QStringList{"A", "1", "0"}));
    type(QStringLiteral("2"));
    settle();
    // The second digit goes into the same editor, so the recalculation neither closed nor replaced
    // it, and the value becomes 12.
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(window->plan().parties.at(0).mandates, 12);
    // 12, 5, 5, 2, 1, 1 for 7 seats: A at 12, 6, 4 and 3, B and C at 5; the seventh waits for a
    // drawing between B and C at 5/2.
    QCOMPARE(rowOf(page(Election::Members).groupsModel, 0).mid(0, 3),
             (QStringList{"A", "12", "4"}));

    // A text cell as well, with the cursor kept where the user types.
    const QModelIndex name = table->model()->index(1, PartiesModel::Abbreviation);
    // Escape leaves the mandates editor. The 12 is already in the plan, as checked above.
    press(Qt::Key_Escape);
    table->setCurrentIndex(name);
    // F2 opens B's abbreviation with its text kept, and Home puts the cursor before the "B", so
    // the letters typed next go in front of it.
    press(Qt::Key_F2);
    press(Qt::Key_Home);
    type(QStringLiteral("X"));
    settle();
    QCOMPARE(window->plan().parties.at(1).abbreviation, QStringLiteral("XB"));
    type(QStringLiteral("Y"));
    // Checked before settle: the plan takes each keystroke at once, and the cursor stays after the
    // X. The result table follows once the event loop has run.
    QCOMPARE(window->plan().parties.at(1).abbreviation, QStringLiteral("XYB"));
    settle();
    QCOMPARE(rowOf(page(Election::Members).groupsModel, 1).at(0), QStringLiteral("XYB"));
}

void PlanningWindowTest::cooperationChosenFromTheList()
{
    Plan plan = workedExamplePlan();
    // Here G holds only D and E, so F's cooperation cell starts empty.
    plan.cooperations = {{QStringLiteral("G"), {"D", "E"}}};
    window->startPlan(plan);
    showWindow();
    QTableView* table = window->parties;
    table->setFocus();
    // Row 5 is F.
    table->setCurrentIndex(table->model()->index(5, PartiesModel::CooperationName));
    press(Qt::Key_F2);
    QWidget* focus = QApplication::focusWidget();
    auto* combo = qobject_cast<QComboBox*>(focus);
    // The focus may be the combo box itself or a widget inside it, such as its line edit, so the
    // parent is tried as well.
    if (!combo && focus)
        combo = qobject_cast<QComboBox*>(focus->parentWidget());
    QVERIFY(combo);
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i)
        offered << combo->itemText(i);
    // The list offers an empty entry, for no cooperation, and the name of each cooperation once.
    QCOMPARE(offered, (QStringList{"", "G"}));
    // The arrow key chooses G from the list.
    press(Qt::Key_Down);
    // Return commits the choice. F joins G at the end, and G's mandates become 2 + 1 + 1 = 4.
    press(Qt::Key_Return);
    settle();
    QCOMPARE(window->plan().cooperations.size(), 1);
    QCOMPARE(window->plan().cooperations.at(0).parties, (QStringList{"D", "E", "F"}));
    QCOMPARE(rowOf(page(Election::Members).groupsModel, 3).mid(0, 2), (QStringList{"G", "4"}));

    // A party taken out of its cooperation; one left alone in it is named as a fault.
    table->setCurrentIndex(table->model()->index(4, PartiesModel::CooperationName));
    // Rows 4 and 3 are E and D. Each one's cell is opened, cleared with Backspace and committed,
    // which leaves F alone in G.
    press(Qt::Key_F2);
    press(Qt::Key_Backspace);
    press(Qt::Key_Return);
    table->setCurrentIndex(table->model()->index(3, PartiesModel::CooperationName));
    press(Qt::Key_F2);
    press(Qt::Key_Backspace);
    press(Qt::Key_Return);
    settle();
    QCOMPARE(window->plan().cooperations.size(), 1);
    QCOMPARE(window->plan().cooperations.at(0).parties, QStringList{"F"});
    // The seats of each party alone still show; those with cooperation wait for it.
    QVERIFY(window->result->elections->isVisible());
    // The results of each party alone are still shown, and the notice gives the fault that holds
    // back the results with cooperation.
    QCOMPARE(window->result->notices->text(),
             QStringLiteral("Med samverkan beräknas inte förrän samverkan är rättad: Samverkan "
                            "\u201dG\u201d har bara ett parti; en samverkan behöver minst två "
                            "partier."));
    QCOMPARE(rowOf(page(Election::Members).groupsModel, 0).mid(0, 3),
             (QStringList{"A", "17", "5"}));
    // Six columns remain, against ten in a full result: the figures with cooperation are left out
    // while G is faulty.
    QCOMPARE(page(Election::Members).groupsModel->columnCount(), 6);
    const QModelIndex marked = table->model()->index(5, PartiesModel::CooperationName);
    // The faulty cell carries the fault as its tooltip and has a background set, which marks it in
    // the table.
    QCOMPARE(marked.data(Qt::ToolTipRole).toString(),
             QStringLiteral("Samverkan \u201dG\u201d har bara ett parti; en samverkan behöver "
                            "minst två partier."));
    QVERIFY(marked.data(Qt::BackgroundRole).isValid());
}

void PlanningWindowTest::substitutesWaitForADrawBetweenBAndC()
{
    startWorkedExample();
    // Alt+S is the mnemonic of the substitutes' tab title, so the tab widget switches pages.
    press(Qt::Key_S, Qt::AltModifier); // the tab "Er&sättare"
    QCOMPARE(window->result->elections->currentWidget(), page(Election::Substitutes).page);
    // With 4 substitutes alone: A 3 sure, one seat drawn between B and C.
    const QList<QStringList> groups{
        {"A", "17", "3", "3", "", "3", "3", "", "0", "ja"},
        {"B", "5", "0 eller 1", "0", "lottas", "0 eller 1", "0", "lottas", "lottas", "nej"},
        {"C", "5", "0 eller 1", "0", "lottas", "0 eller 1", "0", "lottas", "lottas", "nej"},
        {"G", "4", "0", "0", "", "0", "0", "", "0", "nej"},
        {"   D", "2", "0", "0", "", "", "", "", "", "nej"},
        {"   E", "1", "0", "0", "", "", "", "", "", "nej"},
        {"   F", "1", "0", "0", "", "", "", "", "", "nej"}};
    // With 4 substitutes alone, the figures run 17, 8,50, 5,67, and then B and C tie at 5 for the
    // fourth and last seat: each shows "0 eller 1" with 0 certain. With cooperation the same
    // holds, since G's 4 is below 5, so G gets no substitute.
    QCOMPARE(rowsOf(page(Election::Substitutes).groupsModel), groups);
    // Seat 4 shows "B eller C" in both scenarios, and the next-seat row names the draw's loser,
    // who would take a fifth seat.
    QCOMPARE(rowOf(page(Election::Substitutes).seatOrderModel, 3),
             (QStringList{"4", "B eller C", "5", "lottas", "B eller C", "5", "lottas"}));
    QCOMPARE(rowOf(page(Election::Substitutes).seatOrderModel, 4),
             (QStringList{"Nästa", "B eller C", "5", "förloraren i lottningen", "B eller C", "5",
                          "förloraren i lottningen"}));

    // The draw panel names the tie in a sentence, for both scenarios.
    DrawPanel& panel = *window->draws;
    QCOMPARE(panel.title(), QStringLiteral("Lottning i Byggnadsnämnden"));
    // Two draws wait, one for each scenario, each marked "(väntar)".
    QCOMPARE(panel.choice->count(), 2);
    QCOMPARE(panel.choice->itemText(0), QStringLiteral("Ersättare, varje parti för sig (väntar)"));
    QCOMPARE(panel.choice->itemText(1), QStringLiteral("Ersättare, med samverkan (väntar)"));
    QCOMPARE(plain(panel.sentence->text()),
             QStringLiteral("1 plats lottas mellan B och C: plats 4. De har samma "
                            "jämförelsetal, 5."));
    // One winner box for each seat to be drawn; here there is a single seat.
    QCOMPARE(panel.winners.size(), 1);
    QCOMPARE(panel.winnerLabels.at(0)->text(), QStringLiteral("Plats 4 vanns av:"));
    QStringList offered;
    for (int i = 0; i < panel.winners.at(0)->count(); ++i)
        offered << panel.winners.at(0)->itemText(i);
    // The winner box offers an empty entry and each tied group.
    QCOMPARE(offered, (QStringList{"", "B", "C"}));
    // Record stays disabled while no winner is chosen. Lotta can draw now, and there is nothing
    // recorded yet to remove.
    QVERIFY(!panel.record->isEnabled());
    QVERIFY(panel.drawLots->isEnabled());
    QVERIFY(!panel.remove->isEnabled());
    // Nothing is drawn until the user asks.
    QVERIFY(window->plan().committees.at(0).draws.isEmpty());
}

// The winner of the drawing held at the meeting, chosen and recorded by keyboard, decides the
// seat in the window and in the printed report.
void PlanningWindowTest::recordsTheMeetingsDrawInTheReport()
{
    startWorkedExample();
    DrawPanel& panel = *window->draws;
    // The label's Alt letter moves the focus to its buddy, the list of draws.
    press(Qt::Key_O, Qt::AltModifier); // "L&ottning gäller:"
    QCOMPARE(QApplication::focusWidget(), panel.choice);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), panel.winners.at(0));
    press(Qt::Key_Down); // B
    QCOMPARE(panel.winners.at(0)->currentText(), QStringLiteral("B"));
    // Choosing a winner is enough to enable recording: the date and paragraph may stay empty.
    QVERIFY(panel.record->isEnabled());
    press(Qt::Key_G, Qt::AltModifier); // "Re&gistrera lottningen"
    settle();

    const QList<RecordedDraw>& recorded = window->plan().committees.at(0).draws;
    QCOMPARE(recorded.size(), 1);
    // The draw is kept with its election, scenario, winners and origin, in the chosen committee's
    // list of draws.
    QCOMPARE(recorded.at(0).election, Election::Substitutes);
    QCOMPARE(recorded.at(0).scenario, Scenario::Alone);
    QCOMPARE(recorded.at(0).winners, QStringList{"B"});
    QCOMPARE(recorded.at(0).origin, DrawOrigin::Meeting);
    QVERIFY(window->isWindowModified());

    // B's seat now counts: 1 seat, 0 certain and 1 won by draw. The cooperation columns still
    // wait, since only the draw of the alone scenario was decided.
    QCOMPARE(rowOf(page(Election::Substitutes).groupsModel, 1),
             (QStringList{"B", "5", "1", "0", "1", "0 eller 1", "0", "lottas", "lottas", "nej"}));
    QCOMPARE(rowOf(page(Election::Substitutes).seatOrderModel, 3),
             (QStringList{"4", "B", "5", "lottad vid sammanträdet", "B eller C", "5", "lottas"}));
    // The decided entry loses its "(väntar)" mark and stays chosen. The winner boxes are gone,
    // since nothing is left to choose, while Remove becomes available.
    QCOMPARE(panel.choice->currentIndex(), 0);
    QCOMPARE(panel.choice->itemText(0), QStringLiteral("Ersättare, varje parti för sig"));
    QCOMPARE(plain(panel.sentence->text()),
             QStringLiteral("Plats 4 lottades vid sammanträdet mellan B och C och gick till B."));
    QVERIFY(panel.remove->isEnabled());
    QVERIFY(panel.winners.isEmpty());

    // The printed report is the engine's report of the plan with that draw recorded.
    const QString path = files.filePath(QStringLiteral("rapport.txt"));
    // The answers are used in order: yes to the print dialog, then the name of the file the
    // printout is written to.
    dialogs.answerPrint(true);
    dialogs.answerFile(path);
    window->printAction->trigger();
    QCOMPARE(dialogs.messages(), QStringList());
    // The expected report comes from a plan that has the same draw recorded, so any difference
    // between the window's plan and that draw shows up in the bytes.
    Plan expected = workedExamplePlan();
    expected.committees[0].draws = {
        recordedDraw(Election::Substitutes, Scenario::Alone, {"B"}, DrawOrigin::Meeting)};
    const QByteArray printed = fileBytes(path);
    QCOMPARE(printed, printedReport(expected));
    // The printed file is in Windows-1252. Once it is decoded, its CRLF breaks become spaces, so a
    // sentence wrapped across lines can still be found whole.
    const QString flowing = Windows1252::decode(printed).replace(QStringLiteral("\r\n"), " ");
    QVERIFY(flowing.contains(
        QStringLiteral("Plats 4 lottades vid sammanträdet mellan B och C och gick till B.")));
    QVERIFY(flowing.contains(QStringLiteral("1 plats lottas mellan B och C: plats 4.")));
}

void PlanningWindowTest::lottaDrawsOnlyWhenAsked()
{
    startWorkedExample();
    int seeds = 0;
    // The generator is replaced by one that counts its calls and always gives seed 7. The test can
    // then see when a seed is taken, and a second draw with the same seed must give the same
    // result.
    window->lotGenerator = LotGenerator([&seeds] {
        ++seeds;
        return quint64(7);
    });
    DrawPanel& panel = *window->draws;
    // Index 1 is the substitutes' draw with cooperation, the second entry of the list.
    panel.choice->setCurrentIndex(1); // with cooperation
    settle();
    // Choosing the entry draws nothing and takes no seed.
    QCOMPARE(seeds, 0);
    // The question shown before the draw is answered yes.
    dialogs.answerProceed(true);
    press(Qt::Key_L, Qt::AltModifier); // "&Lotta"
    settle();
    QCOMPARE(seeds, 1);
    const QList<RecordedDraw>& recorded = window->plan().committees.at(0).draws;
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(recorded.at(0).scenario, Scenario::Cooperation);
    QCOMPARE(recorded.at(0).origin, DrawOrigin::Program);
    const QString winner = recorded.at(0).winners.value(0);
    QVERIFY2(winner == "B" || winner == "C", qPrintable(winner));
    // Whoever loses takes the next-seat row in the cooperation columns, as checked below.
    const QString loser = winner == "B" ? "C" : "B";

    QCOMPARE(panel.choice->itemText(1), QStringLiteral("Ersättare, med samverkan"));
    QCOMPARE(panel.choice->currentIndex(), 1);
    QCOMPARE(plain(panel.sentence->text()).section(u'\n', 0, 0),
             QStringLiteral("Plats 4 lottades av programmet mellan B och C och gick till %1.")
                 .arg(winner));
    // Only the cooperation columns change; the alone columns still wait for their own draw.
    QCOMPARE(rowOf(page(Election::Substitutes).seatOrderModel, 3),
             (QStringList{"4", "B eller C", "5", "lottas", winner, "5", "lottad av programmet"}));
    QCOMPARE(rowOf(page(Election::Substitutes).seatOrderModel, 4).mid(4),
             (QStringList{loser, "5", ""}));
    // The same seed draws the same winner again.
    press(Qt::Key_B, Qt::AltModifier); // "Ta &bort lottningen"
    settle();
    QVERIFY(window->plan().committees.at(0).draws.isEmpty());
    panel.choice->setCurrentIndex(1);
    dialogs.answerProceed(true);
    press(Qt::Key_L, Qt::AltModifier);
    settle();
    QCOMPARE(window->plan().committees.at(0).draws.value(0).winners, QStringList{winner});
}

void PlanningWindowTest::recordedDrawIsTakenBack()
{
    Plan plan = workedExamplePlan();
    // Recorded when the council was another: C no longer ties for a seat of the members.
    plan.committees[0].draws = {
        recordedDraw(Election::Members, Scenario::Alone, {"C"}, DrawOrigin::Meeting)};
    // The stale draw is loaded with the plan; the window does not remove it on its own.
    window->startPlan(plan);
    showWindow();
    DrawPanel& panel = *window->draws;
    // Three entries: the stale members' draw, followed by the two substitutes' draws that are
    // still waiting.
    QCOMPARE(panel.choice->count(), 3);
    QCOMPARE(panel.choice->itemText(0), QStringLiteral("Ledamöter, varje parti för sig"));
    const QString notice =
        QStringLiteral("Den registrerade lottningen för ledamöterna (varje parti för sig) med "
                       "vinnaren C gäller inte: beräkningen slutar inte i lika jämförelsetal, så "
                       "ingen plats ska lottas. Den används inte.");
    QCOMPARE(plain(panel.sentence->text()), notice);
    // The same notice appears in the panel and among the result's notices.
    QCOMPARE(plain(window->result->notices->text()), notice);
    QVERIFY(window->result->notices->isVisible());
    QVERIFY(panel.remove->isEnabled());
    // Removing the stale draw leaves the two waiting entries and hides the notice.
    panel.remove->click();
    settle();
    QVERIFY(window->plan().committees.at(0).draws.isEmpty());
    QVERIFY(window->result->notices->isHidden());
    QCOMPARE(panel.choice->count(), 2);
}

void PlanningWindowTest::panelNamesTheMinutesWhereTheSentenceDoesNot_data()
{
    QTest::addColumn<RecordedDraw>("draw");
    QTest::addColumn<QString>("sentence");
    RecordedDraw decides =
        recordedDraw(Election::Substitutes, Scenario::Alone, {"B"}, DrawOrigin::Meeting);
    // Date and paragraph are set on both rows, so each row shows where the meeting and its minutes
    // are named.
    decides.date = QDate(2026, 12, 10);
    decides.paragraph = QStringLiteral("§ 112");
    // The draw's sentence names the meeting's date and paragraph: said once.
    QTest::newRow("decides the seat")
        << decides
        << QStringLiteral("Plats 4 lottades vid sammanträdet den 2026-12-10, protokollets "
                          "paragraf § 112, mellan B och C och gick till B.");
    // A members' draw of C: the members' calculation has no tie, so this draw no longer decides
    // anything.
    RecordedDraw unused =
        recordedDraw(Election::Members, Scenario::Alone, {"C"}, DrawOrigin::Meeting);
    unused.date = QDate(2026, 12, 10);
    unused.paragraph = QStringLiteral("§ 112");
    // The notice of a draw no longer used names no meeting: the panel does.
    QTest::newRow("no longer used")
        << unused
        << QStringLiteral("Den registrerade lottningen för ledamöterna (varje parti för sig) med "
                          "vinnaren C gäller inte: beräkningen slutar inte i lika jämförelsetal, "
                          "så ingen plats ska lottas. Den används inte.\n"
                          "Sammanträdet 2026-12-10, protokollets paragraf § 112.");
}

void PlanningWindowTest::panelNamesTheMinutesWhereTheSentenceDoesNot()
{
    QFETCH(RecordedDraw, draw);
    QFETCH(QString, sentence);
    Plan plan = workedExamplePlan();
    plan.committees[0].draws = {draw};
    window->startPlan(plan);
    showWindow();
    DrawPanel& panel = *window->draws;
    // In both rows the recorded draw is the first entry of the list, and it is the one shown.
    QCOMPARE(panel.choice->currentIndex(), 0);
    QCOMPARE(plain(panel.sentence->text()), sentence);
}

void PlanningWindowTest::committeesAreAddedRemovedAndMoved()
{
    startWorkedExample();
    QAbstractItemModel* model = window->committees->model();
    // Each add opens the new committee's name for editing. Escape keeps the default name, here
    // "Nämnd 2" and then "Nämnd 3".
    window->addCommitteeClick();
    press(Qt::Key_Escape);
    window->addCommitteeClick();
    press(Qt::Key_Escape);
    QCOMPARE(model->rowCount(), 3);
    // A new committee gets 7 members, 7 substitutes and the whole council present, shown as "alla
    // (31)".
    QCOMPARE(rowOf(model, 1), (QStringList{"Nämnd 2", "7", "7", "alla (31)"}));
    QCOMPARE(rowOf(model, 2), (QStringList{"Nämnd 3", "7", "7", "alla (31)"}));
    // The committee added last is the chosen one, and the heading describes it.
    QCOMPARE(window->currentCommittee(), 2);
    QCOMPARE(window->result->heading->text(),
             QStringLiteral("Nämnd 3: Ledamöter: 7. Ersättare: 7. Närvarande ledamöter i "
                            "fullmäktige vid valet: 31."));

    // From position 2, two moves bring Nämnd 3 to the top. The third click finds it already first
    // and changes nothing, and the chosen committee follows it to row 0.
    window->moveCommitteeUp->click();
    window->moveCommitteeUp->click();
    window->moveCommitteeUp->click(); // already first
    QCOMPARE(window->currentCommittee(), 0);
    QCOMPARE(rowOf(model, 0).at(0), QStringLiteral("Nämnd 3"));
    QCOMPARE(rowOf(model, 1).at(0), QStringLiteral("Byggnadsnämnden"));
    window->moveCommitteeDown->click();
    QCOMPARE(window->currentCommittee(), 1);
    QCOMPARE(rowOf(model, 0).at(0), QStringLiteral("Byggnadsnämnden"));
    QCOMPARE(window->plan().committees.at(1).name, QStringLiteral("Nämnd 3"));

    // Present members: typed, and 0 for the whole council again.
    window->committees->setFocus();
    // The present cell of row 1, now Nämnd 3, is chosen and typed into directly.
    window->committees->setCurrentIndex(model->index(1, CommitteesModel::Present));
    type(QStringLiteral("25"));
    press(Qt::Key_Return);
    settle();
    QCOMPARE(window->plan().committees.at(1).present, std::optional<int>(25));
    QCOMPARE(rowOf(model, 1).at(3), QStringLiteral("25"));
    // The divisor stays 8, 7 members plus one, while the number present becomes 25.
    QVERIFY(plain(page(Election::Members).demand->text()).contains("25 närvarande / 8"));

    // With the list Byggnadsnämnden, Nämnd 3, Nämnd 2, removing row 1 takes out Nämnd 3. Row 1,
    // the chosen row, then holds Nämnd 2.
    window->removeCommittee->click();
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(window->currentCommittee(), 1);
    QCOMPARE(window->plan().committees.at(1).name, QStringLiteral("Nämnd 2"));
    // Two more removals empty the list.
    window->removeCommittee->click();
    window->removeCommittee->click();
    QCOMPARE(model->rowCount(), 0);
    // With no committee, the heading says none is chosen, the pages are hidden and the panel's
    // title names no committee.
    QCOMPARE(window->result->heading->text(), QStringLiteral("Ingen nämnd är vald."));
    QVERIFY(window->result->elections->isHidden());
    QCOMPARE(window->draws->title(), QStringLiteral("Lottning"));
}

void PlanningWindowTest::partiesAreAddedAndRemoved()
{
    startWorkedExample();
    QTableView* table = window->parties;
    // A party renamed in its row is renamed in its cooperation.
    table->setFocus();
    // Typing on D's abbreviation cell replaces its text with "Dx", and Return commits it.
    table->setCurrentIndex(table->model()->index(3, PartiesModel::Abbreviation));
    type(QStringLiteral("Dx"));
    press(Qt::Key_Return);
    QCOMPARE(window->plan().cooperations.at(0).parties, (QStringList{"Dx", "E", "F"}));

    // Removing a party takes it out of its cooperation.
    press(Qt::Key_I, Qt::AltModifier); // "Ta bort part&i"
    settle();
    QCOMPARE(window->plan().parties.size(), 5);
    QCOMPARE(window->plan().cooperations.at(0).parties, (QStringList{"E", "F"}));
    // G's mandates become E's 1 plus F's 1.
    QCOMPARE(rowOf(page(Election::Members).groupsModel, 3).mid(0, 2), (QStringList{"G", "2"}));
}

void PlanningWindowTest::problemsOfThePlanAreShownInsteadOfAResult()
{
    startWorkedExample();
    // An added party row has no abbreviation yet. The whole plan is then faulty, so neither a
    // result nor a draw is offered.
    window->addPartyClick(); // an empty row, still being typed
    settle();
    QVERIFY(window->result->elections->isHidden());
    QCOMPARE(window->result->notices->text(), QStringLiteral("Parti 7 saknar förkortning."));
    QCOMPARE(window->draws->choice->count(), 0);
    // The reports wait for a plan without faults.
    press(Qt::Key_Escape);
    // Escape has left the new row's editor, but the empty row stays in the plan, and the export is
    // refused.
    window->exportCsvAction->trigger();
    QCOMPARE(dialogs.messages(),
             QStringList{"Rapporten kan inte göras förrän planen är rättad: Parti 7 saknar "
                         "förkortning."});
    // The refusal is given as an information box, not as an error.
    QCOMPARE(dialogs.shown.last().kind, Kind::Information);
    // Typing on the new row's chosen cell gives the party an abbreviation, and the result comes
    // back.
    type(QStringLiteral("H"));
    press(Qt::Key_Return);
    settle();
    QVERIFY(window->result->elections->isVisible());
}

// A fault in one committee's entry marks the entry and blanks that committee only, with the
// reason; the other committees show their results.
void PlanningWindowTest::anInvalidEntryBlanksOnlyTheCommitteesItTouches()
{
    Plan plan = workedExamplePlan();
    // A second committee with 9 members, 5 substitutes and the whole council present.
    plan.committees.append({QStringLiteral("Socialnämnden"), 9, 5, std::nullopt, {}});
    window->startPlan(plan);
    showWindow();
    QAbstractItemModel* model = window->committees->model();
    window->committees->setFocus();
    // Socialnämnden is chosen before its present cell is edited.
    window->setCurrentCommittee(1);
    window->committees->setCurrentIndex(model->index(1, CommitteesModel::Present));
    type(QStringLiteral("40"));
    press(Qt::Key_Return);
    settle();
    QCOMPARE(window->plan().committees.at(1).present, std::optional<int>(40));

    const QString reason = QStringLiteral("Nämnden \u201dSocialnämnden\u201d: 40 närvarande "
                                          "ledamöter är fler än fullmäktiges 31 mandat.");
    QCOMPARE(window->currentCommittee(), 1);
    QCOMPARE(window->result->heading->text(),
             QStringLiteral("Socialnämnden kan inte beräknas förrän felen är rättade:"));
    QCOMPARE(window->result->notices->text(), reason);
    QVERIFY(window->result->elections->isHidden());
    QCOMPARE(window->draws->title(), QStringLiteral("Lottning i Socialnämnden"));
    QCOMPARE(window->draws->choice->count(), 0);
    // The entry is marked, and no other.
    const QModelIndex present = model->index(1, CommitteesModel::Present);
    // The fault is both the tooltip and a background on this one cell.
    QCOMPARE(present.data(Qt::ToolTipRole).toString(), reason);
    QVERIFY(present.data(Qt::BackgroundRole).isValid());
    // Every other cell of both rows has no background set.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < model->columnCount(); ++column)
            if (row != 1 || column != CommitteesModel::Present)
                QVERIFY(!model->index(row, column).data(Qt::BackgroundRole).isValid());

    // The other committee shows its whole result, drawings and all.
    window->setCurrentCommittee(0);
    settle();
    QVERIFY(window->result->elections->isVisible());
    QVERIFY(window->result->notices->isHidden());
    QCOMPARE(window->result->heading->text().section(u':', 0, 0),
             QStringLiteral("Byggnadsnämnden"));
    QCOMPARE(rowOf(page(Election::Members).groupsModel, 0),
             (QStringList{"A", "17", "5", "5", "", "4", "4", "", "-1", "ja"}));
    // Byggnadsnämnden's draw panel lists its two waiting draws, although the other committee is
    // faulty.
    QCOMPARE(window->draws->choice->count(), 2);
    // The report waits for the whole plan.
    QVERIFY(!window->report());

    // Mended, the committee is calculated and the mark is gone.
    window->setCurrentCommittee(1);
    // The same cell again, now given 25, which is within the council's 31 mandates.
    window->committees->setCurrentIndex(model->index(1, CommitteesModel::Present));
    type(QStringLiteral("25"));
    press(Qt::Key_Return);
    settle();
    QVERIFY(window->result->elections->isVisible());
    // The index taken before the fix is read again: its background is gone.
    QVERIFY(!present.data(Qt::BackgroundRole).isValid());
    QVERIFY(window->report());
}

// Choosing the drawing of another election shows that election's page.
void PlanningWindowTest::choosingADrawShowsItsElection()
{
    Plan plan = workedExamplePlan();
    plan.committees[0].members = 9;
    plan.committees[0].present = 25; // the ninth member waits for B and C at 5/2
    window->startPlan(plan);
    showWindow();
    DrawPanel& panel = *window->draws;
    // Three entries: the members' tie alone, and the substitutes' two. With 9 seats alone, the
    // figures run 17, 8,50, 5,67, 5, 5, 4,25, 3,40, 2,83, and then B and C at 5/2 = 2,50 come
    // before A's 17/7 = 2,43.
    QCOMPARE(panel.choice->count(), 3);
    QCOMPARE(panel.choice->itemText(0), QStringLiteral("Ledamöter, varje parti för sig (väntar)"));
    QCOMPARE(window->result->elections->currentWidget(), page(Election::Members).page);
    // Alt+O moves the focus to the list, and the arrow keys then change the chosen draw, and with
    // it the page shown.
    press(Qt::Key_O, Qt::AltModifier); // "L&ottning gäller:"
    press(Qt::Key_Down);
    settle();
    QCOMPARE(panel.choice->currentIndex(), 1);
    QCOMPARE(window->result->elections->currentWidget(), page(Election::Substitutes).page);
    press(Qt::Key_Up);
    settle();
    QCOMPARE(window->result->elections->currentWidget(), page(Election::Members).page);
}

// The meeting's drawing recorded with its date and paragraph: the page of its election stays
// in view, and the plan is saved as version 2 of the plan file with both.
void PlanningWindowTest::recordingADrawKeepsTheTabAndTheMinutes()
{
    startWorkedExample();
    DrawPanel& panel = *window->draws;
    press(Qt::Key_S, Qt::AltModifier); // the tab "Er&sättare"
    QCOMPARE(window->result->elections->currentWidget(), page(Election::Substitutes).page);
    press(Qt::Key_O, Qt::AltModifier);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), panel.winners.at(0));
    press(Qt::Key_Down); // B
    press(Qt::Key_Tab);
    // After the winner box, Tab goes to the meeting's date.
    QCOMPARE(QApplication::focusWidget(), panel.date);
    type(QStringLiteral("2026-12-10"));
    press(Qt::Key_F, Qt::AltModifier); // "Paragra&f:"
    QCOMPARE(QApplication::focusWidget(), panel.paragraph);
    type(QStringLiteral("§ 112"));
    QVERIFY(panel.record->isEnabled());
    QVERIFY(panel.recordReason->isHidden());
    press(Qt::Key_G, Qt::AltModifier); // "Re&gistrera lottningen"
    settle();

    QCOMPARE(window->result->elections->currentWidget(), page(Election::Substitutes).page);
    RecordedDraw expected =
        recordedDraw(Election::Substitutes, Scenario::Alone, {"B"}, DrawOrigin::Meeting);
    expected.date = QDate(2026, 12, 10);
    expected.paragraph = QStringLiteral("§ 112");
    QCOMPARE(window->plan().committees.at(0).draws, QList<RecordedDraw>{expected});
    QCOMPARE(plain(panel.sentence->text()),
             QStringLiteral("Plats 4 lottades vid sammanträdet den 2026-12-10, protokollets "
                            "paragraf § 112, mellan B och C och gick till B."));
    // Recording empties the date and paragraph fields, ready for the next draw.
    QCOMPARE(panel.date->text(), QString());
    QCOMPARE(panel.paragraph->text(), QString());

    const QString path = files.filePath(QStringLiteral("protokollförd.nplan"));
    // Removed first, so that no earlier file brings up the replace question.
    QFile::remove(path);
    dialogs.answerFile(path);
    // Ctrl+S on a plan with no file asks for a name, answered here with path.
    press(Qt::Key_S, Qt::ControlModifier);
    const QByteArray saved = fileBytes(path);
    QCOMPARE(saved, planFileBytes(window->plan()));
    QVERIFY(saved.contains("\"version\": 2,"));
    // In the plan file the origin is written in plain letters ("sammantradet"), while the
    // paragraph keeps its "§".
    QVERIFY(saved.contains(R"("av": "sammantradet", "datum": "2026-12-10", "paragraf": "§ 112"})"));

    // The members' drawing of another committee recorded from the substitutes' page: its own
    // page comes into view.
    Plan plan = workedExamplePlan();
    // Nine members and 25 present give the members' tie between B and C, as in
    // choosingADrawShowsItsElection.
    plan.committees[0].members = 9;
    plan.committees[0].present = 25;
    // A new plan in the same window. The panel is the same object, so the reference taken earlier
    // still holds.
    window->startPlan(plan);
    panel.choice->setCurrentIndex(0);
    QCOMPARE(panel.choice->currentText(),
             QStringLiteral("Ledamöter, varje parti för sig (väntar)"));
    // Index 1 is the substitutes' tab, away from the members' draw about to be recorded.
    window->result->elections->setCurrentIndex(1);
    // Index 2 in the box's list of "", B and C.
    panel.winners.at(0)->setCurrentIndex(2); // C
    panel.record->click();
    settle();
    QCOMPARE(window->plan().committees.at(0).draws.value(0).election, Election::Members);
    QCOMPARE(window->result->elections->currentWidget(), page(Election::Members).page);
}

// A drawing of several seats: the boxes two to a row, and the record button disabled with the
// reason beside it until every seat has its own winner and the date is a date.
void PlanningWindowTest::recordSaysWhyItIsDisabled()
{
    window->startPlan(manySeatsDrawnPlan());
    showWindow();
    DrawPanel& panel = *window->draws;
    QCOMPARE(panel.choice->itemText(0), QStringLiteral("Ledamöter, varje parti för sig (väntar)"));
    QCOMPARE(panel.winners.size(), 4);
    QCOMPARE(panel.winnerLabels.at(0)->text(), QStringLiteral("Plats 10 vanns av:"));
    QCOMPARE(panel.winnerLabels.at(3)->text(), QStringLiteral("Plats 13 vanns av:"));
    // The boxes wrap within the panel's width, which is the same as for a committee with no
    // drawing at all.
    settle();
    // Winner box k has the x of box k % perRow and the y of box k - k % perRow. With two to a row,
    // box 3 lines up under box 1, sits beside box 2, and lies below box 1's bottom edge.
    const int perRow = panel.winnersPerRow();
    for (int k = 0; k < 4; ++k) {
        QWidget* box = panel.winners.at(k);
        QVERIFY(panel.contentsRect().contains(box->geometry()));
        QCOMPARE(box->x(), panel.winners.at(k % perRow)->x());
        QCOMPARE(box->y(), panel.winners.at(k - k % perRow)->y());
        if (k >= perRow)
            QVERIFY(box->y() >= panel.winners.at(k - perRow)->geometry().bottom());
    }
    // The panel's width is taken here and compared with the width for a committee that has no draw
    // at all.
    const int width = panel.width();
    window->setCurrentCommittee(1); // Valnämnden: no drawing
    settle();
    QCOMPARE(panel.choice->count(), 0);
    QCOMPARE(panel.width(), width);
    window->setCurrentCommittee(0);
    settle();

    // The reason counts only while its label is visible, so an empty result means the label is
    // hidden.
    const auto reason = [&panel] {
        return panel.recordReason->isVisible() ? panel.recordReason->text() : QString();
    };
    QVERIFY(!panel.record->isEnabled());
    QCOMPARE(reason(), QStringLiteral("Välj vem som vann plats 10, 11, 12 och 13."));
    // Every seat without a winner is named in order. With seats 10 and 12 chosen, 11 and 13
    // remain.
    panel.winners.at(0)->setCurrentText(QStringLiteral("M"));
    panel.winners.at(2)->setCurrentText(QStringLiteral("SD"));
    QCOMPARE(reason(), QStringLiteral("Välj vem som vann plats 11 och 13."));
    panel.winners.at(3)->setCurrentText(QStringLiteral("C"));
    panel.winners.at(1)->setCurrentText(QStringLiteral("M"));
    QVERIFY(!panel.record->isEnabled());
    // Once all four boxes are filled, the repeated M is found, and it keeps recording disabled.
    QCOMPARE(reason(), QStringLiteral("M är vald för två platser; en grupp kan vinna högst en "
                                      "plats i lottningen."));
    panel.winners.at(1)->setCurrentText(QStringLiteral("V"));
    QVERIFY(panel.record->isEnabled());
    QCOMPARE(reason(), QString());
    // The date is typed through key events, so the field changes as it would for a user.
    panel.date->setFocus();
    type(QStringLiteral("2026-02-30"));
    QVERIFY(!panel.record->isEnabled());
    QCOMPARE(reason(), QStringLiteral("Mötesdatumet 2026-02-30 är inget datum; skriv det "
                                      "ÅÅÅÅ-MM-DD, till exempel 2026-12-10, eller lämna det "
                                      "tomt."));
    // An empty date is allowed, so recording is enabled again.
    panel.date->clear();
    QVERIFY(panel.record->isEnabled());
    panel.record->click();
    settle();
    // The winners are kept in seat order, 10 to 13.
    QCOMPARE(window->plan().committees.at(0).draws.value(0).winners,
             (QStringList{"M", "V", "SD", "C"}));

    // A drawing already decided has nothing to record, and says so.
    panel.choice->setCurrentIndex(0);
    // The same entry is chosen again. It is now decided, so there is nothing to record.
    QVERIFY(!panel.record->isEnabled());
    QCOMPARE(reason(), QStringLiteral("Ingen plats väntar på lottning."));
}

// "Lotta" asks first; the drawing keeps the seed it was drawn with and the time.
void PlanningWindowTest::lottaAsksAndKeepsTheSeedAndTheTime()
{
    startWorkedExample();
    int seeds = 0;
    window->lotGenerator = LotGenerator([&seeds] {
        ++seeds;
        return quint64(0x1234567890ull);
    });
    DrawPanel& panel = *window->draws;
    panel.choice->setCurrentIndex(1); // with cooperation
    settle();
    // No answer is queued, so the question is declined. Nothing is drawn, no seed is taken, and
    // the plan keeps its unchanged mark.
    press(Qt::Key_L, Qt::AltModifier); // "&Lotta", and "Avbryt" in the question
    settle();
    QCOMPARE(seeds, 0);
    QVERIFY(window->plan().committees.at(0).draws.isEmpty());
    QVERIFY(!window->isWindowModified());
    // The question names the seat, the committee and the scenario, and its accept button reads
    // "&Lotta".
    const QStringList question{
        QStringLiteral("Programmet lottar plats 4 i Byggnadsnämnden (ersättare, med samverkan) "
                       "mellan B och C.\n\nLottningen registreras i planen med datum, tid och "
                       "slumptalsfrö; den kan tas bort med \"Ta bort lottningen\". Vill du lotta "
                       "nu?"),
        QStringLiteral("&Lotta")};
    QCOMPARE(dialogs.proceedQuestions, QList<QStringList>{question});

    dialogs.answerProceed(true);
    // One second earlier, because the stored time is kept to whole seconds. A draw at 10:00:00,700
    // is stored as 10:00:00, which would come before a "before" taken at 10:00:00,500.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    press(Qt::Key_L, Qt::AltModifier);
    settle();
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(seeds, 1);
    // The second press asks again: every draw is asked about.
    QCOMPARE(dialogs.proceedQuestions.size(), 2);
    const QList<RecordedDraw>& recorded = window->plan().committees.at(0).draws;
    QCOMPARE(recorded.size(), 1);
    const RecordedDraw& draw = recorded.at(0);
    QCOMPARE(draw.origin, DrawOrigin::Program);
    QCOMPARE(draw.seed, std::optional<quint64>(0x1234567890ull));
    const QDateTime drawn(draw.date, draw.time);
    QVERIFY2(drawn >= before && drawn <= after, qPrintable(drawn.toString(Qt::ISODate)));
    // The milliseconds are cut off, as the comparison above allows for.
    QCOMPARE(draw.time.msec(), 0);
    QVERIFY(draw.paragraph.isEmpty());
    QCOMPARE(window->result->elections->currentWidget(), page(Election::Substitutes).page);
    // The sentence ends with the draw's date, its time and the seed in decimal: 0x1234567890 is
    // 78187493520.
    QVERIFY2(plain(panel.sentence->text())
                 .endsWith(QStringLiteral("\nProgrammet lottade %1 kl. %2, slumptalsfröet "
                                          "78187493520.")
                               .arg(draw.date.toString(Qt::ISODate),
                                    draw.time.toString(QStringLiteral("HH:mm:ss")))),
             qPrintable(panel.sentence->text()));
    // The same seed draws the same winner.
    LotGenerator again([] { return quint64(0x1234567890ull); });
    // The result of the plan with no draws recorded. elections.at(1) is the substitutes, and
    // together is the cooperation scenario: the same waiting draw that the window drew.
    const PartialPlanResult whole = *calculateWhatHolds(workedExamplePlan(), {});
    const Planning::ElectionResult& pending = *whole.committees.at(0)->elections.at(1).together;
    // A fresh generator with the same seed gives the same winners, so a recorded draw can be
    // checked against its seed.
    QCOMPARE(Planning::drawByProgram(pending, again)->winners, draw.winners);
}

// Choosing another committee leaves the committees' rows where they are, though its draw
// panel is of another height and width: a double click opens the row under the pointer.
void PlanningWindowTest::committeeRowsStayStillWhenAnotherIsChosen()
{
    window->startPlan(manySeatsDrawnPlan());
    // At the default size the parties' rows, three committees and the panel of four seats to
    // draw all fit. (Resized once shown: the window opens at its default size, or smaller on a
    // smaller screen.)
    showWindow();
    // 1000 by 700, the default size that opensInsideTheScreen expects.
    window->resize(1000, 700);
    settle();
    QTableView* table = window->committees;
    QAbstractItemModel* model = table->model();
    QCOMPARE(window->draws->winners.size(), 4);
    // A scroll bar maximum of 0 means every party row fits without scrolling.
    QCOMPARE(window->parties->verticalScrollBar()->maximum(), 0);
    QVERIFY(table->viewport()->height() >= 3 * table->rowHeight(0));
    // The name cells are mapped into the window's coordinates, so a move of the whole table within
    // the window counts as a move of its rows.
    const auto rowsInWindow = [&] {
        QList<QRect> rows;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QRect cell = table->visualRect(model->index(row, CommitteesModel::Name));
            rows.append(QRect(table->viewport()->mapTo(window.get(), cell.topLeft()), cell.size()));
        }
        return rows;
    };
    // The positions taken with the first committee chosen, before any click.
    const QList<QRect> still = rowsInWindow();
    const int panelHeight = window->draws->height();
    const auto centre = [&](int row) {
        return table->visualRect(model->index(row, CommitteesModel::Members)).center();
    };
    // Rows are chosen out of order. The draw panel, whose size differs from one committee to
    // another, must not shift the table.
    for (int row : {1, 2, 0, 3, 4, 5}) {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre(row));
        settle();
        QCOMPARE(window->currentCommittee(), row);
        QCOMPARE(rowsInWindow(), still);
    }
    // The panel did change size along the way, so the rows staying still means something.
    QVERIFY(window->draws->height() != panelHeight);

    // A double click on a row whose draw panel differs from the chosen one's.
    window->setCurrentCommittee(0);
    // Committee 0 is chosen, so the next click changes the chosen committee and its panel.
    settle();
    // The centre of row 1's members cell, used for both the click and the double click.
    const QPoint target = centre(1);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, target);
    settle();
    // The double click comes after the panel has changed, at the same point, and must still hit
    // row 1.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, target);
    settle();
    // The editor opened is the one of the cell under the pointer.
    QWidget* editor = QApplication::focusWidget();
    // The members cell's editor is a spin box.
    QVERIFY(qobject_cast<QSpinBox*>(editor));
    // An editor made by the table sits in its viewport, and its centre lies within row 1's members
    // cell.
    QCOMPARE(editor->parentWidget(), table->viewport());
    QVERIFY(table->visualRect(model->index(1, CommitteesModel::Members))
                .contains(editor->geometry().center()));
    QCOMPARE(table->currentIndex(), model->index(1, CommitteesModel::Members));
    QCOMPARE(rowsInWindow(), still);
}

// Tab from the first field visits every field of the window, each once, and comes back.
void PlanningWindowTest::tabReachesEveryField()
{
    startWorkedExample();
    window->municipality->setFocus();
    QList<QWidget*> visited{window->municipality};
    // 100 steps bound the walk, in case Tab never comes back to the municipality.
    for (int step = 0; step < 100; ++step) {
        press(Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (focus == window->municipality)
            break;
        // A widget reached twice before the walk returns would mean a loop that never visits some
        // fields.
        QVERIFY2(!visited.contains(focus), qPrintable(focus->metaObject()->className()));
        visited << focus;
    }
    DrawPanel& panel = *window->draws;
    // The order is left to right and top to bottom. The panel has one winner box, and the members'
    // page is in front.
    const QList<QWidget*> expected{window->municipality,
                                   window->electionYear,
                                   window->parties,
                                   window->addParty,
                                   window->removeParty,
                                   window->committees,
                                   window->addCommittee,
                                   window->removeCommittee,
                                   window->moveCommitteeUp,
                                   window->moveCommitteeDown,
                                   panel.choice,
                                   panel.winners.at(0),
                                   panel.date,
                                   panel.paragraph,
                                   panel.drawLots,
                                   window->result->elections->tabBar(),
                                   page(Election::Members).groups,
                                   page(Election::Members).seatOrder,
                                   page(Election::Members).sentences};
    QCOMPARE(visited, expected);
    // Every widget that takes the focus by Tab and can be used now is among them (or is a part
    // of one of them, as a number field's line is).
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Hidden and disabled widgets are skipped, as are those with a focus proxy, since the
        // focus passes on to the proxy.
        if (!widget->isVisible() || !widget->isEnabled() ||
            !(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy())
            continue;
        QVERIFY2(visited.contains(widget) || visited.contains(widget->parentWidget()),
                 qPrintable(QStringLiteral("%1 %2").arg(widget->metaObject()->className(),
                                                        widget->objectName())));
    }
}

// Each Alt+letter names one command or field of the window and its menu bar.
void PlanningWindowTest::mnemonicsAreUnique()
{
    startWorkedExample();
    // A winner is chosen in the panel's first box before the texts are counted.
    window->draws->winners.at(0)->setCurrentIndex(1);
    QStringList seen;
    const auto add = [&seen](const QString& text) {
        const QString letter = mnemonicOf(text);
        if (letter.isEmpty())
            return;
        QVERIFY2(!seen.contains(letter), qPrintable(text));
        seen << letter;
    };
    for (const QAction* action : window->menuBar()->actions())
        add(action->text());
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        add(button->text());
    // A label counts only when it has a buddy, since its Alt letter moves the focus to that buddy.
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy())
            add(label->text());
    // Tab titles carry Alt letters too, so they are counted with the commands.
    QTabWidget* tabs = window->result->elections;
    for (int tab = 0; tab < tabs->count(); ++tab)
        add(tabs->tabText(tab));
    // With the persons tab's: the tab's own, "Mandatperiod fr&ån", "N&ytt namn" and
    // "Vi&ce ordförande".
    QCOMPARE(seen.size(), 24);
}

void PlanningWindowTest::altLettersRunCommands_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("what");
    // Each row gives a key, pressed with Alt, and a short name of the effect, which the test
    // checks by that name.
    QTest::newRow("Kommun") << Qt::Key_K << "focus municipality";
    QTest::newRow("Valår") << Qt::Key_V << "focus year";
    QTest::newRow("Partier") << Qt::Key_R << "focus parties";
    QTest::newRow("Nämnder") << Qt::Key_N << "focus committees";
    QTest::newRow("Nytt parti") << Qt::Key_P << "add party";
    QTest::newRow("Ta bort parti") << Qt::Key_I << "remove party";
    QTest::newRow("Ny nämnd") << Qt::Key_M << "add committee";
    QTest::newRow("Ta bort nämnd") << Qt::Key_D << "remove committee";
    QTest::newRow("Flytta upp") << Qt::Key_U << "move up";
    QTest::newRow("Flytta ned") << Qt::Key_E << "move down";
    QTest::newRow("Ledamöter") << Qt::Key_T << "members tab";
    QTest::newRow("Ersättare") << Qt::Key_S << "substitutes tab";
    // Qt::Key_Adiaeresis is the key for "ä", the mnemonic of the persons tab.
    QTest::newRow("Personer i nämnden") << Qt::Key_Adiaeresis << "persons tab";
    QTest::newRow("Lotta") << Qt::Key_L << "draw";
    QTest::newRow("Arkiv") << Qt::Key_A << "file menu";
    QTest::newRow("Hjälp") << Qt::Key_H << "help menu";
}

void PlanningWindowTest::altLettersRunCommands()
{
    QFETCH(Qt::Key, key);
    QFETCH(QString, what);
    Plan plan = workedExamplePlan();
    // Socialnämnden: 9 members, 5 substitutes and 25 present.
    plan.committees.append({QStringLiteral("Socialnämnden"), 9, 5, 25, {}});
    window->startPlan(plan);
    showWindow();
    // Socialnämnden, the last committee, is chosen; party row 2, C, is current; and the
    // substitutes' tab is in front. The moves, removals and tab keys below start from these.
    window->setCurrentCommittee(1);
    window->parties->setCurrentIndex(window->parties->model()->index(2, 0));
    window->result->elections->setCurrentIndex(1);
    // The focus starts on the municipality.
    window->municipality->setFocus();
    // Alt+K starts from the year instead, so that the move to the municipality can be seen.
    if (key == Qt::Key_K)
        window->electionYear->setFocus();
    // Lotta asks first, so yes is queued for that row.
    if (what == "draw")
        dialogs.answerProceed(true);

    press(key, Qt::AltModifier);
    settle();
    QWidget* focus = QApplication::focusWidget();
    const Plan& now = window->plan();
    // Remove party takes out row 2, C, so D moves up into its place. Remove committee takes out
    // the chosen Socialnämnden, and Move up puts it first.
    if (what == "focus municipality")
        QCOMPARE(focus, window->municipality);
    else if (what == "focus year")
        QVERIFY(focus == window->electionYear || focus->parentWidget() == window->electionYear);
    else if (what == "focus parties")
        QCOMPARE(focus, window->parties);
    else if (what == "focus committees")
        QCOMPARE(focus, window->committees);
    else if (what == "add party")
        QCOMPARE(now.parties.size(), 7);
    else if (what == "remove party")
        QCOMPARE(now.parties.at(2).abbreviation, QStringLiteral("D"));
    else if (what == "add committee")
        QCOMPARE(now.committees.size(), 3);
    else if (what == "remove committee")
        QCOMPARE(now.committees.size(), 1);
    else if (what == "move up")
        QCOMPARE(now.committees.at(0).name, QStringLiteral("Socialnämnden"));
    else if (what == "move down")
        QCOMPARE(now.committees.at(1).name, QStringLiteral("Socialnämnden")); // already last
    else if (what == "members tab")
        QCOMPARE(window->result->elections->currentIndex(), 0);
    else if (what == "substitutes tab")
        QCOMPARE(window->result->elections->currentIndex(), 1);
    else if (what == "persons tab")
        QCOMPARE(window->result->elections->currentWidget(), window->persons);
    else if (what == "draw")
        // Socialnämnden's ninth member waits for a drawing between B and C at 5/2.
        QCOMPARE(now.committees.at(1).draws.size(), 1);
    else if (what == "file menu")
        QTRY_VERIFY(window->fileMenu->isVisible());
    else if (what == "help menu")
        QTRY_VERIFY(window->helpMenu->isVisible());
    // An open menu is closed so that it does not catch the keys of the next row.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

void PlanningWindowTest::helpWithF1AndFromTheMenu_data()
{
    QTest::addColumn<bool>("f1");
    QTest::newRow("F1") << true;
    QTest::newRow("Hjälp menu") << false;
}

void PlanningWindowTest::helpWithF1AndFromTheMenu()
{
    QFETCH(bool, f1);
    startWorkedExample();
    // A help window made by the test and given to the planning window, so the test can read what
    // it shows.
    TVisaForm help;
    window->setHelpWindow(&help);
    QString shown;
    bool modal = false;
    // The timer belongs to a local object, so it is dropped if the function ends before it fires.
    QObject context;
    // The help opens as a modal window, so this zero-delay timer fires while it is open. It notes
    // whether the help is the modal widget, reads its text, and closes it so that F1 or the
    // trigger returns.
    QTimer::singleShot(0, &context, [&] {
        modal = QApplication::activeModalWidget() == &help;
        shown = help.RichEdit1->toPlainText();
        help.close();
    });
    if (f1)
        press(Qt::Key_F1);
    else
        window->helpAction->trigger();
    // The help was the active modal widget while it was open.
    QVERIFY(modal);
    const HelpTopic& topic = HelpTopics::planning();
    // Expected text: the title, a blank line, then the body lines, one per line.
    QCOMPARE(shown, (QStringList{topic.title, QString()} + topic.bodyLines).join(u'\n'));
    // The window's help menu holds this single command.
    QCOMPARE(window->helpMenu->actions(), QList<QAction*>{window->helpAction});
    QCOMPARE(window->helpAction->text(), QStringLiteral("Om &planering av nämnder"));
}

// The topic's lines stand in the style of the program's topics and each fits the help window.
void PlanningWindowTest::helpTextFitsTheHelpWindow()
{
    const HelpTopic& topic = HelpTopics::planning();
    // The title is indented two spaces, and each body line four spaces or none if empty, as the
    // program's other topics are.
    QVERIFY(topic.title.startsWith(QStringLiteral("  ")));
    for (const QString& line : topic.bodyLines)
        QVERIFY2(line.isEmpty() || line.startsWith(QStringLiteral("    ")), qPrintable(line));
    TVisaForm help;
    int wrapped = -1;
    qreal bottom = 0;
    int viewport = 0;
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        QTextDocument* document = help.RichEdit1->document();
        wrapped = 0;
        // A block's line count minus one is the number of extra lines its wrapping adds, so 0 over
        // all blocks means no line wraps.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            wrapped += block.layout()->lineCount() - 1;
        // The last block's bottom within the viewport's height means the topic fits without
        // scrolling.
        bottom = document->documentLayout()->blockBoundingRect(document->lastBlock()).bottom();
        viewport = help.RichEdit1->viewport()->height();
        help.close();
    });
    // The timer measures and closes the window, so this call returns with the figures set.
    help.ShowHelpTopic(topic);
    QCOMPARE(wrapped, 0);
    QVERIFY2(bottom <= viewport, qPrintable(QStringLiteral("%1 > %2").arg(bottom).arg(viewport)));
}

void PlanningWindowTest::titleMarksUnsavedChanges()
{
    startWorkedExample();
    QCOMPARE(window->windowTitle(), QStringLiteral("Ny plan[*] – Planera nämnder"));
    QVERIFY(!window->isWindowModified());
    // Alone, without a main window, it has none to start from.
    QVERIFY(!window->newFromMainWindow->isEnabled());
    // The municipality field is focused, and End puts the cursor after "Exempelby".
    window->municipality->setFocus();
    // Typing "s" at the end appends it, and the plan follows at once.
    press(Qt::Key_End);
    type(QStringLiteral("s"));
    QCOMPARE(window->plan().municipality, QStringLiteral("Exempelbys"));
    QVERIFY(window->isWindowModified());
}

void PlanningWindowTest::closingWithUnsavedChanges_data()
{
    QTest::addColumn<SaveChangesAnswer>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("nameGiven");
    QTest::newRow("Spara") << SaveChangesAnswer::Save << true << true;
    // The file dialog is cancelled, so the window stays open and the plan stays changed.
    QTest::newRow("Spara, no name given") << SaveChangesAnswer::Save << false << false;
    QTest::newRow("Spara inte") << SaveChangesAnswer::Discard << true << false;
    QTest::newRow("Avbryt") << SaveChangesAnswer::Cancel << false << false;
}

void PlanningWindowTest::closingWithUnsavedChanges()
{
    QFETCH(SaveChangesAnswer, answer);
    QFETCH(bool, closes);
    QFETCH(bool, nameGiven);
    startWorkedExample();
    const QString path = files.filePath(QStringLiteral("stängd.nplan"));
    // Removed, so that fileBytes shows only what this close writes.
    QFile::remove(path);
    // Unchanged, it closes without a question.
    QVERIFY(window->close());
    // The unchanged window closed without asking.
    QCOMPARE(dialogs.saveChangesQuestions, QStringList());
    // The window is shown again and then changed by an added committee.
    showWindow();
    window->addCommitteeClick();
    dialogs.answerSaveChanges(answer);
    // Save is followed by the file dialog, which is either answered with path or cancelled.
    if (answer == SaveChangesAnswer::Save)
        nameGiven ? dialogs.answerFile(path) : dialogs.answerFileCancel();
    press(Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(window->fileMenu->isVisible());
    // "S&täng" in the open Arkiv menu.
    QTest::keyClick(window->fileMenu, Qt::Key_T); // "S&täng"
    QTRY_VERIFY(!window->fileMenu->isVisible());
    QCOMPARE(window->isVisible(), !closes);
    QCOMPARE(dialogs.saveChangesQuestions,
             QStringList{QStringLiteral("Vill du spara den nya nämndplanen?")});
    QCOMPARE(window->plan().committees.size(), 2);
    // fileBytes gives "<missing>" for a file that is not there, so only the Save row with a name
    // writes a file.
    QCOMPARE(fileBytes(path), nameGiven ? planFileBytes(window->plan()) : QByteArray("<missing>"));
    // Only a save clears the changed mark. "Spara inte" closes the window but leaves the plan
    // marked.
    QCOMPARE(window->isWindowModified(), !nameGiven);
}

// Ctrl+S asks for a name the first time and saves under it after; the title names the file and
// marks changes; the plan opens again as it was saved.
void PlanningWindowTest::savesAndOpensThePlanFile()
{
    startWorkedExample();
    const QString path = files.filePath(QStringLiteral("byggnad.nplan"));
    QFile::remove(path);
    // Answered without an extension; ".nplan" is added, as the file checked below shows.
    dialogs.answerFile(files.filePath(QStringLiteral("byggnad")));
    press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.at(0).kind, Kind::Save);
    QCOMPARE(dialogs.shown.at(0).text, QStringLiteral("Spara nämndplan som"));
    // The dialog proposes the municipality's name with the plan file's extension.
    QCOMPARE(dialogs.shown.at(0).fileState.fileName, QStringLiteral("Exempelby.nplan"));
    QCOMPARE(fileBytes(path), planFileBytes(workedExamplePlan()));
    QCOMPARE(window->filePath(), path);
    QCOMPARE(window->windowTitle(), QStringLiteral("byggnad.nplan[*] – Planera nämnder"));
    QVERIFY(!window->isWindowModified());

    // Alt+M adds a committee, and Return keeps its default name.
    press(Qt::Key_M, Qt::AltModifier);
    press(Qt::Key_Return);
    QVERIFY(window->isWindowModified());
    press(Qt::Key_S, Qt::ControlModifier);
    // The plan has a file now, so this save asks nothing.
    QCOMPARE(dialogs.shown.size(), 1); // no dialog: the same file
    Plan saved = workedExamplePlan();
    // The added committee with its defaults: 7 members, 7 substitutes and the whole council
    // present.
    saved.committees.append({QStringLiteral("Nämnd 2"), 7, 7, std::nullopt, {}});
    QCOMPARE(fileBytes(path), planFileBytes(saved));
    QVERIFY(!window->isWindowModified());

    // The plan has just been saved, so starting an empty plan asks nothing.
    window->newEmpty->trigger();
    QVERIFY(window->plan().parties.isEmpty());
    QCOMPARE(window->windowTitle(), QStringLiteral("Ny plan[*] – Planera nämnder"));
    dialogs.answerFile(path);
    press(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(dialogs.shown.last().kind, Kind::Open);
    QCOMPARE(window->plan().committees.size(), 2);
    // The opened plan writes the same bytes as the saved one.
    QCOMPARE(planFileBytes(window->plan()), planFileBytes(saved));
    QCOMPARE(window->windowTitle(), QStringLiteral("byggnad.nplan[*] – Planera nämnder"));
    QCOMPARE(window->municipality->text(), QStringLiteral("Exempelby"));
    QCOMPARE(rowOf(page(Election::Members).groupsModel, 0).mid(0, 3),
             (QStringList{"A", "17", "5"}));
    QCOMPARE(dialogs.messages(), QStringList());
}

void PlanningWindowTest::refusesABrokenPlanFileAndAnUnfinishedPlan()
{
    startWorkedExample();
    const QString broken = files.filePath(QStringLiteral("trasig.nplan"));
    // A plan file cut off in the middle of its object.
    writeFile(broken, "{\"format\": \"orvanda-namndplan\", \"version\": 1,");
    dialogs.answerFile(broken);
    window->openAction->trigger();
    QCOMPARE(dialogs.messages().size(), 1);
    const QString message = dialogs.messages().constFirst();
    // The message is a heading line, then the path, a colon and the reader's reason.
    QVERIFY2(message.startsWith(QStringLiteral("Nämndplanen kunde inte öppnas:\n%1: ").arg(broken)),
             qPrintable(message));
    QCOMPARE(dialogs.shown.last().kind, Kind::Information);
    // The plan stays as it was, and still has no file.
    QCOMPARE(window->plan().committees.size(), 1);
    QCOMPARE(window->filePath(), QString());

    // A plan that breaks a rule could not be opened again: it is not saved.
    dialogs.clear();
    // The new party has no abbreviation, which makes the plan faulty.
    window->addPartyClick();
    press(Qt::Key_Escape);
    const QString path = files.filePath(QStringLiteral("ofärdig.nplan"));
    dialogs.answerFile(path);
    window->saveAsAction->trigger();
    QCOMPARE(dialogs.messages(),
             QStringList{"Planen kan inte sparas förrän den är rättad: Parti 7 saknar "
                         "förkortning."});
    // The plan is refused, so nothing is written.
    QCOMPARE(fileBytes(path), QByteArray("<missing>"));
    QVERIFY(window->isWindowModified());
}

// The largest plan the plan file accepts opens and shows each committee's result in full: every
// party, the seat order, and the tie that a draw decided or leaves open. (What it costs is
// bench_planning's: under 2 s of CPU and 200 MB.)
void PlanningWindowTest::opensTheLargestPlan()
{
    startWorkedExample();
    const Plan largest = largestPlan();
    const QString path = files.filePath(QStringLiteral("största.nplan"));
    writeFile(path, planFileBytes(largest));
    dialogs.answerFile(path);
    window->openAction->trigger();
    QCOMPARE(dialogs.messages(), QStringList());
    // After the round trip through the file, the opened plan equals the written one as a whole.
    QVERIFY(window->plan() == largest);
    QCOMPARE(window->windowTitle(), QStringLiteral("största.nplan[*] – Planera nämnder"));
    QCOMPARE(window->parties->model()->rowCount(), MaxPlanParties);
    QCOMPARE(window->committees->model()->rowCount(), MaxPlanCommittees);

    // The first, second and last committees, which covers one odd row, one even row and the end of
    // the list.
    for (const int row : {0, 1, MaxPlanCommittees - 1}) {
        window->setCurrentCommittee(row);
        settle();
        QCOMPARE(window->currentCommittee(), row);
        QVERIFY2(window->result->heading->text().contains(largest.committees.at(row).name),
                 qPrintable(window->result->heading->text()));
        for (const Election election : {Election::Members, Election::Substitutes}) {
            const ResultView::ElectionPage& shown = page(election);
            // Each group alone and with cooperation, side by side: a row a party and a row a
            // cooperation's sum.
            QCOMPARE(shown.groupsModel->rowCount(), MaxPlanParties + MaxPlanCooperations);
            // The cells are trimmed, because the parties inside a cooperation are indented.
            QStringList firstColumn;
            for (const QStringList& cells : rowsOf(shown.groupsModel))
                firstColumn << cells.at(0).trimmed();
            QVERIFY(firstColumn.contains(largest.parties.last().abbreviation));
            QVERIFY(firstColumn.contains(largest.cooperations.last().name));
            // The seats in order and the next one.
            QCOMPARE(shown.seatOrderModel->rowCount(),
                     seatsOf(largest.committees.at(row), election) + 1);
            // Odd committees had their ties drawn by the program and recorded; even ones show
            // them open.
            const QString sentences = shown.sentences->toPlainText();
            // Odd rows had their ties drawn by the program when the plan was made, and even rows
            // did not.
            QVERIFY2(sentences.contains(row % 2 == 1 ? QStringLiteral("lottades av programmet")
                                                     : QStringLiteral("lottas mellan")),
                     qPrintable(sentences.left(400)));
        }
    }
}

void PlanningWindowTest::startsFromASeatFileOrAnElectionFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("municipality");
    QTest::addColumn<QStringList>("parties"); // abbreviation, full name, mandates
    // A mandate file with three parties, one of them with no abbreviation.
    const QByteArray mandates = mandateFile(QStringLiteral("Åsby"), QStringLiteral("0999"),
                                            {{"S", "Arbetarepartiet-Socialdemokraterna", 20},
                                             {"", "Åsbys väl", 3},
                                             {"M", "Moderaterna", 11}});
    // The seat file has no full names, and its municipality is the file name without its
    // extension.
    QTest::newRow("platsfil") << "val.pls"
                              << QByteArray("3\r\n7\r\ns\r\n20\r\nm\r\n15\r\nc\r\n6\r\n") << "val"
                              << QStringList{"s", "", "20", "m", "", "15", "c", "", "6"};
    // The party without an abbreviation takes its full name as its abbreviation.
    const QStringList asby{"S",         "Arbetarepartiet-Socialdemokraterna",
                           "20",        "Åsbys väl",
                           "Åsbys väl", "3",
                           "M",         "Moderaterna",
                           "11"};
    QTest::newRow("mandatfil") << "Val_2026_slutlig_mandatfordelning_0999_KF.json" << mandates
                               << "Åsby" << asby;
    // No bytes are given, because the zip is written by the test itself around the same mandate
    // file.
    QTest::newRow("zip") << "Val_2026_slutlig_0999_KF.zip" << QByteArray() << "Åsby" << asby;
}

void PlanningWindowTest::startsFromASeatFileOrAnElectionFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, municipality);
    QFETCH(QStringList, parties);
    startWorkedExample();
    const QString path = files.filePath(name);
    // The zip holds the mandate file under its own name, as the election authority's zip would.
    if (name.endsWith(".zip")) {
        const QByteArray mandates = mandateFile(QStringLiteral("Åsby"), QStringLiteral("0999"),
                                                {{"S", "Arbetarepartiet-Socialdemokraterna", 20},
                                                 {"", "Åsbys väl", 3},
                                                 {"M", "Moderaterna", 11}});
        QVERIFY(writeZip(path, {{"Val_2026_slutlig_mandatfordelning_0999_KF.json", mandates}}));
    } else {
        writeFile(path, bytes);
    }
    // A .pls file goes through the seat-file command; the JSON and the zip both go through the
    // election-file command.
    dialogs.answerFile(path);
    (name.endsWith(".pls") ? window->newFromSeatFile : window->newFromElectionFile)->trigger();
    QCOMPARE(dialogs.messages(), QStringList());
    const Plan& plan = window->plan();
    QCOMPARE(plan.municipality, municipality);
    // A seat file gives the current year, and the election files give 2026.
    QCOMPARE(plan.electionYear, name.endsWith(".pls") ? QDate::currentDate().year() : 2026);
    QStringList shown;
    for (const PlanParty& party : plan.parties)
        shown << party.abbreviation << party.fullName << QString::number(party.mandates);
    QCOMPARE(shown, parties);
    QVERIFY(plan.committees.isEmpty());
    QVERIFY(plan.cooperations.isEmpty());
    // The new plan has no file and no committee.
    QCOMPARE(window->filePath(), QString());
    QCOMPARE(window->result->heading->text(), QStringLiteral("Ingen nämnd är vald."));
}

void PlanningWindowTest::exportsAndPrints_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Exportera CSV") << "csv";
    QTest::newRow("Exportera PDF") << "pdf";
    QTest::newRow("Skriv ut, PDF-fil") << "print-pdf";
    QTest::newRow("Skriv ut till fil") << "print-text";
}

void PlanningWindowTest::exportsAndPrints()
{
    QFETCH(QString, command);
    startWorkedExample();
    const Plan plan = workedExamplePlan();
    // The report is built from the same plan and today's date, for the CSV comparison.
    const PlanReportDocument report =
        buildPlanReport(plan, calculatePlan(plan), QDate::currentDate());
    const QString path = files.filePath(QStringLiteral("plan.%1").arg(command));
    // print-pdf answers the print dialog with printing to a PDF, and print-text accepts it to
    // print to a file.
    if (command.startsWith("print"))
        command == "print-pdf" ? dialogs.answerPrintToPdf() : dialogs.answerPrint(true);
    dialogs.answerFile(path);
    QAction* action = command == "csv"   ? window->exportCsvAction
                      : command == "pdf" ? window->exportPdfAction
                                         : window->printAction;
    action->trigger();
    QCOMPARE(dialogs.messages(), QStringList());
    // Every command ends in a save dialog that names the file.
    const Kind last = dialogs.shown.last().kind;
    QCOMPARE(last, Kind::Save);
    const QByteArray bytes = fileBytes(path);
    if (command == "csv") {
        // The proposed CSV name is "Nämndplan " followed by the municipality.
        QCOMPARE(dialogs.shown.last().fileState.fileName,
                 QStringLiteral("Nämndplan Exempelby.csv"));
        QCOMPARE(bytes, planCsv(report).toUtf8());
    } else if (command == "print-text") {
        QCOMPARE(bytes, printedReport(plan));
    } else {
        // A PDF is checked by its header and trailer, and then by the text pdftotext takes from
        // it, which needs pdftotext installed.
        QVERIFY(bytes.startsWith("%PDF"));
        QVERIFY(bytes.trimmed().endsWith("%%EOF"));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        // At most 60 seconds for pdftotext.
        QVERIFY(text.waitForFinished(60000));
        const QString pages = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        QVERIFY2(pages.contains(QStringLiteral("Nämndplan för Exempelby")), qPrintable(pages));
        QVERIFY(pages.contains(QStringLiteral("Byggnadsnämnden")));
    }
}

// A printer is painted the report's pages as the PDF holds them (here a printer writing PDF,
// read back as text).
void PlanningWindowTest::printerGetsThePagesOfThePdf()
{
    const Plan plan = workedExamplePlan();
    const PlanReportDocument report =
        buildPlanReport(plan, calculatePlan(plan), QDate(2026, 11, 20));
    const QString printed = files.filePath(QStringLiteral("skrivare.pdf"));
    // A high-resolution printer writing a PDF file, on A4 portrait with 18 mm margins.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter));
    QVERIFY(paintPlanReport(report, printer));
    QVERIFY(printer.printerState() != QPrinter::Error);
    const QString exported = files.filePath(QStringLiteral("export.pdf"));
    writeFile(exported, planReportPdf(report));
    const auto text = [](const QString& path) {
        QProcess process;
        // -layout keeps the text's placing, so the two outputs compare line for line.
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, "-"});
        return process.waitForFinished(60000) ? QString::fromUtf8(process.readAllStandardOutput())
                                              : QString();
    };
    const QString pages = text(printed);
    QVERIFY(pages.contains(QStringLiteral("Nämndplan för Exempelby")));
    // The check above rules out two empty outputs comparing equal.
    QCOMPARE(pages, text(exported));
}

void PlanningWindowTest::fullDiskKeepsTheEarlierFile_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("earlier");
    QTest::addColumn<int>("limit");
    // Each row gives the child's action, the target's name, any earlier content (empty when there
    // is no earlier file), and the file size limit passed to the child.
    QTest::newRow("Exportera CSV") << "export-csv"
                                   << "plan.csv" << QByteArray("an earlier csv\n") << 300;
    QTest::newRow("Exportera CSV, no earlier file") << "export-csv"
                                                    << "ny.csv" << QByteArray() << 300;
    QTest::newRow("Skriv ut till fil") << "print-text"
                                       << "plan.txt" << QByteArray("an earlier report\r\n") << 2000;
    QTest::newRow("Exportera PDF") << "export-pdf"
                                   << "plan.pdf" << QByteArray("%PDF-1.4 an earlier one\n") << 4000;
    QTest::newRow("Spara som") << "save-as"
                               << "plan.nplan" << QByteArray("{\"an earlier\": \"plan\"}\n") << 200;
}

void PlanningWindowTest::fullDiskKeepsTheEarlierFile()
{
    QFETCH(QString, action);
    QFETCH(QString, name);
    QFETCH(QByteArray, earlier);
    QFETCH(int, limit);

    QTemporaryDir folder;
    const QString target = folder.filePath(name);
    // Only a non-empty earlier content is written, so the rows without one start with no target at
    // all.
    if (!earlier.isEmpty())
        writeFile(target, earlier);
    QProcess child;
    // The child is this same program, started with an environment that names the action, the
    // target and the limit. main sees the action and runs runChild instead of the tests.
    child.setProcessEnvironment(ChildRun::environment(action, target, limit));
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // The reason in the error box, the earlier file whole, no temporary file left.
    // A plan that was not saved stays marked so.
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()),
             QStringLiteral("Error: File too large.\n") +
                 (action == "save-as" ? QStringLiteral("Unsaved\n") : QString()));
    // The earlier file is whole, or, when there was none, there still is none.
    QCOMPARE(fileBytes(target), earlier.isEmpty() ? QByteArray("<missing>") : earlier);
    // Hidden entries are listed too, so a leftover temporary file would show up. The folder must
    // hold only the earlier file, or nothing.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             earlier.isEmpty() ? QStringList() : QStringList{name});
}

// A plan not yet saved is offered its municipality's name in the folder of the last plan, never
// the last plan's own name; the last plan is replaced only after a question.
void PlanningWindowTest::saveAsNamesANewPlanAfterItsMunicipality()
{
    startWorkedExample();
    QTemporaryDir folder;
    const QString last = folder.filePath(QStringLiteral("byggnad.nplan"));
    // The first save makes folder/byggnad.nplan the last plan.
    dialogs.answerFile(last);
    window->saveAsAction->trigger();
    const QByteArray saved = fileBytes(last);
    QCOMPARE(saved, planFileBytes(workedExamplePlan()));

    Plan other = workedExamplePlan();
    other.municipality = QStringLiteral("Åsby");
    // startPlan gives a new plan with no file.
    window->startPlan(other);
    dialogs.clear();
    // No file answer is queued, so both the menu command and Ctrl+S end without a file, once the
    // dialog they proposed has been recorded.
    window->saveAsAction->trigger();
    press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogs.shown.size(), 2);
    for (const ScriptedDialogs::Shown& shown : std::as_const(dialogs.shown)) {
        QCOMPARE(shown.kind, Kind::Save);
        QCOMPARE(shown.fileState.fileName, folder.filePath(QStringLiteral("Åsby.nplan")));
    }

    // The last plan chosen all the same: "Nej", the default, keeps it and asks for a name again.
    dialogs.clear();
    // The last plan's own path is chosen, which brings up the replace question.
    dialogs.answerFile(last);
    window->saveAsAction->trigger();
    // No answer is queued for this question, and the answer given is its default, "Nej".
    QCOMPARE(dialogs.yesNoQuestions,
             QStringList{QStringLiteral("Filen byggnad.nplan finns redan. Vill du ersätta den?")});
    // After "Nej", the save dialog comes again, and ends without a name: nothing is saved.
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(dialogs.shown.at(1).kind, Kind::Save);
    QCOMPARE(fileBytes(last), saved);
    QCOMPARE(window->filePath(), QString());

    dialogs.clear();
    dialogs.answerFile(last);
    // "Ja" replaces the file, and the window takes it as the plan's file.
    dialogs.answerYesNo(true);
    window->saveAsAction->trigger();
    QCOMPARE(fileBytes(last), planFileBytes(other));
    QCOMPARE(window->filePath(), last);
    QCOMPARE(dialogs.messages(), QStringList());
}

void PlanningWindowTest::replacingAFileAsksFirst_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    // Each row gives a command and the name of the file that is already there. print-pdf writes a
    // .pdf.
    QTest::newRow("Spara som") << "save-as"
                               << "plan.nplan";
    QTest::newRow("Exportera PDF") << "pdf"
                                   << "plan.pdf";
    QTest::newRow("Exportera CSV") << "csv"
                                   << "plan.csv";
    QTest::newRow("Skriv ut till fil") << "print-text"
                                       << "plan.txt";
    QTest::newRow("Skriv ut, PDF-fil") << "print-pdf"
                                       << "plan.pdf";
}

// Every file the window writes asks before it replaces one that is there, "Nej" the default.
void PlanningWindowTest::replacingAFileAsksFirst()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    startWorkedExample();
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    const QByteArray earlier("the user's own file\n");
    // One command run: the answers are queued in use order, and exactly one replace question,
    // naming the file, is expected, with no message.
    const auto run = [&](bool replace) {
        dialogs.clear();
        if (command == "print-text")
            dialogs.answerPrint(true);
        else if (command == "print-pdf")
            dialogs.answerPrintToPdf();
        dialogs.answerFile(path);
        dialogs.answerYesNo(replace);
        QAction* action = command == "save-as" ? window->saveAsAction
                          : command == "pdf"   ? window->exportPdfAction
                          : command == "csv"   ? window->exportCsvAction
                                               : window->printAction;
        action->trigger();
        QCOMPARE(
            dialogs.yesNoQuestions,
            QStringList{QStringLiteral("Filen %1 finns redan. Vill du ersätta den?").arg(name)});
        QCOMPARE(dialogs.messages(), QStringList());
    };
    // The user's file is there before either run.
    writeFile(path, earlier);
    run(false);
    QCOMPARE(fileBytes(path), earlier);
    // "Nej" gives the dialog again, which the user cancels.
    QCOMPARE(dialogs.shown.last().kind, Kind::Save);
    // The repeated dialog proposes the same file.
    QCOMPARE(dialogs.shown.last().fileState.fileName, path);
    run(true);
    QVERIFY(fileBytes(path) != earlier);
    // More than 100 bytes shows that a plan or report was written in the file's place.
    QVERIFY(fileBytes(path).size() > 100);
}

// The dialogs of the plan and its reports start in the plan's folder, whatever folder another
// dialog went to; the election authority's file is looked for where the last one was.
void PlanningWindowTest::fileDialogsStartInThePlansFolder()
{
    startWorkedExample();
    QTemporaryDir planFolder;
    QTemporaryDir zipFolder;
    QTemporaryDir elsewhere;
    // Saving into planFolder makes it the plan's folder.
    dialogs.answerFile(planFolder.filePath(QStringLiteral("plan.nplan")));
    window->saveAsAction->trigger();
    QCOMPARE(window->filePath(), planFolder.filePath(QStringLiteral("plan.nplan")));

    const auto startsIn = [&](QAction* action) {
        // Choosing a file elsewhere makes that the current folder.
        if (!QDir::setCurrent(elsewhere.path()))
            return QStringLiteral("(the current folder is not changed)");
        // Returns the name the dialog proposed, or "(no dialog)" if none was shown. No file answer
        // is queued, so nothing is written.
        dialogs.clear();
        if (action == window->printAction)
            dialogs.answerPrint(true);
        action->trigger();
        return dialogs.shown.isEmpty() ? QStringLiteral("(no dialog)")
                                       : dialogs.shown.last().fileState.fileName;
    };
    QCOMPARE(startsIn(window->exportPdfAction), planFolder.filePath(QStringLiteral("plan.pdf")));
    QCOMPARE(startsIn(window->exportCsvAction), planFolder.filePath(QStringLiteral("plan.csv")));
    // The printer's file dialog proposes a .txt.
    QCOMPARE(startsIn(window->printAction), planFolder.filePath(QStringLiteral("plan.txt")));
    QCOMPARE(startsIn(window->openAction), planFolder.filePath(QStringLiteral("plan.nplan")));
    QCOMPARE(startsIn(window->saveAsAction), planFolder.filePath(QStringLiteral("plan.nplan")));

    // The zip lies in a folder of its own, away from the plan's folder.
    const QString zip = zipFolder.filePath(QStringLiteral("Val_2026_slutlig_0999_KF.zip"));
    QVERIFY(writeZip(zip, {{"Val_2026_slutlig_mandatfordelning_0999_KF.json",
                            mandateFile(QStringLiteral("Åsby"), QStringLiteral("0999"),
                                        {{"S", "Socialdemokraterna", 20}})}}));
    dialogs.answerFile(zip);
    window->newFromElectionFile->trigger();
    QCOMPARE(window->plan().municipality, QStringLiteral("Åsby"));
    // The election-file dialog proposes the zip it read last, in zipFolder.
    QCOMPARE(startsIn(window->newFromElectionFile), zip);
    // The new plan has no file yet: its dialogs start in the last plan's folder.
    QCOMPARE(startsIn(window->exportCsvAction),
             planFolder.filePath(QStringLiteral("Nämndplan Åsby.csv")));
    // The new plan is offered its municipality's name in the last plan's folder.
    QCOMPARE(startsIn(window->saveAsAction), planFolder.filePath(QStringLiteral("Åsby.nplan")));
    QCOMPARE(startsIn(window->openAction), planFolder.filePath(QStringLiteral("plan.nplan")));
    // Moved to the shared folder, since elsewhere is removed when this test ends.
    QVERIFY(QDir::setCurrent(files.path()));
}

void PlanningWindowTest::fileErrorsNameTheFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name"); // a folder when it ends in "/"
    QTest::addColumn<QString>("message");
    // A name ending in "/" is made as a folder, so reading or writing it fails.
    QTest::newRow("Öppna, a folder") << "open"
                                     << "mapp.nplan/"
                                     << "Filen mapp.nplan kan inte läsas: det är en mapp.";
    // "slinga" is made as a link to itself, so opening it loops.
    QTest::newRow("Öppna, a loop of links") << "open"
                                            << "slinga.nplan"
                                            << "Filen slinga.nplan kan inte läsas: för många "
                                               "nivåer av symboliska länkar.";
    QTest::newRow("Spara som, no folder") << "save-as"
                                          << "saknas/plan.nplan"
                                          << "Filen plan.nplan kan inte sparas: filen eller "
                                             "mappen finns inte.";
    QTest::newRow("Exportera PDF, no folder") << "pdf"
                                              << "saknas/plan.pdf"
                                              << "Filen plan.pdf kan inte sparas: filen eller "
                                                 "mappen finns inte.";
    QTest::newRow("Exportera CSV, no folder") << "csv"
                                              << "saknas/plan.csv"
                                              << "Filen plan.csv kan inte sparas: filen eller "
                                                 "mappen finns inte.";
    QTest::newRow("Skriv ut till fil, no folder") << "print-text"
                                                  << "saknas/plan.txt"
                                                  << "Filen plan.txt kan inte sparas: filen "
                                                     "eller mappen finns inte.";
    QTest::newRow("Ny från platsfil, a folder") << "seat-file"
                                                << "mapp.pls/"
                                                << "Filen mapp.pls kan inte läsas: det är en "
                                                   "mapp.";
    QTest::newRow("Ny från Valmyndighetens fil, a folder")
        << "election-file"
        << "mapp.zip/"
        << "Filen mapp.zip kan inte läsas: det är en mapp.";
}

// The window's file errors say which file and why, in Swedish, as the classic windows' do.
void PlanningWindowTest::fileErrorsNameTheFile()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    startWorkedExample();
    QTemporaryDir folder;
    const bool isFolder = name.endsWith(u'/');
    // The slash is cut, so the path names the folder itself.
    if (isFolder)
        name.chop(1);
    const QString path = folder.filePath(name);
    if (isFolder)
        QVERIFY(QDir().mkdir(path));
    if (name.startsWith(QStringLiteral("slinga")))
        QVERIFY(QFile::link(path, path));
    if (command == "print-text")
        dialogs.answerPrint(true);
    dialogs.answerFile(path);
    QAction* action = command == "open"            ? window->openAction
                      : command == "save-as"       ? window->saveAsAction
                      : command == "pdf"           ? window->exportPdfAction
                      : command == "csv"           ? window->exportCsvAction
                      : command == "seat-file"     ? window->newFromSeatFile
                      : command == "election-file" ? window->newFromElectionFile
                                                   : window->printAction;
    action->trigger();
    QFETCH(QString, message);
    // One box whose message names the file and the reason, as an error.
    QCOMPARE(dialogs.messages(), QStringList{message});
    QCOMPARE(dialogs.shown.last().kind, Kind::Error);
    // The plan stays as it was.
    QCOMPARE(planFileBytes(window->plan()), planFileBytes(workedExamplePlan()));
    // The plan still has no file.
    QCOMPARE(window->filePath(), QString());
}

// The program ends when the main window closes: an unsaved plan is asked about once, and
// "Spara inte" closes both windows; the end of the program, which closes every window left,
// asks nothing more.
void PlanningWindowTest::closingTheProgramAsksOnceAndClosesBoth()
{
    QTemporaryDir dataFolder;
    ApplicationWindows windows(dialogs, dataFolder.path());
    TForm1& form = windows.Form1;
    form.show();
    form.Planeranmnder1->trigger();
    PlanningWindow& planning = *form.PlanForm;
    // One added committee makes the plan unsaved.
    planning.addCommitteeClick();
    dialogs.clear();
    dialogs.answerSaveChanges(SaveChangesAnswer::Discard);
    // Avsluta asks once, and "Spara inte" closes both windows.
    form.Avsluta1->trigger();
    QVERIFY(!form.isVisible());
    QVERIFY(!planning.isVisible());
    // Every top-level window still holding a platform window is closed, as happens at the end of
    // the program. None of them may ask again.
    for (QWindow* topLevel : QGuiApplication::topLevelWindows())
        if (topLevel->handle())
            topLevel->close();
    QCOMPARE(dialogs.saveChangesQuestions,
             QStringList{QStringLiteral("Vill du spara den nya nämndplanen?")});
    QCOMPARE(dialogs.shown.size(), 0);
}

// At its default size where the screen has room for it, else as large as the screen allows;
// centred, its frame inside the screen's free area.
void PlanningWindowTest::opensInsideTheScreen()
{
    // openFromMainWindow shows the window, and the test waits until it is on screen.
    window->openFromMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QRect free = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    QVERIFY2(free.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                  .arg(frame.x())
                                                  .arg(frame.y())
                                                  .arg(frame.width())
                                                  .arg(frame.height())
                                                  .arg(free.width())
                                                  .arg(free.height())));
    // The frame's margins: the distance on each side between the frame and the client area.
    const QMargins margins(
        window->geometry().left() - frame.left(), window->geometry().top() - frame.top(),
        frame.right() - window->geometry().right(), frame.bottom() - window->geometry().bottom());
    // The client size is 1000 by 700, unless the free area less the frame is smaller. boundedTo
    // takes the smaller value of each dimension separately.
    QCOMPARE(window->size(), QSize(1000, 700).boundedTo(free.size().shrunkBy(margins)));
    // One pixel of slack, since halving an odd difference leaves a remainder.
    QVERIFY(qAbs(frame.center().x() - free.center().x()) <= 1);
    QVERIFY(qAbs(frame.center().y() - free.center().y()) <= 1);
}

// The window's own help closes with Escape, as its other dialogs do.
void PlanningWindowTest::helpClosesWithEscape()
{
    startWorkedExample();
    bool shown = false;
    bool closedByEscape = false;
    QObject context;
    // The help opens modally from F1, so this timer fires while it is open.
    QTimer::singleShot(0, &context, [&] {
        // Anything other than the help leaves shown false, and the test fails.
        auto* help = qobject_cast<TVisaForm*>(QApplication::activeModalWidget());
        if (!help)
            return;
        shown = true;
        QTest::keyClick(help, Qt::Key_Escape);
        // The help must be hidden straight after Escape.
        closedByEscape = !help->isVisible();
        // Left open, it is closed here so that the test fails and goes on.
        help->close();
    });
    // F1 returns once the help has closed.
    press(Qt::Key_F1);
    QVERIFY(shown);
    QVERIFY(closedByEscape);
}

void PlanningWindowTest::zipPlanTakesTheShortNamesOfTheImport_data()
{
    QTest::addColumn<bool>("give");
    QTest::addColumn<QByteArray>("shortNames");
    QTest::addColumn<QStringList>("parties"); // abbreviation and mandates
    QTest::addColumn<QStringList>("messages");
    // Lines of municipality; abbreviation; short name. Åsby's Lokalp becomes LP, and the line with
    // no municipality maps "Åsbys väl" to ÅV here. Norrby's line for S belongs to another
    // municipality, so Åsby's S stays S.
    const QByteArray shortNames("Åsby;Lokalp;LP\r\n;Åsbys väl;ÅV\r\nNorrby;S;SAP\r\n");
    QTest::newRow("short names given")
        << true << shortNames << QStringList{"S", "20", "ÅV", "3", "LP", "5", "M", "11"}
        << QStringList();
    // Without a file, the long abbreviations stay as they are.
    QTest::newRow("none given") << false << QByteArray()
                                << QStringList{"S",      "20", "Åsbys väl", "3",
                                               "Lokalp", "5",  "M",         "11"}
                                << QStringList();
    QTest::newRow("a faulty short-name file")
        << true << QByteArray("Åsby;Lokalp\n") << QStringList()
        << QStringList{"Planen kunde inte göras:\nkortnamn.txt, rad 1: raden ska ha tre fält: "
                       "kommun;förkortning;kortnamn"};
}

// A plan from the election authority's zip takes the short names that the import into the
// data files takes, so that both ways of starting a plan give the same parties.
void PlanningWindowTest::zipPlanTakesTheShortNamesOfTheImport()
{
    QFETCH(bool, give);
    QFETCH(QByteArray, shortNames);
    QFETCH(QStringList, parties);
    QFETCH(QStringList, messages);
    startWorkedExample();
    QTemporaryDir folder;
    const QString zip = folder.filePath(QStringLiteral("Val_2026_slutlig_0999_KF.zip"));
    // Two abbreviations too long for the data files' five characters: "Åsbys väl", taken from its
    // full name, and the six-letter "Lokalp".
    const ZipMembers members{{"Val_2026_slutlig_mandatfordelning_0999_KF.json",
                              mandateFile(QStringLiteral("Åsby"), QStringLiteral("0999"),
                                          {{"S", "Socialdemokraterna", 20},
                                           {"", "Åsbys väl", 3},
                                           {"Lokalp", "Lokalpartiet i Åsby", 5},
                                           {"M", "Moderaterna", 11}})}};
    QVERIFY(writeZip(zip, members));
    const QString shortNamesPath = folder.filePath(QStringLiteral("kortnamn.txt"));
    writeFile(shortNamesPath, shortNames);

    dialogs.answerFile(zip);
    // The answers are queued in order: the zip, yes or no to giving short names, then the
    // short-name file.
    dialogs.answerYesNo(give);
    if (give)
        dialogs.answerFile(shortNamesPath);
    window->newFromElectionFile->trigger();
    QCOMPARE(dialogs.yesNoQuestions,
             QStringList{"Förkortningarna \"Åsbys väl\", \"Lokalp\" passar inte i kommundata "
                         "(högst 5 tecken): importen från Valmyndighetens filer behöver ett "
                         "kortnamn för var och en.\nVill du ge en fil med kortnamn "
                         "(kommun;förkortning;kortnamn), så att planen får samma partier som "
                         "importen ger?"});
    QCOMPARE(dialogs.messages(), messages);
    if (give) {
        // The second dialog, after the zip's, asks for the short-name file.
        QCOMPARE(dialogs.shown.at(1).kind, Kind::Open);
        QCOMPARE(dialogs.shown.at(1).text, QStringLiteral("Kortnamn för partierna"));
    }
    // No parties expected: the faulty file leaves the worked example in place.
    if (parties.isEmpty()) {
        QCOMPARE(planFileBytes(window->plan()), planFileBytes(workedExamplePlan()));
        return;
    }
    QCOMPARE(abbreviationsAndMandates(window->plan()), parties);
    // The short name replaces only the abbreviation; the full name is kept.
    QCOMPARE(window->plan().parties.at(2).fullName, QStringLiteral("Lokalpartiet i Åsby"));
    if (!give)
        return;

    // The import of the same files, and the plan from the data files it makes.
    ElectionInputs inputs;
    QFile zipFile(zip);
    QVERIFY(zipFile.open(QIODevice::ReadOnly));
    addElectionInput(inputs, zip, zipFile.readAll());
    // The same zip and short names go through the import into data files. The plan made from those
    // files must have the same parties as the plan made from the zip.
    const ImportResult imported =
        importElectionFiles(inputs, ShortNames(shortNamesPath, shortNames), false);
    QCOMPARE(imported.problems, QStringList());
    QVERIFY(imported.files);
    QTemporaryDir data;
    writeFile(data.filePath(MunicipalityFiles::NameList), imported.files->nameList);
    writeFile(data.filePath(MunicipalityFiles::Data), imported.files->data);
    const PlanFileResult fromData = planFromMunicipalityData(data.path(), QStringLiteral("Åsby"));
    QVERIFY(fromData.plan);
    QCOMPARE(abbreviationsAndMandates(*fromData.plan), parties);
}

// The child run: the worked example in the window, files bounded as on a full disk, then the
// command. Writes the kind and text of every box the command showed.
static int runChild()
{
    // The child makes its own window with scripted dialogs, without QTest, and runs a single
    // command.
    QApplication::setApplicationName(ApplicationTitle);
    ScriptedDialogs dialogs;
    PlanningWindow window(dialogs);
    window.startPlan(workedExamplePlan());

    // If the file size cannot be bounded, the child exits with 3, which the parent's exit-code
    // check reports.
    if (!ChildRun::boundFileSize())
        return 3;
    // What the child run does ("export-pdf", "export-csv", "print-text", "save-as") and where.
    const QByteArray action = qgetenv(ChildRun::Action);
    const QString target = qEnvironmentVariable(ChildRun::Target);
    if (action == "print-text")
        dialogs.answerPrint(true);
    // The answers are queued in use order: the print dialog for print-text, then the target, then
    // "Ja" to replacing it.
    dialogs.answerFile(target);
    // "Ja" to replacing the earlier file.
    dialogs.answerYesNo(true);
    // Only the four actions are run. Any other value runs nothing, and the parent's check of the
    // output then fails.
    if (action == "export-csv")
        window.exportCsvAction->trigger();
    else if (action == "export-pdf")
        window.exportPdfAction->trigger();
    else if (action == "print-text")
        window.printAction->trigger();
    else if (action == "save-as") {
        // A committee is added first, so the plan is changed, and a failed save leaves it marked.
        window.addCommitteeClick();
        window.saveAsAction->trigger();
    }
    QByteArray shown = ChildRun::boxesShown(dialogs);
    // A plan still marked after the command is reported as "Unsaved".
    if (window.isWindowModified())
        shown += "Unsaved\n";
    // The output goes to the parent through ChildRun::tellParent, whose return value is the
    // child's exit code. The parent expects 0.
    return ChildRun::tellParent(shown);
}

int main(int argc, char* argv[])
{
    // One QApplication serves both the tests and the child run.
    QApplication application(argc, argv);
    // The child run is chosen by the action variable, which fullDiskKeepsTheEarlierFile sets for
    // its child.
    if (qEnvironmentVariableIsSet(ChildRun::Action))
        return runChild();
    PlanningWindowTest test;
    // Otherwise QTest runs the test object with the command-line arguments.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_planning_window.moc"
