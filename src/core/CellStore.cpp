#include "CellStore.h"

namespace
{
const QString emptyText;
}

CellStore::CellStore(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<size_t>(columns) * rows)
{
}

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
