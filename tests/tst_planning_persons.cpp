// The planning window's persons tab driven as a user does: the nominated names typed, pasted,
// moved and renamed by keyboard on the real widgets under the offscreen platform; the persons
// they elect and the substitutes' order as the tab shows them; chair and vice-chairs; the plan
// saved and read again.

#include "Application.h"
#include "ButtonsUp.h"
#include "CountDialog.h"
#include "CountFile.h"
#include "DecisionReport.h"
#include "NominationsModel.h"
#include "PersonsPanel.h"
#include "PlanFile.h"
#include "PlanningFixtures.h"
#include "PlanningWindow.h"
#include "ProblemMarks.h"
#include "ReportTableModel.h"
#include "ResultView.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace Planning;

namespace {

QList<QStringList> rowsOf(const QAbstractItemModel* model)
{
    QList<QStringList> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells;
    }
    return rows;
}

QStringList namesShown(const PersonsPanel& panel)
{
    QStringList names;
    for (int row = 0; row < panel.namesModel->rowCount(); ++row)
        names << panel.namesModel->index(row).data(Qt::EditRole).toString();
    return names;
}

} // namespace

class PlanningPersonsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void workedExampleNamesTypedByKeyboard();
    void tabReachesEveryFieldOfTheTab();
    void pastesAListOfNames_data();
    void pastesAListOfNames();
    void movesANameUp_data();
    void movesANameUp();
    void renamesAndRemovesNames();
    void chairNotAmongTheMembersIsMarked();
    void vicechairsKeepTheOrderTheyAreChosenIn();
    void termAndCooperationAreEdited();
    void shortListLeavesASeatUnfilled();
    void countAtTheMeetingStoresTheElected();
    void exportsTheDecision_data();
    void exportsTheDecision();

private:
    void showWindow();
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString& text);
    void settle();
    void typeNames(const QStringList& names);
    // Opens the persons tab with Alt+Ä and puts the focus on the names of the group at
    // `group` (from the first) and the election, by keyboard.
    void chooseList(int group, Election election);
    PersonsPanel& panel() { return *window->persons; }
    QWidget* focus() const { return QApplication::focusWidget(); }

    ScriptedDialogs dialogs;
    QTemporaryDir files;
    std::unique_ptr<PlanningWindow> window;
};

void PlanningPersonsTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    QApplication::setApplicationName(ApplicationTitle);
    QVERIFY(files.isValid());
}

void PlanningPersonsTest::init()
{
    dialogs.clear();
    window = std::make_unique<PlanningWindow>(dialogs);
}

void PlanningPersonsTest::cleanup()
{
    window.reset();
}

void PlanningPersonsTest::showWindow()
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void PlanningPersonsTest::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
    QVERIFY(QTest::qWaitFor([&] { return everyButtonUp(window.get()); }));
    settle();
}

void PlanningPersonsTest::type(const QString& text)
{
    for (const QChar c : text) {
        const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, window->windowHandle(), key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, window->windowHandle(), key, QString(c),
                            Qt::NoModifier);
    }
}

// One pass of the event loop, and the recalculation it brings.
void PlanningPersonsTest::settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Each name: "N&ytt namn" (Alt+Y) opens a new row after the current one; the name is typed and
// Return closes it.
void PlanningPersonsTest::typeNames(const QStringList& names)
{
    for (const QString& name : names) {
        press(Qt::Key_Y, Qt::AltModifier);
        type(name);
        press(Qt::Key_Return);
    }
}

void PlanningPersonsTest::chooseList(int group, Election election)
{
    press(Qt::Key_Adiaeresis, Qt::AltModifier); // "Personer i n&ämnden"
    QCOMPARE(window->result->elections->currentWidget(), window->persons);
    press(Qt::Key_Aring, Qt::AltModifier); // "Mandatperiod fr&ån"
    QCOMPARE(focus(), panel().termFrom);
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    QCOMPARE(focus(), panel().group);
    press(Qt::Key_Home);
    for (int g = 0; g < group; ++g)
        press(Qt::Key_Down);
    press(Qt::Key_Tab);
    QCOMPARE(focus(), panel().election);
    press(election == Election::Members ? Qt::Key_Up : Qt::Key_Down);
    press(Qt::Key_Tab);
    QCOMPARE(focus(), panel().names);
}

// The worked example's nominations typed in by keyboard alone: with cooperation the members
// are A 4, B 1, C 1 and G 1 (the tie of B and C decides only their order), and the last
// substitute waits for a draw between B and C, each possible person with the chance 1/2. The
// plan saved is the plan file's bytes of the same model, and read again it is the same.
void PlanningPersonsTest::workedExampleNamesTypedByKeyboard()
{
    window->startPlan(workedExamplePlan());
    showWindow();
    const QList<std::tuple<int, Election, QStringList>> lists{
        {0, Election::Members, {"Anna", "Arne", "Asta", "Axel", "Alma"}},
        {0, Election::Substitutes, {"Sara", "Sven", "Stina"}},
        {1, Election::Members, {"Bo", "Bea"}},
        {1, Election::Substitutes, {"Bert"}},
        {2, Election::Members, {"Cilla", "Carl"}},
        {2, Election::Substitutes, {"Cecilia"}},
        {3, Election::Members, {"Dag", "Eva"}},
        {3, Election::Substitutes, {"Gun"}}};
    for (const auto& [group, election, names] : lists) {
        chooseList(group, election);
        typeNames(names);
        QCOMPARE(namesShown(panel()), names);
    }
    // The term, the chair and the vice-chair.
    press(Qt::Key_Aring, Qt::AltModifier);
    type(QStringLiteral("2027-01-01"));
    press(Qt::Key_Tab);
    type(QStringLiteral("2030-12-31"));
    press(Qt::Key_C, Qt::AltModifier); // "Vi&ce ordförande"
    QCOMPARE(focus(), panel().viceChairs);
    press(Qt::Key_End);
    press(Qt::Key_Up); // Dag, before Eva
    press(Qt::Key_Space);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(focus(), panel().chair);
    press(Qt::Key_Down); // the first member after "(ingen vald)"
    settle();

    const Plan expected = workedExampleWithPersons();
    QCOMPARE(window->plan(), expected);
    QVERIFY(window->isWindowModified());
    QCOMPARE(panel().electedHeading->text(),
             QStringLiteral("Valda enligt förslaget, med samverkan. En lottning väntar: de "
                            "personer den kan välja står med sin chans."));
    const QList<QStringList> elected{
        {"Ledamot", "Anna", "A", "ordförande"},
        {"Ledamot", "Arne", "A", ""},
        {"Ledamot", "Asta", "A", ""},
        {"Ledamot", "Bo", "B", ""},
        {"Ledamot", "Cilla", "C", ""},
        {"Ledamot", "Axel", "A", ""},
        {"Ledamot", "Dag", "G", "1:e vice ordförande"},
        {"Ersättare", "Sara", "A", ""},
        {"Ersättare", "Sven", "A", ""},
        {"Ersättare", "Stina", "A", ""},
        {"Ersättare", "Bert", "B", "chans 1/2 (0,50) vid lottningen"},
        {"Ersättare", "Cecilia", "C", "chans 1/2 (0,50) vid lottningen"}};
    QCOMPARE(rowsOf(panel().electedModel), elected);
    QCOMPARE(panel().orderHeading->text(),
             QStringLiteral("Ersättarnas ordning (22 §), tills lottningen är gjord:"));
    const QString sure = QStringLiteral("1. Sara (A), 2. Sven (A), 3. Stina (A)");
    const QList<QStringList> order{
        {"A: Anna, Arne, Asta, Axel", sure}, {"B: Bo", sure}, {"C: Cilla", sure}, {"G: Dag", sure}};
    QCOMPARE(rowsOf(panel().substituteOrderModel), order);
    QVERIFY(!panel().warnings->isVisible());
    QCOMPARE(dialogs.shown.size(), 0);

    // The draw held at the meeting gives the seat to C: Cecilia serves first for Cilla.
    window->recordDraw(recordedDraw(Election::Substitutes, Scenario::Cooperation, {"C"}));
    settle();
    QCOMPARE(rowsOf(panel().electedModel).last(), (QStringList{"Ersättare", "Cecilia", "C", ""}));
    QCOMPARE(rowsOf(panel().substituteOrderModel).at(2),
             (QStringList{"C: Cilla", "1. Cecilia (C), 2. Sara (A), 3. Sven (A), 4. Stina (A)"}));
    QCOMPARE(panel().orderHeading->text(),
             QStringLiteral("Ersättarnas ordning (22 §): samma grupp först, sedan grupperna "
                            "efter röstetal."));

    // Saved, the file holds the plan file's bytes of the model; read again, the same plan.
    const Plan saved = window->plan();
    const QString path = files.filePath(QStringLiteral("personer.nplan"));
    QFile::remove(path);
    dialogs.answerFile(path);
    press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fileBytes(path), planFileBytes(saved));
    QVERIFY(!window->isWindowModified());
    window->newEmpty->trigger();
    QVERIFY(window->plan().committees.isEmpty());
    dialogs.answerFile(path);
    press(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(window->plan(), saved);
    QCOMPARE(planFileBytes(window->plan()), fileBytes(path));
    QCOMPARE(panel().termFrom->text(), QStringLiteral("2027-01-01"));
    QCOMPARE(panel().termTo->text(), QStringLiteral("2030-12-31"));
    QCOMPARE(panel().chair->currentText(), QStringLiteral("Anna"));
    QCOMPARE(rowsOf(panel().electedModel).size(), 11);
    QCOMPARE(dialogs.messages(), QStringList());
}

// Tab goes through the tab's fields in the order they stand, and back to the start.
void PlanningPersonsTest::tabReachesEveryFieldOfTheTab()
{
    window->startPlan(workedExampleWithPersons());
    showWindow();
    press(Qt::Key_Adiaeresis, Qt::AltModifier);
    press(Qt::Key_Aring, Qt::AltModifier);
    PersonsPanel& p = panel();
    const QList<QWidget*> expected{
        p.termFrom,        p.termTo,     p.cooperation, p.group,         p.election,   p.names,
        p.addName,         p.removeName, p.moveNameUp,  p.moveNameDown,  p.pasteNames, p.elected,
        p.substituteOrder, p.chair,      p.viceChairs,  p.countAtMeeting};
    QList<QWidget*> visited{focus()};
    for (qsizetype step = 1; step < expected.size(); ++step) {
        press(Qt::Key_Tab);
        visited << focus();
    }
    QCOMPARE(visited, expected);
    // Every widget of the tab that takes the focus by Tab is among them.
    for (QWidget* widget : p.widget()->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !widget->isEnabled() ||
            !(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy())
            continue;
        QVERIFY2(expected.contains(widget) || expected.contains(widget->parentWidget()),
                 qPrintable(widget->metaObject()->className()));
    }
}

void PlanningPersonsTest::pastesAListOfNames_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("current"); // the name chosen before the paste
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("notice");
    QTest::newRow("lines after the chosen name")
        << QStringLiteral("  Olle Ny \r\n\r\nPer Öst\nQvist\n") << 0
        << QStringList{"Bo", "Olle Ny", "Per Öst", "Qvist", "Bea"} << QString();
    QTest::newRow("after the last")
        << QStringLiteral("Olle") << 1 << QStringList{"Bo", "Bea", "Olle"} << QString();
    QTest::newRow("nothing to paste") << QStringLiteral(" \n\n") << 0 << QStringList{"Bo", "Bea"}
                                      << QStringLiteral("Urklippet har inga namn att klistra in.");
    QStringList many;
    for (int n = 1; n <= 100; ++n)
        many << QStringLiteral("Namn %1").arg(n);
    QTest::newRow("more than a list holds")
        << many.join(u'\n') << 1 << QStringList{"Bo", "Bea"} + many.mid(0, 97)
        << QStringLiteral("3 av de 100 namnen fick inte plats: en lista har högst 99 namn.");
}

// "Klistra in namn" takes the clipboard's names one a line, after the chosen name; Ctrl+V in
// the list does the same.
void PlanningPersonsTest::pastesAListOfNames()
{
    QFETCH(QString, clipboard);
    QFETCH(int, current);
    QFETCH(QStringList, names);
    QFETCH(QString, notice);
    for (const bool byButton : {true, false}) {
        window->startPlan(workedExampleWithPersons());
        showWindow();
        chooseList(1, Election::Members);
        QCOMPARE(namesShown(panel()), (QStringList{"Bo", "Bea"}));
        QGuiApplication::clipboard()->setText(clipboard);
        press(Qt::Key_Home);
        for (int row = 0; row < current; ++row)
            press(Qt::Key_Down);
        if (byButton) {
            for (int tab = 0; tab < 5; ++tab)
                press(Qt::Key_Tab);
            QCOMPARE(focus(), panel().pasteNames);
            press(Qt::Key_Space);
        } else {
            press(Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(namesShown(panel()), names);
        QCOMPARE(
            nominationOf(window->plan().committees.at(0), QStringLiteral("B"), Election::Members)
                ->names,
            names);
        QCOMPARE(panel().pasteNotice->isVisible(), !notice.isEmpty());
        QCOMPARE(panel().pasteNotice->text(), notice);
        QCOMPARE(window->isWindowModified(), names.size() != 2);
        window->startPlan(Plan{});
    }
}

void PlanningPersonsTest::movesANameUp_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("Ctrl+Up") << false;
    QTest::newRow("Flytta upp namn") << true;
}

// Arne moved above Anna takes A's first seat, and the proposal follows at once.
void PlanningPersonsTest::movesANameUp()
{
    QFETCH(bool, byButton);
    window->startPlan(workedExampleWithPersons());
    showWindow();
    chooseList(0, Election::Members);
    press(Qt::Key_Down);
    QCOMPARE(panel().names->currentIndex().row(), 1);
    if (byButton) {
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        QCOMPARE(focus(), panel().moveNameUp);
        press(Qt::Key_Space);
        press(Qt::Key_Space); // already first: stays
    } else {
        press(Qt::Key_Up, Qt::ControlModifier);
        press(Qt::Key_Up, Qt::ControlModifier);
    }
    const QStringList moved{"Arne", "Anna", "Asta", "Axel", "Alma"};
    QCOMPARE(namesShown(panel()), moved);
    QCOMPARE(panel().names->currentIndex().row(), 0);
    QCOMPARE(window->plan().committees.at(0).nominations.at(0).names, moved);
    QCOMPARE(panel().namesModel->index(0).data().toString(), QStringLiteral("1. Arne"));
    QCOMPARE(panel().namesModel->index(1).data().toString(), QStringLiteral("2. Anna"));
    QCOMPARE(rowsOf(panel().electedModel).at(0), (QStringList{"Ledamot", "Arne", "A", ""}));
    QCOMPARE(rowsOf(panel().electedModel).at(1),
             (QStringList{"Ledamot", "Anna", "A", "ordförande"}));
    QVERIFY(window->isWindowModified());
}

// F2 renames in place; Delete removes; a name left empty goes when its editor closes; the
// list's last name taken away takes the list with it.
void PlanningPersonsTest::renamesAndRemovesNames()
{
    window->startPlan(workedExampleWithPersons());
    showWindow();
    chooseList(3, Election::Members); // G: Dag, Eva
    press(Qt::Key_Down);
    press(Qt::Key_F2);
    press(Qt::Key_End);
    type(QStringLiteral(" Ek "));
    press(Qt::Key_Return);
    QCOMPARE(namesShown(panel()), (QStringList{"Dag", "Eva Ek"}));
    press(Qt::Key_Up);
    press(Qt::Key_Delete);
    QCOMPARE(namesShown(panel()), (QStringList{"Eva Ek"}));
    // The vice-chair Dag is no member now: marked where the vice-chairs are chosen.
    QCOMPARE(panel().viceChairs->item(panel().viceChairs->count() - 1)->text(),
             QStringLiteral("Dag, 1:e vice ordförande (inte ledamot)"));
    QVERIFY(panel().viceChairs->toolTip().contains(QStringLiteral("\u201dDag\u201d")));
    QCOMPARE(panel().viceChairs->palette().color(QPalette::Base), ProblemMarks::colour());

    press(Qt::Key_Y, Qt::AltModifier);
    press(Qt::Key_Escape);
    settle();
    QCOMPARE(namesShown(panel()), (QStringList{"Eva Ek"}));
    press(Qt::Key_Delete);
    QCOMPARE(namesShown(panel()), QStringList());
    QVERIFY(!nominationOf(window->plan().committees.at(0), QStringLiteral("G"), Election::Members));
    // G's seat stays unfilled in the proposal.
    QVERIFY(
        rowsOf(panel().electedModel).contains(QStringList{"Ledamot", "–", "G", "obesatt plats"}));
}

// The chair is chosen among the members; one who is not (a plan so written, or a member
// removed) is marked at the chair's box and named among the problems, and the year is not.
void PlanningPersonsTest::chairNotAmongTheMembersIsMarked()
{
    Plan plan = workedExampleWithPersons();
    plan.committees[0].chair = QStringLiteral("Zelda");
    window->startPlan(plan);
    showWindow();
    press(Qt::Key_Adiaeresis, Qt::AltModifier);
    PersonsPanel& p = panel();
    QStringList offered;
    for (int i = 0; i < p.chair->count(); ++i)
        offered << p.chair->itemText(i);
    QCOMPARE(offered, (QStringList{"(ingen vald)", "Anna", "Arne", "Asta", "Axel", "Alma", "Bo",
                                   "Bea", "Cilla", "Carl", "Dag", "Eva", "Zelda (inte ledamot)"}));
    QCOMPARE(p.chair->currentText(), QStringLiteral("Zelda (inte ledamot)"));
    const QString problem = QStringLiteral("Nämnden \u201dByggnadsnämnden\u201d: ordföranden "
                                           "\u201dZelda\u201d finns inte bland de nominerade "
                                           "ledamöterna.");
    QCOMPARE(p.chair->toolTip(), problem);
    QCOMPARE(p.chair->palette().color(QPalette::Base), ProblemMarks::colour());
    QVERIFY(p.warnings->isVisible());
    QCOMPARE(p.warnings->text(),
             problem + QStringLiteral("\nOrdföranden \u201dZelda\u201d blir inte ledamot i "
                                      "förslaget."));
    QCOMPARE(window->electionYear->toolTip(), QString());
    // The persons are shown all the same.
    QCOMPARE(rowsOf(p.electedModel).size(), 12);

    // A member chosen by keyboard mends it.
    press(Qt::Key_C, Qt::AltModifier);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(focus(), p.chair);
    press(Qt::Key_Home);
    press(Qt::Key_Down);
    QCOMPARE(window->plan().committees.at(0).chair, QStringLiteral("Anna"));
    QCOMPARE(p.chair->toolTip(), QString());
    QVERIFY(!p.warnings->isVisible());
    QCOMPARE(p.chair->count(), 12);
}

// Vice-chairs are numbered in the order they are checked; unchecked, the others close up.
void PlanningPersonsTest::vicechairsKeepTheOrderTheyAreChosenIn()
{
    Plan plan = workedExampleWithPersons();
    plan.committees[0].viceChairs.clear();
    window->startPlan(plan);
    showWindow();
    press(Qt::Key_Adiaeresis, Qt::AltModifier);
    press(Qt::Key_C, Qt::AltModifier);
    QListWidget* list = panel().viceChairs;
    press(Qt::Key_End); // Eva
    press(Qt::Key_Space);
    press(Qt::Key_Home);
    press(Qt::Key_Down); // Arne
    press(Qt::Key_Space);
    QCOMPARE(window->plan().committees.at(0).viceChairs, (QStringList{"Eva", "Arne"}));
    QCOMPARE(list->item(1)->text(), QStringLiteral("Arne, 2:e vice ordförande"));
    QCOMPARE(list->item(10)->text(), QStringLiteral("Eva, 1:e vice ordförande"));
    QCOMPARE(list->currentRow(), 1);
    press(Qt::Key_End);
    press(Qt::Key_Space);
    QCOMPARE(window->plan().committees.at(0).viceChairs, (QStringList{"Arne"}));
    QCOMPARE(list->item(1)->text(), QStringLiteral("Arne, 1:e vice ordförande"));
    QCOMPARE(list->item(10)->text(), QStringLiteral("Eva"));
}

// The term is the plan's: typed dates go to it, a text that is no date is marked; samverkan
// off makes every party a group of its own, and G's lists no longer nominate.
void PlanningPersonsTest::termAndCooperationAreEdited()
{
    Plan plan = workedExampleWithPersons();
    plan.term.reset();
    window->startPlan(plan);
    showWindow();
    press(Qt::Key_Adiaeresis, Qt::AltModifier);
    press(Qt::Key_Aring, Qt::AltModifier);
    PersonsPanel& p = panel();
    type(QStringLiteral("2027-13-01"));
    settle();
    const QString fault = QStringLiteral("Mandatperiodens början \u201d2027-13-01\u201d är inget "
                                         "datum; skriv ÅÅÅÅ-MM-DD.");
    QVERIFY2(p.termFrom->toolTip().startsWith(fault), qPrintable(p.termFrom->toolTip()));
    QCOMPARE(p.termFrom->palette().color(QPalette::Base), ProblemMarks::colour());
    QCOMPARE(p.termFrom->text(), QStringLiteral("2027-13-01")); // the typing stays
    QCOMPARE(window->plan().term, (TermOfOffice{QDate(), QDate()}));
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    type(QStringLiteral("01-01"));
    press(Qt::Key_Tab);
    type(QStringLiteral("2026-12-31"));
    settle();
    QCOMPARE(window->plan().term, (TermOfOffice{QDate(2027, 1, 1), QDate(2026, 12, 31)}));
    const QString backwards =
        QStringLiteral("Mandatperioden slutar 2026-12-31, före sin början 2027-01-01.");
    QCOMPARE(p.termTo->toolTip(), backwards);
    QCOMPARE(p.termFrom->toolTip(), backwards);
    for (int n = 0; n < 10; ++n)
        press(Qt::Key_Backspace);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    press(Qt::Key_End);
    for (int n = 0; n < 10; ++n)
        press(Qt::Key_Backspace);
    QCOMPARE(window->plan().term, std::nullopt);
    QCOMPARE(p.termFrom->toolTip(), QString());

    // Samverkan off, by the space bar.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    QCOMPARE(focus(), p.cooperation);
    QVERIFY(p.cooperation->isChecked());
    press(Qt::Key_Space);
    QVERIFY(!window->plan().committees.at(0).cooperation);
    QStringList groups;
    for (int i = 0; i < p.group->count(); ++i)
        groups << p.group->itemText(i);
    QCOMPARE(groups, (QStringList{"A", "B", "C", "D", "E", "F", "G (nominerar inte här)"}));
    QVERIFY(p.electedHeading->text().startsWith(
        QStringLiteral("Valda enligt förslaget, varje parti för sig.")));
    QVERIFY(p.warnings->text().contains(QStringLiteral("\u201dG\u201d är ingen grupp")));
    // Alone A 5, B 1, C 1: Alma is a member now, and Dag (G) is not; G's lists are left out.
    QCOMPARE(rowsOf(p.electedModel).mid(0, 7),
             (QList<QStringList>{{"Ledamot", "Anna", "A", "ordförande"},
                                 {"Ledamot", "Arne", "A", ""},
                                 {"Ledamot", "Asta", "A", ""},
                                 {"Ledamot", "Bo", "B", ""},
                                 {"Ledamot", "Cilla", "C", ""},
                                 {"Ledamot", "Axel", "A", ""},
                                 {"Ledamot", "Alma", "A", ""}}));
    QCOMPARE(rowsOf(p.electedModel).size(), 7 + 5);

    // G's list is shown and marked where it stands.
    press(Qt::Key_Tab);
    press(Qt::Key_End);
    press(Qt::Key_Tab);
    press(Qt::Key_Up);
    QCOMPARE(namesShown(p), (QStringList{"Dag", "Eva"}));
    QVERIFY(p.names->toolTip().contains(QStringLiteral("\u201dG\u201d är ingen grupp")));
    QCOMPARE(p.namesModel->index(0).data(Qt::BackgroundRole).value<QColor>(),
             ProblemMarks::colour());
}

// A list shorter than the seats its group gets leaves the seat unfilled in the proposal, and
// says what the count at the meeting would give instead.
void PlanningPersonsTest::shortListLeavesASeatUnfilled()
{
    Plan plan = workedExampleWithPersons();
    plan.committees[0].substitutes = 0;
    plan.committees[0].nominations.removeIf(
        [](const Nomination& n) { return n.election == Election::Substitutes || n.group == u"G"; });
    plan.committees[0].viceChairs.clear();
    window->startPlan(plan);
    showWindow();
    press(Qt::Key_Adiaeresis, Qt::AltModifier);
    PersonsPanel& p = panel();
    QCOMPARE(rowsOf(p.electedModel).last(), (QStringList{"Ledamot", "–", "G", "obesatt plats"}));
    QCOMPARE(p.warnings->text(),
             QStringLiteral("\u201dG\u201d har inga namn nominerade till ledamöterna men kan få 1 "
                            "plats; 1 plats står obesatt i förslaget.\nRäknas valet av ledamöter "
                            "vid sammanträdet med dessa listor går de obesatta platserna till "
                            "andra grupper (20 §): Alma (A) blir också ledamot."));
    QVERIFY(!p.substituteOrder->isVisible());
}

// "Valet vid sammanträdet..." opens the count the plan foresees (the same as the tool's
// val --fran-plan); saved and accepted, its elected persons are the committee's, with the count
// file's name and the meeting's date, and the tab shows them.
void PlanningPersonsTest::countAtTheMeetingStoresTheElected()
{
    Plan plan = workedExampleWithPersons();
    plan.committees[0].substitutes = 3; // A's three: no draw waits
    const QString planPath = files.filePath(QStringLiteral("valet.nplan"));
    const QString countPath = files.filePath(QStringLiteral("Byggnadsnämnden.nval"));
    QFile::remove(planPath);
    QFile::remove(countPath);
    writePlanFile(planPath, plan);
    showWindow();
    dialogs.answerFile(planPath);
    press(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(window->filePath(), planPath);
    press(Qt::Key_Adiaeresis, Qt::AltModifier);
    press(Qt::Key_C, Qt::AltModifier);
    press(Qt::Key_Tab);
    QCOMPARE(focus(), panel().countAtMeeting);

    bool driven = false;
    Count::Meeting shown;
    QString startName;
    // The dialog is modal: it is driven from the event loop it runs, once it is there.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, window.get(), [&] {
        auto* dialog = qobject_cast<CountDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        shown = dialog->meeting();
        startName = dialog->countFileDialog.fileName;
        dialogs.answerFile(countPath);
        if (!QTest::qWaitForWindowActive(dialog))
            return;
        // A button's mnemonic shows it pressed for a moment before it clicks.
        QTest::keyClick(dialog->windowHandle(), Qt::Key_S, Qt::AltModifier); // "&Spara"
        if (!QTest::qWaitFor([dialog] { return !dialog->save->isDown(); }))
            return;
        QAbstractButton* ok = dialog->buttons->button(QDialogButtonBox::Ok);
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Space);
        driven = true;
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start();
    press(Qt::Key_Space);
    QVERIFY(driven);
    QCOMPARE(shown, countFromPlan(plan, plan.committees.at(0), QDate::currentDate()));
    QCOMPARE(startName, countPath);
    QCOMPARE(fileBytes(countPath), countFileBytes(shown));
    QCOMPARE(dialogs.messages(), QStringList());

    MeetingElection expected;
    expected.countFile = QStringLiteral("Byggnadsnämnden.nval");
    expected.date = QDate::currentDate();
    expected.members = {{"A", 17, {"Anna", "Arne", "Asta", "Axel"}},
                        {"B", 5, {"Bo"}},
                        {"C", 5, {"Cilla"}},
                        {"G", 4, {"Dag"}}};
    expected.substitutes = {{"A", 17, {"Sara", "Sven", "Stina"}}};
    QCOMPARE(window->plan().committees.at(0).elected, std::optional(expected));
    QVERIFY(window->isWindowModified());
    QCOMPARE(panel().electedHeading->text(),
             QStringLiteral("Valda vid sammanträdet enligt rösträkningen Byggnadsnämnden.nval den "
                            "%1. Nomineringarna ändrar inte dessa.")
                 .arg(QDate::currentDate().toString(Qt::ISODate)));
    QCOMPARE(rowsOf(panel().electedModel),
             (QList<QStringList>{{"Ledamot", "Anna", "A", "ordförande"},
                                 {"Ledamot", "Arne", "A", ""},
                                 {"Ledamot", "Asta", "A", ""},
                                 {"Ledamot", "Axel", "A", ""},
                                 {"Ledamot", "Bo", "B", ""},
                                 {"Ledamot", "Cilla", "C", ""},
                                 {"Ledamot", "Dag", "G", "1:e vice ordförande"},
                                 {"Ersättare", "Sara", "A", ""},
                                 {"Ersättare", "Sven", "A", ""},
                                 {"Ersättare", "Stina", "A", ""}}));
    // The chair is chosen among those elected now.
    QCOMPARE(panel().chair->count(), 8);
}

void PlanningPersonsTest::exportsTheDecision_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("replace");
    QTest::newRow("text") << QStringLiteral("beslut.txt") << false << false;
    QTest::newRow("PDF") << QStringLiteral("beslut.pdf") << false << false;
    QTest::newRow("OpenDocument text") << QStringLiteral("beslut.odt") << false << false;
    QTest::newRow("replaced after asking") << QStringLiteral("beslut.txt") << true << true;
    QTest::newRow("kept when not") << QStringLiteral("beslut.txt") << true << false;
}

// "Exportera beslut..." writes the tool's decision in the form the suffix names, asking before
// it replaces a file.
void PlanningPersonsTest::exportsTheDecision()
{
    QFETCH(QString, fileName);
    QFETCH(bool, existing);
    QFETCH(bool, replace);
    const Plan plan = workedExampleWithPersons();
    window->startPlan(plan);
    showWindow();
    const QString path = files.filePath(fileName);
    QFile::remove(path);
    if (existing) {
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("tidigare");
        earlier.close();
        dialogs.answerYesNo(replace);
    }
    dialogs.answerFile(path);
    window->exportDecisionAction->trigger();
    QCOMPARE(dialogs.yesNoQuestions.size(), existing ? 1 : 0);
    QCOMPARE(dialogs.messages(), QStringList());
    const QByteArray bytes = fileBytes(path);
    if (existing && !replace) {
        QCOMPARE(bytes, QByteArray("tidigare"));
        return;
    }
    if (fileName.endsWith(u".txt"))
        QCOMPARE(bytes, decisionText(buildDecision(plan, QDate::currentDate())).toUtf8());
    else if (fileName.endsWith(u".pdf"))
        QVERIFY(bytes.startsWith("%PDF-"));
    else
        QVERIFY(bytes.startsWith("PK\x03\x04") && bytes.mid(30, 8) == "mimetype");

    // A plan that breaks a rule has no decision: the user learns why, and nothing is asked.
    Plan broken = plan;
    broken.committees[0].chair = QStringLiteral("Zelda");
    window->startPlan(broken);
    dialogs.clear();
    window->exportDecisionAction->trigger();
    QCOMPARE(dialogs.shown.size(), 1);
    QVERIFY(dialogs.messages().value(0).startsWith(
        QStringLiteral("Beslutet kan inte göras förrän planen är rättad: ")));
}

QTEST_MAIN(PlanningPersonsTest)
#include "tst_planning_persons.moc"
