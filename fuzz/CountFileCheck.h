#pragma once

// The count file's reader on any input, its writer on every count it reads, and the count of
// what it reads.
//
// Any bytes are either a count, with no problem, or problems, each naming the file, at most
// the listed ones and a line that counts the rest. A count read is written to bytes that read
// back to the same count and are written again to the same bytes. Its count keeps the act's
// invariants: each person is elected once, the elected and the unfilled seats of a decided
// election make its seats, and the chances of the outcomes sum to 1.

#include "Count.h"
#include "CountFile.h"
#include "ProblemList.h"
#include "PropertyCheck.h"

#include <QSet>

namespace CountFileFuzz {

inline void checkElection(const Count::ElectionCount& count)
{
    using namespace Count;
    QSet<QString> elected;
    for (const ElectedPerson& person : count.elected) {
        require(!elected.contains(person.name), "a person is elected twice");
        elected.insert(person.name);
        require(person.firstGroup >= 0 && person.firstGroup < count.groups.size(),
                "an elected person has no first group");
    }
    require(count.elected.size() + count.unfilled <= count.seats,
            "more persons elected and seats unfilled than seats");
    if (count.status == CountStatus::Decided)
        require(count.elected.size() + count.unfilled == count.seats,
                "the elected and the unfilled do not make the seats");
    if (!count.chances.computed)
        return;
    Ratio total;
    for (const Outcome& outcome : count.chances.outcomes) {
        require(outcome.elected.size() + outcome.unfilled == count.seats,
                "an outcome's elected and unfilled do not make the seats");
        total = total + outcome.probability;
    }
    require(total == Ratio(1), "the outcomes' probabilities do not sum to 1");
}

inline void check(const uint8_t* data, size_t size)
{
    using namespace Count;
    const ExactBytes input(data, size);
    const QString source = QStringLiteral("fil.nval");
    const CountFileResult read = parseCountFile(input.rawArray(), source);
    require(read.meeting.has_value() == read.problems.isEmpty(),
            "a file is not exactly one of a count and problems");
    require(read.problems.size() <= MaxListedProblemsPerFile + 1, "too many problems are listed");
    for (const QString& problem : read.problems)
        require(problem.startsWith(source + QStringLiteral(": ")),
                "a problem does not name the file");
    if (!read.meeting)
        return;

    const QByteArray bytes = countFileBytes(*read.meeting);
    const CountFileResult back = parseCountFile(bytes, source);
    require(back.problems.isEmpty() && back.meeting, "a count written does not read back");
    require(*back.meeting == *read.meeting, "a count written reads back as another count");
    require(countFileBytes(*back.meeting) == bytes, "a count read back is written to other bytes");

    const MeetingCount count = countMeeting(*read.meeting);
    require(!count.refused, "a count read is refused by the count");
    if (count.members)
        checkElection(*count.members);
    if (count.substitutes)
        checkElection(*count.substitutes);
}

} // namespace CountFileFuzz
