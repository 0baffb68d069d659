#pragma once

#include "CellStore.h"

#include <QAbstractTableModel>

// Shows the first rowCount × columnCount cells of a CellStore. The store keeps every text;
// the counts only say how much of it is shown. Fixed rows and columns are headings: they are
// drawn in the button face and can be neither selected nor edited.
class CellStoreModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    CellStoreModel(CellStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setShownRows(int rows);
    void setShownColumns(int columns);
    void setFixedRows(int rows);
    void setFixedColumns(int columns);
    void setEditable(bool editable) { editable_ = editable; }
    bool editable() const { return editable_; }

    int fixedRows() const { return fixedRows_; }
    int fixedColumns() const { return fixedColumns_; }
    bool isFixed(int column, int row) const { return column < fixedColumns_ || row < fixedRows_; }

signals:
    // The number of fixed rows or columns has been set.
    void fixedCountsChanged();

private:
    CellStore& store_;
    int rows_ = 0;
    int columns_ = 0;
    int fixedRows_ = 0;
    int fixedColumns_ = 0;
    bool editable_ = false;
};
