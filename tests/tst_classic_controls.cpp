// The grids, edits and commands behave as the classic controls of the windows: what a cell
// shows is what every command reads, the grids start on their first cell and search nothing,
// a click ends where the button goes up, the count fields take lines of any length, and the
// overview scrolls by whole columns and draws anew for every committee size.

#include "Application.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

enum class Command { Accelerator, OverviewMenu, PrintMenu, SaveMenu };

// A key as the window system delivers it: into the window, where the shortcut map sees it
// before any widget does, as with a real keyboard. The key never reaches the focused widget
// when a shortcut takes it; "&Beräkna" then clicks itself after showing itself pressed.
void pressShortcut(QWidget* focus, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWindow* window = focus->window()->windowHandle();
    QVERIFY(window);
    QTest::keyClick(window, key, modifiers);
}

// A line of the result printout's party table: five fields of 15 after the margin.
QByteArray resultRow(const QList<QByteArray>& fields)
{
    QByteArray line = "     ";
    for (const QByteArray& field : fields)
        line += field.leftJustified(15, ' ');
    return line + "\r";
}

QStringList panels(const StatusPanels& bar)
{
    QStringList texts;
    for (int panel = 0; panel < bar.panelCount(); ++panel)
        texts << bar.panelText(panel);
    return texts;
}

} // namespace

Q_DECLARE_METATYPE(Command)

class ClassicControlsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandsReadTheTextTypedIntoAnOpenCell_data();
    void commandsReadTheTextTypedIntoAnOpenCell();
    void escapeGivesTheCellItsTextBack();

    void gridsStartOnTheirFirstCellQuietly();
    void keyboardReachesTheFirstCellAtOnce();
    void typingSearchesNothing_data();
    void typingSearchesNothing();
    void clickEndsOnTheCellWhereTheButtonGoesUp();

    void countFieldsTakeSeatFileLinesOfAnyLength();
    void totalsRowShowsNothingSelected();
    void overviewShowsTheScrollBarsItAsksFor_data();
    void overviewShowsTheScrollBarsItAsksFor();
    void overviewScrollsByWholeColumns();

    void resultPrintoutHasALineForEveryPartyCounted();
    void overviewDrawingsNeverShareASeed();

private:
    void setPartyTable(const QStringList& names, const QStringList& mandates);
    QPoint cellCentre(StringGrid* grid, int column, int row) const;
    QLineEdit* typeIntoCell(int column, int row, const QString& text);
    void triggerFromMenu(QMenu* menu, QAction* action);
    void openOverview(int parties);

    std::unique_ptr<QTemporaryDir> folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<ApplicationWindows> windows;
    TForm1* form = nullptr;
};

void ClassicControlsTest::initTestCase()
{
    QApplication::setApplicationName(ApplicationTitle);
}

void ClassicControlsTest::init()
{
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    folder = std::make_unique<QTemporaryDir>();
    windows = std::make_unique<ApplicationWindows>(dialogs, folder->path());
    form = &windows->Form1;
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    // The data folder is empty: start-up reported the missing data file.
    dialogs.clear();
}

void ClassicControlsTest::cleanup()
{
    windows.reset();
    form = nullptr;
    folder.reset();
}

void ClassicControlsTest::setPartyTable(const QStringList& names, const QStringList& mandates)
{
    form->Edit1->setText(QString::number(names.size()));
    form->Button1->click();
    for (int row = 1; row <= names.size(); ++row) {
        form->StringGrid1->setCell(1, row, names.at(row - 1));
        form->StringGrid1->setCell(2, row, mandates.at(row - 1));
    }
}

QPoint ClassicControlsTest::cellCentre(StringGrid* grid, int column, int row) const
{
    return grid->visualRect(grid->model().index(row, column)).center();
}

// Clicks the cell and types the text, leaving the cell editor open.
QLineEdit* ClassicControlsTest::typeIntoCell(int column, int row, const QString& text)
{
    StringGrid* grid = form->StringGrid1;
    grid->setFocus();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, column, row));
    QTest::keyClicks(grid, text.left(1));
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
    if (!editor)
        return nullptr;
    QTest::keyClicks(editor, text.mid(1));
    return editor;
}

// Opens the menu from the menu bar with the mouse and clicks the item, as a user does.
void ClassicControlsTest::triggerFromMenu(QMenu* menu, QAction* action)
{
    QMenuBar* bar = form->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QTRY_VERIFY(!menu->isVisible());
}

void ClassicControlsTest::openOverview(int parties)
{
    QStringList names;
    QStringList mandates;
    for (int k = 1; k <= parties; ++k) {
        names << QStringLiteral("p%1").arg(k);
        mandates << QString::number(k);
    }
    setPartyTable(names, mandates);
    form->Visaversikt1->trigger();
    QVERIFY(windows->TillForm.isVisible());
}

void ClassicControlsTest::commandsReadTheTextTypedIntoAnOpenCell_data()
{
    QTest::addColumn<Command>("command");
    QTest::newRow("Alt+B") << Command::Accelerator;
    QTest::newRow("Visa översikt") << Command::OverviewMenu;
    QTest::newRow("Skriv ut till fil") << Command::PrintMenu;
    QTest::newRow("Spara platsfil som") << Command::SaveMenu;
}

// Exempelby with "3" typed over the 20 and the cell editor still open.
void ClassicControlsTest::commandsReadTheTextTypedIntoAnOpenCell()
{
    QFETCH(Command, command);
    setPartyTable({"s", "m", "c"}, {"20", "15", "6"});
    form->Edit2->setText(QStringLiteral("5"));
    QLineEdit* editor = typeIntoCell(2, 1, QStringLiteral("3"));
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("3"));
    QCOMPARE(form->StringGrid1->cell(2, 1), QStringLiteral("3"));

    const QString path = QDir(folder->path()).filePath(QStringLiteral("utfall.txt"));
    switch (command) {
    case Command::Accelerator:
        pressShortcut(editor, Qt::Key_B, Qt::AltModifier);
        // The button shows itself pressed for a moment and then clicks.
        // 3, 15 and 6 mandates: m takes seats 1, 2, 4 and 5 (15 / 4 beats 3), c seat 3.
        QTRY_COMPARE(form->StringGrid2->cell(2, 0), QStringLiteral("24"));
        QCOMPARE(form->StringGrid2->cell(3, 0), QStringLiteral("5"));
        QCOMPARE(form->StringGrid1->cell(3, 1), QString());
        QCOMPARE(form->StringGrid1->cell(3, 2), QStringLiteral("4"));
        QCOMPARE(form->StringGrid1->cell(3, 3), QStringLiteral("1"));
        break;
    case Command::OverviewMenu: {
        QMenuBar* bar = form->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(form->Visaversikt1).center());
        QTRY_VERIFY(windows->TillForm.isVisible());
        QCOMPARE(windows->TillForm.StringGrid1->cell(1, 1), QStringLiteral("3"));
        // A committee of one seat goes to m.
        QCOMPARE(windows->TillForm.StringGrid1->cell(2, 2), QStringLiteral("1"));
        break;
    }
    case Command::PrintMenu: {
        dialogs.answerPrint(true);
        dialogs.answerFile(path);
        triggerFromMenu(form->Arkiv1, form->Skrivut1);
        const QList<QByteArray> lines = fileBytes(path).split('\n');
        QVERIFY(lines.size() > 18);
        QCOMPARE(lines.at(17), resultRow({"1", "s", "3", "", ""}));
        break;
    }
    case Command::SaveMenu:
        dialogs.answerFile(path);
        triggerFromMenu(form->Arkiv1, form->Sparasom1);
        QCOMPARE(fileBytes(path), QByteArray("3\r\n5\r\ns\r\n3\r\nm\r\n15\r\nc\r\n6\r\n"));
        break;
    }
    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(form->StringGrid1->cell(2, 1), QStringLiteral("3"));
}

void ClassicControlsTest::escapeGivesTheCellItsTextBack()
{
    setPartyTable({"s", "m"}, {"20", "15"});
    QLineEdit* editor = typeIntoCell(1, 2, QStringLiteral("kd"));
    QVERIFY(editor);
    QCOMPARE(form->StringGrid1->cell(1, 2), QStringLiteral("kd"));
    // Typing in the middle keeps the cursor where it is.
    QTest::keyClick(editor, Qt::Key_Left);
    QTest::keyClicks(editor, "x");
    QCOMPARE(editor->text(), QStringLiteral("kxd"));
    QCOMPARE(form->StringGrid1->cell(1, 2), QStringLiteral("kxd"));

    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!form->StringGrid1->indexWidget(form->StringGrid1->currentIndex()));
    QCOMPARE(form->StringGrid1->cell(1, 2), QStringLiteral("m"));
}

void ClassicControlsTest::gridsStartOnTheirFirstCellQuietly()
{
    StringGrid* table = form->StringGrid1;
    QCOMPARE(table->col(), 1);
    QCOMPARE(table->row(), 1);
    StringGrid* overview = windows->TillForm.StringGrid1;
    QCOMPARE(overview->col(), 1);
    QCOMPARE(overview->row(), 2);
    QCOMPARE(panels(*form->StatusBar1), QStringList(5, QString()));
}

void ClassicControlsTest::keyboardReachesTheFirstCellAtOnce()
{
    setPartyTable({"s", "m", "c"}, {"20", "15", "6"});
    // Tab from the last control before the table in the tab order comes round to it.
    form->StringGrid2->setEnabled(false);
    form->Button3->setEnabled(false);
    form->Button2->setFocus();
    QTest::keyClick(form->Button2, Qt::Key_Tab);
    QTRY_VERIFY(form->StringGrid1->hasFocus());
    QCOMPARE(panels(*form->StatusBar1), QStringList(5, QString()));

    QTest::keyClick(form->StringGrid1, Qt::Key_Down);
    QCOMPARE(form->StringGrid1->row(), 2);
    QCOMPARE(form->StatusBar1->panelText(0), QStringLiteral("m"));

    QTest::keyClick(form->StringGrid1, Qt::Key_Up);
    QTest::keyClicks(form->StringGrid1, "v");
    QCOMPARE(form->StringGrid1->cell(1, 1), QStringLiteral("v"));
}

void ClassicControlsTest::typingSearchesNothing_data()
{
    QTest::addColumn<bool>("overview");
    QTest::addColumn<int>("column");
    QTest::newRow("seat column") << false << 3;
    QTest::newRow("lot column") << false << 4;
    QTest::newRow("overview") << true << 2;
}

void ClassicControlsTest::typingSearchesNothing()
{
    QFETCH(bool, overview);
    QFETCH(int, column);
    openOverview(4);
    StringGrid* grid = overview ? windows->TillForm.StringGrid1 : form->StringGrid1;
    const int row = grid->fixedRows();
    for (int r = row; r < grid->rowCount(); ++r)
        grid->setCell(column, r, QStringLiteral("%1L").arg(r % 10));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, column, row));
    QCOMPARE(grid->row(), row);
    const QStringList shown = panels(*form->StatusBar1);
    const QString before = grid->cell(column, row);

    QTest::keyClicks(grid, QStringLiteral("%1").arg((row + 2) % 10));
    QTest::keyClicks(grid, "L");
    QCOMPARE(grid->row(), row);
    QCOMPARE(grid->col(), column);
    QCOMPARE(grid->cell(column, row), before);
    QVERIFY(!grid->indexWidget(grid->currentIndex()));
    QCOMPARE(panels(*form->StatusBar1), shown);
}

void ClassicControlsTest::clickEndsOnTheCellWhereTheButtonGoesUp()
{
    setPartyTable({"s", "m", "c"}, {"20", "15", "6"});
    StringGrid* grid = form->StringGrid1;
    QWidget* cells = grid->viewport();
    QTest::mousePress(cells, Qt::LeftButton, {}, cellCentre(grid, 1, 1));
    QCOMPARE(grid->row(), 1);
    QMouseEvent move(QEvent::MouseMove, cellCentre(grid, 2, 3),
                     cells->mapToGlobal(cellCentre(grid, 2, 3)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(cells, &move);
    QTest::mouseRelease(cells, Qt::LeftButton, {}, cellCentre(grid, 2, 3));
    QCOMPARE(grid->row(), 3);
    QCOMPARE(panels(*form->StatusBar1),
             (QStringList{"c", "Jämförelsetal", "0", "Divisionsfaktor", "-1"}));
}

void ClassicControlsTest::countFieldsTakeSeatFileLinesOfAnyLength()
{
    // Leading blanks are skipped by the number parser, so these lines still count 2 and 5.
    const QByteArray partyLine = QByteArray(40000, ' ') + "2";
    const QByteArray seatLine = QByteArray(33000, ' ') + "5";
    const QByteArray bytes = partyLine + "\r\n" + seatLine + "\r\ns\r\n20\r\nm\r\n15\r\n";
    const QString path = QDir(folder->path()).filePath(QStringLiteral("lang.pls"));
    writeFile(path, bytes);

    dialogs.answerFile(path);
    form->ppna1->trigger();
    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(form->Edit1->text().size(), partyLine.size());
    QCOMPARE(form->Edit2->text().size(), seatLine.size());
    QCOMPARE(form->StringGrid1->rowCount(), 3);

    form->Spara1->trigger();
    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(fileBytes(path), bytes);

    // Typing at the end of such a line is not refused either.
    QTest::keyClick(form->Edit2, Qt::Key_End);
    QTest::keyClicks(form->Edit2, "0");
    QCOMPARE(form->Edit2->text(), QString::fromLatin1(seatLine + "0"));
}

void ClassicControlsTest::totalsRowShowsNothingSelected()
{
    StringGrid* totals = form->StringGrid2;
    QCOMPARE(totals->col(), 5);
    QVERIFY(!totals->selectionModel()->hasSelection());
    // The current cell's sliver at the right end is not drawn in a highlight colour.
    const QImage image = totals->grab().toImage();
    const QRect cells = totals->viewport()->geometry();
    const QRect sliver(cells.left() + totals->columnViewportPosition(5), cells.top(),
                       cells.width() - totals->columnViewportPosition(5), cells.height());
    QVERIFY(sliver.width() > 0);
    QSet<QRgb> highlights;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        highlights << totals->palette().color(group, QPalette::Highlight).rgb();
    QList<QPoint> highlighted;
    for (int y = sliver.top(); y <= sliver.bottom(); ++y)
        for (int x = sliver.left(); x <= sliver.right(); ++x)
            if (highlights.contains(image.pixelColor(x, y).rgb()))
                highlighted << QPoint(x, y);
    QCOMPARE(highlighted, QList<QPoint>());
}

void ClassicControlsTest::overviewShowsTheScrollBarsItAsksFor_data()
{
    QTest::addColumn<int>("parties");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("horizontal");
    QTest::newRow("10 parties, 10 sizes") << 10 << "10" << false << false;
    QTest::newRow("10 parties, 11 sizes") << 10 << "11" << true << false;
    QTest::newRow("11 parties, 10 sizes") << 11 << "10" << false << true;
    QTest::newRow("11 parties, 11 sizes") << 11 << "11" << true << true;
    QTest::newRow("30 parties, 30 sizes") << 30 << "30" << true << true;
}

void ClassicControlsTest::overviewShowsTheScrollBarsItAsksFor()
{
    QFETCH(int, parties);
    QFETCH(QString, maximum);
    QFETCH(bool, vertical);
    QFETCH(bool, horizontal);
    openOverview(parties);
    TTillForm& overview = windows->TillForm;
    overview.Edit2->setText(maximum);
    overview.Button2->click();
    StringGrid* grid = overview.StringGrid1;
    QTRY_COMPARE(grid->verticalScrollBar()->isVisible(), vertical);
    QCOMPARE(grid->horizontalScrollBar()->isVisible(), horizontal);

    // The bar stands there even when, with one row fewer, every cell would fit.
    if (vertical) {
        grid->setRowCount(3);
        QApplication::processEvents();
        QVERIFY(grid->verticalScrollBar()->isVisible());
    }
    if (horizontal) {
        grid->setColCount(2);
        QApplication::processEvents();
        QVERIFY(grid->horizontalScrollBar()->isVisible());
    }
}

void ClassicControlsTest::overviewScrollsByWholeColumns()
{
    openOverview(20);
    StringGrid* grid = windows->TillForm.StringGrid1;
    QScrollBar* bar = grid->horizontalScrollBar();
    QTRY_VERIFY(bar->isVisible());
    QVERIFY(bar->maximum() > 1);
    const int labels = grid->columnWidth(0);
    for (int value = 0; value <= bar->maximum(); ++value) {
        bar->setValue(value);
        QApplication::processEvents();
        // The first scrolled column starts right at the labels, whole.
        QCOMPARE(grid->columnViewportPosition(1 + value), labels);
        QCOMPARE(grid->columnAt(labels), 1 + value);
    }
    // At the far right the last column is whole in view, also after the grid lays itself out
    // anew.
    const int last = grid->colCount() - 1;
    grid->setCell(last, 0, QStringLiteral("ny"));
    grid->setColWidth(last, grid->columnWidth(last));
    QApplication::processEvents();
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(grid->columnViewportPosition(1 + bar->maximum()), labels);
    QVERIFY(grid->columnViewportPosition(last) + grid->columnWidth(last) <=
            grid->viewport()->width());
    // One step further would cut it.
    QVERIFY(labels + (last - bar->maximum() + 1) * grid->columnWidth(last) >
            grid->viewport()->width());

    // Scrolling to a column by the keyboard stops with it whole beside the labels.
    grid->setFocus();
    bar->setValue(0);
    grid->setCurrentCell(1, 2);
    for (int column = 2; column <= last; ++column) {
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(grid->col(), column);
        QCOMPARE((grid->columnViewportPosition(grid->columnAt(labels)) - labels), 0);
        QVERIFY(grid->columnViewportPosition(column) >= labels);
        QVERIFY(grid->columnViewportPosition(column) + grid->columnWidth(column) <=
                grid->viewport()->width());
    }
}

void ClassicControlsTest::resultPrintoutHasALineForEveryPartyCounted()
{
    setPartyTable({"s", "m"}, {"20", "15"});
    // Typed without "&Välj": the printout follows the count as it reads.
    form->Edit1->setText(QStringLiteral("1200"));
    const QString path = QDir(folder->path()).filePath(QStringLiteral("lang.txt"));
    dialogs.answerPrint(true);
    dialogs.answerFile(path);
    form->Skrivut1->trigger();
    QCOMPARE(dialogs.messages(), QStringList());

    QList<QByteArray> lines = fileBytes(path).split('\n');
    QCOMPARE(lines.takeLast(), QByteArray());
    QCOMPARE(lines.size(), 26 + 1200);
    const QByteArray blankRow = resultRow({"", "", "", "", ""});
    QCOMPARE(lines.at(17), resultRow({"1", "s", "20", "", ""}));
    QCOMPARE(lines.at(18), resultRow({"2", "m", "15", "", ""}));
    QCOMPARE(lines.at(19), resultRow({"3", "", "", "", ""}));
    // Rows the table never numbered, up to the store's end and beyond it, are blank.
    for (int row = 12; row <= 1200; ++row)
        QCOMPARE(lines.at(16 + row), blankRow);
    QCOMPARE(lines.at(16 + 1201), QByteArray("\r"));
    QCOMPARE(lines.at(16 + 1202), resultRow({"Sammanr\xe4knat", "", "", "", ""}));

    // A count no disk could take stops the printout after its head, as a full disk would, and
    // the earlier file stays.
    form->Edit1->setText(QStringLiteral("2147483647"));
    const QByteArray earlier = fileBytes(path);
    dialogs.answerPrint(true);
    dialogs.answerFile(path);
    form->Skrivut1->trigger();
    QCOMPARE(dialogs.messages(),
             QStringList{QStringLiteral("Utskriften kan inte göras: antal partier 2147483647 ger "
                                        "för många rader. En utskrift rymmer högst 100000 "
                                        "partier.")});
    QCOMPARE(fileBytes(path), earlier);
}

void ClassicControlsTest::overviewDrawingsNeverShareASeed()
{
    // Two parties of 5 mandates tie for the last seat at every odd committee size.
    setPartyTable({"a", "b"}, {"5", "5"});
    TTillForm& overview = windows->TillForm;
    QList<quint64> seeds;
    overview.lotGenerator = LotGenerator([&seeds] {
        seeds << LotGenerator::drawingSeed();
        return seeds.last();
    });
    const quint32 before = LotGenerator::timeOfDayMilliseconds();
    form->Visaversikt1->trigger();
    overview.Edit2->setText(QStringLiteral("30"));
    overview.Button2->click();
    overview.Button1->click();
    const quint32 after = LotGenerator::timeOfDayMilliseconds();

    // Every committee size seeds its drawing: 20 at the opening, 30 at the second run.
    QCOMPARE(seeds.size(), 50);
    QCOMPARE(QSet<quint64>(seeds.begin(), seeds.end()).size(), seeds.size());
    for (const quint64 seed : seeds) {
        // The time of day in milliseconds, unless midnight passed meanwhile.
        const auto milliseconds = static_cast<quint32>(seed & 0xffffffffu);
        QVERIFY(before <= after ? milliseconds >= before && milliseconds <= after
                                : milliseconds >= before || milliseconds <= after);
    }

    // Drawn with the program's own seeds, the odd sizes do not all go the same way: with
    // independent drawings that happens once in 2^14 runs, here four runs in a row.
    overview.lotGenerator = LotGenerator();
    bool varied = false;
    for (int run = 0; run < 4 && !varied; ++run) {
        overview.Button1->click();
        QSet<bool> firstWon;
        for (int size = 1; size <= 29; size += 2)
            firstWon << overview.StringGrid1->cell(1, size + 1).endsWith(QStringLiteral("L*"));
        varied = firstWon.size() > 1;
    }
    QVERIFY(varied);
}

QTEST_MAIN(ClassicControlsTest)
#include "tst_classic_controls.moc"
