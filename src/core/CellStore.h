#pragma once

#include <QString>
#include <functional>
#include <vector>

// The texts of a grid, addressed by (column, row) and kept whatever part of the grid is shown.
// A cell never written reads as the empty text. Cells outside the store's capacity read as
// empty and ignore writes, so no caller can address memory beyond it.
class CellStore
{
public:
    CellStore(int columns, int rows);

    int columnCapacity() const { return columns_; }
    int rowCapacity() const { return rows_; }
    bool contains(int column, int row) const
    {
        return column >= 0 && column < columns_ && row >= 0 && row < rows_;
    }

    const QString& text(int column, int row) const;
    void setText(int column, int row, const QString& text);
    void clear(int column, int row) { setText(column, row, QString()); }
    // Empties every cell of the columns and rows given (inclusive) that lies in the store.
    void clearArea(int firstColumn, int lastColumn, int firstRow, int lastRow);

    // Called after every write of a cell inside the store; the grid widget listens here.
    void setChangeListener(std::function<void(int column, int row)> listener)
    {
        listener_ = std::move(listener);
    }

private:
    int columns_;
    int rows_;
    std::vector<QString> cells_; // row-major
    // Every cell at or beyond these counts of columns or rows has always been empty.
    int writtenColumns_ = 0;
    int writtenRows_ = 0;
    std::function<void(int, int)> listener_;
};
