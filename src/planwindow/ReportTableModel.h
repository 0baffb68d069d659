#pragma once

#include "PlanReportTables.h"

#include <QAbstractTableModel>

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
