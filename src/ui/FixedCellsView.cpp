#include "FixedCellsView.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

namespace {

void copySections(const QHeaderView& from, QHeaderView& to)
{
    // In this order: a default below the minimum would be raised to it, and a new default
    // resizes every section.
    if (to.minimumSectionSize() != from.minimumSectionSize())
        to.setMinimumSectionSize(from.minimumSectionSize());
    if (to.defaultSectionSize() != from.defaultSectionSize())
        to.setDefaultSectionSize(from.defaultSectionSize());
    const int count = std::min(from.count(), to.count());
    for (int section = 0; section < count; ++section)
        if (to.sectionSize(section) != from.sectionSize(section))
            to.resizeSection(section, from.sectionSize(section));
}

} // namespace

FixedCellsView::FixedCellsView(QTableView& grid) : QTableView(&grid), grid_(grid)
{
    setModel(grid.model());
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The offsets come from the grid, whose scrolling is by whole cells or not.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setAutoScroll(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setTextElideMode(grid.textElideMode());
    setWordWrap(grid.wordWrap());
    // Presses, releases and the wheel all belong to the grid beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    takeSizes();
    hide();
}

void FixedCellsView::takeSizes()
{
    copySections(*grid_.horizontalHeader(), *horizontalHeader());
    copySections(*grid_.verticalHeader(), *verticalHeader());
    if (showGrid() != grid_.showGrid())
        setShowGrid(grid_.showGrid());
    if (gridStyle() != grid_.gridStyle())
        setGridStyle(grid_.gridStyle());
}

void FixedCellsView::follow(int x, int y)
{
    x_ = x;
    y_ = y;
    applyOffsets();
}

void FixedCellsView::updateGeometries()
{
    QTableView::updateGeometries();
    // Laying out sets the offsets from the scroll bars, whose ranges may just have changed.
    applyOffsets();
}

void FixedCellsView::applyOffsets()
{
    horizontalScrollBar()->setValue(x_);
    verticalScrollBar()->setValue(y_);
    // Before this view is first laid out its scroll bars may not reach that far; what is drawn
    // follows the headers.
    if (horizontalHeader()->offset() != x_ || verticalHeader()->offset() != y_) {
        horizontalHeader()->setOffset(x_);
        verticalHeader()->setOffset(y_);
        viewport()->update();
    }
}
