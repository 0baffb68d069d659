#include "StringGrid.h"

#include "FixedCellsView.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <limits>

namespace {

// The editor's properties that name its cell and the text the cell had when it opened.
constexpr char EditedColumn[] = "stringGridColumn";
constexpr char EditedRow[] = "stringGridRow";
constexpr char TextBeforeEditing[] = "stringGridTextBeforeEditing";

// The cell editor writes every keystroke into its cell, as the classic grid does: the cell holds
// what it shows while it is typed into, so whatever reads it meanwhile (a button's accelerator, a
// menu command) reads what the user sees.
class CellEditorDelegate : public QStyledItemDelegate
{
public:
    CellEditorDelegate(CellStore& store, QObject* parent)
        : QStyledItemDelegate(parent), store_(store)
    {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line)
            return editor;
        // A cell holds a text of any length; the editor must neither cut it nor refuse more.
        line->setMaxLength(std::numeric_limits<int>::max());
        const int column = index.column();
        const int row = index.row();
        line->setProperty(EditedColumn, column);
        line->setProperty(EditedRow, row);
        line->setProperty(TextBeforeEditing, store_.text(column, row));
        CellStore& store = store_;
        connect(line, &QLineEdit::textEdited, line,
                [&store, column, row](const QString& text) { store.setText(column, row, text); });
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The cell changed under the editor by its own keystroke: setting the same text again
        // would move the cursor to the end.
        if (const auto* line = qobject_cast<QLineEdit*>(editor);
            line && line->text() == index.data(Qt::EditRole).toString())
            return;
        QStyledItemDelegate::setEditorData(editor, index);
    }

private:
    CellStore& store_;
};

void place(FixedCellsView& headings, const QRect& area)
{
    headings.setGeometry(area);
    headings.setVisible(!area.isEmpty());
}

// Scrolling by whole cells: the value v shows the section fixed + v first, right at the edge of
// the headings. The largest value is the one that shows the last section whole.
int lastScrollValue(const QHeaderView& header, int fixed, int room)
{
    const int count = header.count();
    int first = count;
    for (int used = 0; first > fixed; --first) {
        used += header.sectionSize(first - 1);
        if (used > room)
            break;
    }
    if (first == count)
        first = count - 1; // a section wider than the room still scrolls into view
    return std::max(0, first - fixed);
}

// The value that brings the section into the room beside the headings with the least scroll.
int valueShowing(const QHeaderView& header, int fixed, int section, int room, int value)
{
    if (section < fixed)
        return value;
    if (section < fixed + value)
        return section - fixed;
    int first = fixed + value;
    int used = 0;
    for (int s = first; s <= section; ++s)
        used += header.sectionSize(s);
    while (used > room && first < section)
        used -= header.sectionSize(first++);
    return first - fixed;
}

// The header offset at which the section fixed + value starts at the headings' edge.
int alignedOffset(const QHeaderView& header, int fixed, int value)
{
    const int first = fixed + value;
    if (value <= 0 || first >= header.count())
        return 0;
    return header.sectionPosition(first) - header.sectionPosition(fixed);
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
    // The classic grid scrolls by whole rows and columns.
    setHorizontalScrollMode(ScrollPerItem);
    setVerticalScrollMode(ScrollPerItem);
    setScrollBars(ScrollBars::None);
    setEditing(false);
    setItemDelegate(new CellEditorDelegate(store_, this));

    // A disabled grid still shows its texts plainly, as the totals row must.
    QPalette colours = palette();
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::Base})
        colours.setColor(QPalette::Disabled, role, colours.color(QPalette::Active, role));
    setPalette(colours);

    // The first cell that is not fixed is current from the moment the grid shows one.
    connect(&model_, &QAbstractItemModel::rowsInserted, this, [this] { keepCurrentCell(); });
    connect(&model_, &QAbstractItemModel::columnsInserted, this, [this] { keepCurrentCell(); });
    connect(&model_, &CellStoreModel::fixedCountsChanged, this, [this] { keepCurrentCell(); });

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
    const Qt::ScrollBarPolicy shown =
        scrollBarsAlwaysShown_ ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
    setVerticalScrollBarPolicy(vertical ? shown : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(horizontal ? shown : Qt::ScrollBarAlwaysOff);
}

void StringGrid::setScrollBarsAlwaysShown(bool always)
{
    scrollBarsAlwaysShown_ = always;
    setScrollBars(scrollBars_);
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

void StringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (hint == QAbstractItemDelegate::RevertModelCache && editor) {
        const QVariant column = editor->property(EditedColumn);
        const QVariant row = editor->property(EditedRow);
        if (column.isValid() && row.isValid())
            store_.setText(column.toInt(), row.toInt(),
                           editor->property(TextBeforeEditing).toString());
    }
    QTableView::closeEditor(editor, hint);
}

void StringGrid::keyboardSearch(const QString&) {}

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
    leftPressOnCell_ = false;
    leftPressOnHeading_ = overHeading(event->position().toPoint());
    if (leftPressOnHeading_)
        return;
    leftPressOnCell_ = overCell(event->position().toPoint());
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
    // The click ends where the button goes up: the current cell has followed the mouse there.
    if (event->button() == Qt::LeftButton && leftPressOnCell_) {
        leftPressOnCell_ = false;
        emit cellClicked();
    }
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // On a heading the second click is just another press; it edits nothing beneath.
    if (overHeading(event->position().toPoint())) {
        mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton)
        leftPressOnCell_ = overCell(event->position().toPoint());
    QTableView::mouseDoubleClickEvent(event);
}

QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    if (next.isValid() && model_.isFixed(next.column(), next.row()))
        return currentIndex();
    return next;
}

void StringGrid::scrollTo(const QModelIndex& index, ScrollHint)
{
    if (!index.isValid() || index.model() != &model_)
        return;
    // Whole cells, into the room the headings leave; fixed cells never scroll.
    QScrollBar& vertical = *verticalScrollBar();
    vertical.setValue(valueShowing(*verticalHeader(), fixedRows(), index.row(),
                                   viewport()->height() - headingHeight(), vertical.value()));
    QScrollBar& horizontal = *horizontalScrollBar();
    horizontal.setValue(valueShowing(*horizontalHeader(), fixedCols(), index.column(),
                                     viewport()->width() - headingWidth(), horizontal.value()));
}

void StringGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    alignScrolledCells();
    followScrolling();
}

void StringGrid::updateGeometries()
{
    // The table view sets its own ranges, which reach one cell less far; the values it cuts
    // to them are given back within the ranges by whole cells beside the headings.
    const int across = horizontalScrollBar()->value();
    const int down = verticalScrollBar()->value();
    QTableView::updateGeometries();
    verticalScrollBar()->setRange(
        0, lastScrollValue(*verticalHeader(), fixedRows(), viewport()->height() - headingHeight()));
    horizontalScrollBar()->setRange(
        0, lastScrollValue(*horizontalHeader(), fixedCols(), viewport()->width() - headingWidth()));
    verticalScrollBar()->setValue(down);
    horizontalScrollBar()->setValue(across);
    alignScrolledCells();
    layOutHeadings();
}

void StringGrid::alignScrolledCells()
{
    const int x = alignedOffset(*horizontalHeader(), fixedCols(), horizontalScrollBar()->value());
    const int y = alignedOffset(*verticalHeader(), fixedRows(), verticalScrollBar()->value());
    if (horizontalHeader()->offset() == x && verticalHeader()->offset() == y)
        return;
    horizontalHeader()->setOffset(x);
    verticalHeader()->setOffset(y);
    viewport()->update();
    updateEditorGeometries();
}

void StringGrid::keepCurrentCell()
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && !model_.isFixed(current.column(), current.row()))
        return;
    const QModelIndex first = model_.index(fixedRows(), fixedCols());
    if (first.isValid())
        setCurrentIndex(first);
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

bool StringGrid::overCell(QPoint position) const
{
    const QModelIndex target = indexAt(position);
    return target.isValid() && !model_.isFixed(target.column(), target.row());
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
