#include "Application.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

const QString partyCountMessage =
    QStringLiteral("Antal Partier måste vara ett tal mellan 1 och 30");

enum class Command { Remove, Insert, Append };

// Return in the cell editor; the editor hands its text to the table from the event loop.
void commit(QLineEdit* editor)
{
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

} // namespace

Q_DECLARE_METATYPE(Command)

// The party table's editing switch, its pop-up menu with the row commands, and the status bar.
class EditingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void editingSwitchFollowsTheKeyPress_data();
    void editingSwitchFollowsTheKeyPress();
    void arrowIntoTheSeatColumnThenTypingChangesNothing();
    void keysTypedIntoTheCellEditorReachTheSwitch();

    void popUpMenuOpensOnlyWithTheRightButtonHeld_data();
    void popUpMenuOpensOnlyWithTheRightButtonHeld();
    void commandsActOnTheRowCurrentAtTheChoice();

    void removesARowLeavingTheSeatColumn();
    void insertsAnEmptyRow();
    void insertsBeforeTheOnlyParty();
    void keepsTheLastParty();
    void appendsARowAfterStartUp();
    void appendsBeyondThirtyAndRemovesAgain();
    void insertsBeyondThirtyHidingTheLastParty();
    void removeAndInsertReportAnUnparsableCount_data();
    void removeAndInsertReportAnUnparsableCount();
    void appendOverwritesAnUnparsableCount();
    void removeTakesTheCountFromTheBox();

    void statusBarShowsTheClickedParty();
    void statusBarFollowsTheKeyboard();
    void statusBarReadsNoRowBeyondTheTables();

private:
    void setPartyTable(const QStringList& names, const QStringList& mandates,
                       const QStringList& seats = {});
    QStringList column(int column, int firstRow, int lastRow) const;
    void clickCell(int column, int row);
    void pressOnTable(Qt::MouseButton button, Qt::MouseButtons buttons);
    void choose(Command command);
    QAction* action(Command command) const;
    QStringList panels() const;

    QTemporaryDir dataFolder;
    ScriptedDialogs dialogs;
    std::unique_ptr<ApplicationWindows> windows;
    TForm1* form = nullptr;
};

void EditingTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
}

void EditingTest::init()
{
    QApplication::setApplicationName(ApplicationTitle);
    windows = std::make_unique<ApplicationWindows>(dialogs, dataFolder.path());
    form = &windows->Form1;
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    form->StringGrid1->setFocus();
    // The data folder is empty: start-up reported the missing data file.
    dialogs.clear();
}

void EditingTest::cleanup()
{
    form->PopupMenu1->close();
    windows.reset();
    form = nullptr;
}

void EditingTest::setPartyTable(const QStringList& names, const QStringList& mandates,
                                const QStringList& seats)
{
    form->Edit1->setText(QString::number(names.size()));
    form->Button1->click();
    for (int row = 1; row <= names.size(); ++row) {
        form->StringGrid1->setCell(1, row, names.at(row - 1));
        form->StringGrid1->setCell(2, row, mandates.at(row - 1));
        if (!seats.isEmpty())
            form->StringGrid1->setCell(3, row, seats.at(row - 1));
    }
}

QStringList EditingTest::column(int column, int firstRow, int lastRow) const
{
    QStringList texts;
    for (int row = firstRow; row <= lastRow; ++row)
        texts << form->StringGrid1->cell(column, row);
    return texts;
}

void EditingTest::clickCell(int column, int row)
{
    StringGrid* grid = form->StringGrid1;
    grid->scrollTo(grid->model().index(row, column));
    const QPoint centre = grid->visualRect(grid->model().index(row, column)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
}

// A press over the first party row's name cell with the given buttons held.
void EditingTest::pressOnTable(Qt::MouseButton button, Qt::MouseButtons buttons)
{
    StringGrid* grid = form->StringGrid1;
    const QPoint at = grid->visualRect(grid->model().index(1, 1)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), button,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, grid->viewport()->mapToGlobal(at), button,
                        buttons & ~Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &release);
}

QAction* EditingTest::action(Command command) const
{
    switch (command) {
    case Command::Remove:
        return form->Tabort1;
    case Command::Insert:
        return form->Infoga1;
    case Command::Append:
        return form->Lggtillrad1;
    }
    return nullptr;
}

// Opens the pop-up menu with the right button and clicks the command in it.
void EditingTest::choose(Command command)
{
    pressOnTable(Qt::RightButton, Qt::RightButton);
    QVERIFY(form->PopupMenu1->isVisible());
    const QPoint at = form->PopupMenu1->actionGeometry(action(command)).center();
    QTest::mouseClick(form->PopupMenu1, Qt::LeftButton, {}, at);
    QVERIFY(!form->PopupMenu1->isVisible());
}

QStringList EditingTest::panels() const
{
    QStringList texts;
    for (int panel = 0; panel < form->StatusBar1->panelCount(); ++panel)
        texts << form->StatusBar1->panelText(panel);
    return texts;
}

void EditingTest::editingSwitchFollowsTheKeyPress_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("after");

    QTest::newRow("name column") << 1 << true << "7";
    QTest::newRow("mandate column") << 2 << true << "7";
    QTest::newRow("seat column") << 3 << false << "old";
    QTest::newRow("lot column") << 4 << false << "old";
}

void EditingTest::editingSwitchFollowsTheKeyPress()
{
    QFETCH(int, column);
    QFETCH(bool, editing);
    QFETCH(QString, after);
    StringGrid* grid = form->StringGrid1;
    grid->setCell(column, 2, QStringLiteral("old"));
    grid->setEditing(!editing);
    grid->setCurrentCell(column, 2);

    QTest::keyClick(grid, Qt::Key_7);
    QCOMPARE(grid->editing(), editing);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QCOMPARE(editor != nullptr, editing);
    if (editor)
        commit(editor);
    QCOMPARE(grid->cell(column, 2), after);
}

void EditingTest::arrowIntoTheSeatColumnThenTypingChangesNothing()
{
    StringGrid* grid = form->StringGrid1;
    grid->setCell(3, 1, QStringLiteral("2"));
    grid->setCurrentCell(2, 1);
    QTest::keyClick(grid, Qt::Key_Right);
    // The switch was set for the mandate column the key was pressed in.
    QVERIFY(grid->editing());
    QCOMPARE(grid->col(), 3);

    QTest::keyClick(grid, Qt::Key_5);
    QVERIFY(!grid->editing());
    QVERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    QCOMPARE(grid->cell(3, 1), QStringLiteral("2"));

    // Back into the mandate column: typing works again.
    QTest::keyClick(grid, Qt::Key_Left);
    QTest::keyClick(grid, Qt::Key_5);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    commit(editor);
    QCOMPARE(grid->cell(2, 1), QStringLiteral("5"));
}

void EditingTest::keysTypedIntoTheCellEditorReachTheSwitch()
{
    StringGrid* grid = form->StringGrid1;
    grid->setCurrentCell(1, 1);
    QTest::keyClick(grid, Qt::Key_A);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);

    // Switched off behind the editor's back, the next key typed into the editor turns it on.
    grid->setEditing(false);
    QTest::keyClick(editor, Qt::Key_B);
    QVERIFY(grid->editing());
    commit(editor);
    QCOMPARE(grid->cell(1, 1), QStringLiteral("ab"));
}

void EditingTest::popUpMenuOpensOnlyWithTheRightButtonHeld_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<bool>("opens");

    QTest::newRow("right") << int(Qt::RightButton) << int(Qt::RightButton) << true;
    QTest::newRow("left with right held")
        << int(Qt::LeftButton) << int(Qt::LeftButton | Qt::RightButton) << true;
    QTest::newRow("left") << int(Qt::LeftButton) << int(Qt::LeftButton) << false;
    QTest::newRow("middle") << int(Qt::MiddleButton) << int(Qt::MiddleButton) << false;
}

void EditingTest::popUpMenuOpensOnlyWithTheRightButtonHeld()
{
    QFETCH(int, button);
    QFETCH(int, buttons);
    QFETCH(bool, opens);
    form->StringGrid1->setCurrentCell(2, 3);

    pressOnTable(Qt::MouseButton(button), Qt::MouseButtons(buttons));
    QCOMPARE(form->PopupMenu1->isVisible(), opens);
    if (opens) {
        QCOMPARE(form->PopupMenu1->pos(), form->frameGeometry().topLeft() + QPoint(100, 100));
        QCOMPARE(form->PopupMenu1->actions(),
                 (QList<QAction*>{form->Tabort1, form->Infoga1, form->Lggtillrad1}));
    }
    if (button == Qt::RightButton)
        QCOMPARE(form->StringGrid1->row(), 3);
}

void EditingTest::commandsActOnTheRowCurrentAtTheChoice()
{
    setPartyTable({"A", "B", "C"}, {"1", "2", "3"});
    form->StringGrid1->setCurrentCell(1, 1);
    pressOnTable(Qt::RightButton, Qt::RightButton);
    QVERIFY(form->PopupMenu1->isVisible());
    form->StringGrid1->setCurrentCell(1, 2);
    const QPoint at = form->PopupMenu1->actionGeometry(form->Tabort1).center();
    QTest::mouseClick(form->PopupMenu1, Qt::LeftButton, {}, at);
    QCOMPARE(column(1, 1, 2), (QStringList{"A", "C"}));
}

void EditingTest::removesARowLeavingTheSeatColumn()
{
    setPartyTable({"A", "B", "C", "D", "E"}, {"9", "6", "3", "2", "1"}, {"3", "2", "1", "1", "0"});
    form->StringGrid1->setCurrentCell(1, 3);
    choose(Command::Remove);

    QCOMPARE(form->Edit1->text(), QStringLiteral("4"));
    QCOMPARE(form->StringGrid1->rowCount(), 5);
    QCOMPARE(column(1, 1, 4), (QStringList{"A", "B", "D", "E"}));
    QCOMPARE(column(2, 1, 4), (QStringList{"9", "6", "2", "1"}));
    QCOMPARE(column(3, 1, 4), (QStringList{"3", "2", "1", "1"}));
    // The row below the table took the empty row below it; its seat text stays.
    QCOMPARE(column(1, 5, 5), QStringList{""});
    QCOMPARE(column(3, 5, 5), QStringList{"0"});
    QCOMPARE(column(0, 1, 5), (QStringList{"1", "2", "3", "4", "5"}));
    QVERIFY(form->Button2->isEnabled());
    QVERIFY(dialogs.messages().isEmpty());
}

void EditingTest::insertsAnEmptyRow()
{
    setPartyTable({"A", "B", "C"}, {"5", "4", "3"}, {"2", "1", "0"});
    form->StringGrid1->setCell(4, 2, QStringLiteral("L*"));
    form->StringGrid1->setCell(3, 4, QStringLiteral("7")); // hidden below the table
    form->StringGrid1->setCurrentCell(2, 2);
    choose(Command::Insert);

    QCOMPARE(form->Edit1->text(), QStringLiteral("4"));
    QCOMPARE(form->StringGrid1->rowCount(), 5);
    QCOMPARE(column(1, 1, 4), (QStringList{"A", "", "B", "C"}));
    QCOMPARE(column(2, 1, 4), (QStringList{"5", "", "4", "3"}));
    QCOMPARE(column(3, 1, 4), (QStringList{"2", "", "0", "7"}));
    QCOMPARE(column(4, 2, 2), QStringList{""});
    QCOMPARE(column(0, 1, 5), (QStringList{"1", "2", "3", "4", "5"}));
}

void EditingTest::insertsBeforeTheOnlyParty()
{
    setPartyTable({"A"}, {"5"});
    form->StringGrid1->setCurrentCell(1, 1);
    choose(Command::Insert);
    QCOMPARE(form->Edit1->text(), QStringLiteral("2"));
    QCOMPARE(column(1, 1, 2), (QStringList{"", "A"}));
    QCOMPARE(column(2, 1, 2), (QStringList{"", "5"}));
}

void EditingTest::keepsTheLastParty()
{
    setPartyTable({"A"}, {"5"}, {"1"});
    form->StringGrid1->setCurrentCell(1, 1);
    choose(Command::Remove);
    QCOMPARE(form->Edit1->text(), QStringLiteral("1"));
    QCOMPARE(form->StringGrid1->rowCount(), 2);
    QCOMPARE(column(1, 1, 1), QStringList{"A"});
    QVERIFY(dialogs.messages().isEmpty());
}

void EditingTest::appendsARowAfterStartUp()
{
    choose(Command::Append);
    QCOMPARE(form->StringGrid1->rowCount(), 12);
    QCOMPARE(form->Edit1->text(), QStringLiteral("11"));
    QCOMPARE(form->StringGrid1->cell(0, 11), QStringLiteral("11"));
    QCOMPARE(form->StringGrid1->cell(1, 11), QString());
    QCOMPARE(form->StringGrid1->width(), 302);
    QTRY_VERIFY(form->StringGrid1->verticalScrollBar()->isVisible());
    QVERIFY(form->Button2->isEnabled());
    QVERIFY(dialogs.messages().isEmpty());
}

void EditingTest::appendsBeyondThirtyAndRemovesAgain()
{
    QStringList names;
    QStringList mandates;
    for (int i = 1; i <= 30; ++i) {
        names << QStringLiteral("P%1").arg(i);
        mandates << QString::number(i);
    }
    setPartyTable(names, mandates);
    choose(Command::Append);

    QCOMPARE(form->StringGrid1->rowCount(), 32);
    QCOMPARE(form->Edit1->text(), QStringLiteral("31"));
    QCOMPARE(form->StringGrid1->cell(0, 31), QStringLiteral("31"));
    QCOMPARE(dialogs.messages(), QStringList{partyCountMessage});
    QVERIFY(!form->Button2->isEnabled());
    QVERIFY(!form->Button3->isEnabled());
    QVERIFY(!form->Visaversikt1->isEnabled());

    form->StringGrid1->setCurrentCell(1, 31);
    choose(Command::Remove);
    QCOMPARE(form->StringGrid1->rowCount(), 31);
    QCOMPARE(form->Edit1->text(), QStringLiteral("30"));
    QCOMPARE(column(1, 29, 30), (QStringList{"P29", "P30"}));
    QVERIFY(form->Button2->isEnabled());
    QVERIFY(form->Visaversikt1->isEnabled());
    QCOMPARE(dialogs.messages().size(), 1);
}

void EditingTest::insertsBeyondThirtyHidingTheLastParty()
{
    QStringList names;
    for (int i = 1; i <= 30; ++i)
        names << QStringLiteral("P%1").arg(i);
    setPartyTable(names, QStringList(30, QStringLiteral("1")));
    form->StringGrid1->setCurrentCell(1, 5);
    choose(Command::Insert);

    QCOMPARE(form->Edit1->text(), QStringLiteral("31"));
    QCOMPARE(form->StringGrid1->rowCount(), 31);
    QCOMPARE(dialogs.messages(), QStringList{partyCountMessage});
    QCOMPARE(column(1, 4, 6), (QStringList{"P4", "", "P5"}));
    QCOMPARE(column(1, 30, 31), (QStringList{"P29", "P30"}));
    QVERIFY(!form->Button2->isEnabled());
}

void EditingTest::removeAndInsertReportAnUnparsableCount_data()
{
    QTest::addColumn<Command>("command");
    QTest::newRow("Ta bort rad") << Command::Remove;
    QTest::newRow("Infoga rad") << Command::Insert;
}

void EditingTest::removeAndInsertReportAnUnparsableCount()
{
    QFETCH(Command, command);
    setPartyTable({"A", "B", "C"}, {"3", "2", "1"});
    form->Edit1->setText(QStringLiteral("abc"));
    form->StringGrid1->setCurrentCell(1, 2);
    choose(command);

    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.at(0).kind, ScriptedDialogs::Shown::Kind::Error);
    QCOMPARE(dialogs.shown.at(0).text, QStringLiteral("'abc' is not a valid integer value."));
    QCOMPARE(form->Edit1->text(), QStringLiteral("abc"));
    QCOMPARE(form->StringGrid1->rowCount(), 4);
    QCOMPARE(column(1, 1, 4), (QStringList{"A", "B", "C", ""}));
    QVERIFY(form->Button2->isEnabled());
}

void EditingTest::appendOverwritesAnUnparsableCount()
{
    setPartyTable({"A", "B", "C"}, {"3", "2", "1"});
    form->Edit1->setText(QStringLiteral("abc"));
    choose(Command::Append);
    QCOMPARE(form->Edit1->text(), QStringLiteral("4"));
    QCOMPARE(form->StringGrid1->rowCount(), 5);
    QVERIFY(dialogs.messages().isEmpty());
}

void EditingTest::removeTakesTheCountFromTheBox()
{
    QStringList names;
    for (int i = 1; i <= 10; ++i)
        names << QStringLiteral("P%1").arg(i);
    setPartyTable(names, QStringList(10, QStringLiteral("1")));
    form->Edit1->setText(QStringLiteral("5"));
    form->StringGrid1->setCurrentCell(1, 8);
    choose(Command::Remove);
    QCOMPARE(form->StringGrid1->rowCount(), 5);
    QCOMPARE(form->Edit1->text(), QStringLiteral("4"));
    QCOMPARE(column(1, 1, 10), names);
}

void EditingTest::statusBarShowsTheClickedParty()
{
    setPartyTable({"A", "B", "C", "D"}, {"12", "10", "9", "5"});
    form->Button2->click();
    QCOMPARE(column(3, 1, 4), (QStringList{"2", "2", "2", "1"}));

    QCOMPARE(form->StatusBar1->panelCount(), 5);
    const QList<int> widths{150, 75, 125, 80, 50};
    for (int panel = 0; panel < 5; ++panel)
        QCOMPARE(form->StatusBar1->panelWidth(panel), widths.at(panel));

    clickCell(1, 1);
    QCOMPARE(panels(), (QStringList{"A", "Jämförelsetal", "4", "Divisionsfaktor", "3"}));
    clickCell(4, 2);
    QCOMPARE(panels(),
             (QStringList{"B", "Jämförelsetal", "3,33333325386047", "Divisionsfaktor", "3"}));
    clickCell(2, 4);
    QCOMPARE(panels(), (QStringList{"D", "Jämförelsetal", "2,5", "Divisionsfaktor", "2"}));

    // A click on the cell that is already current shows the party again.
    form->StringGrid1->setCell(1, 4, QStringLiteral("Dny"));
    clickCell(2, 4);
    QCOMPARE(panels().at(0), QStringLiteral("Dny"));

    // Headings are no party.
    clickCell(1, 0);
    QCOMPARE(panels().at(0), QStringLiteral("Dny"));
}

void EditingTest::statusBarFollowsTheKeyboard()
{
    setPartyTable({"A", "B", "C"}, {"7", "5", "1"});
    form->Edit2->setText(QStringLiteral("5"));
    form->Button2->click();
    QCOMPARE(column(3, 1, 3), (QStringList{"3", "2", ""}));
    form->StringGrid1->setCurrentCell(3, 1);
    QTest::keyClick(form->StringGrid1, Qt::Key_Down);
    QCOMPARE(panels(),
             (QStringList{"B", "Jämförelsetal", "1,66666662693024", "Divisionsfaktor", "3"}));
    QTest::keyClick(form->StringGrid1, Qt::Key_Down);
    QCOMPARE(panels(), (QStringList{"C", "Jämförelsetal", "1", "Divisionsfaktor", "1"}));
}

void EditingTest::statusBarReadsNoRowBeyondTheTables()
{
    StringGrid* grid = form->StringGrid1;
    grid->setRowCount(61);
    grid->setCell(1, 51, QStringLiteral("Långt ned"));
    grid->setCurrentCell(1, 50);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->row(), 51);
    QCOMPARE(panels(), (QStringList{"Långt ned", "Jämförelsetal", "", "Divisionsfaktor", ""}));
}

QTEST_MAIN(EditingTest)
#include "tst_editing.moc"
