#include "Count.h"

#include "JoinedNames.h"

#include "LotDrawing.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace Count {

class StandingTable
{
public:
    int groups = 0;
    std::vector<quint64> votes;   // per group
    std::vector<int> listSizes;   // per group
    std::vector<int> assignments; // rows x groups
    // The groups that count a part of a seat: per row, where its entries start in `counted`.
    std::vector<int> countedStart;
    std::vector<std::pair<int, Ratio>> counted; // group, its counted seats

    Standing standing(int row, int group) const
    {
        Standing standing;
        standing.assignments = assignments[size_t(row) * size_t(groups) + size_t(group)];
        standing.takingPart = votes[group] > 0 && standing.assignments < listSizes[group];
        const Natural groupVotes(votes[group]);
        const int end = size_t(row) + 1 < countedStart.size() ? countedStart[row + 1]
                                                              : static_cast<int>(counted.size());
        for (int i = countedStart[row]; i < end; ++i) {
            if (counted[i].first == group) {
                standing.counted = counted[i].second;
                standing.number = Ratio(groupVotes, Natural(1)) / (standing.counted + Ratio(1));
                return standing;
            }
        }
        standing.counted = Ratio(quint64(standing.assignments));
        standing.number = Ratio(groupVotes, Natural(quint64(standing.assignments) + 1));
        return standing;
    }
};

Standings::Standings(std::shared_ptr<const StandingTable> table, int row)
    : table_(std::move(table)), row_(row)
{}

qsizetype Standings::size() const
{
    return table_ ? table_->groups : 0;
}

Standing Standings::at(qsizetype group) const
{
    Q_ASSERT(table_ && group >= 0 && group < table_->groups);
    return table_->standing(row_, static_cast<int>(group));
}

namespace {

// The work one look at the outcomes may take, in groups and assignments visited, and all the
// looks of one count together: past them a tie is left to a lot and the chances are not shown.
constexpr qint64 MaxExplorationWork = 2000000;
constexpr qint64 MaxCountWork = 20000000;

// Sets `to` to a copy of `text` in place: copied and swapped inline, where QString's
// assignment is a call into Qt, as a large count copies thousands of names into its results.
inline void copyInto(QString& to, const QString& text)
{
    QString copy(text);
    to.swap(copy);
}

QString quoted(const QString& text)
{
    return QStringLiteral("\u201d%1\u201d").arg(text);
}

// The items quoted and listed as joinedNames() lists them: "”A”, ”B” och ”C”", between the
// texts `before` and `after`. Made in one text, as a count may warn of hundreds of names.
QString quotedJoined(const QStringList& items, QStringView before = {}, QStringView after = {})
{
    const QStringView comma = u", ";
    const QStringView lastComma = u" och ";
    qsizetype size = before.size() + after.size();
    for (qsizetype i = 0; i < items.size(); ++i) {
        size += items[i].size() + 2;
        if (i > 0)
            size += i + 1 == items.size() ? lastComma.size() : comma.size();
    }
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    const auto put = [&out](QStringView part) { out = std::copy(part.cbegin(), part.cend(), out); };
    put(before);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            put(i + 1 == items.size() ? lastComma : comma);
        *out++ = u'\u201d';
        put(items[i]);
        *out++ = u'\u201d';
    }
    put(after);
    return text;
}

// A character with case and diacritics taken away; none for a blank or a combining mark.
char16_t foldedCharacter(QChar c)
{
    if (c.isSpace() || c.isMark())
        return 0;
    const QString decomposed = c.decomposition();
    const QChar base = decomposed.isEmpty() ? c : decomposed.front();
    return base.toCaseFolded().unicode();
}

// The Latin letters' folds, from a table: going through Unicode's tables for every character
// of a large count would cost more than the rest of the count.
const std::array<char16_t, 0x250> latinFolds = [] {
    std::array<char16_t, 0x250> table{};
    for (char16_t i = 0; i < table.size(); ++i)
        table[i] = foldedCharacter(QChar(i));
    return table;
}();

inline char16_t folded(QChar c)
{
    return c.unicode() < latinFolds.size() ? latinFolds[c.unicode()] : foldedCharacter(c);
}

// Whether two texts are alike with case, blanks and diacritics taken away: labels or names that
// fold alike but are written differently are worth a warning, never a merge. Compared without
// making the folded texts.
bool foldAlike(const QString& a, const QString& b)
{
    const QChar* x = a.constBegin();
    const QChar* y = b.constBegin();
    while (true) {
        char16_t fx = 0;
        while (x != a.constEnd() && !(fx = folded(*x++))) {
        }
        char16_t fy = 0;
        while (y != b.constEnd() && !(fy = folded(*y++))) {
        }
        if (fx != fy)
            return false;
        if (fx == 0)
            return true;
    }
}

// FNV-1a over the folded characters, without making the folded text.
quint64 foldedHash(const QString& text)
{
    quint64 hash = 14695981039346656037ull;
    for (const QChar c : text) {
        if (const char16_t f = folded(c)) {
            hash ^= f;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

// The bits of an FNV-1a hash mixed, so that a table may take the low ones: FNV's low bits
// depend only on the low bits of the characters.
inline quint64 mixed(quint64 hash)
{
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return hash;
}

// A text's hash for a table of the texts as written, and foldedHash(), in one pass over its
// characters: a large count hashes thousands of names. The first is FNV-1a from the process's
// hash seed, mixed.
struct TextHashes
{
    size_t exact = 0;
    quint64 folded = 0;
};

TextHashes textHashes(const QString& text)
{
    static const quint64 seed = QHashSeed::globalSeed();
    quint64 exact = 14695981039346656037ull ^ seed;
    quint64 fold = 14695981039346656037ull;
    for (const QChar c : text) {
        exact ^= c.unicode();
        exact *= 1099511628211ull;
        if (const char16_t f = folded(c)) {
            fold ^= f;
            fold *= 1099511628211ull;
        }
    }
    return {size_t(mixed(exact)), fold};
}

// Groups of different texts that fold alike, each in first-seen order, the groups in the order
// of their first text. The texts are put in a table by the hashes of their folded texts, so a
// count of thousands of names folds and compares texts only where two hashes agree.
QList<QStringList> nearEqualTexts(const std::vector<const QString*>& texts,
                                  const std::vector<quint64>& hashes)
{
    const auto count = texts.size();
    size_t capacity = 16;
    while (capacity < count + count / 2)
        capacity *= 2;
    std::vector<int> table(capacity, -1); // the first text of each hash
    std::vector<int> nextSame(count, -1); // the next text of the same hash
    std::vector<int> lastSame(count, -1); // for a first text: the last of its hash so far
    std::vector<int> shared;              // the first texts of hashes with several texts
    for (size_t i = 0; i < count; ++i) {
        const quint64 hash = hashes[i];
        for (size_t at = mixed(hash) & (capacity - 1);; at = (at + 1) & (capacity - 1)) {
            const int first = table[at];
            if (first < 0) {
                table[at] = int(i);
                lastSame[i] = int(i);
                break;
            }
            if (hashes[first] == hash) {
                if (lastSame[first] == first)
                    shared.push_back(first);
                nextSame[lastSame[first]] = int(i);
                lastSame[first] = int(i);
                break;
            }
        }
    }
    std::sort(shared.begin(), shared.end());
    std::vector<std::pair<int, int>> order; // hash rank, index: as if sorted by hash
    order.reserve(2 * shared.size());
    for (const int first : shared) {
        for (int i = first; i >= 0; i = nextSame[i])
            order.emplace_back(first, i);
    }
    QList<std::pair<int, QStringList>> found;
    found.reserve(qsizetype(shared.size()));
    std::vector<int> rest;
    std::vector<int> others;
    for (size_t i = 0; i < order.size();) {
        size_t end = i + 1;
        while (end < order.size() && order[end].first == order[i].first)
            ++end;
        // The texts of one hash whose folded texts agree (nearly always all of them).
        rest.clear();
        for (size_t j = i; j < end && end - i > 1; ++j)
            rest.push_back(order[j].second);
        while (!rest.empty()) {
            const QString& key = *texts[rest.front()];
            QStringList alike;
            alike.reserve(qsizetype(rest.size()));
            others.clear();
            for (const int index : rest) {
                if (!foldAlike(*texts[index], key))
                    others.push_back(index);
                else if (!alike.contains(*texts[index]))
                    alike.append(*texts[index]);
            }
            if (alike.size() > 1)
                found.append({rest.front(), std::move(alike)});
            rest.swap(others);
        }
        i = end;
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QStringList> result;
    result.reserve(found.size());
    for (auto& entry : found)
        result.append(std::move(entry.second));
    return result;
}

QList<QStringList> nearEqualTexts(const QStringList& texts)
{
    std::vector<const QString*> pointers;
    std::vector<quint64> hashes;
    pointers.reserve(texts.size());
    hashes.reserve(texts.size());
    for (const QString& text : texts) {
        pointers.push_back(&text);
        hashes.push_back(foldedHash(text));
    }
    return nearEqualTexts(pointers, hashes);
}

QString electionWord(ElectionKind kind)
{
    return kind == ElectionKind::Members ? QStringLiteral("ledamotsvalet")
                                         : QStringLiteral("ersättarvalet");
}

// An election made ready for the rounds: its groups and their name lists as person numbers,
// and what the rounds read of each group in flat vectors.
struct Prepared
{
    int seats = 0;
    QList<CountedLine> lines;
    QList<BallotGroup> groups;
    QList<QList<int>> lists; // per group: its persons in list order
    // The persons' names by number: the texts of the election's ballots, which outlive this.
    std::vector<const QString*> persons;
    std::vector<quint64> foldedHashes; // per person: foldedHash() of the name
    std::vector<quint64> votes;        // per group: its vote total
    std::vector<int> listSizes;        // per group
    qint64 valid = 0;
    qint64 invalid = 0;

    int groupCount() const { return static_cast<int>(groups.size()); }
    // The tied group a draw names as its winner (a label written like "S (2)" could also be
    // another group's name, so only the tied groups are looked at).
    int tiedGroupNamed(const QList<int>& tied, const QString& name) const
    {
        for (const int g : tied) {
            if (groups[g].name() == name)
                return g;
        }
        return tied.first();
    }
    QStringList groupNames(const QList<int>& indexes) const
    {
        QStringList names;
        for (const int g : indexes)
            names.append(groups[g].name());
        return names;
    }
    bool takesPart(int group, int assignments) const
    {
        return votes[group] > 0 && assignments < listSizes[group];
    }
    int position(int group, int person) const
    {
        return static_cast<int>(lists[group].indexOf(person));
    }
};

// 10 §: the fate of the name at `index` of a line, given the names counted before it.
NameStatus nameStatus(const BallotName& written, qsizetype index, int countedBefore, int seats,
                      SurplusReading reading)
{
    if (written.notCounted)
        return NameStatus::NotCounted;
    return (reading == SurplusReading::Written ? index : countedBefore) >= seats
               ? NameStatus::Surplus
               : NameStatus::Counted;
}

// 10 §: the fate of each name on a ballot line.
QList<LineName> lineNames(const BallotLine& line, int seats, SurplusReading reading)
{
    // Made whole and filled in place, as copying a name is most of the work here.
    QList<LineName> names(line.names.size());
    LineName* out = names.data();
    int counted = 0;
    for (qsizetype i = 0; i < line.names.size(); ++i) {
        const BallotName& written = line.names[i];
        const NameStatus status = nameStatus(written, i, counted, seats, reading);
        if (status == NameStatus::Counted)
            ++counted;
        copyInto(out[i].name, written.name);
        out[i].status = status;
        out[i].reason = written.notCounted;
    }
    return names;
}

// Texts made numbers, the first text seen the first number. An open table of numbers into the
// texts seen, so that a text is hashed once and neither copied nor allocated; the texts must
// outlive the numbering's use.
class Numbering
{
public:
    explicit Numbering(qsizetype expected)
    {
        size_t capacity = 16;
        while (capacity < size_t(expected) + size_t(expected) / 2)
            capacity *= 2;
        slots_.assign(capacity, -1);
        texts_.reserve(size_t(expected));
        hashes_.reserve(size_t(expected));
    }
    // The text's number, and whether it is new, by its hash (textHashes().exact).
    std::pair<int, bool> number(const QString& text, size_t hash)
    {
        const size_t mask = slots_.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const int number = slots_[at];
            if (number < 0) {
                const auto added = static_cast<int>(texts_.size());
                slots_[at] = added;
                texts_.push_back(&text);
                hashes_.push_back(hash);
                if (3 * texts_.size() > 2 * slots_.size())
                    grow();
                return {added, true};
            }
            if (hashes_[number] == hash && *texts_[number] == text)
                return {number, false};
        }
    }
    // The texts by number.
    const std::vector<const QString*>& texts() const { return texts_; }
    std::vector<const QString*> takeTexts() { return std::move(texts_); }

private:
    void grow()
    {
        std::vector<int> table(slots_.size() * 2, -1);
        const size_t mask = table.size() - 1;
        for (int number = 0; number < int(texts_.size()); ++number) {
            size_t at = hashes_[number] & mask;
            while (table[at] >= 0)
                at = (at + 1) & mask;
            table[at] = number;
        }
        slots_ = std::move(table);
    }

    std::vector<int> slots_; // power-of-two size, at most two thirds full
    std::vector<const QString*> texts_;
    std::vector<size_t> hashes_;
};

Prepared prepare(const Election& election, SurplusReading reading)
{
    Prepared prepared;
    prepared.seats = election.seats;
    qsizetype names = 0;
    for (const BallotLine& line : election.ballots)
        names += line.names.size();
    // Each name and label is hashed once; groups are then found by their numbers.
    Numbering personOf(names);
    Numbering labelOf(election.ballots.size());
    prepared.foldedHashes.reserve(size_t(names));
    // The groups in an open table by the hash of their keys (the label's number, then the
    // persons' numbers), each key compared with the group's label and list.
    size_t groupSlots = 16;
    while (groupSlots < 2 * size_t(election.ballots.size()))
        groupSlots *= 2;
    std::vector<int> groupOf(groupSlots, -1);
    std::vector<size_t> groupHashes;
    std::vector<int> groupLabels;
    const auto lines = election.ballots.size();
    prepared.lines.reserve(lines);
    prepared.groups.reserve(lines);
    prepared.lists.reserve(lines);
    prepared.votes.reserve(size_t(lines));
    prepared.listSizes.reserve(size_t(lines));
    groupHashes.reserve(size_t(lines));
    groupLabels.reserve(size_t(lines));
    std::vector<int> key;
    for (qsizetype l = 0; l < lines; ++l) {
        const BallotLine& line = election.ballots[l];
        CountedLine counted;
        counted.names = lineNames(line, election.seats, reading);
        key.clear();
        key.push_back(labelOf.number(line.label, textHashes(line.label).exact).first);
        for (qsizetype i = 0; i < line.names.size(); ++i) {
            if (counted.names[i].status != NameStatus::Counted)
                continue;
            // A name seen for the first time starts a new group, and so is numbered in the
            // order of the groups' lists. The numbering keeps the ballot's own text.
            const QString& name = line.names[i].name;
            const TextHashes hashes = textHashes(name);
            const auto [person, isNew] = personOf.number(name, hashes.exact);
            if (isNew) // for the warnings of near-equal names
                prepared.foldedHashes.push_back(hashes.folded);
            key.push_back(person);
        }
        const size_t hash = qHashBits(key.data(), key.size() * sizeof(int));
        const auto listSize = static_cast<int>(key.size() - 1);
        const size_t mask = groupSlots - 1;
        size_t at = hash & mask;
        int g = -1;
        for (; (g = groupOf[at]) >= 0; at = (at + 1) & mask) {
            if (groupHashes[g] == hash && groupLabels[g] == key.front() &&
                prepared.listSizes[g] == listSize &&
                std::equal(key.cbegin() + 1, key.cend(), prepared.lists[g].cbegin()))
                break;
        }
        if (g < 0) {
            g = prepared.groupCount();
            groupOf[at] = g;
            BallotGroup group;
            group.label = line.label;
            group.names.reserve(listSize); // exactly: resize() alone leaves room to grow
            group.names.resize(listSize);
            QString* names = group.names.data();
            for (int i = 0; i < listSize; ++i)
                copyInto(names[i], *personOf.texts()[key[i + 1]]);
            prepared.groups.append(std::move(group));
            prepared.lists.append(QList<int>(key.cbegin() + 1, key.cend()));
            prepared.votes.push_back(0);
            prepared.listSizes.push_back(listSize);
            groupHashes.push_back(hash);
            groupLabels.push_back(key.front());
        }
        counted.group = g;
        BallotGroup& group = prepared.groups[g];
        group.votes += std::max(line.count, 0);
        group.lines.append(static_cast<int>(l));
        prepared.votes[g] = quint64(group.votes);
        prepared.valid += std::max(line.count, 0);
        prepared.lines.append(std::move(counted));
    }
    std::vector<int> labelUses(election.ballots.size(), 0);
    for (const int label : groupLabels)
        ++labelUses[label];
    std::vector<int> labelNumbers(labelUses.size(), 0);
    for (int g = 0; g < prepared.groupCount(); ++g) {
        const int label = groupLabels[g];
        if (labelUses[label] > 1)
            prepared.groups[g].labelNumber = ++labelNumbers[label];
    }
    prepared.persons = personOf.takeTexts();
    for (const InvalidBallots& invalid : election.invalid)
        prepared.invalid += std::max(invalid.count, 0);
    return prepared;
}

// A group that gave an elected person (by the person's place among the elected) seats, and how
// many (a name written twice on one list).
struct Holding
{
    int slot = -1;
    int group = -1;
    int times = 0;
};

// A group some of whose seats went to persons given seats by several groups: its seats as 18 §
// counts them, and its comparison number.
struct SharedCount
{
    Ratio counted;
    Ratio number;
};

// Where the rounds stand: the seats given by each group, the persons given seats (with their
// first group and how many groups gave them one), and the counted seats of the groups that share
// a person. Every other group counts its seats whole: its number is votes / (seats + 1).
struct State
{
    std::vector<int> assignments; // per group
    std::vector<int> sharedIndex; // per group: index into `shared`, or -1
    std::vector<SharedCount> shared;
    std::vector<int> persons;      // the persons given seats, in the order they were
    std::vector<int> firstGroups;  // per person given seats: the group that gave the first
    std::vector<int> groupCounts;  // per person given seats: how many groups gave one
    std::vector<Holding> holdings; // one per person and group
    int assigned = 0;

    int electedCount() const { return static_cast<int>(persons.size()); }
    int slotOf(int person) const
    {
        const auto found = std::find(persons.cbegin(), persons.cend(), person);
        return found == persons.cend() ? -1 : static_cast<int>(found - persons.cbegin());
    }
};

State initialState(const Prepared& prepared)
{
    State state;
    state.assignments.assign(prepared.groupCount(), 0);
    state.sharedIndex.assign(prepared.groupCount(), -1);
    return state;
}

// The group's comparison number: votes / (counted + 1).
Ratio numberOf(const Prepared& prepared, const State& state, int group)
{
    const int shared = state.sharedIndex[group];
    if (shared >= 0)
        return state.shared[shared].number;
    return Ratio(Natural(prepared.votes[group]), Natural(quint64(state.assignments[group]) + 1));
}

std::strong_ordering compareNumbers(const Prepared& prepared, const State& state, int a, int b)
{
    if (state.sharedIndex[a] < 0 && state.sharedIndex[b] < 0) {
        // Both whole: cross-multiplied, exactly, in 128 bits.
        using Wide = unsigned __int128;
        return Wide(prepared.votes[a]) * quint64(state.assignments[b] + 1) <=>
               Wide(prepared.votes[b]) * quint64(state.assignments[a] + 1);
    }
    return numberOf(prepared, state, a) <=> numberOf(prepared, state, b);
}

// 18 §: the group's seats, a seat given to a person with seats from k groups counting 1/k.
void recount(const Prepared& prepared, State& state, int group)
{
    quint64 whole = 0;
    Ratio parts;
    bool anyParts = false;
    for (const Holding& holding : state.holdings) {
        if (holding.group != group)
            continue;
        const auto k = static_cast<quint64>(state.groupCounts[holding.slot]);
        if (k == 1) {
            whole += quint64(holding.times);
        } else {
            parts = parts + Ratio(Natural(quint64(holding.times)), Natural(k));
            anyParts = true;
        }
    }
    if (!anyParts)
        return; // every seat counts whole: the plain D'Hondt quotient, from the assignments
    int& index = state.sharedIndex[group];
    if (index < 0) {
        index = static_cast<int>(state.shared.size());
        state.shared.emplace_back();
    }
    SharedCount& shared = state.shared[index];
    shared.counted = parts + Ratio(whole);
    shared.number = Ratio(Natural(prepared.votes[group]), Natural(1)) / (shared.counted + Ratio(1));
}

// The holding of a person (by slot) from a group, if any.
Holding* holdingOf(State& state, int slot, int group)
{
    const auto found =
        std::find_if(state.holdings.begin(), state.holdings.end(),
                     [&](const Holding& h) { return h.slot == slot && h.group == group; });
    return found == state.holdings.end() ? nullptr : &*found;
}

// 19 §: the group's next name fills the seat. Returns whether that person already held one.
bool giveSeat(const Prepared& prepared, State& state, int group)
{
    const int person = prepared.lists[group][state.assignments[group]];
    ++state.assignments[group];
    ++state.assigned;
    const int slot = state.slotOf(person);
    if (slot < 0) {
        state.holdings.push_back({state.electedCount(), group, 1});
        state.persons.push_back(person);
        state.firstGroups.push_back(group);
        state.groupCounts.push_back(1);
        if (state.sharedIndex[group] >= 0)
            recount(prepared, state, group);
        return false;
    }
    if (Holding* same = holdingOf(state, slot, group)) {
        ++same->times;
        if (state.sharedIndex[group] >= 0)
            recount(prepared, state, group);
        return true;
    }
    state.holdings.push_back({slot, group, 1});
    ++state.groupCounts[slot];
    // Every group that gave the person a seat now counts it as 1/k with the new k.
    QVarLengthArray<int, 8> affected;
    for (const Holding& holding : state.holdings) {
        if (holding.slot == slot)
            affected.append(holding.group);
    }
    for (const int g : affected)
        recount(prepared, state, g);
    return true;
}

// The groups with the highest comparison number among those taking part.
void topGroups(const Prepared& prepared, const State& state, QList<int>& top)
{
    top.clear();
    for (int g = 0; g < prepared.groupCount(); ++g) {
        if (!prepared.takesPart(g, state.assignments[g]))
            continue;
        if (top.isEmpty()) {
            top.append(g);
            continue;
        }
        const auto order = compareNumbers(prepared, state, g, top.first());
        if (order > 0) {
            top.clear();
            top.append(g);
        } else if (order == 0) {
            top.append(g);
        }
    }
}

// A state as a key, so that equal states reached by different lots are merged: the seats each
// group gave, and the first group of every person given seats by several groups (the rest
// follows from the lists).
QByteArray stateKey(const State& state)
{
    QList<int> values;
    for (int g = 0; g < int(state.assignments.size()); ++g) {
        if (state.assignments[g] > 0)
            values << g << state.assignments[g];
    }
    values << -1;
    QList<std::pair<int, int>> firsts;
    for (size_t slot = 0; slot < state.persons.size(); ++slot) {
        if (state.groupCounts[slot] > 1)
            firsts.append({state.persons[slot], state.firstGroups[slot]});
    }
    std::sort(firsts.begin(), firsts.end());
    for (const auto& [person, group] : firsts)
        values << person << group;
    return QByteArray(reinterpret_cast<const char*>(values.constData()),
                      values.size() * qsizetype(sizeof(int)));
}

QList<int> keyValues(const QByteArray& key)
{
    QList<int> values(key.size() / qsizetype(sizeof(int)));
    std::copy_n(key.constData(), key.size(), reinterpret_cast<char*>(values.data()));
    return values;
}

State stateFromKey(const Prepared& prepared, const QByteArray& key)
{
    State state = initialState(prepared);
    const QList<int> values = keyValues(key);
    qsizetype i = 0;
    for (; values[i] >= 0; i += 2) {
        state.assignments[values[i]] = values[i + 1];
        state.assigned += values[i + 1];
    }
    for (int g = 0; g < prepared.groupCount(); ++g) {
        for (int n = 0; n < state.assignments[g]; ++n) {
            const int person = prepared.lists[g][n];
            int slot = state.slotOf(person);
            if (slot < 0) {
                slot = state.electedCount();
                state.persons.push_back(person);
                state.firstGroups.push_back(g);
                state.groupCounts.push_back(0);
            }
            if (Holding* same = holdingOf(state, slot, g)) {
                ++same->times;
            } else {
                state.holdings.push_back({slot, g, 1});
                ++state.groupCounts[slot];
            }
        }
    }
    for (++i; i + 1 < values.size(); i += 2)
        state.firstGroups[state.slotOf(values[i])] = values[i + 1];
    for (int g = 0; g < prepared.groupCount(); ++g) {
        if (state.assignments[g] > 0)
            recount(prepared, state, g);
    }
    return state;
}

// An outcome as a key: the elected persons with their first groups, by first group and list
// position, then the unfilled seats.
QByteArray outcomeKey(const Prepared& prepared, const State& state, int unfilled)
{
    QList<std::tuple<int, int, int>> elected; // group, position, person
    elected.reserve(state.electedCount());
    for (size_t slot = 0; slot < state.persons.size(); ++slot) {
        const int group = state.firstGroups[slot];
        const int person = state.persons[slot];
        elected.append({group, prepared.position(group, person), person});
    }
    std::sort(elected.begin(), elected.end());
    QList<int> values;
    values.reserve(2 * elected.size() + 1);
    for (const auto& [group, position, person] : elected)
        values << person << group;
    values << unfilled;
    return QByteArray(reinterpret_cast<const char*>(values.constData()),
                      values.size() * qsizetype(sizeof(int)));
}

Outcome outcomeFromKey(const Prepared& prepared, const QByteArray& key, const Ratio& probability)
{
    const QList<int> values = keyValues(key);
    Outcome outcome;
    for (qsizetype i = 0; i + 1 < values.size(); i += 2)
        outcome.elected.append({*prepared.persons[values[i]], values[i + 1]});
    outcome.unfilled = values.last();
    outcome.probability = probability;
    return outcome;
}

// Whether a recorded draw decides the tie at the top of its round, and why not.
std::optional<QString> drawMisfit(const Prepared& prepared, const RecordedDraw& draw,
                                  const QList<int>& top, const Ratio& number)
{
    const QStringList tied = prepared.groupNames(top);
    const QSet<QString> between(draw.between.cbegin(), draw.between.cend());
    if (draw.between.size() != tied.size() || between != QSet<QString>(tied.cbegin(), tied.cend()))
        return QStringLiteral("I omgång %1 var det lika mellan %2, inte mellan %3.")
            .arg(draw.round)
            .arg(quotedJoined(tied), quotedJoined(draw.between));
    if (!between.contains(draw.winner))
        return QStringLiteral("Vinnaren %1 var inte med i lottningen.").arg(quoted(draw.winner));
    if (draw.number && *draw.number != number)
        return QStringLiteral("I omgång %1 var jämförelsetalet %2, inte %3.")
            .arg(draw.round)
            .arg(number.text(), draw.number->text());
    return std::nullopt;
}

// The recorded draw that decides a tie at the top of a round, if one fits.
int fittingDraw(const Prepared& prepared, const QList<RecordedDraw>& draws, int round,
                const QList<int>& top, const Ratio& number)
{
    for (int d = 0; d < draws.size(); ++d) {
        if (draws[d].round == round && !drawMisfit(prepared, draws[d], top, number))
            return d;
    }
    return -1;
}

// Every outcome the rest of the count can reach from a state, with its exact probability under
// uniform lots. The rounds are walked level by level (each level one seat more), and equal
// states are merged, so the work follows the states that differ rather than the paths.
struct Exploration
{
    bool complete = true;
    std::map<QByteArray, Ratio> outcomes;
};

Exploration explore(const Prepared& prepared, const State& start, const QList<RecordedDraw>& draws,
                    qint64& budget)
{
    // A state waiting in a level: its chance, and the state itself while the levels are small
    // enough to keep it (otherwise it is made again from its key).
    struct Visit
    {
        Ratio probability;
        std::optional<State> state;
    };
    constexpr qsizetype MaxKeptGroupStates = 100000;
    Exploration exploration;
    QHash<QByteArray, Visit> level{{stateKey(start), Visit{Ratio(1), start}}};
    qint64 states = 0;
    qint64 work = 0;
    while (!level.isEmpty()) {
        QHash<QByteArray, Visit> next;
        for (auto it = level.begin(); it != level.end(); ++it) {
            const State state =
                it->state ? std::move(*it->state) : stateFromKey(prepared, it.key());
            const qint64 cost = prepared.groupCount() + state.assigned + 1;
            work += cost;
            budget -= cost;
            if (++states > MaxExploredStates || work > MaxExplorationWork || budget < 0) {
                exploration.complete = false;
                exploration.outcomes.clear();
                return exploration;
            }
            const Ratio& probability = it->probability;
            QList<int> top;
            if (state.electedCount() < prepared.seats)
                topGroups(prepared, state, top);
            if (top.isEmpty()) {
                Ratio& sum = exploration.outcomes[outcomeKey(
                    prepared, state, std::max(prepared.seats - state.electedCount(), 0))];
                sum = sum + probability;
                continue;
            }
            QList<int> branches = top;
            if (top.size() > 1) {
                const int d = fittingDraw(prepared, draws, state.assigned + 1, top,
                                          numberOf(prepared, state, top.first()));
                if (d >= 0)
                    branches = {prepared.tiedGroupNamed(top, draws[d].winner)};
            }
            const Ratio share = probability / Ratio(static_cast<quint64>(branches.size()));
            for (const int group : std::as_const(branches)) {
                work += cost;
                budget -= cost;
                State after = state;
                giveSeat(prepared, after, group);
                const QByteArray key = stateKey(after);
                auto found = next.find(key);
                if (found != next.end()) {
                    found->probability = found->probability + share;
                } else if ((next.size() + 1) * prepared.groupCount() <= MaxKeptGroupStates) {
                    next.insert(key, Visit{share, std::move(after)});
                } else {
                    next.insert(key, Visit{share, std::nullopt});
                }
            }
        }
        level = std::move(next);
    }
    return exploration;
}

Chances chancesOf(const Prepared& prepared, const std::map<QByteArray, Ratio>& outcomes)
{
    Chances chances;
    chances.computed = true;
    std::map<std::pair<int, int>, PersonChance> persons; // by group and list position
    for (const auto& [key, probability] : outcomes) {
        const QList<int> values = keyValues(key);
        for (qsizetype i = 0; i + 1 < values.size(); i += 2) {
            const int person = values[i];
            const int group = values[i + 1];
            const auto place = std::make_pair(group, prepared.position(group, person));
            auto found = persons.find(place);
            if (found == persons.end())
                persons.emplace(place, PersonChance{*prepared.persons[person], group, probability});
            else
                found->second.probability = found->second.probability + probability;
        }
        chances.outcomes.append(outcomeFromKey(prepared, key, probability));
    }
    // Most probable first; equal chances keep the order of their keys.
    std::stable_sort(
        chances.outcomes.begin(), chances.outcomes.end(),
        [](const Outcome& a, const Outcome& b) { return a.probability > b.probability; });
    chances.persons.reserve(qsizetype(persons.size()));
    for (const auto& entry : persons)
        chances.persons.append(entry.second);
    return chances;
}

// A row of the standings: every group's seats, and the counted seats of those that share.
int addStandings(StandingTable& table, const State& state)
{
    const int row = static_cast<int>(table.countedStart.size());
    table.assignments.insert(table.assignments.end(), state.assignments.cbegin(),
                             state.assignments.cend());
    table.countedStart.push_back(static_cast<int>(table.counted.size()));
    for (int g = 0; g < table.groups; ++g) {
        const int shared = state.sharedIndex[g];
        if (shared >= 0)
            table.counted.emplace_back(g, state.shared[shared].counted);
    }
    return row;
}

struct CoreCount
{
    ElectionCount count;
    Prepared prepared;
};

void noteGroups(ElectionCount& count, const Prepared& prepared)
{
    QStringList labels;
    for (const BallotGroup& group : prepared.groups)
        labels.append(group.label);
    for (const QStringList& near : nearEqualTexts(labels))
        count.notes.append(
            {NoteKind::NearEqualLabels,
             QStringLiteral("Beteckningarna %1 skiljer sig bara i stora och små bokstäver, "
                            "blanksteg eller accenter. De räknas som olika beteckningar; om de "
                            "är samma beteckning avgör valförrättaren (4 §).")
                 .arg(quotedJoined(near))});
    const QList<QStringList> nearNames = nearEqualTexts(prepared.persons, prepared.foldedHashes);
    count.notes.reserve(count.notes.size() + nearNames.size());
    for (const QStringList& near : nearNames)
        count.notes.append(
            {NoteKind::NearEqualNames,
             quotedJoined(near, QStringLiteral("Namnen "),
                          QStringLiteral(" skiljer sig bara i stora och små bokstäver, blanksteg "
                                         "eller accenter. De räknas som olika personer; vem som "
                                         "avses avgör valförrättaren (4 §)."))});
    for (const BallotGroup& group : prepared.groups) {
        if (group.names.isEmpty() && group.votes > 0)
            count.notes.append(
                {NoteKind::GroupWithoutNames,
                 QStringLiteral("Gruppen %1 har inget namn som räknas. Dess valsedlar är giltiga "
                                "och ger röstetalet %2, men gruppen kan inte få någon plats "
                                "(20 §).")
                     .arg(quoted(group.name()))
                     .arg(group.votes)});
    }
    if (prepared.seats == 1) {
        qint64 highest = 0;
        for (const BallotGroup& group : prepared.groups)
            highest = std::max(highest, group.votes);
        for (const BallotGroup& group : prepared.groups) {
            if (highest > 0 && group.votes == highest && group.names.isEmpty()) {
                const QString text =
                    QStringLiteral(
                        "16 § säger inte vad som gäller när gruppen med högst röstetal (%1) "
                        "saknar namn. Programmet låter gruppen stå utanför, som 20 § gör med en "
                        "grupp utan namn kvar, och ger platsen till gruppen med högst röstetal "
                        "bland dem som har namn.")
                        .arg(quoted(group.name()));
                count.notes.append({NoteKind::OneSeatTopWithoutNames, text});
                count.readingTexts.append(text);
                break;
            }
        }
    }
}

CoreCount countCore(const Election& election, ElectionKind kind, SurplusReading reading,
                    std::optional<int> present, bool withNotes = true,
                    const Exploring& exploring = {})
{
    CoreCount core;
    Prepared& prepared = core.prepared;
    prepared = prepare(election, reading);
    ElectionCount& count = core.count;
    count.kind = kind;
    count.seats = election.seats;
    count.reading = reading;
    if (present)
        count.threshold = proportionalThreshold(*present, election.seats);
    count.lines = prepared.lines;
    count.validBallots = prepared.valid;
    count.invalidBallots = prepared.invalid;
    count.groups = prepared.groups;
    if (withNotes)
        noteGroups(count, prepared);
    if (present && prepared.valid + prepared.invalid > *present)
        count.notes.append({NoteKind::PresentExceeded,
                            QStringLiteral("Det finns %1 valsedlar men bara %2 närvarande.")
                                .arg(prepared.valid + prepared.invalid)
                                .arg(*present)});

    State state = initialState(prepared);
    const auto table = std::make_shared<StandingTable>();
    table->groups = prepared.groupCount();
    table->votes = prepared.votes;
    table->listSizes = prepared.listSizes;
    // Room for a round per seat (more only with repeat assignments), within the bound.
    const int expectedRows =
        std::clamp(election.seats, 0, MaxStoredStandings / std::max(prepared.groupCount(), 1));
    table->assignments.reserve(size_t(expectedRows) * size_t(prepared.groupCount()));
    table->countedStart.reserve(size_t(expectedRows));
    count.rounds.reserve(expectedRows);
    count.elected.reserve(expectedRows);
    QHash<int, QString> misfits; // recorded draw -> why it does not fit its round
    QSet<int> used;
    QHash<int, int> exhaustedIn; // group -> the round that used its last name
    qint64 budget =
        exploring.sharedWork ? std::min(MaxCountWork, *exploring.sharedWork) : MaxCountWork;
    const qint64 startBudget = budget;
    qint64 stored = 0;
    std::optional<Exploration> pending;
    int pendingRound = 0;
    QList<int> top;
    while (state.electedCount() < election.seats) {
        topGroups(prepared, state, top);
        if (top.isEmpty()) {
            count.unfilled = election.seats - state.electedCount();
            break;
        }
        Round round;
        round.number = state.assigned + 1;
        round.top = top;
        if (stored + prepared.groupCount() <= MaxStoredStandings) {
            round.standings = Standings(table, addStandings(*table, state));
            stored += prepared.groupCount();
        } else if (stored <= MaxStoredStandings) {
            stored = qint64(MaxStoredStandings) + 1;
            count.notes.append(
                {NoteKind::StandingsOmitted,
                 QStringLiteral("Jämförelsetalen visas för de första %1 omgångarna; de senare "
                                "omgångarna visar bara vem som fick platsen.")
                     .arg(round.number - 1)});
        }
        int winner = top.first();
        if (top.size() > 1) {
            Tie tie;
            tie.round = round.number;
            tie.groups = top;
            tie.number = numberOf(prepared, state, top.first());
            tie.draw = fittingDraw(prepared, election.draws, round.number, top, tie.number);
            for (int d = 0; d < election.draws.size(); ++d) {
                if (election.draws[d].round != round.number || d == tie.draw)
                    continue;
                const auto misfit = drawMisfit(prepared, election.draws[d], top, tie.number);
                misfits.insert(d, misfit ? *misfit
                                         : QStringLiteral("Omgång %1 avgörs redan av en "
                                                          "tidigare lottning i listan.")
                                               .arg(round.number));
            }
            if (tie.draw >= 0) {
                const RecordedDraw& draw = election.draws[tie.draw];
                used.insert(tie.draw);
                winner = prepared.tiedGroupNamed(top, draw.winner);
                tie.decision = draw.origin == DrawOrigin::Meeting ? TieDecision::AtMeeting
                                                                  : TieDecision::ByProgram;
                tie.seed = draw.seed;
            } else if (!exploring.outcomes) {
                // Without shared names each tied group's seat elects its own next name: the
                // lot matters only when the seats left cannot give each of them one.
                if (top.size() <= election.seats - state.electedCount()) {
                    tie.decision = TieDecision::NotNeeded;
                } else {
                    round.tie = static_cast<int>(count.ties.size());
                    count.ties.append(tie);
                    count.rounds.append(round);
                    pending = Exploration{false, {}};
                    pendingRound = round.number;
                    count.status = CountStatus::AwaitingDraw;
                    break;
                }
            } else {
                // The lot matters unless every way it can fall leaves the same outcomes with
                // the same chances (a later lot may still decide them).
                bool complete = true;
                bool same = true;
                QList<Exploration> branches;
                for (const int group : top) {
                    State after = state;
                    giveSeat(prepared, after, group);
                    branches.append(explore(prepared, after, election.draws, budget));
                    complete = complete && branches.last().complete;
                    same =
                        same && complete && branches.last().outcomes == branches.first().outcomes;
                    if (!complete)
                        break; // too much to go through: the lot is needed
                }
                Exploration exploration;
                exploration.complete = complete;
                if (complete) {
                    const Ratio share(Natural(1), Natural(quint64(top.size())));
                    for (const Exploration& branch : std::as_const(branches)) {
                        for (const auto& [key, probability] : branch.outcomes) {
                            Ratio& sum = exploration.outcomes[key];
                            sum = sum + probability * share;
                        }
                    }
                }
                if (same) {
                    tie.decision = TieDecision::NotNeeded;
                } else {
                    tie.decision = TieDecision::Pending;
                    round.tie = static_cast<int>(count.ties.size());
                    count.ties.append(tie);
                    count.rounds.append(round);
                    pending = std::move(exploration);
                    pendingRound = round.number;
                    count.status = CountStatus::AwaitingDraw;
                    break;
                }
            }
            if (tie.decision != TieDecision::Pending)
                tie.winner = winner;
            round.tie = static_cast<int>(count.ties.size());
            count.ties.append(tie);
        }
        const int person = prepared.lists[winner][state.assignments[winner]];
        // The persons given seats are in the order they were elected, as count.elected.
        const int slot = state.slotOf(person);
        const bool newGroup = slot < 0 || !holdingOf(state, slot, winner);
        round.group = winner;
        round.person = *prepared.persons[person];
        round.repeat = giveSeat(prepared, state, winner);
        if (!round.repeat)
            count.elected.append({round.person, winner, {}, round.number});
        else if (newGroup)
            count.elected[slot].otherGroups.append(winner);
        if (state.assignments[winner] == prepared.listSizes[winner])
            exhaustedIn.insert(winner, round.number);
        count.rounds.append(std::move(round));
    }

    const int lastRound = static_cast<int>(count.rounds.size());
    for (int g = 0; g < prepared.groupCount(); ++g) {
        if (exhaustedIn.contains(g) && exhaustedIn.value(g) < lastRound + (count.unfilled > 0))
            count.notes.append(
                {NoteKind::ExhaustedGroup,
                 QStringLiteral("Gruppen %1 har fått platser för alla sina %2 namn efter omgång "
                                "%3 och deltar inte längre (20 §).")
                     .arg(quoted(prepared.groups[g].name()))
                     .arg(prepared.lists[g].size())
                     .arg(exhaustedIn.value(g))});
    }
    if (count.unfilled > 0) {
        const QString text =
            QStringLiteral("%1 av %2 platser kan inte besättas: ingen grupp har namn kvar. Lagen "
                           "säger inte vad som då gäller (20 §); platserna lämnas obesatta.")
                .arg(count.unfilled)
                .arg(election.seats);
        count.notes.append({NoteKind::UnfilledSeats, text});
        count.readingTexts.append(text);
    }

    for (int d = 0; d < election.draws.size(); ++d) {
        const RecordedDraw& draw = election.draws[d];
        DrawStatus status{d, DrawUse::Used, {}};
        if (used.contains(d)) {
            count.draws.append(status);
            continue;
        }
        status.use = DrawUse::Stale;
        if (misfits.contains(d)) {
            status.text = misfits.value(d);
        } else if (count.status == CountStatus::AwaitingDraw && draw.round > pendingRound) {
            status.use = DrawUse::Waiting;
            status.text = QStringLiteral("Lottningen gäller omgång %1, som räkningen når först "
                                         "när lottningen i omgång %2 är gjord.")
                              .arg(draw.round)
                              .arg(pendingRound);
        } else if (draw.round < 1) {
            status.text = QStringLiteral("Omgång %1 finns inte.").arg(draw.round);
        } else if (draw.round > lastRound) {
            status.text = QStringLiteral("Lottningen gäller omgång %1, men räkningen slutade "
                                         "efter omgång %2.")
                              .arg(draw.round)
                              .arg(lastRound);
        } else {
            const Round& round = count.rounds[draw.round - 1];
            status.text = QStringLiteral("I omgång %1 var det inte lika: %2 fick platsen ensam.")
                              .arg(draw.round)
                              .arg(quoted(prepared.groups[round.group].name()));
        }
        count.draws.append(status);
    }

    if (exploring.sharedWork)
        *exploring.sharedWork -= std::min(startBudget - budget, *exploring.sharedWork);
    if (pending) {
        if (pending->complete) {
            count.chances = chancesOf(prepared, pending->outcomes);
        } else if (!exploring.outcomes) {
            count.chances.message =
                QStringLiteral("Sannolikheterna har inte räknats ut: lottningen i omgång %1 "
                               "återstår.")
                    .arg(pendingRound);
        } else {
            count.chances.message =
                QStringLiteral("Sannolikheterna har inte räknats ut: lottningarna som återstår "
                               "kan falla på fler sätt än programmet går igenom. Gör lottningen i "
                               "omgång %1 och räkna igen.")
                    .arg(pendingRound);
        }
    } else {
        std::map<QByteArray, Ratio> sure{{outcomeKey(prepared, state, count.unfilled), Ratio(1)}};
        count.chances = chancesOf(prepared, sure);
    }
    return core;
}

// The persons elected in every outcome (with probability 1); without chances, those elected
// before the pending draw.
QStringList surelyElected(const ElectionCount& count)
{
    QStringList names;
    if (count.chances.computed) {
        QHash<QString, Ratio> total;
        for (const PersonChance& person : count.chances.persons)
            total[person.name] = total.value(person.name) + person.probability;
        for (const PersonChance& person : count.chances.persons) {
            if (total.value(person.name) == Ratio(1) && !names.contains(person.name))
                names.append(person.name);
        }
        return names;
    }
    for (const ElectedPerson& person : count.elected)
        names.append(person.name);
    return names;
}

void addRepeatReading(ElectionCount& count)
{
    QStringList stopped;
    bool repeatBefore = false;
    int assignments = 0;
    for (const Round& round : std::as_const(count.rounds)) {
        if (round.group < 0 || assignments == count.seats)
            break;
        ++assignments;
        if (round.repeat)
            repeatBefore = true;
        else
            stopped.append(round.person);
    }
    count.repeatReading.differs = repeatBefore && assignments == count.seats;
    count.repeatReading.electedIfStopped = stopped;
    QString text = QStringLiteral("En plats som ges åt en person som redan har en plats ger "
                                  "ingen ny %1 (19 §): räkningen fortsätter tills %2 olika "
                                  "personer är valda.")
                       .arg(count.kind == ElectionKind::Members ? QStringLiteral("ledamot")
                                                                : QStringLiteral("ersättare"))
                       .arg(count.seats);
    if (count.repeatReading.differs)
        text += QStringLiteral(" Om räkningen i stället hade stannat efter %1 tilldelningar hade "
                               "bara %2 valts.")
                    .arg(count.seats)
                    .arg(joinedNames(stopped));
    count.readingTexts.prepend(text);
}

void addSurplusReading(ElectionCount& count, const Election& election, std::optional<int> present,
                       const Exploring& exploring)
{
    const SurplusReading other = count.reading == SurplusReading::Written ? SurplusReading::Counted
                                                                          : SurplusReading::Written;
    OtherSurplusReading& result = count.otherReading;
    result.reading = other;
    QString text =
        count.reading == SurplusReading::Written
            ? QStringLiteral("Namn utöver antalet som ska väljas (10 § andra stycket) räknas "
                             "bland namnen som de är skrivna (läsningen %1).")
            : QStringLiteral("Namn utöver antalet som ska väljas (10 § andra stycket) räknas "
                             "bland de namn som beaktas efter 10 § första stycket (läsningen "
                             "%1).");
    text = text.arg(quoted(surplusReadingKey(count.reading)));
    for (int l = 0; l < count.lines.size() && !result.changesGroups; ++l) {
        const QList<LineName>& names = count.lines[l].names;
        const QList<BallotName>& written = election.ballots[l].names;
        if (written.size() <= count.seats)
            continue; // no name is beyond the number to be elected in either reading
        int counted = 0;
        for (qsizetype i = 0; i < written.size(); ++i) {
            const NameStatus status = nameStatus(written[i], i, counted, count.seats, other);
            if (status == NameStatus::Counted)
                ++counted;
            if (names[i].status != status)
                result.changesGroups = true;
        }
    }
    const QString otherName = quoted(surplusReadingKey(other));
    if (!result.changesGroups) {
        text += QStringLiteral(" Med den andra läsningen (%1) räknas samma namn.").arg(otherName);
    } else {
        const CoreCount otherCount =
            countCore(election, count.kind, other, present, false, exploring);
        result.dependsOnDraw = count.status == CountStatus::AwaitingDraw ||
                               otherCount.count.status == CountStatus::AwaitingDraw;
        const QStringList applied = surelyElected(count);
        const QStringList others = surelyElected(otherCount.count);
        for (const QString& name : others) {
            if (!applied.contains(name))
                result.alsoElected.append(name);
        }
        for (const QString& name : applied) {
            if (!others.contains(name))
                result.notElected.append(name);
        }
        result.electsOthers = !result.alsoElected.isEmpty() || !result.notElected.isEmpty();
        const QString compared = result.dependsOnDraw
                                     ? QStringLiteral(" (jämfört bland dem som väljs oavsett "
                                                      "lottning)")
                                     : QString();
        if (!result.electsOthers)
            text += QStringLiteral(" Med den andra läsningen (%1) räknas andra namn, men samma "
                                   "personer väljs%2.")
                        .arg(otherName, compared);
        else if (result.notElected.isEmpty())
            text += QStringLiteral(" Med den andra läsningen (%1) hade också %2 valts%3.")
                        .arg(otherName, joinedNames(result.alsoElected), compared);
        else if (result.alsoElected.isEmpty())
            text += QStringLiteral(" Med den andra läsningen (%1) hade %2 inte valts%3.")
                        .arg(otherName, joinedNames(result.notElected), compared);
        else
            text += QStringLiteral(" Med den andra läsningen (%1) hade %2 valts i stället för "
                                   "%3%4.")
                        .arg(otherName, joinedNames(result.alsoElected),
                             joinedNames(result.notElected), compared);
    }
    count.readingTexts.prepend(text);
}

} // namespace

int proportionalThreshold(int present, int seats)
{
    if (present <= 0)
        return 0;
    return (present + seats) / (seats + 1);
}

QString BallotGroup::name() const
{
    if (labelNumber == 0)
        return label;
    return QStringLiteral("%1 (%2)").arg(label).arg(labelNumber);
}

const Tie* ElectionCount::pendingTie() const
{
    for (const Tie& tie : ties) {
        if (tie.decision == TieDecision::Pending)
            return &tie;
    }
    return nullptr;
}

ElectionCount countElection(const Election& election, ElectionKind kind, SurplusReading reading,
                            std::optional<int> present, const Exploring& exploring)
{
    ElectionCount count = countCore(election, kind, reading, present, true, exploring).count;
    addRepeatReading(count);
    addSurplusReading(count, election, present, exploring);
    return count;
}

QList<SubstituteOrder> substituteOrder(const ElectionCount& members,
                                       const ElectionCount& substitutes)
{
    // Each substitute under the group that first gave a seat, in that group's list order: the
    // rounds give each group's names in list order, and a round that is no repeat elects. The
    // rounds are kept by number, so that each name is copied only into the orders.
    const auto groupCount = static_cast<int>(substitutes.groups.size());
    std::vector<int> roundsStart(size_t(groupCount) + 1, 0); // per group, into `roundsOf`
    for (const Round& round : substitutes.rounds) {
        if (round.group >= 0 && !round.repeat)
            ++roundsStart[size_t(round.group) + 1];
    }
    for (int g = 0; g < groupCount; ++g)
        roundsStart[g + 1] += roundsStart[g];
    std::vector<int> roundsOf(static_cast<size_t>(roundsStart[groupCount]));
    {
        std::vector<int> filled(roundsStart.cbegin(), roundsStart.cend() - 1);
        for (int r = 0; r < substitutes.rounds.size(); ++r) {
            const Round& round = substitutes.rounds[r];
            if (round.group >= 0 && !round.repeat)
                roundsOf[filled[round.group]++] = r;
        }
    }
    const qsizetype substituteCount = qsizetype(roundsOf.size());
    // The groups that have substitutes by falling vote total, ties in the order of their
    // ballot lines; each member's order takes them in this order, those of the member's label
    // first. The labels are numbered, so that they are compared as numbers.
    QList<int> byVotes;
    QHash<QString, int> labelNumbers;
    std::vector<int> labelOf(groupCount, -1);
    for (int g = 0; g < groupCount; ++g) {
        auto number = labelNumbers.constFind(substitutes.groups[g].label);
        if (number == labelNumbers.constEnd())
            number = labelNumbers.insert(substitutes.groups[g].label,
                                         static_cast<int>(labelNumbers.size()));
        labelOf[g] = *number;
        if (roundsStart[g + 1] > roundsStart[g])
            byVotes.append(g);
    }
    std::stable_sort(byVotes.begin(), byVotes.end(), [&](int a, int b) {
        return substitutes.groups[a].votes > substitutes.groups[b].votes;
    });

    // The order depends only on the label of the member's first group, so it is made once a
    // label of the substitutes' groups (or once for a label none of them has) and shared by
    // the members of that label.
    struct LabelOrder
    {
        QList<SubstituteEntry> order;
        QList<QList<int>> equalTotals;
    };
    const auto labelCount = static_cast<int>(labelNumbers.size());
    std::vector<std::optional<LabelOrder>> byLabel(size_t(labelCount) + 1);
    std::vector<int> memberLabels(members.groups.size(), -2); // by the member's first group
    QList<int> part;
    QList<SubstituteOrder> orders;
    orders.reserve(members.elected.size());
    for (const ElectedPerson& member : members.elected) {
        int& labelNumber = memberLabels[member.firstGroup];
        if (labelNumber == -2)
            labelNumber = labelNumbers.value(members.groups[member.firstGroup].label, -1);
        std::optional<LabelOrder>& found = byLabel[labelNumber < 0 ? labelCount : labelNumber];
        if (!found) {
            LabelOrder& made = found.emplace();
            made.order.reserve(substituteCount); // exactly: resize() alone leaves room to grow
            made.order.resize(substituteCount);
            SubstituteEntry* entry = made.order.data();
            for (const bool sameLabel : {true, false}) {
                part.clear();
                for (const int g : std::as_const(byVotes)) {
                    if ((labelOf[g] == labelNumber) == sameLabel)
                        part.append(g);
                }
                for (int i = 0; i < part.size();) {
                    int end = i + 1;
                    while (end < part.size() &&
                           substitutes.groups[part[end]].votes == substitutes.groups[part[i]].votes)
                        ++end;
                    if (end - i > 1)
                        made.equalTotals.append(part.mid(i, end - i));
                    i = end;
                }
                for (const int g : std::as_const(part)) {
                    for (int i = roundsStart[g]; i < roundsStart[g + 1]; ++i, ++entry) {
                        copyInto(entry->name, substitutes.rounds[roundsOf[i]].person);
                        entry->group = g;
                    }
                }
            }
        }
        orders.append({member.name, member.firstGroup, found->order, found->equalTotals});
    }
    return orders;
}

MeetingCount countMeeting(const Meeting& meeting)
{
    MeetingCount result;
    result.present = meeting.present;
    if (meeting.substitutes && !meeting.members) {
        result.refused = true;
        result.refusal = QStringLiteral(
            "Ersättare får väljas proportionellt bara om ledamöterna har valts proportionellt "
            "(3 § lagen (2022:629) om proportionella val i kommuner och regioner). Räkningen har "
            "ett ersättarval men inget ledamotsval.");
        return result;
    }
    if (meeting.members)
        result.members = countElection(*meeting.members, ElectionKind::Members, meeting.surplus,
                                       meeting.present);
    if (meeting.substitutes)
        result.substitutes = countElection(*meeting.substitutes, ElectionKind::Substitutes,
                                           meeting.surplus, meeting.present);
    if (!result.members || !result.substitutes)
        return result;

    const ElectionCount& members = *result.members;
    const ElectionCount& substitutes = *result.substitutes;
    result.substituteOrder = substituteOrder(members, substitutes);
    result.substituteOrderProvisional = members.status == CountStatus::AwaitingDraw ||
                                        substitutes.status == CountStatus::AwaitingDraw;
    result.substituteOrderTexts.append(QStringLiteral(
        "Ersättarna träder in i den ordning 22 § anger: först ersättare från grupper med samma "
        "beteckning som den grupp ledamoten först fick en plats från, sedan ersättare från de "
        "andra grupperna efter fallande röstetal, och inom varje grupp i namnlistans ordning. "
        "Den som fått platser från flera grupper räknas för den grupp som gav den första "
        "platsen. Röstetalen är ersättargruppernas i ersättarvalet."));
    bool severalSameLabel = false;
    QSet<QList<int>> runs;
    QStringList runTexts;
    QSet<QString> labelsSeen; // the orders of members of one label are the same
    for (const SubstituteOrder& order : std::as_const(result.substituteOrder)) {
        const QString& label = members.groups[order.memberGroup].label;
        if (labelsSeen.contains(label))
            continue;
        labelsSeen.insert(label);
        QSet<int> sameLabelGroups;
        int lastGroup = -1; // a group's substitutes stand together: its label is read once
        for (const SubstituteEntry& entry : order.order) {
            if (entry.group != lastGroup && substitutes.groups[entry.group].label == label)
                sameLabelGroups.insert(entry.group);
            lastGroup = entry.group;
        }
        severalSameLabel = severalSameLabel || sameLabelGroups.size() > 1;
        for (const QList<int>& run : order.equalTotals) {
            if (runs.contains(run))
                continue;
            runs.insert(run);
            QStringList names;
            for (const int g : run)
                names.append(substitutes.groups[g].name());
            runTexts.append(QStringLiteral("Ersättargrupperna %1 har lika röstetal (%2). Lagen "
                                           "säger inte i vilken ordning ersättare från grupper "
                                           "med lika röstetal träder in; här står de i "
                                           "valsedlarnas ordning.")
                                .arg(quotedJoined(names))
                                .arg(substitutes.groups[run.first()].votes));
        }
    }
    if (severalSameLabel)
        result.substituteOrderTexts.append(
            QStringLiteral("Lagen säger inte hur flera ersättargrupper med ledamotens beteckning "
                           "ordnas sinsemellan; här efter fallande röstetal."));
    result.substituteOrderTexts.append(runTexts);
    if (result.substituteOrderProvisional)
        result.substituteOrderTexts.append(QStringLiteral(
            "Ordningen är preliminär: den gäller de personer som är valda före den lottning "
            "som återstår."));

    // Labels of the two elections that differ only in case, blanks or diacritics decide 22 §'s
    // "same label" as written.
    QStringList labels;
    for (const BallotGroup& group : members.groups)
        labels.append(group.label);
    QSet<QString> memberLabels(labels.cbegin(), labels.cend());
    for (const BallotGroup& group : substitutes.groups)
        labels.append(group.label);
    for (const QStringList& near : nearEqualTexts(labels)) {
        bool acrossElections = false;
        for (const QString& label : near) {
            if (!memberLabels.contains(label))
                acrossElections = true;
        }
        if (acrossElections && near.size() > 1)
            result.notes.append(
                {NoteKind::NearEqualLabels,
                 QStringLiteral("Beteckningarna %1 i %2 och %3 skiljer sig bara i stora och små "
                                "bokstäver, blanksteg eller accenter. Ersättarordningen (22 §) "
                                "jämför beteckningarna som de är skrivna; om de är samma "
                                "beteckning avgör valförrättaren (4 §).")
                     .arg(quotedJoined(near), electionWord(ElectionKind::Members),
                          electionWord(ElectionKind::Substitutes))});
    }
    return result;
}

Meeting drawPending(const Meeting& meeting, quint32 seed)
{
    Meeting result = meeting;
    LotGenerator::SeedSource seeds = LotGenerator::repeatableSeeds(seed);
    const auto drawFor = [&](Election& election, ElectionKind kind) {
        // Each draw takes the count at least one round further, so this ends.
        int lastRound = 0;
        while (true) {
            const CoreCount core =
                countCore(election, kind, meeting.surplus, meeting.present, false);
            const Tie* tie = core.count.pendingTie();
            if (!tie || tie->round <= lastRound)
                return;
            lastRound = tie->round;
            const quint64 drawingSeed = seeds();
            LotGenerator generator([drawingSeed] { return drawingSeed; });
            generator.reseed();
            const int pick = generator.pick(static_cast<int>(tie->groups.size()) - 1);
            RecordedDraw draw;
            draw.round = tie->round;
            draw.between = core.prepared.groupNames(tie->groups);
            draw.winner = draw.between[pick];
            draw.number = tie->number;
            draw.origin = DrawOrigin::Program;
            draw.seed = drawingSeed;
            election.draws.append(draw);
        }
    };
    if (result.members)
        drawFor(*result.members, ElectionKind::Members);
    if (result.substitutes && result.members)
        drawFor(*result.substitutes, ElectionKind::Substitutes);
    return result;
}

} // namespace Count
