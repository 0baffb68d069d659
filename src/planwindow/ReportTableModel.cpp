/*
 * Holds one report table for Qt views. setTable swaps in new contents, the row and column counts
 * come from the rows and the headings, and data serves each cell's text and its alignment from
 * rightAligned. showReadOnly sets up a view over such a model.
 */
#include "ReportTableModel.h"

#include <QHeaderView>
#include <QTableView>

void ReportTableModel::setTable(const Planning::ReportTable& table)
{
    // Equal headings and an equal number of rows count as the same shape, and one dataChanged over
    // every cell is then enough; any other change needs a full reset, which drops the views'
    // current cell and scroll position.
    const bool sameShape =
        table.headings == table_.headings && table.rows.size() == table_.rows.size();
    if (sameShape) {
        // Only the cells change: the views keep their current cell and scroll position.
        table_ = table;
        // With no rows there is no valid range to signal.
        if (!table_.rows.isEmpty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    table_ = table;
    endResetModel();
}

int ReportTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(table_.rows.size());
}

int ReportTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(table_.headings.size());
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    // A row shorter than the headings shows empty cells, since value returns an empty string past
    // the end.
    if (role == Qt::DisplayRole)
        return table_.rows.at(index.row()).value(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            (table_.rightAligned.value(index.column()) ? Qt::AlignRight : Qt::AlignLeft) |
            Qt::AlignVCenter);
    return {};
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return table_.headings.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QTableView* showReadOnly(QTableView* table, ReportTableModel* model, const QString& name)
{
    table->setModel(model);
    table->setAccessibleName(name);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setTabKeyNavigation(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    return table;
}
