// The string grid's headings: fixed rows and columns stay in view while the other cells scroll.

#include "StringGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Where the last row or column ends in the viewport: scrolled to the end by whole cells, the last
// one stands whole in view, with blank space after it.
int lastCellEdge(const QHeaderView& header)
{
    const int last = header.count() - 1;
    // The result is in viewport coordinates, so subtracting 1 gives a point inside the last row or
    // column; the tests require the result to be no larger than the viewport's size.
    return header.sectionViewportPosition(last) + header.sectionSize(last);
}

// The sizes init builds the grid from. HeadingHeight covers the two fixed rows, names and
// mandates: 2×16 = 32 pixels.
constexpr int RowHeight = 16;
constexpr int LabelWidth = 60;
constexpr int PartyWidth = 30;
constexpr int HeadingHeight = 2 * RowHeight;

// Window sends through the window handle, so the topmost child under the point receives the event.
// Viewport sends straight to the viewport and skips that lookup.
enum class Route { Window, Viewport };

} // namespace

// Lets Route sit in QTest data columns and travel in a QVariant.
Q_DECLARE_METATYPE(Route)

class StringGridTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void headingsStayInViewWhenScrolled();
    void headingsLookAsBeforeScrolling();
    void leftPressOnHeadingKeepsTheCurrentCell_data();
    void leftPressOnHeadingKeepsTheCurrentCell();
    void rightPressOnHeadingReportsTheButtons_data();
    void rightPressOnHeadingReportsTheButtons();
    void leftPressOnCellMovesTheCurrentCell();
    void doubleClickOnHeadingEditsNothing();
    void headingsShowChangedCells();
    void headingsFollowFixedCounts();
    void headingsFollowSizesAndCounts();
    void cellUnderHeadingsIsScrolledOut();
    void arrowUpScrollsTheRowOutFromUnderTheHeadings();
    void partyTableKeepsItsHeadingRow();

private:
    // Lets queued layouts and the scroll bars' showing and hiding happen.
    static void settle();
    // The three heading views are found among the grid's children by object name: headingRows,
    // headingColumns and headingCorner.
    QTableView* headings(const char* name) const;
    void scrollToBottomRight();
    QPoint inWindow(QPoint inViewport) const;
    void press(Route route, Qt::MouseButton button, QPoint inViewport);
    QImage grab() const { return grid_->grab().toImage(); }
    QColor colourAt(const QImage& image, QPoint inViewport) const;

    // Owns the window; the grid is its child and is deleted along with it.
    std::unique_ptr<QWidget> window_;
    // Not owning: it is cleared in cleanup together with the window.
    StringGrid* grid_ = nullptr;
};

void StringGridTest::settle()
{
    // Several passes, because handling one batch of events can post more, such as a new layout
    // after a scroll bar appears.
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

// The overview's grid at its largest: a label column, party names and mandates, 30 parties and
// 30 committee sizes.
void StringGridTest::init()
{
    window_ = std::make_unique<QWidget>();
    window_->resize(420, 240);
    grid_ = new StringGrid(50, 50, window_.get());
    // The grid is smaller than its content, which is 60+30×30 = 960 pixels wide and 32×16 = 512
    // tall, so both scroll bars get a range.
    grid_->setGeometry(8, 2, 392, 225);
    // 31 columns are label column 0 plus 30 parties. 32 rows are the name row, the mandates row
    // and 30 sizes.
    grid_->setColCount(31);
    grid_->setRowCount(32);
    // The fixed rows 0 and 1 and the fixed column 0 become the heading bands.
    grid_->setFixedRows(2);
    grid_->setFixedCols(1);
    grid_->setDefaultRowHeight(RowHeight);
    grid_->setDefaultColWidth(PartyWidth);
    grid_->setColWidth(0, LabelWidth);
    grid_->setCell(0, 0, QStringLiteral("Parti"));
    grid_->setCell(0, 1, QStringLiteral("Mandat"));
    for (int column = 1; column < 31; ++column) {
        grid_->setCell(column, 0, QStringLiteral("P%1").arg(column));
        grid_->setCell(column, 1, QString::number(column % 7));
    }
    for (int row = 2; row < 32; ++row) {
        // Labels count from row 2 as 1, so row 31 reads "30 pl".
        grid_->setCell(0, row, QStringLiteral("%1 pl").arg(row - 1));
        for (int column = 1; column < 31; ++column)
            grid_->setCell(column, row, QString::number(row % 10));
    }
    grid_->setScrollBars(StringGrid::ScrollBars::Both);
    window_->show();
    // Showing and settling gives the scroll ranges and heading geometry their values before each
    // test.
    settle();
}

void StringGridTest::cleanup()
{
    // Deleting the window deletes the grid and its heading views with it.
    window_.reset();
    grid_ = nullptr;
}

QTableView* StringGridTest::headings(const char* name) const
{
    return grid_->findChild<QTableView*>(QLatin1String(name));
}

void StringGridTest::scrollToBottomRight()
{
    QScrollBar* horizontal = grid_->horizontalScrollBar();
    QScrollBar* vertical = grid_->verticalScrollBar();
    // A range of zero would leave the grid unscrolled, and the heading checks would then prove
    // nothing.
    QVERIFY(horizontal->maximum() > 0);
    QVERIFY(vertical->maximum() > 0);
    horizontal->setValue(horizontal->maximum());
    vertical->setValue(vertical->maximum());
    settle();
    // The cells beneath the heading band are now ones that scroll.
    const QModelIndex beneath = grid_->indexAt(QPoint(1, 1));
    QVERIFY(beneath.isValid());
    // isFixed takes the column first, the reverse of QModelIndex's row, column order.
    QVERIFY(!grid_->model().isFixed(beneath.column(), beneath.row()));
}

QPoint StringGridTest::inWindow(QPoint inViewport) const
{
    // QTest::mouseClick on the window handle takes points in window coordinates.
    return grid_->viewport()->mapTo(window_.get(), inViewport);
}

// A press and release as the window system delivers them, or sent straight to the viewport.
void StringGridTest::press(Route route, Qt::MouseButton button, QPoint inViewport)
{
    if (route == Route::Window) {
        // Going through the window handle tests which widget the window system finds under the
        // point.
        QTest::mouseClick(window_->windowHandle(), button, {}, inWindow(inViewport));
        return;
    }
    QWidget* viewport = grid_->viewport();
    const QPoint global = viewport->mapToGlobal(inViewport);
    // The press reports the button as held and the release reports none, as a real click does.
    QMouseEvent down(QEvent::MouseButtonPress, inViewport, global, button, button, {});
    // sendEvent goes straight to the viewport, bypassing any widget that lies on top of it.
    QApplication::sendEvent(viewport, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, inViewport, global, button, {}, {});
    QApplication::sendEvent(viewport, &up);
}

QColor StringGridTest::colourAt(const QImage& image, QPoint inViewport) const
{
    // A grab is in device pixels. A viewport point is mapped into the grid and scaled: at ratio 2,
    // grid point (9, 3) reads pixel (18, 6).
    const qreal ratio = image.devicePixelRatio();
    const QPoint at = grid_->viewport()->mapTo(grid_, inViewport);
    return image.pixelColor(QPoint(qRound(at.x() * ratio), qRound(at.y() * ratio)));
}

void StringGridTest::headingsStayInViewWhenScrolled()
{
    scrollToBottomRight();
    // The viewport's rectangle in grid coordinates; each heading band must start at its top-left.
    const QRect cells = grid_->viewport()->geometry();

    QTableView* rows = headings("headingRows");
    QVERIFY(rows);
    QVERIFY(rows->isVisible());
    // The row band spans the viewport's width and is two rows tall, 32 pixels.
    QCOMPARE(rows->geometry(), QRect(cells.topLeft(), QSize(cells.width(), HeadingHeight)));
    // Every column in view has its name and mandates above it, the last one included.
    // Scrolled to the end by whole columns, the last column stands whole in view.
    const int right = lastCellEdge(*grid_->horizontalHeader());
    QVERIFY(right <= cells.width());
    QCOMPARE(grid_->columnAt(right - 1), 30);
    // Samples every half column from just right of the label band; the band and the body must
    // agree on the column at each x.
    for (int x = LabelWidth + 1; x < right; x += PartyWidth / 2) {
        const int column = grid_->columnAt(x);
        // Only columns past 1 are expected under the band, which proves the grid really scrolled.
        QVERIFY(column > 1);
        QCOMPARE(rows->indexAt(QPoint(x, 1)), grid_->model().index(0, column));
        QCOMPARE(rows->indexAt(QPoint(x, RowHeight + 1)), grid_->model().index(1, column));
        const QRect name = rows->visualRect(grid_->model().index(0, column));
        // Row 2 is the first body row. Its cell and the name cell above it must share their left
        // edge and width.
        const QRect beneath = grid_->visualRect(grid_->model().index(2, column));
        QCOMPARE(name.top(), 0);
        QCOMPARE(name.left(), beneath.left());
        QCOMPARE(name.width(), beneath.width());
    }
    QCOMPARE(rows->indexAt(QPoint(right - 1, 1)).data().toString(), QStringLiteral("P30"));

    QTableView* columns = headings("headingColumns");
    QVERIFY(columns);
    QVERIFY(columns->isVisible());
    // The label band is 60 pixels wide and spans the viewport's height.
    QCOMPARE(columns->geometry(), QRect(cells.topLeft(), QSize(LabelWidth, cells.height())));
    const int bottom = lastCellEdge(*grid_->verticalHeader());
    QVERIFY(bottom <= cells.height());
    QCOMPARE(grid_->rowAt(bottom - 1), 31);
    for (int y = HeadingHeight + 1; y < bottom; y += RowHeight / 2) {
        const int row = grid_->rowAt(y);
        QVERIFY(row > 2);
        QCOMPARE(columns->indexAt(QPoint(1, y)), grid_->model().index(row, 0));
        const QRect label = columns->visualRect(grid_->model().index(row, 0));
        QCOMPARE(label.left(), 0);
        QCOMPARE(label.top(), grid_->rowViewportPosition(row));
    }
    // Row 31 carries the label "30 pl".
    QCOMPARE(columns->indexAt(QPoint(1, bottom - 1)).data().toString(), QStringLiteral("30 pl"));

    QTableView* corner = headings("headingCorner");
    QVERIFY(corner);
    QVERIFY(corner->isVisible());
    QCOMPARE(corner->geometry(), QRect(cells.topLeft(), QSize(LabelWidth, HeadingHeight)));
    QCOMPARE(corner->indexAt(QPoint(1, 1)), grid_->model().index(0, 0));
    QCOMPARE(corner->indexAt(QPoint(1, RowHeight + 1)), grid_->model().index(1, 0));
    // The corner lies on top of both bands, and the mouse passes through all three.
    const QObjectList children = grid_->children();
    // Later siblings are painted on top, so the corner must follow both bands in the child list.
    QVERIFY(children.indexOf(corner) > children.indexOf(rows));
    QVERIFY(children.indexOf(corner) > children.indexOf(columns));
    // childAt returns the viewport at points in the corner, the name band and the label band, so
    // mouse events pass through the bands to the viewport.
    for (const QPoint at : {QPoint(1, 1), QPoint(LabelWidth + 1, 1), QPoint(1, HeadingHeight + 1)})
        QCOMPARE(grid_->childAt(grid_->viewport()->mapTo(grid_, at)), grid_->viewport());
}

void StringGridTest::headingsLookAsBeforeScrolling()
{
    const QImage before = grab();
    // The button face colour, taken from the corner before any scroll.
    const QColor face = colourAt(before, QPoint(1, 0));
    // Beside the current cell, which is drawn chosen.
    const QColor base = colourAt(before, QPoint(LabelWidth + PartyWidth + 1, HeadingHeight));
    // The two colours must differ, or the checks below would pass whatever was drawn.
    QVERIFY(face != base);
    scrollToBottomRight();
    const QImage after = grab();
    QCOMPARE(after.size(), before.size());

    // The corner is drawn exactly as it was.
    const qreal ratio = before.devicePixelRatio();
    // The corner's rectangle in device pixels, measured from the viewport's origin within the
    // grid.
    const QPoint origin = grid_->viewport()->mapTo(grid_, QPoint(0, 0)) * ratio;
    const QRect corner(origin, QSize(LabelWidth, HeadingHeight) * ratio);
    QCOMPARE(after.copy(corner), before.copy(corner));

    // The headings in view keep the button face above and beside the cells, which keep the
    // base colour; the top edge of a cell holds no text.
    auto firstWholeColumn = [this] {
        const int column = grid_->columnAt(LabelWidth);
        return grid_->columnViewportPosition(column) < LabelWidth ? column + 1 : column;
    };
    auto firstWholeRow = [this] {
        const int row = grid_->rowAt(HeadingHeight);
        return grid_->rowViewportPosition(row) < HeadingHeight ? row + 1 : row;
    };
    const int bodyTop = grid_->rowViewportPosition(firstWholeRow());
    const int bodyLeft = grid_->columnViewportPosition(firstWholeColumn()) + 1;
    // Checks that the scroll went well past the start before the colours are sampled.
    QVERIFY(firstWholeColumn() > 2);
    QVERIFY(firstWholeRow() > 3);
    for (int column = firstWholeColumn(); column < 31; ++column) {
        const int left = grid_->columnViewportPosition(column) + 1;
        // One pixel inside each column, y=0 and y=16 lie in the name and mandates band and must
        // show the face colour.
        QCOMPARE(colourAt(after, QPoint(left, 0)), face);
        QCOMPARE(colourAt(after, QPoint(left, RowHeight)), face);
        QCOMPARE(colourAt(after, QPoint(left, bodyTop)), base);
    }
    for (int row = firstWholeRow(); row < 32; ++row) {
        const int top = grid_->rowViewportPosition(row);
        QCOMPARE(colourAt(after, QPoint(1, top)), face);
        QCOMPARE(colourAt(after, QPoint(bodyLeft, top)), base);
    }
    // The last column and row end within the viewport, so the loops reached cells that are fully
    // shown.
    QVERIFY(grid_->columnViewportPosition(30) + PartyWidth <= grid_->viewport()->width());
    QVERIFY(grid_->rowViewportPosition(31) + RowHeight <= grid_->viewport()->height());
}

void StringGridTest::leftPressOnHeadingKeepsTheCurrentCell_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<QPoint>("at");
    // Points 5 pixels inside the name row, the mandates row, the label column and the corner.
    const QPoint overName(LabelWidth + 5, 5);
    const QPoint overMandates(LabelWidth + 5, RowHeight + 5);
    const QPoint overLabel(5, HeadingHeight + 5);
    const QPoint overCorner(5, 5);
    QTest::newRow("name, from the window") << Route::Window << overName;
    QTest::newRow("mandates, from the window") << Route::Window << overMandates;
    QTest::newRow("label, from the window") << Route::Window << overLabel;
    QTest::newRow("corner, from the window") << Route::Window << overCorner;
    QTest::newRow("name, on the viewport") << Route::Viewport << overName;
    QTest::newRow("label, on the viewport") << Route::Viewport << overLabel;
}

void StringGridTest::leftPressOnHeadingKeepsTheCurrentCell()
{
    QFETCH(Route, route);
    QFETCH(QPoint, at);
    // setCurrentCell takes the column first: column 28, row 30.
    grid_->setCurrentCell(28, 30);
    scrollToBottomRight();
    // In mouseDown, argument 0 is the buttons and argument 2 is the point in viewport coordinates.
    QSignalSpy downs(grid_, &StringGrid::mouseDown);
    QSignalSpy clicks(grid_, &StringGrid::cellClicked);

    press(route, Qt::LeftButton, at);
    QCOMPARE(grid_->col(), 28);
    QCOMPARE(grid_->row(), 30);
    QCOMPARE(downs.count(), 1);
    QCOMPARE(downs.at(0).at(0).value<Qt::MouseButtons>(), Qt::MouseButtons(Qt::LeftButton));
    QCOMPARE(downs.at(0).at(2).toPoint(), at);
    // A left press on a heading reports mouseDown but emits no cellClicked and leaves the current
    // cell.
    QCOMPARE(clicks.count(), 0);
}

void StringGridTest::rightPressOnHeadingReportsTheButtons_data()
{
    QTest::addColumn<Route>("route");
    QTest::newRow("from the window") << Route::Window;
    QTest::newRow("on the viewport") << Route::Viewport;
}

void StringGridTest::rightPressOnHeadingReportsTheButtons()
{
    QFETCH(Route, route);
    grid_->setCurrentCell(28, 30);
    scrollToBottomRight();
    QSignalSpy downs(grid_, &StringGrid::mouseDown);

    // One press on the name row and one on the label column; both must report the right button and
    // keep the current cell.
    press(route, Qt::RightButton, QPoint(LabelWidth + 5, 5));
    press(route, Qt::RightButton, QPoint(5, HeadingHeight + 5));
    QCOMPARE(downs.count(), 2);
    for (const QList<QVariant>& down : downs)
        QCOMPARE(down.at(0).value<Qt::MouseButtons>(), Qt::MouseButtons(Qt::RightButton));
    QCOMPARE(grid_->col(), 28);
    QCOMPARE(grid_->row(), 30);
}

void StringGridTest::leftPressOnCellMovesTheCurrentCell()
{
    grid_->setCurrentCell(28, 30);
    scrollToBottomRight();
    QSignalSpy clicks(grid_, &StringGrid::cellClicked);
    // The cell one place right of and below the corner, read before the press so the expected cell
    // matches the scrolled view.
    const int column = grid_->columnAt(LabelWidth + PartyWidth + 5);
    const int row = grid_->rowAt(HeadingHeight + RowHeight + 5);

    press(Route::Window, Qt::LeftButton,
          QPoint(LabelWidth + PartyWidth + 5, HeadingHeight + RowHeight + 5));
    QCOMPARE(grid_->col(), column);
    QCOMPARE(grid_->row(), row);
    QCOMPARE(clicks.count(), 1);
}

void StringGridTest::doubleClickOnHeadingEditsNothing()
{
    // Editing is on, so any editor that a double click opened would show up as a QLineEdit.
    grid_->setEditing(true);
    // index takes the row first: row 2, column 1.
    const QModelIndex cell = grid_->model().index(2, 1);
    press(Route::Window, Qt::LeftButton, grid_->visualRect(cell).center());
    QCOMPARE(grid_->currentIndex(), cell);

    // One row down the cell lies under the mandates.
    grid_->verticalScrollBar()->setValue(1);
    const QPoint overMandates = grid_->visualRect(cell).center();
    // After the scroll the cell's centre lies inside the band, so the double click lands on the
    // heading.
    QVERIFY(overMandates.y() < HeadingHeight);
    QTest::mouseDClick(window_->windowHandle(), Qt::LeftButton, {}, inWindow(overMandates));
    // No editor was opened, and the current cell stayed where it was.
    QVERIFY(!grid_->viewport()->findChild<QLineEdit*>());
    QCOMPARE(grid_->currentIndex(), cell);
}

void StringGridTest::headingsShowChangedCells()
{
    scrollToBottomRight();
    // The last column and row in view, found from the ends of the headers.
    const int column = grid_->columnAt(lastCellEdge(*grid_->horizontalHeader()) - 1);
    const int row = grid_->rowAt(lastCellEdge(*grid_->verticalHeader()) - 1);
    const QPoint origin = grid_->viewport()->mapTo(grid_, QPoint(0, 0));
    // The band above that column, both heading rows tall, in grid coordinates.
    const QRect nameBand(origin + QPoint(grid_->columnViewportPosition(column), 0),
                         QSize(PartyWidth, HeadingHeight));
    const QRect labelBand(origin + QPoint(0, grid_->rowViewportPosition(row)),
                          QSize(LabelWidth, RowHeight));
    const QImage before = grab();

    grid_->setCell(column, 0, QStringLiteral("Ny"));
    grid_->setCell(0, row, QStringLiteral("Summa"));
    settle();
    QTableView* rows = headings("headingRows");
    QTableView* columns = headings("headingColumns");
    // The heading views show the new texts from the model.
    QCOMPARE(
        rows->indexAt(QPoint(lastCellEdge(*grid_->horizontalHeader()) - 1, 1)).data().toString(),
        QStringLiteral("Ny"));
    QCOMPARE(
        columns->indexAt(QPoint(1, lastCellEdge(*grid_->verticalHeader()) - 1)).data().toString(),
        QStringLiteral("Summa"));
    const QImage after = grab();
    const qreal ratio = after.devicePixelRatio();
    auto scaled = [ratio](const QRect& rect) {
        return QRect(rect.topLeft() * ratio, rect.size() * ratio);
    };
    // The pixels differ as well, so the bands were repainted and did not only take new data.
    QVERIFY(after.copy(scaled(nameBand)) != before.copy(scaled(nameBand)));
    QVERIFY(after.copy(scaled(labelBand)) != before.copy(scaled(labelBand)));
}

void StringGridTest::headingsFollowFixedCounts()
{
    scrollToBottomRight();
    QTableView* rows = headings("headingRows");
    QTableView* columns = headings("headingColumns");
    QTableView* corner = headings("headingCorner");
    const QRect cells = grid_->viewport()->geometry();

    // With one fixed row, the row band and the corner shrink to one row, 16 pixels.
    grid_->setFixedRows(1);
    QCOMPARE(rows->geometry(), QRect(cells.topLeft(), QSize(cells.width(), RowHeight)));
    QCOMPARE(corner->geometry(), QRect(cells.topLeft(), QSize(LabelWidth, RowHeight)));

    // No fixed columns hides the label band and the corner, while the row band stays.
    grid_->setFixedCols(0);
    QVERIFY(rows->isVisible());
    QVERIFY(!columns->isVisible());
    QVERIFY(!corner->isVisible());

    grid_->setFixedRows(0);
    QVERIFY(!rows->isVisible());

    // Two fixed columns give a band 60+30 = 90 pixels wide. The corner stays hidden because no
    // rows are fixed.
    grid_->setFixedCols(2);
    QVERIFY(columns->isVisible());
    QCOMPARE(columns->geometry(),
             QRect(cells.topLeft(), QSize(LabelWidth + PartyWidth, cells.height())));
    QVERIFY(!corner->isVisible());
}

void StringGridTest::headingsFollowSizesAndCounts()
{
    scrollToBottomRight();
    QTableView* rows = headings("headingRows");
    QTableView* columns = headings("headingColumns");

    // Column 0 at 80 and rows at 20 give a row band 2×20 = 40 tall and a label band 80 wide.
    grid_->setColWidth(0, 80);
    grid_->setDefaultRowHeight(20);
    settle();
    QCOMPARE(rows->height(), 40);
    QCOMPARE(columns->width(), 80);
    QCOMPARE(rows->columnWidth(0), 80);
    QCOMPARE(rows->columnWidth(30), PartyWidth);
    QCOMPARE(columns->rowHeight(31), 20);
    const int last = grid_->columnAt(lastCellEdge(*grid_->horizontalHeader()) - 1);
    // The band's cells still line up with the scrolled body after the resize.
    QCOMPARE(rows->visualRect(grid_->model().index(0, last)).left(),
             grid_->columnViewportPosition(last));

    // Fewer columns than fit: the horizontal scroll bar goes and the cells grow downwards.
    grid_->setColCount(5);
    // 5 columns take 80+4×30 = 200 pixels, narrower than the viewport; 40 rows keep the vertical
    // scrolling.
    grid_->setRowCount(40);
    settle();
    QVERIFY(!grid_->horizontalScrollBar()->isVisible());
    const QRect cells = grid_->viewport()->geometry();
    QCOMPARE(columns->geometry(), QRect(cells.topLeft(), QSize(80, cells.height())));
    QCOMPARE(rows->geometry(), QRect(cells.topLeft(), QSize(cells.width(), 40)));
    // x=81 is just past the 80-pixel label column, so it lies in column 1.
    QCOMPARE(rows->indexAt(QPoint(81, 1)), grid_->model().index(0, 1));
    // Right of the last column the band holds no cell.
    QCOMPARE(rows->indexAt(QPoint(cells.width() - 1, 1)), QModelIndex());

    grid_->verticalScrollBar()->setValue(grid_->verticalScrollBar()->maximum());
    const int bottom = lastCellEdge(*grid_->verticalHeader()) - 1;
    QCOMPARE(grid_->rowAt(bottom), 39);
    QCOMPARE(columns->indexAt(QPoint(1, bottom)), grid_->model().index(39, 0));

    // When the grid shrinks, the bands must follow the smaller viewport.
    grid_->resize(300, 150);
    settle();
    const QRect smaller = grid_->viewport()->geometry();
    QCOMPARE(rows->geometry(), QRect(smaller.topLeft(), QSize(smaller.width(), 40)));
    QCOMPARE(columns->geometry(), QRect(smaller.topLeft(), QSize(80, smaller.height())));
    QCOMPARE(columns->indexAt(QPoint(1, smaller.height() - 1)),
             grid_->model().index(grid_->rowAt(smaller.height() - 1), 0));
}

void StringGridTest::cellUnderHeadingsIsScrolledOut()
{
    scrollToBottomRight();
    const QModelIndex first = grid_->model().index(2, 1);
    grid_->scrollTo(first);
    // The first body cell is scrolled to just right of and below the headings, at (60, 32).
    QCOMPARE(grid_->visualRect(first).topLeft(), QPoint(LabelWidth, HeadingHeight));

    // A cell just beneath the headings comes out from under them by the smallest scroll.
    grid_->verticalScrollBar()->setValue(10);
    const QModelIndex covered = grid_->model().index(11, 28);
    // Scrolling is by whole rows. At value 10, row 10 fills 0 to 15 and row 11 fills 16 to 31,
    // under the band.
    QCOMPARE(grid_->rowAt(HeadingHeight - 1), 11);
    grid_->scrollTo(covered);
    QCOMPARE(grid_->visualRect(covered).top(), HeadingHeight);
    // At value 9, row 11 starts at 2×16 = 32, right below the band, which is one step back.
    QCOMPARE(grid_->verticalScrollBar()->value(), 9);
}

void StringGridTest::arrowUpScrollsTheRowOutFromUnderTheHeadings()
{
    grid_->setFocus();
    grid_->verticalScrollBar()->setValue(10);
    const int firstRow = grid_->rowAt(HeadingHeight);
    // At value 10, rows 10 and 11 lie under the band, so row 12 is the first one below it.
    QCOMPARE(firstRow, 12);
    grid_->setCurrentCell(3, firstRow);
    // A current cell that is already below the band does not scroll the grid.
    QCOMPARE(grid_->verticalScrollBar()->value(), 10);

    // Up moves to row 11, which lies under the band, so the grid scrolls until its top sits at 32.
    QTest::keyClick(grid_, Qt::Key_Up);
    QCOMPARE(grid_->row(), firstRow - 1);
    QCOMPARE(grid_->visualRect(grid_->currentIndex()).top(), HeadingHeight);
}

// The main window's party table: one heading row and the number column, scrolling downwards.
void StringGridTest::partyTableKeepsItsHeadingRow()
{
    // A second grid in the same window, owned by window_ and deleted with it.
    auto* table = new StringGrid(5, 1000, window_.get());
    table->setGeometry(8, 1, 284, 190);
    table->setColCount(5);
    table->setFixedCols(1);
    table->setFixedRows(1);
    // 31 rows of 16 pixels take 496, more than the 190 available, so the table scrolls vertically.
    table->setRowCount(31);
    table->setDefaultRowHeight(RowHeight);
    // A 25-pixel number column, a 125-pixel name column and three 42-pixel columns.
    const int widths[] = {25, 125, 42, 42, 42};
    for (int column = 0; column < 5; ++column)
        table->setColWidth(column, widths[column]);
    table->setCell(1, 0, QStringLiteral("Parti"));
    table->setCell(2, 0, QStringLiteral("Mandat"));
    for (int row = 1; row < 31; ++row)
        table->setCell(0, row, QString::number(row));
    table->setScrollBars(StringGrid::ScrollBars::Vertical);
    table->show();
    settle();

    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    settle();
    QVERIFY(table->verticalScrollBar()->value() > 0);
    auto* rows = table->findChild<QTableView*>(QStringLiteral("headingRows"));
    auto* columns = table->findChild<QTableView*>(QStringLiteral("headingColumns"));
    QVERIFY(rows && rows->isVisible());
    // One fixed row gives a band 16 pixels tall.
    QCOMPARE(rows->height(), RowHeight);
    // x=30 is just past the 25-pixel number column, in the name column. x=160 is past 25+125 =
    // 150, in the mandates column.
    QCOMPARE(rows->indexAt(QPoint(30, 1)).data().toString(), QStringLiteral("Parti"));
    QCOMPARE(rows->indexAt(QPoint(160, 1)).data().toString(), QStringLiteral("Mandat"));
    QVERIFY(columns && columns->isVisible());
    QCOMPARE(columns->width(), 25);
    const int bottom = lastCellEdge(*table->verticalHeader()) - 1;
    // Row 30 carries the label "30", so the label band scrolled with the body to its end.
    QCOMPARE(columns->indexAt(QPoint(1, bottom)).data().toString(), QStringLiteral("30"));

    QSignalSpy downs(table, &StringGrid::mouseDown);
    // With the current cell in row 30, a left click on the name heading must keep that cell and
    // report one mouseDown.
    table->setCurrentCell(1, 30);
    const QPoint overParty = table->viewport()->mapTo(window_.get(), QPoint(30, 5));
    QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, overParty);
    QCOMPARE(table->row(), 30);
    QCOMPARE(downs.count(), 1);
}

// Generates a main that creates the QApplication and runs the private slots in declaration order.
QTEST_MAIN(StringGridTest)
#include "tst_stringgrid.moc"
