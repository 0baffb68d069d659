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
    // Shared texts (empty ones, small numbers) are most often written where they already are.
    if (cell.size() == text.size() && (cell.constData() == text.constData() || cell == text))
        return;
    cell = text;
    if (!text.isEmpty()) {
        writtenColumns_ = std::max(writtenColumns_, column + 1);
        writtenRows_ = std::max(writtenRows_, row + 1);
    }
    if (listener_)
        listener_(column, row);
}

void CellStore::clearArea(int firstColumn, int lastColumn, int firstRow, int lastRow)
{
    // Only cells ever written can hold a text; row by row, in the order they lie in memory.
    const int columnEnd = std::min(lastColumn, writtenColumns_ - 1);
    const int rowEnd = std::min(lastRow, writtenRows_ - 1);
    for (int row = std::max(firstRow, 0); row <= rowEnd; ++row) {
        for (int column = std::max(firstColumn, 0); column <= columnEnd; ++column) {
            QString& cell = cells_[static_cast<size_t>(row) * columns_ + column];
            if (cell.isEmpty())
                continue;
            cell.clear();
            if (listener_)
                listener_(column, row);
        }
    }
}
