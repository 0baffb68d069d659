/*
 * Presents the names of one nomination, chosen by committee index, group and election, as an
 * editable list. Every edit writes directly into the plan and emits edited. The nomination is
 * created on the first insert and removed from its committee when its last name goes. shown_ holds
 * the names as the views last saw them. refresh compares the plan against shown_ after changes
 * made elsewhere, and every edit updates shown_ so that refresh stays quiet.
 */
#include "NominationsModel.h"

#include "PlanTableRoles.h"
#include "ProblemMarks.h"

#include <algorithm>

using namespace Planning;

NominationsModel::NominationsModel(Plan& plan, QObject* parent)
    : QAbstractListModel(parent), plan_(plan)
{}

void NominationsModel::choose(int committee, const QString& group, Election election)
{
    // Choosing the same nomination again keeps the views, and any open editor, as they are.
    if (committee == committee_ && group == group_ && election == election_)
        return;
    beginResetModel();
    committee_ = committee;
    group_ = group;
    election_ = election;
    shown_ = names();
    endResetModel();
}

void NominationsModel::refresh()
{
    // When the number of names changes the model is reset; when only the texts change, every row
    // is reported changed.
    if (names() == shown_)
        return;
    if (names().size() != shown_.size()) {
        beginResetModel();
        shown_ = names();
        endResetModel();
        return;
    }
    shown_ = names();
    emit dataChanged(index(0), index(rowCount() - 1));
}

Nomination* NominationsModel::nomination()
{
    // Null for a committee index out of range or no group; otherwise the first nomination with
    // this group and election.
    if (committee_ < 0 || committee_ >= plan_.committees.size() || group_.isEmpty())
        return nullptr;
    for (Nomination& nomination : plan_.committees[committee_].nominations)
        if (nomination.group == group_ && nomination.election == election_)
            return &nomination;
    return nullptr;
}

const Nomination* NominationsModel::nomination() const
{
    if (committee_ < 0 || committee_ >= plan_.committees.size() || group_.isEmpty())
        return nullptr;
    return nominationOf(plan_.committees.at(committee_), group_, election_);
}

const QStringList& NominationsModel::names() const
{
    // A static empty list, so the returned reference stays valid when no nomination exists.
    static const QStringList none;
    const Nomination* shown = nomination();
    return shown ? shown->names : none;
}

int NominationsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(names().size());
}

QVariant NominationsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const QString& name = names().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // The position is shown 1-based; row 2 holding "Anna" shows "3. Anna".
        return QStringLiteral("%1. %2").arg(index.row() + 1).arg(name);
    case Qt::EditRole:
        return name;
    case Qt::AccessibleTextRole:
        return name;
    case Qt::BackgroundRole:
        // The problems concern the whole nomination, so every row is marked alike.
        if (!problems_.isEmpty())
            return ProblemMarks::colour();
        break;
    case Qt::ToolTipRole:
        if (!problems_.isEmpty())
            return problems_.join(u'\n');
        break;
    case PlanTableRole::Editor:
        return PlanTableRole::Text;
    default:
        break;
    }
    return {};
}

Qt::ItemFlags NominationsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool NominationsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Nomination* shown = nomination();
    if (role != Qt::EditRole || !index.isValid() || !shown || index.row() >= shown->names.size())
        return false;
    // As typed: the blanks around it go when the name is done (tidyNames).
    const QString name = value.toString();
    // An unchanged value is accepted without signals.
    if (shown->names.at(index.row()) == name)
        return true;
    shown->names[index.row()] = name;
    shown_ = names();
    emit dataChanged(index, index);
    emit edited();
    return true;
}

int NominationsModel::insertNames(int row, const QStringList& names)
{
    // Refused with -1 when there is nothing to insert or nothing is chosen. An out-of-range row
    // appends: with 3 names, row 7 becomes 3.
    if (names.isEmpty() || committee_ < 0 || committee_ >= plan_.committees.size() ||
        group_.isEmpty())
        return -1;
    const int count = rowCount();
    if (row < 0 || row > count)
        row = count;
    // With no nomination yet, rowCount is 0, so the insertion starts at row 0 before the
    // nomination is created below.
    beginInsertRows({}, row, row + static_cast<int>(names.size()) - 1);
    Nomination* shown = nomination();
    if (!shown) {
        plan_.committees[committee_].nominations.append({group_, election_, {}});
        shown = &plan_.committees[committee_].nominations.last();
    }
    for (qsizetype n = 0; n < names.size(); ++n)
        shown->names.insert(row + n, names.at(n));
    shown_ = this->names();
    endInsertRows();
    emit edited();
    return row;
}

void NominationsModel::removeName(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    Nomination* shown = nomination();
    shown->names.removeAt(row);
    // With its last name gone the nomination leaves the committee, after which nomination() is
    // null and names() is empty.
    if (shown->names.isEmpty()) {
        Committee& committee = plan_.committees[committee_];
        committee.nominations.removeIf([this](const Nomination& nomination) {
            return nomination.group == group_ && nomination.election == election_;
        });
    }
    shown_ = names();
    endRemoveRows();
    emit edited();
}

void NominationsModel::tidyNames()
{
    // Going from the last row upward, a removal cannot shift rows that are still to be visited.
    for (int row = rowCount() - 1; row >= 0; --row) {
        const QString& name = names().at(row);
        const QString tidy = name.trimmed();
        if (tidy.isEmpty()) {
            removeName(row);
        } else if (tidy != name) {
            // A name that is only blanks is removed; otherwise the blanks around it are cut.
            nomination()->names[row] = tidy;
            shown_ = names();
            emit dataChanged(index(row), index(row));
            emit edited();
        }
    }
}

int NominationsModel::moveName(int row, int step)
{
    const int to = row + step;
    if (row < 0 || row >= rowCount() || to < 0 || to >= rowCount())
        return row;
    // Qt wants the destination in the old numbering, so a move down targets the row after the new
    // place: row 1 moving by +1 goes to 2, with destination 3.
    beginMoveRows({}, row, row, {}, step > 0 ? to + 1 : to);
    nomination()->names.move(row, to);
    shown_ = names();
    endMoveRows();
    // Each row shows its place in the list.
    emit dataChanged(index(std::min(row, to)), index(std::max(row, to)));
    emit edited();
    return to;
}

void NominationsModel::setProblems(const QStringList& problems)
{
    // Unchanged problems send no signal; changed ones repaint only the colour and tooltip.
    if (problems == problems_)
        return;
    problems_ = problems;
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::BackgroundRole, Qt::ToolTipRole});
}
