#include "CellStore.h"

#include <algorithm>

namespace {
const QString emptyText;
}

CellStore::CellStore(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<size_t>(columns) * rows)
{}

const QString& CellStore::text(int column, int row) const
{
    if (!contains(column, row))
        return emptyText;
    return cells_[static_cast<size_t>(row) * columns_ + column];
}

void CellStore::setText(int column, int row, const QString& text)
{
    if (!contains(column, row))
        return;
    QString& cell = cells_[static_cast<size_t>(row) * columns_ + column];
    if (cell == text)
        return;
    cell = text;
    if (listener_)
        listener_(column, row);
}

void CellStore::clearArea(int firstColumn, int lastColumn, int firstRow, int lastRow)
{
    for (int column = std::max(firstColumn, 0); column <= std::min(lastColumn, columns_ - 1);
         ++column) {
        for (int row = std::max(firstRow, 0); row <= std::min(lastRow, rows_ - 1); ++row) {
            QString& cell = cells_[static_cast<size_t>(row) * columns_ + column];
            if (cell.isEmpty())
                continue;
            cell.clear();
            if (listener_)
                listener_(column, row);
        }
    }
}
