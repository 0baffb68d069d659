#pragma once

#include "Plan.h"
#include "ProblemMarks.h"

#include <QAbstractTableModel>
#include <QStringList>

// The council's parties of a plan as a table: abbreviation, full name, mandates and the
// cooperation each belongs to. A cooperation is named in its parties' rows: typing a name that
// no cooperation has starts one, and a cooperation without parties is gone.
class PartiesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Abbreviation, FullName, Mandates, CooperationName, ColumnCount };

    explicit PartiesModel(Planning::Plan& plan, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // A new party with no name and no mandates; returns its row.
    int appendParty();
    void removeParty(int row);
    // The plan has been replaced as a whole.
    void reload();

    // The cooperation the party of that row belongs to, or the empty text.
    QString cooperationOf(int row) const;

    // Marks the cells of the parties' and the cooperations' problems among these; a
    // cooperation's in the rows of its parties.
    void setProblems(const QList<Planning::PlanProblem>& problems);

signals:
    // The plan has changed through this table.
    void edited();

private:
    void renameParty(int row, const QString& name);
    void setCooperation(int row, const QString& name);
    void leaveCooperation(const QString& party);

    Planning::Plan& plan_;
    ProblemMarks marks_;
};
