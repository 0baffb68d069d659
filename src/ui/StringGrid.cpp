#include "StringGrid.h"

#include "FixedCellsView.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

void place(FixedCellsView& headings, const QRect& area)
{
    headings.setGeometry(area);
    headings.setVisible(!area.isEmpty());
}

// Scrolls back until the edge of a cell, as edge() reads it, clears the headings' extent.
template <typename Edge> void uncover(QScrollBar& bar, bool perItem, int extent, Edge edge)
{
    for (int covered = extent - edge(); covered > 0 && bar.value() > bar.minimum();
         covered = extent - edge())
        bar.setValue(bar.value() - (perItem ? 1 : covered));
}

} // namespace

StringGrid::StringGrid(int storeColumns, int storeRows, QWidget* parent)
    : QTableView(parent), store_(storeColumns, storeRows), model_(store_)
{
    setModel(&model_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setScrollBars(ScrollBars::None);
    setEditing(false);

    // A disabled grid still shows its texts plainly, as the totals row must.
    QPalette colours = palette();
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::Base})
        colours.setColor(QPalette::Disabled, role, colours.color(QPalette::Active, role));
    setPalette(colours);

    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (!model_.isFixed(index.column(), index.row()))
            emit cellClicked();
    });

    // Once the cells have scrolled, the headings are views of their own laid over them; they
    // follow every change of the cells' sizes, counts and scrolling.
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        connect(header, &QHeaderView::sectionResized, this, [this] { layOutHeadings(); });
        connect(header, &QHeaderView::sectionCountChanged, this, [this] { layOutHeadings(); });
    }
    connect(&model_, &CellStoreModel::fixedCountsChanged, this, [this] { layOutHeadings(); });
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] { layOutHeadings(); });
    layOutHeadings();
}

StringGrid::~StringGrid()
{
    // The headings show the model, which goes with this grid's members before the children go.
    for (FixedCellsView** headings : {&headingCorner_, &headingColumns_, &headingRows_}) {
        delete *headings;
        *headings = nullptr;
    }
}

void StringGrid::setRowCount(int rows)
{
    model_.setShownRows(rows);
}

void StringGrid::setColCount(int columns)
{
    model_.setShownColumns(columns);
}

int StringGrid::defaultRowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void StringGrid::setDefaultRowHeight(int height)
{
    verticalHeader()->setDefaultSectionSize(height);
    for (int row = 0; row < rowCount(); ++row)
        verticalHeader()->resizeSection(row, height);
}

void StringGrid::setDefaultColWidth(int width)
{
    horizontalHeader()->setDefaultSectionSize(width);
    for (int column = 0; column < colCount(); ++column)
        horizontalHeader()->resizeSection(column, width);
}

int StringGrid::colWidth(int column) const
{
    return horizontalHeader()->sectionSize(column);
}

void StringGrid::setColWidth(int column, int width)
{
    horizontalHeader()->resizeSection(column, width);
}

void StringGrid::setScrollBars(ScrollBars bars)
{
    scrollBars_ = bars;
    const bool vertical = bars == ScrollBars::Vertical || bars == ScrollBars::Both;
    const bool horizontal = bars == ScrollBars::Horizontal || bars == ScrollBars::Both;
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void StringGrid::setEditing(bool on)
{
    model_.setEditable(on);
    setEditTriggers(on ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::DoubleClicked
                       : QAbstractItemView::NoEditTriggers);
}

void StringGrid::setCurrentCell(int column, int row)
{
    setCurrentIndex(model_.index(row, column));
}

bool StringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool editing = QTableView::edit(index, trigger, event);
    if (editing)
        if (QWidget* editor = indexWidget(index))
            editor->installEventFilter(this);
    return editing;
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched != this && watched != viewport()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        emit keyDown(key->key(), key->modifiers());
    }
    return QTableView::eventFilter(watched, event);
}

void StringGrid::keyPressEvent(QKeyEvent* event)
{
    // A key that the cell editor passed on to the grid has been reported by the filter above.
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == this || !isAncestorOf(focus))
        emit keyDown(event->key(), event->modifiers());
    const QModelIndex before = currentIndex();
    QTableView::keyPressEvent(event);
    if (currentIndex() != before)
        emit cellClicked();
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    emit mouseDown(event->buttons(), event->modifiers(), event->position().toPoint());
    // Only the left button moves the current cell, and never onto a heading, nor onto a cell
    // that has scrolled in under one.
    if (event->button() != Qt::LeftButton)
        return;
    leftPressOnHeading_ = overHeading(event->position().toPoint());
    if (leftPressOnHeading_)
        return;
    QTableView::mousePressEvent(event);
}

void StringGrid::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging over the headings selects nothing beneath them.
    if (event->buttons() & Qt::LeftButton &&
        (leftPressOnHeading_ || overHeading(event->position().toPoint())))
        return;
    QTableView::mouseMoveEvent(event);
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && leftPressOnHeading_) {
        leftPressOnHeading_ = false;
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // On a heading the second click is just another press; it edits nothing beneath.
    if (overHeading(event->position().toPoint())) {
        mousePressEvent(event);
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    if (next.isValid() && model_.isFixed(next.column(), next.row()))
        return currentIndex();
    return next;
}

void StringGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
    if (!index.isValid() || index.model() != &model_)
        return;
    if (index.row() >= fixedRows())
        uncover(*verticalScrollBar(), verticalScrollMode() == ScrollPerItem, headingHeight(),
                [&] { return visualRect(index).top(); });
    if (index.column() >= fixedCols())
        uncover(*horizontalScrollBar(), horizontalScrollMode() == ScrollPerItem, headingWidth(),
                [&] { return visualRect(index).left(); });
}

void StringGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    followScrolling();
}

void StringGrid::updateGeometries()
{
    QTableView::updateGeometries();
    layOutHeadings();
}

int StringGrid::headingHeight() const
{
    int height = 0;
    for (int row = 0; row < std::min(fixedRows(), rowCount()); ++row)
        height += rowHeight(row);
    return height;
}

int StringGrid::headingWidth() const
{
    int width = 0;
    for (int column = 0; column < std::min(fixedCols(), colCount()); ++column)
        width += columnWidth(column);
    return width;
}

bool StringGrid::overHeading(QPoint position) const
{
    const QModelIndex target = indexAt(position);
    if (target.isValid() && model_.isFixed(target.column(), target.row()))
        return true;
    return position.y() < headingHeight() || position.x() < headingWidth();
}

void StringGrid::createHeadings()
{
    // In this order, so that the corner lies on top.
    headingRows_ = new FixedCellsView(*this);
    headingColumns_ = new FixedCellsView(*this);
    headingCorner_ = new FixedCellsView(*this);
    headingRows_->setObjectName(QStringLiteral("headingRows"));
    headingColumns_->setObjectName(QStringLiteral("headingColumns"));
    headingCorner_->setObjectName(QStringLiteral("headingCorner"));
}

void StringGrid::layOutHeadings()
{
    if (!headingRows_) {
        // Unscrolled cells show their headings in place; most grids never need the views.
        if (horizontalHeader()->offset() == 0 && verticalHeader()->offset() == 0)
            return;
        createHeadings();
    }
    for (FixedCellsView* headings : {headingRows_, headingColumns_, headingCorner_})
        headings->takeSizes();
    const QRect cells = viewport()->geometry();
    const int height = std::min(headingHeight(), cells.height());
    const int width = std::min(headingWidth(), cells.width());
    place(*headingRows_, {cells.topLeft(), QSize(cells.width(), height)});
    place(*headingColumns_, {cells.topLeft(), QSize(width, cells.height())});
    place(*headingCorner_, {cells.topLeft(), QSize(width, height)});
    followScrolling();
}

void StringGrid::followScrolling()
{
    if (!headingRows_) {
        layOutHeadings();
        return;
    }
    headingRows_->follow(horizontalHeader()->offset(), 0);
    headingColumns_->follow(0, verticalHeader()->offset());
    headingCorner_->follow(0, 0);
}
