// The planning window at its default size under a real window manager: framed, on the screen,
// and nothing in it cut: every widget inside the window, every label and button as large as its
// text asks, the result's tables and sentences whole. Run by scripts/test-wm under Xvfb with
// openbox and the xcb platform.
#include "Application.h"
#include "ClassicStyle.h"
#include "CommitteesModel.h"
#include "DrawPanel.h"
#include "Help.h"
#include "PersonsPanel.h"
#include "PlanningFixtures.h"
#include "PlanningWindow.h"
#include "ReportTableModel.h"
#include "ResultView.h"
#include "ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <memory>

using namespace Planning;

namespace {

// Builds a failure message from a widget's class name and, for a label or button, the first 40
// characters of its text, so a failed check names the widget that was cut.
QString nameOf(const QWidget* widget)
{
    // Stays empty for any widget that is neither a label nor a button, which then shows as its
    // class name followed by an empty pair of quotes.
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    // For example, a QPushButton with the text "Spara" gives QPushButton "Spara"; a longer text is
    // cut to its first 40 characters.
    return QStringLiteral("%1 \"%2\"").arg(widget->metaObject()->className(), text.left(40));
}

} // namespace

// One window set and one planning window serve every slot in declaration order, so the first slots
// see the plan and size from initTestCase, and the later slots start their own plans and sizes.
class PlanningFrameTest : public QObject
{
    Q_OBJECT

private:
    // The scripted dialog answers are handed to ApplicationWindows. Members are destroyed in
    // reverse order, so windows goes before the folder and these answers it was built with.
    ScriptedDialogs dialogs;
    // Its path is passed to ApplicationWindows as the data folder; the folder is removed when the
    // test object is destroyed.
    QTemporaryDir dataFolder;
    // Held by pointer so it is built only after the platform, locale and style are set, and
    // destroyed in cleanupTestCase while QApplication still exists.
    std::unique_ptr<ApplicationWindows> windows;

    // Reaches the planning window through Form1's PlanForm; valid only while windows is set,
    // between initTestCase and cleanupTestCase.
    PlanningWindow& planning() { return *windows->Form1.PlanForm; }

private slots:
    void initTestCase()
    {
        // A failed comparison in initTestCase stops the whole run, so a platform other than xcb
        // fails once here rather than in every frame check.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // Set before any window is built, so widgets made later format numbers and dates in
        // Swedish.
        QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
        QVERIFY(dataFolder.isValid());
        // The program's style and font, as it starts.
        applyClassicLook();
        // Built only after applyClassicLook, so its widgets take that style and font from the
        // start.
        windows = std::make_unique<ApplicationWindows>(dialogs, dataFolder.path());
        windows->Form1.show();
        QVERIFY(QTest::qWaitForWindowExposed(&windows->Form1));
        // Triggers the action Planeranmnder1 on the main form; the window this opens is the one
        // planning() returns.
        windows->Form1.Planeranmnder1->trigger();
        PlanningWindow& window = planning();
        // The worked example: both elections, cooperation, equal numbers and a waiting draw.
        Plan plan = workedExamplePlan();
        // Appends a second committee at index 1, which nothingIsCut uses for the members' tab that
        // is not expected to show whole.
        plan.committees.append({QStringLiteral("Barn- och utbildningsnämnden"), 11, 5, 29, {}});
        window.startPlan(plan);
        // The wait below polls for up to 3000 ms until the frame differs from the client geometry,
        // that is, until the window manager has framed the window.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window manager frames the window some time after it is mapped.
        QVERIFY(QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, 3000));
        // A short pause after framing lets the moves and resizes that follow it arrive before the
        // first slot measures anything.
        QTest::qWait(50);
    }

    // Destroys every window before QApplication goes; the folder and scripted dialogs are removed
    // later with the test object.
    void cleanupTestCase() { windows.reset(); }

    // Relies on the size from initTestCase, so it must run before the slots that resize the
    // window.
    void framedAtItsDefaultSizeOnTheScreen()
    {
        PlanningWindow& window = planning();
        // A frame taller than the client area shows that the window manager added a title bar.
        QCOMPARE(window.size(), QSize(1000, 700));
        QVERIFY(window.frameGeometry().height() > window.height());
        // The available geometry leaves out the areas the window manager reserves. On failure, the
        // message gives the frame as x,y widthxheight.
        const QRect screen = window.screen()->availableGeometry();
        QVERIFY2(screen.contains(window.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(window.frameGeometry().x())
                                .arg(window.frameGeometry().y())
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())));
        // Resizable, unlike the classic windows.
        QVERIFY(window.minimumSize() != window.maximumSize());
        // The layout's own minimum must fit in the window, or the contents would be squeezed below
        // what they ask for.
        QVERIFY(window.minimumSizeHint().width() <= window.width());
        QVERIFY(window.minimumSizeHint().height() <= window.height());
    }

    // Centred on the screen, where the window system is asked to put it.
    void opensCentredOnTheScreen()
    {
        PlanningWindow& window = planning();
        const QRect free = window.screen()->availableGeometry();
        const QRect frame = window.frameGeometry();
        // One pixel of slack either way absorbs the rounding in QRect::center, which halves the
        // sum of the edges in integers for both the frame and the free area.
        QVERIFY2(qAbs(frame.center().x() - free.center().x()) <= 1 &&
                     qAbs(frame.center().y() - free.center().y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())));
    }

    // F1's help closes with Escape, and the planning window is the active one again.
    void helpClosesWithEscapeAndReturnsHere()
    {
        // Activating the window first makes F1 go to it, and gives the final check a known window
        // to come back to.
        PlanningWindow& window = planning();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        bool shown = false;
        bool closedByEscape = false;
        // A zero timer fires only once an event loop runs, here the one the modal help starts on
        // F1, so the help is driven while keyClick has not yet returned.
        QTimer::singleShot(0, &window, [&] {
            auto* help = qobject_cast<TVisaForm*>(QApplication::activeModalWidget());
            // If no TVisaForm is the active modal widget, shown stays false and the check after F1
            // fails.
            if (!help)
                return;
            shown = QTest::qWaitForWindowActive(help);
            QTest::keyClick(help->windowHandle(), Qt::Key_Escape);
            // Read right after the key, so closedByEscape holds only if Escape itself hid the
            // help.
            closedByEscape = !help->isVisible();
            // Left open, it is closed here so that the test fails and goes on.
            help->close();
        });
        QTest::keyClick(window.windowHandle(), Qt::Key_F1);
        QVERIFY(shown);
        QVERIFY(closedByEscape);
        // Activation returns to the window asynchronously, so QTRY_COMPARE polls instead of
        // comparing once.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&window));
    }

    // Each row picks a committee index and a result tab: 0 for the members and 1 for the
    // substitutes.
    void nothingIsCut_data()
    {
        QTest::addColumn<int>("committee");
        QTest::addColumn<int>("tab");
        // Whether the seat order and the sentences show whole; a larger committee's scroll.
        QTest::addColumn<bool>("whole");
        QTest::newRow("Byggnadsnämnden, ledamöter") << 0 << 0 << true;
        QTest::newRow("Byggnadsnämnden, ersättare") << 0 << 1 << true;
        QTest::newRow("Barn- och utbildningsnämnden, ledamöter") << 1 << 0 << false;
        QTest::newRow("Barn- och utbildningsnämnden, ersättare") << 1 << 1 << true;
    }

    void nothingIsCut()
    {
        QFETCH(int, committee);
        QFETCH(int, tab);
        QFETCH(bool, whole);
        PlanningWindow& window = planning();
        window.setCurrentCommittee(committee);
        window.result->elections->setCurrentIndex(tab);
        // Processing events lets the layouts settle after the committee and tab change, before any
        // geometry is read.
        QCoreApplication::processEvents();

        // The window's rect is in its own coordinates, so each child's top-left corner is mapped
        // into the window before the containment test.
        const QRect inside = window.rect();
        int checked = 0;
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            // Hidden widgets and separate windows such as popups are skipped, since they are not
            // laid out inside this window.
            if (!widget->isVisible() || widget->isWindow())
                continue;
            const QRect area(widget->mapTo(&window, QPoint(0, 0)), widget->size());
            QVERIFY2(inside.contains(area), qPrintable(nameOf(widget)));
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                if (label->text().isEmpty())
                    continue;
                // A wrapping label needs only the height its width asks for; a one-line label must
                // reach its full size hint in both directions.
                if (label->wordWrap())
                    QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                             qPrintable(nameOf(label)));
                else
                    QVERIFY2(label->width() >= label->sizeHint().width() &&
                                 label->height() >= label->sizeHint().height(),
                             qPrintable(nameOf(label)));
                ++checked;
            } else if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget)) {
                QVERIFY2(widget->width() >= widget->sizeHint().width() &&
                             widget->height() >= widget->sizeHint().height(),
                         qPrintable(nameOf(widget)));
                ++checked;
            } else if (auto* table = qobject_cast<QTableView*>(widget)) {
                const QHeaderView* header = table->horizontalHeader();
                // Every header section must be at least its size hint, wide enough for its
                // heading.
                for (int section = 0; section < header->count(); ++section)
                    QVERIFY2(header->sectionSize(section) >= header->sectionSizeHint(section),
                             qPrintable(QStringLiteral("%1 column %2")
                                            .arg(table->accessibleName())
                                            .arg(section)));
                ++checked;
            }
        }
        // Makes sure the loop found enough widgets to check, so the slot cannot pass on a window
        // whose contents were hidden or missing.
        QVERIFY(checked > 15);

        // The chosen election's tables and sentences show whole, without scrolling; only the
        // seat order and the sentences of a larger committee scroll.
        const ResultView::ElectionPage& page =
            tab == 0 ? window.result->members : window.result->substitutes;
        // None of these four tables may scroll sideways.
        for (QTableView* table : {page.groups, page.seatOrder, window.parties, window.committees}) {
            QVERIFY2(table->horizontalScrollBar()->maximum() == 0,
                     qPrintable(table->accessibleName()));
            // Only the seat order may scroll vertically, and only in a row marked not whole.
            if (whole || table != page.seatOrder)
                QVERIFY2(table->verticalScrollBar()->maximum() == 0,
                         qPrintable(table->accessibleName()));
        }
        QScrollBar* sentences = page.sentences->verticalScrollBar();
        // When the row is not whole, it is enough that either the sentences or the seat order
        // shows a vertical scroll bar.
        if (whole)
            QCOMPARE(sentences->maximum(), 0);
        else
            QVERIFY(sentences->isVisible() || page.seatOrder->verticalScrollBar()->isVisible());
        QTabBar* tabs = window.result->elections->tabBar();
        // The tab bar's hint must fit its width, so every tab shows without scroll arrows.
        QVERIFY(tabs->sizeHint().width() <= tabs->width());
    }

    // At 1024×700, the smallest size the window is made for, a drawing of many seats leaves the
    // result readable: the groups and both seat orders without a horizontal scroll bar, every
    // column as wide as its heading and its cells; the draw panel's boxes all inside.
    void readableWithADrawOfManySeats_data()
    {
        // manySeats picks manySeatsDrawnPlan instead of the worked example; committee 2 is used
        // only with that plan.
        QTest::addColumn<bool>("manySeats");
        QTest::addColumn<int>("committee");
        QTest::addColumn<int>("tab");
        QTest::newRow("worked example, ledamöter") << false << 0 << 0;
        QTest::newRow("worked example, ersättare") << false << 0 << 1;
        QTest::newRow("13 seats, 4 drawn among 5, ledamöter") << true << 0 << 0;
        QTest::newRow("13 seats, 4 drawn among 5, ersättare") << true << 0 << 1;
        QTest::newRow("5 seats, 3 drawn among 5, ledamöter") << true << 2 << 0;
    }

    void readableWithADrawOfManySeats()
    {
        QFETCH(bool, manySeats);
        QFETCH(int, committee);
        QFETCH(int, tab);
        PlanningWindow& window = planning();
        // Replaces the plan from initTestCase; no later slot relies on that plan again.
        window.startPlan(manySeats ? manySeatsDrawnPlan() : workedExamplePlan());
        window.resize(1024, 700);
        // The resize goes through the window manager, so the slot waits up to 3000 ms for the new
        // size to arrive.
        QVERIFY(QTest::qWaitFor([&] { return window.size() == QSize(1024, 700); }, 3000));
        window.setCurrentCommittee(committee);
        window.result->elections->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        // Ties each row to its case: 4 winners drawn in committee 0, and 3 in committee 2.
        if (manySeats)
            QCOMPARE(window.draws->winners.size(), committee == 0 ? 4 : 3);

        const ResultView::ElectionPage& page =
            tab == 0 ? window.result->members : window.result->substitutes;
        for (QTableView* table : {page.groups, page.seatOrder}) {
            QVERIFY2(table->horizontalScrollBar()->maximum() == 0,
                     qPrintable(table->accessibleName()));
            const QHeaderView* header = table->horizontalHeader();
            // The header's total length must not exceed the viewport, so the columns together fit
            // the visible width.
            QVERIFY2(header->length() <= table->viewport()->width(),
                     qPrintable(table->accessibleName()));
            const auto* view = static_cast<const QAbstractItemView*>(table);
            const QFontMetrics metrics(table->font());
            for (int column = 0; column < header->count(); ++column) {
                // The groups whole on one line; the seat order's texts may wrap at their
                // blanks, never within a word, each row as high as its lines.
                int least = view->sizeHintForColumn(column);
                // For the seat order, the least width is the content hint minus the widest whole
                // text plus the widest single word. For example, a hint of 130, a widest text of
                // 120 and a widest word of 40 give 50.
                if (table == page.seatOrder) {
                    int text = 0;
                    int word = 0;
                    for (int row = 0; row < table->model()->rowCount(); ++row) {
                        const QString cell = table->model()->index(row, column).data().toString();
                        text = std::max(text, metrics.horizontalAdvance(cell));
                        for (const QString& part : cell.split(u' '))
                            word = std::max(word, metrics.horizontalAdvance(part));
                    }
                    least = least - text + word;
                }
                // Each column must cover both its heading and that least width.
                QVERIFY2(table->columnWidth(column) >=
                             std::max(header->sectionSizeHint(column), least),
                         qPrintable(QStringLiteral("%1 column %2: %3 < %4")
                                        .arg(table->accessibleName())
                                        .arg(column)
                                        .arg(table->columnWidth(column))
                                        .arg(least)));
            }
            // Every row must be as high as its content asks, so wrapped texts show all their
            // lines.
            for (int row = 0; row < table->model()->rowCount(); ++row)
                QVERIFY2(
                    table->rowHeight(row) >= view->sizeHintForRow(row),
                    qPrintable(QStringLiteral("%1 row %2").arg(table->accessibleName()).arg(row)));
        }
        QVERIFY(page.groups->verticalScrollBar()->maximum() == 0);
        const QRect inside = window.rect();
        // Only the draw panel's children are checked here: each must lie inside the window, and
        // its buttons and combo boxes must be as wide as their hints.
        for (QWidget* widget : window.draws->findChildren<QWidget*>()) {
            if (!widget->isVisible())
                continue;
            const QRect area(widget->mapTo(&window, QPoint(0, 0)), widget->size());
            QVERIFY2(inside.contains(area), qPrintable(nameOf(widget)));
            if (qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractButton*>(widget))
                QVERIFY2(widget->width() >= widget->sizeHint().width(), qPrintable(nameOf(widget)));
        }
        // The result keeps at least half the window.
        QVERIFY(window.result->width() >= window.width() / 2);
    }

    // At 1024×700 the persons tab of the worked example with its names scrolls only up and
    // down: no horizontal scroll bar, in the tab or its tables, and nothing in it cut.
    void personsTabHasNoHorizontalScrollBar()
    {
        PlanningWindow& window = planning();
        window.startPlan(workedExampleWithPersons());
        window.resize(1024, 700);
        QVERIFY(QTest::qWaitFor([&] { return window.size() == QSize(1024, 700); }, 3000));
        window.setCurrentCommittee(0);
        // The persons panel is one of the pages of the result's elections tab widget.
        window.result->elections->setCurrentWidget(window.persons);
        QCoreApplication::processEvents();
        PersonsPanel& panel = *window.persons;
        QVERIFY(panel.isVisible());
        // The 12 elected rows and 4 substitute-order rows confirm that the worked example with
        // persons is the plan shown.
        QCOMPARE(panel.electedModel->rowCount(), 12);
        QCOMPARE(panel.substituteOrderModel->rowCount(), 4);
        // The panel scrolls as a whole: its horizontal range must be zero and its horizontal bar
        // hidden.
        QCOMPARE(panel.horizontalScrollBar()->maximum(), 0);
        QVERIFY(!panel.horizontalScrollBar()->isVisible());
        for (QTableView* table : {panel.elected, panel.substituteOrder}) {
            QVERIFY2(table->horizontalScrollBar()->maximum() == 0,
                     qPrintable(table->accessibleName()));
            QVERIFY2(table->verticalScrollBar()->maximum() == 0,
                     qPrintable(table->accessibleName()));
            for (int row = 0; row < table->model()->rowCount(); ++row)
                QVERIFY2(
                    table->rowHeight(row) >=
                        static_cast<QAbstractItemView*>(table)->sizeHintForRow(row),
                    qPrintable(QStringLiteral("%1 row %2").arg(table->accessibleName()).arg(row)));
        }
        // Bounds are in viewport coordinates, and only the left and right edges are tested below,
        // because the panel may scroll vertically.
        const QRect inside(QPoint(0, 0), panel.viewport()->size());
        int checked = 0;
        for (QWidget* widget : panel.widget()->findChildren<QWidget*>()) {
            if (!widget->isVisible())
                continue;
            const QRect area(widget->mapTo(panel.viewport(), QPoint(0, 0)), widget->size());
            QVERIFY2(area.left() >= inside.left() && area.right() <= inside.right(),
                     qPrintable(nameOf(widget)));
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                if (label->text().isEmpty())
                    continue;
                if (label->wordWrap())
                    QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                             qPrintable(nameOf(label)));
                else
                    QVERIFY2(label->width() >= label->sizeHint().width(),
                             qPrintable(nameOf(label)));
                ++checked;
            } else if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget)) {
                // Unlike nothingIsCut, buttons here need only their minimum width, but still their
                // full hinted height.
                QVERIFY2(widget->width() >= widget->minimumSizeHint().width() &&
                             widget->height() >= widget->sizeHint().height(),
                         qPrintable(nameOf(widget)));
                ++checked;
            }
        }
        QVERIFY(checked > 15);
        QTabBar* tabs = window.result->elections->tabBar();
        QVERIFY(tabs->sizeHint().width() <= tabs->width());
    }

    // At 1024×700 with the program's font, the parties' rows, three committees' rows and a
    // draw panel of four seats all fit: choosing another committee, whose panel is of another
    // height, leaves the committees' rows where they are.
    void committeeRowsStayStillAtTheSmallestSize()
    {
        PlanningWindow& window = planning();
        window.startPlan(manySeatsDrawnPlan());
        window.resize(1024, 700);
        QVERIFY(QTest::qWaitFor([&] { return window.size() == QSize(1024, 700); }, 3000));
        window.setCurrentCommittee(0);
        QCoreApplication::processEvents();
        QCOMPARE(window.draws->winners.size(), 4);
        QTableView* table = window.committees;
        QCOMPARE(window.parties->verticalScrollBar()->maximum(), 0);
        // At least three committee rows must fit in the committees' viewport.
        QVERIFY(table->viewport()->height() >= 3 * table->rowHeight(0));
        // Maps each committee's name cell into window coordinates, so a move of the whole table is
        // caught as well as a move of its rows.
        const auto rowsInWindow = [&] {
            QList<QRect> rows;
            for (int row = 0; row < table->model()->rowCount(); ++row) {
                const QRect cell =
                    table->visualRect(table->model()->index(row, CommitteesModel::Name));
                rows.append(QRect(table->viewport()->mapTo(&window, cell.topLeft()), cell.size()));
            }
            return rows;
        };
        const QList<QRect> still = rowsInWindow();
        const int panelHeight = window.draws->height();
        bool otherHeight = false;
        // Visits committees 1 to 5 and then 0 again; after each choice, every row must stand where
        // it was first measured.
        for (int row : {1, 2, 3, 4, 5, 0}) {
            window.setCurrentCommittee(row);
            QCoreApplication::processEvents();
            QCOMPARE(rowsInWindow(), still);
            otherHeight = otherHeight || window.draws->height() != panelHeight;
        }
        // At least one choice must change the draw panel's height, or the still rows would prove
        // nothing.
        QVERIFY(otherHeight);
    }

    // The committees' names whole at the default size.
    void committeeNamesAreWhole()
    {
        PlanningWindow& window = planning();
        window.startPlan(manySeatsDrawnPlan());
        // Returns to the default width after the earlier slots set 1024.
        window.resize(1000, 700);
        QVERIFY(QTest::qWaitFor([&] { return window.size() == QSize(1000, 700); }, 3000));
        QCoreApplication::processEvents();
        QTableView* table = window.committees;
        // The name column must be as wide as its content asks, so no committee name is elided; the
        // message gives the width against the hint.
        QVERIFY2(
            table->columnWidth(CommitteesModel::Name) >=
                static_cast<QAbstractItemView*>(table)->sizeHintForColumn(CommitteesModel::Name),
            qPrintable(QStringLiteral("%1 < %2")
                           .arg(table->columnWidth(CommitteesModel::Name))
                           .arg(static_cast<QAbstractItemView*>(table)->sizeHintForColumn(
                               CommitteesModel::Name))));
        QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
    }
};

// The moc include is needed because this .cpp file declares a Q_OBJECT class; QTEST_MAIN runs the
// slots in declaration order.
QTEST_MAIN(PlanningFrameTest)
#include "tst_planning_frame.moc"
