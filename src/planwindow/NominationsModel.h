#pragma once

#include "Plan.h"

#include <QAbstractListModel>
#include <QStringList>

// One group's list of names for one election of a committee, as an editable list: the names in
// the order the group's seats are filled, each renamed in place. The model edits the plan's
// nomination itself: it is made with the first name and goes with the last, so that the plan
// never holds an empty list.
class NominationsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit NominationsModel(Planning::Plan& plan, QObject* parent = nullptr);

    // The list shown: the committee at `committee` (-1: none), the group and the election.
    void choose(int committee, const QString& group, Planning::Election election);
    int committee() const { return committee_; }
    const QString& group() const { return group_; }
    Planning::Election election() const { return election_; }
    // The plan may have changed under the model (a committee removed or moved, the plan
    // replaced): the view learns what the list holds now.
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Inserts names at `row` (the end when out of range); returns the row of the first.
    int insertNames(int row, const QStringList& names);
    void removeName(int row);
    // Each name without the blanks around it, and the empty ones gone (a name is done).
    void tidyNames();
    // Moves the name one row up (-1) or down (+1); returns its new row.
    int moveName(int row, int step);
    // The problems of this list (faults of the nomination as a whole: the whole list shows
    // them).
    void setProblems(const QStringList& problems);
    const QStringList& problems() const { return problems_; }

signals:
    void edited();

private:
    // The nomination shown, or nothing while the group has no list for the election.
    Planning::Nomination* nomination();
    const Planning::Nomination* nomination() const;
    const QStringList& names() const;

    Planning::Plan& plan_;
    int committee_ = -1;
    QString group_;
    Planning::Election election_ = Planning::Election::Members;
    QStringList problems_;
    QStringList shown_; // the names as the view knows them
};
