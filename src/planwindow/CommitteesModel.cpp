#include "CommitteesModel.h"

#include "PlanTableRoles.h"

#include <algorithm>

using Planning::Committee;

namespace {

// More than any council: the plan's rule (not above the council's mandates) is the check.
constexpr int MaxPresentInEditor = 9999;

} // namespace

CommitteesModel::CommitteesModel(Planning::Plan& plan, QObject* parent)
    : QAbstractTableModel(parent), plan_(plan)
{}

int CommitteesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(plan_.committees.size());
}

int CommitteesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CommitteesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Committee& committee = plan_.committees.at(index.row());
    const int column = index.column();
    if (const QVariant mark = marks_.data(index.row(), column, role); mark.isValid())
        return mark;
    if (role == Qt::DisplayRole) {
        switch (column) {
        case Name:
            return committee.name;
        case Members:
            return committee.members;
        case Substitutes:
            return committee.substitutes;
        case Present:
            if (committee.present)
                return *committee.present;
            return QStringLiteral("alla (%1)").arg(Planning::totalMandates(plan_));
        }
    }
    if (role == Qt::EditRole) {
        switch (column) {
        case Name:
            return committee.name;
        case Members:
            return committee.members;
        case Substitutes:
            return committee.substitutes;
        case Present:
            return committee.present.value_or(0);
        }
    }
    if (role == Qt::ToolTipRole && column == Present)
        return QStringLiteral("Ledamöter i fullmäktige som är närvarande vid valet; "
                              "\"alla\" räknar hela fullmäktige.");
    if (role == Qt::TextAlignmentRole && column != Name)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role == PlanTableRole::Editor)
        return column == Name ? PlanTableRole::Text : PlanTableRole::Number;
    if (role == PlanTableRole::Minimum && column != Name)
        return 0;
    if (role == PlanTableRole::Maximum && column != Name)
        return column == Present ? MaxPresentInEditor : Planning::MaxCommitteeSeats;
    if (role == PlanTableRole::SpecialText && column == Present)
        return QStringLiteral("alla");
    return {};
}

QVariant CommitteesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case Name:
        return QStringLiteral("Nämnd");
    case Members:
        return QStringLiteral("Ledamöter");
    case Substitutes:
        return QStringLiteral("Ersättare");
    case Present:
        return QStringLiteral("Närvarande");
    }
    return {};
}

Qt::ItemFlags CommitteesModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool CommitteesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount())
        return false;
    Committee& committee = plan_.committees[index.row()];
    switch (index.column()) {
    case Name:
        if (committee.name == value.toString())
            return true;
        committee.name = value.toString();
        break;
    case Members:
    case Substitutes: {
        int& seats = index.column() == Members ? committee.members : committee.substitutes;
        const int wanted = std::clamp(value.toInt(), 0, Planning::MaxCommitteeSeats);
        if (seats == wanted)
            return true;
        seats = wanted;
        break;
    }
    case Present: {
        const int wanted = std::clamp(value.toInt(), 0, MaxPresentInEditor);
        const std::optional<int> present =
            wanted > 0 ? std::optional<int>(wanted) : std::optional<int>();
        if (committee.present == present)
            return true;
        committee.present = present;
        break;
    }
    default:
        return false;
    }
    emit dataChanged(index, index);
    emit edited();
    return true;
}

int CommitteesModel::appendCommittee()
{
    QString name;
    for (int n = rowCount() + 1;; ++n) {
        name = QStringLiteral("Nämnd %1").arg(n);
        if (std::none_of(plan_.committees.cbegin(), plan_.committees.cend(),
                         [&name](const Committee& c) { return c.name == name; }))
            break;
    }
    const int row = rowCount();
    beginInsertRows({}, row, row);
    plan_.committees.append(Committee{name, 7, 7, std::nullopt, {}});
    endInsertRows();
    emit edited();
    return row;
}

void CommitteesModel::removeCommittee(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    plan_.committees.removeAt(row);
    endRemoveRows();
    emit edited();
}

int CommitteesModel::moveCommittee(int row, int step)
{
    const int target = row + step;
    if (row < 0 || row >= rowCount() || target < 0 || target >= rowCount() || step == 0)
        return row;
    // Qt names the row before which the moved row lands.
    beginMoveRows({}, row, row, {}, step > 0 ? target + 1 : target);
    plan_.committees.move(row, target);
    endMoveRows();
    emit edited();
    return target;
}

void CommitteesModel::reload()
{
    beginResetModel();
    endResetModel();
}

void CommitteesModel::setProblems(const QList<Planning::PlanProblem>& problems)
{
    ProblemMarks::Cells cells;
    for (const Planning::PlanProblem& problem : problems) {
        const Planning::PlanPlace& place = problem.place;
        if (place.part != Planning::PlanPlace::Part::Committee || place.index >= rowCount())
            continue;
        // A draw's fault is the committee's, named by its name.
        const int column = place.key == QStringLiteral("ledamoter")    ? Members
                           : place.key == QStringLiteral("ersattare")  ? Substitutes
                           : place.key == QStringLiteral("narvarande") ? Present
                                                                       : Name;
        cells[{place.index, column}].append(problem.text);
    }
    if (marks_.set(cells) && rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1),
                         {Qt::BackgroundRole, Qt::ToolTipRole});
}

void CommitteesModel::councilChanged()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, Present), index(rowCount() - 1, Present));
}
