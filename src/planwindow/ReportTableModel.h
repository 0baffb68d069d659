#pragma once

#include "PlanReportTables.h"

#include <QAbstractTableModel>

class QTableView;

// A table of the report, read only, for a table view: the headings on top, numbers to the
// right.
class ReportTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setTable(const Planning::ReportTable& table);
    const Planning::ReportTable& table() const { return table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    Planning::ReportTable table_;
};

// `table` made a read-only view of `model`, named `name` for a screen reader: rows chosen whole,
// one at a time, Tab leaving it (the arrow keys move within it), no row numbers, the headings to
// the left, and as tall as its rows. How its columns share the width is the caller's.
QTableView* showReadOnly(QTableView* table, ReportTableModel* model, const QString& name);
