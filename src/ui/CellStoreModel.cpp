/*
 * A Qt table model over a CellStore that it holds by reference. Reads and writes go straight to
 * the store; the model keeps only the shown counts, the fixed counts and the editable flag. The
 * store's change listener turns each store edit inside the shown area into dataChanged, so setData
 * reaches the views through that listener rather than through an emit of its own. Fixed cells draw
 * in the palette's button brush and are only enabled.
 */
#include "CellStoreModel.h"

#include <QApplication>
#include <QPalette>

CellStoreModel::CellStoreModel(CellStore& store, QObject* parent)
    : QAbstractTableModel(parent), store_(store)
{
    store_.setChangeListener([this](int column, int row) {
        // Edits outside the shown counts produce no signal; those cells show their texts once the
        // counts grow to include them.
        if (row < rows_ && column < columns_) {
            const QModelIndex cell = index(row, column);
            emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
        }
    });
}

int CellStoreModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int CellStoreModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant CellStoreModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return store_.text(index.column(), index.row());
    case Qt::BackgroundRole:
        if (isFixed(index.column(), index.row()))
            return QApplication::palette().button();
        return {};
    default:
        return {};
    }
}

bool CellStoreModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Going through flags refuses fixed cells, and any cell while the model is not editable.
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid) ||
        !(flags(index) & Qt::ItemIsEditable))
        return false;
    store_.setText(index.column(), index.row(), value.toString());
    return true;
}

Qt::ItemFlags CellStoreModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (isFixed(index.column(), index.row()))
        return Qt::ItemIsEnabled;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable_)
        result |= Qt::ItemIsEditable;
    return result;
}

void CellStoreModel::setShownRows(int rows)
{
    rows = qMax(0, rows);
    // The begin and end calls bracket the change of rows_ so views see consistent counts. Growing
    // from 3 to 5 inserts rows 3 and 4.
    if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        // Shrinking removes the trailing rows from the view only; their texts stay in the store.
        beginRemoveRows({}, rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
}

void CellStoreModel::setShownColumns(int columns)
{
    columns = qMax(0, columns);
    if (columns > columns_) {
        beginInsertColumns({}, columns_, columns - 1);
        columns_ = columns;
        endInsertColumns();
    } else if (columns < columns_) {
        beginRemoveColumns({}, columns, columns_ - 1);
        columns_ = columns;
        endRemoveColumns();
    }
}

void CellStoreModel::setFixedRows(int rows)
{
    // A new fixed count changes the flags and background of any shown cell, so the whole shown
    // area is announced. This happens even when the count is unchanged.
    fixedRows_ = rows;
    // With no rows or columns, index(rows_ − 1, …) would be invalid, so nothing is announced.
    if (rows_ > 0 && columns_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
    emit fixedCountsChanged();
}

void CellStoreModel::setFixedColumns(int columns)
{
    fixedColumns_ = columns;
    if (rows_ > 0 && columns_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
    emit fixedCountsChanged();
}
