/*
 * Shows the plan's parties as an editable table of four columns and writes each edit straight into
 * the plan. When an abbreviation changes, the matching names in the cooperations and the recorded
 * draws change with it. setData sends an abbreviation edit through renameParty and a cooperation
 * edit through setCooperation. setCooperation first calls leaveCooperation, so after the edit the
 * party is in no cooperation but the one chosen, and any cooperation left empty is dropped.
 * setProblems fills marks_, and data asks marks_ before any other answer. Each change made through
 * the table emits edited.
 */
#include "PartiesModel.h"

#include "PlanTableRoles.h"

#include <algorithm>

using Planning::Cooperation;
using Planning::PlanParty;

PartiesModel::PartiesModel(Planning::Plan& plan, QObject* parent)
    : QAbstractTableModel(parent), plan_(plan)
{}

// A flat table: a valid parent has no children, and the rows are counted from the plan's party
// list on each call.
int PartiesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(plan_.parties.size());
}

int PartiesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Searches the cooperations in order and the first whose list holds this row's abbreviation wins,
// so two parties that share an abbreviation both show that cooperation.
QString PartiesModel::cooperationOf(int row) const
{
    const QString& party = plan_.parties.at(row).abbreviation;
    for (const Cooperation& cooperation : plan_.cooperations)
        if (cooperation.parties.contains(party))
            return cooperation.name;
    return {};
}

QVariant PartiesModel::data(const QModelIndex& index, int role) const
{
    // Rows past the end are refused, so an index that outlived a removed party never reaches at().
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PlanParty& party = plan_.parties.at(index.row());
    const int column = index.column();
    // If marks_ gives a valid answer for this cell and role, that answer wins over the plain
    // values below.
    if (const QVariant mark = marks_.data(index.row(), column, role); mark.isValid())
        return mark;
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (column) {
        case Abbreviation:
            return party.abbreviation;
        case FullName:
            return party.fullName;
        case Mandates:
            return party.mandates;
        case CooperationName:
            return cooperationOf(index.row());
        }
    }
    if (role == Qt::TextAlignmentRole && column == Mandates)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // The roles Editor, Minimum, Maximum and Choices describe the editor each column wants: a
    // number from 0 to MaxPartyMandates for mandates, a choice for the cooperation, and text for
    // the rest.
    if (role == PlanTableRole::Editor)
        return column == Mandates          ? PlanTableRole::Number
               : column == CooperationName ? PlanTableRole::Choice
                                           : PlanTableRole::Text;
    if (role == PlanTableRole::Minimum && column == Mandates)
        return 0;
    if (role == PlanTableRole::Maximum && column == Mandates)
        return Planning::MaxPartyMandates;
    if (role == PlanTableRole::Choices && column == CooperationName) {
        // The first choice is the empty text, which setCooperation takes as leaving every
        // cooperation.
        QStringList names{QString()};
        for (const Cooperation& cooperation : plan_.cooperations)
            names.append(cooperation.name);
        return names;
    }
    return {};
}

QVariant PartiesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Rows are numbered from 1 in the vertical header.
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case Abbreviation:
        return QStringLiteral("Förkortning");
    case FullName:
        return QStringLiteral("Beteckning");
    case Mandates:
        return QStringLiteral("Mandat");
    case CooperationName:
        return QStringLiteral("Samverkan");
    }
    return {};
}

Qt::ItemFlags PartiesModel::flags(const QModelIndex& index) const
{
    // Every cell is editable, the cooperation cell too, because typing a new name there starts a
    // cooperation.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool PartiesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only EditRole writes. Each column returns true with no signals when the value equals the
    // stored one, so committing an unchanged editor does not count as an edit of the plan.
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount())
        return false;
    const int row = index.row();
    PlanParty& party = plan_.parties[row];
    switch (index.column()) {
    case Abbreviation:
        if (value.toString() == party.abbreviation)
            return true;
        renameParty(row, value.toString());
        break;
    case FullName:
        if (value.toString() == party.fullName)
            return true;
        party.fullName = value.toString();
        break;
    case Mandates: {
        // Numbers out of range are clamped, not refused: −3 is stored as 0, and anything above
        // MaxPartyMandates is stored as that maximum. The clamped value is what gets compared with
        // the current one.
        const int mandates = std::clamp(value.toInt(), 0, Planning::MaxPartyMandates);
        if (mandates == party.mandates)
            return true;
        party.mandates = mandates;
        break;
    }
    case CooperationName:
        // The blanks around the typed name are dropped before comparing, so " A " joins the same
        // cooperation as "A".
        if (value.toString().trimmed() == cooperationOf(row))
            return true;
        setCooperation(row, value.toString().trimmed());
        break;
    default:
        return false;
    }
    emit dataChanged(index, index);
    emit edited();
    return true;
}

// The cooperations and the recorded draws name the party: they follow the new name, unless
// another party still has the old one.
void PartiesModel::renameParty(int row, const QString& name)
{
    // A copy of the old name, taken before the overwrite; a reference into the list would read the
    // new name.
    const QString old = plan_.parties.at(row).abbreviation;
    plan_.parties[row].abbreviation = name;
    const bool oldStillUsed =
        std::any_of(plan_.parties.cbegin(), plan_.parties.cend(),
                    [&old](const PlanParty& party) { return party.abbreviation == old; });
    // An empty old name is never passed on. A party fresh from appendParty has an empty name, and
    // renaming every empty member or winner would change entries of other parties.
    if (old.isEmpty() || oldStillUsed)
        return;
    for (Cooperation& cooperation : plan_.cooperations)
        for (QString& member : cooperation.parties)
            if (member == old)
                member = name;
    // Draw winners are matched by abbreviation in every committee.
    for (Planning::Committee& committee : plan_.committees)
        for (Planning::RecordedDraw& draw : committee.draws)
            for (QString& winner : draw.winners)
                if (winner == old)
                    winner = name;
}

// Takes the party out of every cooperation, then drops any cooperation left without parties.
void PartiesModel::leaveCooperation(const QString& party)
{
    for (Cooperation& cooperation : plan_.cooperations)
        cooperation.parties.removeAll(party);
    plan_.cooperations.removeIf(
        [](const Cooperation& cooperation) { return cooperation.parties.isEmpty(); });
}

void PartiesModel::setCooperation(int row, const QString& name)
{
    const QString party = plan_.parties.at(row).abbreviation;
    leaveCooperation(party);
    // An empty name only means leaving.
    if (name.isEmpty())
        return;
    auto found = std::find_if(plan_.cooperations.begin(), plan_.cooperations.end(),
                              [&name](const Cooperation& c) { return c.name == name; });
    // A name no cooperation has starts a new one holding just this party.
    if (found == plan_.cooperations.end()) {
        plan_.cooperations.append({name, {party}});
        return;
    }
    // A cooperation lists its parties in the order of the council's parties.
    QStringList ordered;
    // Rebuilds the member list in table order. Example: parties A, B and C, a cooperation [C], and
    // B joining gives [B, C]; the contains check keeps a shared abbreviation only once.
    for (const PlanParty& member : plan_.parties)
        if (member.abbreviation == party || found->parties.contains(member.abbreviation))
            if (!ordered.contains(member.abbreviation))
                ordered.append(member.abbreviation);
    found->parties = ordered;
}

int PartiesModel::appendParty()
{
    // The new row goes at the end and is announced between beginInsertRows and endInsertRows.
    const int row = rowCount();
    beginInsertRows({}, row, row);
    plan_.parties.append(PlanParty{});
    endInsertRows();
    emit edited();
    return row;
}

void PartiesModel::removeParty(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const QString party = plan_.parties.at(row).abbreviation;
    // If another party has the same abbreviation, the cooperations keep the name for it; only the
    // last holder of a name takes it out of its cooperations.
    const bool nameShared =
        std::count_if(plan_.parties.cbegin(), plan_.parties.cend(),
                      [&party](const PlanParty& p) { return p.abbreviation == party; }) > 1;
    beginRemoveRows({}, row, row);
    plan_.parties.removeAt(row);
    if (!nameShared)
        leaveCooperation(party);
    endRemoveRows();
    emit edited();
}

void PartiesModel::setProblems(const QList<Planning::PlanProblem>& problems)
{
    using Planning::PlanPlace;
    ProblemMarks::Cells cells;
    for (const Planning::PlanProblem& problem : problems) {
        const PlanPlace& place = problem.place;
        // A party's problem marks the column its key names; any key other than "mandat" or
        // "beteckning" marks the abbreviation. The index check skips problems that point past the
        // rows.
        if (place.part == PlanPlace::Part::Party && place.index < rowCount()) {
            const int column = place.key == QStringLiteral("mandat")       ? Mandates
                               : place.key == QStringLiteral("beteckning") ? FullName
                                                                           : Abbreviation;
            cells[{place.index, column}].append(problem.text);
        } else if (place.part == PlanPlace::Part::Cooperation &&
                   place.index < plan_.cooperations.size()) {
            // A cooperation's problem is copied into the cooperation cell of each party listed in
            // it.
            const QStringList& members = plan_.cooperations.at(place.index).parties;
            for (int row = 0; row < rowCount(); ++row)
                if (members.contains(plan_.parties.at(row).abbreviation))
                    cells[{row, CooperationName}].append(problem.text);
        }
    }
    // The views are told only when marks_.set returns true, and then for the whole table in the
    // two marking roles.
    if (marks_.set(cells) && rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1),
                         {Qt::BackgroundRole, Qt::ToolTipRole});
}

// An empty reset is enough: the model keeps no copy of the parties, and every read goes to the
// plan.
void PartiesModel::reload()
{
    beginResetModel();
    endResetModel();
}
