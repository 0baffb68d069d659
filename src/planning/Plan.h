#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>
#include <utility>

// Committee planning: the council's parties, their technical cooperations and the committees
// to elect, as the plan file and the planning window hold them.
namespace Planning {

constexpr int MaxPartyMandates = 255;
constexpr int MaxCommitteeSeats = 99;
// A paragraph of the minutes is a short reference ("§ 112", "KF § 45").
constexpr int MaxParagraphLength = 40;

// What a plan may hold, from what Swedish councils have, with room to spare: the README
// ("Committee planning") gives each bound's reason. Every plan within them is read, calculated,
// reported and shown in bounded time and memory.
constexpr int MaxPlanParties = 20;
constexpr int MaxPlanCooperations = MaxPlanParties / 2; // two parties or more each
constexpr int MaxPlanCommittees = 40;
// Members and substitutes of every committee together: what the reports' length grows with.
constexpr int MaxPlanSeats = 1200;
constexpr int MaxCommitteeDraws = 4; // one for each election and scenario
constexpr int MaxNameLength = 120;   // characters of any name: party, committee, municipality
// A group's list of nominated names: as many as a committee can have seats.
constexpr int MaxNominatedNames = MaxCommitteeSeats;
constexpr int MaxNominations = 2 * (MaxPlanParties + MaxPlanCooperations); // per committee
constexpr int MaxViceChairs = 9;

struct PlanParty
{
    QString abbreviation; // "forkortning"
    QString fullName;     // "beteckning"
    int mandates = 0;     // "mandat", 0..255

    friend bool operator==(const PlanParty&, const PlanParty&) = default;
};

// A technical cooperation: parties that vote under one group designation and so count as one
// group with their mandates added up.
struct Cooperation
{
    QString name;        // "namn"
    QStringList parties; // "partier": the abbreviations

    friend bool operator==(const Cooperation&, const Cooperation&) = default;
};

// Members and substitutes are two separate elections by the same rule.
enum class Election { Members, Substitutes };
// Alone: every party is a group of its own. Cooperation: each cooperation is one group.
enum class Scenario { Alone, Cooperation };
// Who drew the lots: the council at its meeting, or this program on request.
enum class DrawOrigin { Meeting, Program };

// The outcome of a drawing of lots for the last seats of one election and scenario.
struct RecordedDraw
{
    Election election = Election::Members;
    Scenario scenario = Scenario::Alone;
    QStringList winners; // the groups that won the drawn seats, in seat order
    DrawOrigin origin = DrawOrigin::Meeting;
    // What the minutes need, each optional: the meeting's date (the program's: when it drew,
    // with the time of day), the paragraph of the minutes, and the seed the program drew with,
    // so that its drawing can be done again.
    QDate date;                  // "datum"; null: not given
    QTime time;                  // with the date; null: not given
    QString paragraph;           // "paragraf"; empty: not given
    std::optional<quint64> seed; // "seed", the program's draw only

    friend bool operator==(const RecordedDraw&, const RecordedDraw&) = default;
};

// The names a group puts forward for one election of a committee, in the order its seats are
// filled: a party's abbreviation, or a cooperation's name, for the case that applies.
struct Nomination
{
    QString group;                         // "grupp"
    Election election = Election::Members; // "val"
    QStringList names;                     // "namn", 1..MaxNominatedNames, each once

    friend bool operator==(const Nomination&, const Nomination&) = default;
};

// One ballot group of an election held at the meeting, as the accepted count gave it: its label,
// its vote total and the persons it elected first (22 § second paragraph), in its list order.
struct ElectedGroup
{
    QString group;     // "grupp": the ballot group's label
    qint64 votes = 0;  // "roster": its vote total, which orders the substitutes (22 §)
    QStringList names; // "namn"

    friend bool operator==(const ElectedGroup&, const ElectedGroup&) = default;
};

// The persons elected at the meeting, stored from an accepted count; the decision shows them
// instead of the proposal.
struct MeetingElection
{
    QString countFile;               // "fil": the count file's name, without its folder
    QDate date;                      // "datum": the meeting's; null: not given
    QList<ElectedGroup> members;     // "ledamoter"
    QList<ElectedGroup> substitutes; // "ersattare"

    friend bool operator==(const MeetingElection&, const MeetingElection&) = default;
};

struct Committee
{
    QString name;
    int members = 0;            // "ledamoter", 0..99; 0: no election of members
    int substitutes = 0;        // "ersattare", 0..99; 0: no election of substitutes
    std::optional<int> present; // "narvarande"; without it, the council's mandates
    QList<RecordedDraw> draws;  // "lottningar"
    // "samverkan": whether the plan's cooperations apply in this committee; parties often
    // cooperate in some committees and not in others.
    bool cooperation = true;
    QList<Nomination> nominations{};          // "nomineringar"
    QString chair{};                          // "ordforande"; empty: not chosen
    QStringList viceChairs{};                 // "vice_ordforande"
    std::optional<MeetingElection> elected{}; // "vald"

    friend bool operator==(const Committee&, const Committee&) = default;
};

// The term the committees are elected for.
struct TermOfOffice
{
    QDate from; // "fran"
    QDate to;   // "till"

    friend bool operator==(const TermOfOffice&, const TermOfOffice&) = default;
};

struct Plan
{
    QString municipality; // "kommun"
    int electionYear = 0; // "valar"
    QList<PlanParty> parties;
    QList<Cooperation> cooperations;
    QList<Committee> committees;
    std::optional<TermOfOffice> term{}; // "mandatperiod"

    friend bool operator==(const Plan&, const Plan&) = default;
};

// The words of the plan file.
QString electionKey(Election election);   // "ledamoter", "ersattare"
QString scenarioKey(Scenario scenario);   // "ensam", "samverkan"
QString drawOriginKey(DrawOrigin origin); // "sammantradet", "programmet"
std::optional<Election> electionFromKey(const QString& key);
std::optional<Scenario> scenarioFromKey(const QString& key);
std::optional<DrawOrigin> drawOriginFromKey(const QString& key);
// A draw's "datum": "2026-12-10", with a time of day "2026-12-10T14:05:09".
QString drawDateKey(const QDate& date, const QTime& time = QTime());
// The date (and time) of such a text, a real one; nothing for any other text.
std::optional<std::pair<QDate, QTime>> drawDateFromKey(const QString& key);

int totalMandates(const Plan& plan);
// The members present at the election: as given, or the whole council.
int presentMembers(const Plan& plan, const Committee& committee);
int seatsOf(const Committee& committee, Election election);

// The case that applies in a committee: with cooperation when the plan has cooperations and the
// committee keeps them ("samverkan").
Scenario scenarioOf(const Plan& plan, const Committee& committee);
// The groups that may nominate in that case: the cooperations' names and the parties outside
// them, or every party's abbreviation.
QStringList nominatingGroups(const Plan& plan, Scenario scenario);
// The committee's list of names for a group and election; nothing when it has none.
const Nomination* nominationOf(const Committee& committee, const QString& group, Election election);
// The members the chair and vice-chairs are chosen among: those elected at the meeting when
// the committee has them, otherwise the names nominated for members.
QStringList chairCandidates(const Committee& committee);

// Where in a plan a problem lies, so that the file reader can name its place in the file and
// the window can point at the row.
struct PlanPlace
{
    enum class Part { Plan, Party, Cooperation, Committee };
    Part part = Part::Plan;
    int index = -1;     // the party, cooperation or committee, from 0
    int drawIndex = -1; // the committee's recorded draw, from 0
    QString key;        // the plan file's key of the value at fault
    // A list inside the committee that holds the value ("nomineringar", "vald.ledamoter",
    // "vald.ersattare"; "vald" for the object) and its item, from 0 (-1: the list as a whole).
    QString list;
    int item = -1;
};

struct PlanProblem
{
    PlanPlace place;
    QString text; // one Swedish sentence that names the party, cooperation or committee
};

// What a problem keeps from being calculated, by its place: the election year, the term and the
// persons (nominations, chair and vice-chairs, those elected at the meeting) nothing; a
// party (or the parties as a whole) every committee, since all seats rest on the council; a
// cooperation the seats with cooperation, in every committee; a committee's value only that
// committee.
enum class ProblemReach { Nothing, Council, Cooperations, Committee };
ProblemReach reachOf(const PlanPlace& place);

// Every rule a plan must keep beyond its types: the bounds above, names that keep the rule of
// Names::nameFault, ranges, unique names (compared in Names::normalName's form), each party in
// at most one cooperation, every cooperation of two or more known parties, at most one recorded
// draw per election and scenario; nominations of known groups (for the case that applies), each
// group once per election, each name once in a list; a chair and vice-chairs among the members
// (chairCandidates); a term that ends after it starts. Whether a recorded draw still fits its tie
// is the calculation's business, since it changes with the mandates.
QList<PlanProblem> validatePlan(const Plan& plan);

} // namespace Planning
