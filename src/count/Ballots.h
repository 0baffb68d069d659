#pragma once

#include "Exact.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the returning officer enters for a proportional election at a meeting (the act on
// proportional elections in municipalities and regions, 2022:629): the ballots handed in,
// line by line as the count file holds them, with every decision the act leaves to the
// returning officer (4 §) already made: which names are not counted and why, which ballots are
// invalid, and the lots drawn.
namespace Count {

// The bounds of every count: the reader refuses more, and the arithmetic is exact within
// them (and beyond: the numbers are of any size).
constexpr int MaxSeats = 99;
constexpr int MaxBallotLines = 1000;
constexpr int MaxNamesOnBallot = 99;

// 10 § first paragraph: why a name on a valid ballot is not counted.
enum class NameReason {
    Struck,       // "struket"
    NotEligible,  // "ej valbar"
    UnclearWho,   // "oklart vem"
    UnclearOrder, // "oklar ordning"
};

// 9 §: why a ballot is invalid.
enum class InvalidReason {
    NotClosed,     // "ej sluten" (5 §)
    NotAsRequired, // "ej enkelsidig, omärkt och lik de andra" (6 §)
    NoLabel,       // "saknar gruppbeteckning" (7 §)
};

// 10 § second paragraph: the names beyond the number to be elected are dropped from the end.
// The act leaves open whether "beyond" counts the names as written or only those still counted
// after the first paragraph; the returning officer chooses, and the count says which.
enum class SurplusReading {
    Written, // "skrivna" (the default): the names as written
    Counted, // "beaktade": the names left after the first paragraph
};

enum class ElectionKind {
    Members,     // "ledamoter"
    Substitutes, // "ersattare"
};

// Who drew a lot: the meeting (the secretary enters the winner), or this program on request.
enum class DrawOrigin {
    Meeting, // "sammantradet"
    Program, // "programmet": shown as "lottad av programmet" with its seed
};

// The words of the count file.
QString nameReasonKey(NameReason reason);
QString invalidReasonKey(InvalidReason reason);
QString surplusReadingKey(SurplusReading reading);
QString electionKindKey(ElectionKind kind);
QString drawOriginKey(DrawOrigin origin);
std::optional<NameReason> nameReasonFromKey(const QString& key);
std::optional<InvalidReason> invalidReasonFromKey(const QString& key);
std::optional<SurplusReading> surplusReadingFromKey(const QString& key);
std::optional<ElectionKind> electionKindFromKey(const QString& key);
std::optional<DrawOrigin> drawOriginFromKey(const QString& key);
const QList<NameReason>& allNameReasons();
const QList<InvalidReason>& allInvalidReasons();

// A name as written on a ballot, and why it is not counted when it is not (10 § first
// paragraph). Names are compared exactly as written: the same person on two groups' ballots
// is the same text.
struct BallotName
{
    QString name;
    std::optional<NameReason> notCounted;

    friend bool operator==(const BallotName&, const BallotName&) = default;
};

// `count` valid ballots alike: the same label and the same names marked the same way.
struct BallotLine
{
    QString label; // "beteckning", exactly as written
    int count = 0; // "antal", 1..
    QList<BallotName> names;

    friend bool operator==(const BallotLine&, const BallotLine&) = default;
};

struct InvalidBallots
{
    InvalidReason reason = InvalidReason::NoLabel;
    int count = 0;

    friend bool operator==(const InvalidBallots&, const InvalidBallots&) = default;
};

// A lot drawn for a tie at the top (21 §). It names the tie it decided, so that a draw that no
// longer fits the count (the ballots were corrected after it) is found and reported, never
// used: the round whose seat the lot gave (from 1), the groups that were tied in it and the
// winner, each group by its name in the count ("S", or "S (2)" where several groups share a
// label: the label and the group's number among them in the order of the ballot lines), and,
// when recorded, the comparison number they shared. The draw fits when that round of the count
// has a tie at the top among exactly those groups (in any order), the winner is one of them,
// and the number, when given, is theirs. Suggested keys of the count file: "omgang", "mellan",
// "vinnare", "jamforelsetal", "av" ("sammantradet", "programmet"), "slumpfro".
struct RecordedDraw
{
    int round = 0;
    QStringList between;
    QString winner;
    std::optional<Ratio> number;
    DrawOrigin origin = DrawOrigin::Meeting;
    // The program's drawing: the seed its generator was given (LotGenerator) and so the draw
    // can be repeated: the winner is between[pick(between.size() - 1)] with `between` in the
    // count's group order.
    std::optional<quint64> seed;

    friend bool operator==(const RecordedDraw&, const RecordedDraw&) = default;
};

// One proportional election: the members' or the substitutes' (3 §: a separate count with its
// own ballots).
struct Election
{
    int seats = 0; // "platser", 1..MaxSeats
    QList<BallotLine> ballots;
    QList<InvalidBallots> invalid;
    QList<RecordedDraw> draws; // "lottningar", in the order they were drawn

    friend bool operator==(const Election&, const Election&) = default;
};

// The count file: one body's proportional election at one meeting.
struct Meeting
{
    QString body;               // "organ": the electing body, "Kommunfullmäktige"
    QString committee;          // "namnd": the body elected to, "Socialnämnden"
    QString date;               // "datum", yyyy-MM-dd
    std::optional<int> present; // "narvarande": members present at the meeting (2 §)
    QString returningOfficer;   // "valforrattare" (4 §); may be empty
    SurplusReading surplus = SurplusReading::Written; // "overskjutande"
    std::optional<Election> members;                  // "ledamoter"
    std::optional<Election> substitutes;              // "ersattare"

    friend bool operator==(const Meeting&, const Meeting&) = default;
};

} // namespace Count
