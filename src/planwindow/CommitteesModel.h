#pragma once

#include "Plan.h"
#include "ProblemMarks.h"

#include <QAbstractTableModel>

// The committees of a plan as a table: name, members, substitutes and the members present at
// the election. Present left open (0 in the table) means the whole council.
class CommitteesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Name, Members, Substitutes, Present, ColumnCount };

    explicit CommitteesModel(Planning::Plan& plan, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // A new committee named "Nämnd N" with 7 members and 7 substitutes; returns its row.
    int appendCommittee();
    void removeCommittee(int row);
    // Moves the committee one row up (-1) or down (+1); returns its new row.
    int moveCommittee(int row, int step);
    void reload();
    // The council's mandates have changed: the present members shown for "the whole council"
    // follow.
    void councilChanged();
    // Marks the cells of the committees' problems among these.
    void setProblems(const QList<Planning::PlanProblem>& problems);

signals:
    void edited();

private:
    Planning::Plan& plan_;
    ProblemMarks marks_;
};
