#include "StringGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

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
    // Only the left button moves the current cell, and never onto a heading.
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex target = indexAt(event->position().toPoint());
    if (target.isValid() && model_.isFixed(target.column(), target.row()))
        return;
    QTableView::mousePressEvent(event);
}

QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    if (next.isValid() && model_.isFixed(next.column(), next.row()))
        return currentIndex();
    return next;
}
