/*
 * Checks a plan against its bounds and rules, and turns elections, scenarios, draw origins and
 * dates into the keys a plan file uses and back. validatePlan builds a Validation over the plan.
 * Its run first checks the sizes of the lists and stops there when any is too large. Otherwise it
 * checks names, the year, parties, cooperations, committees with their draws, the term of office
 * and then each committee's persons, appending every problem to one list in that order. Each
 * problem pairs a place (part, index, draw, key, list, item) with a Swedish sentence, and reachOf
 * maps such a place to what the problem affects. The free helpers after the class serve both the
 * checks and the rest of the program.
 */
#include "Plan.h"

#include "Names.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace Planning {

namespace {

// The inclusive range of a four-digit year. The election year, draw dates, the meeting's date and
// both ends of the term of office are each checked against it.
constexpr int FirstElectionYear = 1000;
constexpr int LastElectionYear = 9999;

// A name as a sentence quotes it: what it holds that is not seen made visible, a long one cut.
QString quoted(const QString& name)
{
    // Both marks are U+201D, the Swedish way of quoting. Every problem sentence quotes a name
    // through this function, so a name shows the same way in every message.
    return QStringLiteral("\u201d%1\u201d").arg(Names::visibleName(name));
}

// Why a name cannot be one, as the end of a sentence ("har ett styrtecken (U+001B)"); empty
// when it can.
QString nameProblem(const QString& name)
{
    // A fault that Names reports takes precedence. A name with such a fault is reported for it
    // alone, and its length is not looked at.
    const QString fault = Names::nameFault(name);
    if (!fault.isEmpty())
        return fault;
    // The length is measured by Names::nameLength rather than by size(), and is compared with
    // MaxNameLength.
    const qsizetype length = Names::nameLength(name);
    if (length > MaxNameLength)
        return QStringLiteral("har %1 tecken; ett namn får ha högst %2")
            .arg(length)
            .arg(MaxNameLength);
    // An empty result means the name passes. Callers that need a name to be present test that
    // separately, through an empty Names::normalName.
    return {};
}

// The plural Swedish words that the problem sentences insert to name an election.
QString electionWords(Election election)
{
    return election == Election::Members ? QStringLiteral("ledamöterna")
                                         : QStringLiteral("ersättarna");
}

// The Swedish phrase that the problem sentences insert to name a scenario, as in a draw's heading.
QString scenarioWords(Scenario scenario)
{
    return scenario == Scenario::Alone ? QStringLiteral("varje parti för sig")
                                       : QStringLiteral("med samverkan");
}

// Collects every problem of one plan in problems_ while holding only a reference to the plan, so
// the plan must outlive the object. problems_ is never cleared, so it accumulates across calls of
// run.
class Validation
{
public:
    explicit Validation(const Plan& plan) : plan_(plan) {}

    // The order of the calls below is the order of the problems in the result. Parties are checked
    // before cooperations and committees, whose checks look up party abbreviations and
    // totalMandates. Persons come last, committee by committee in the plan's order.
    QList<PlanProblem> run()
    {
        // Beyond the bounds nothing more is checked: the work stays bounded too.
        if (!checkCounts())
            return problems_;
        checkName(PlanPlace::Part::Plan, -1, QStringLiteral("kommun"),
                  QStringLiteral("Kommunens namn"), plan_.municipality);
        checkYear();
        checkParties();
        checkCooperations();
        checkCommittees();
        checkTerm();
        for (int i = 0; i < plan_.committees.size(); ++i)
            checkPersons(i, plan_.committees.at(i));
        return problems_;
    }

private:
    // Every problem outside a committee's person lists goes through here: the place gets no list
    // and item -1. drawIndex is the draw's 0-based index when the problem lies in a recorded draw,
    // and -1 otherwise.
    void add(PlanPlace::Part part, int index, const QString& key, const QString& text,
             int drawIndex = -1)
    {
        problems_.append({{part, index, drawIndex, key, {}, -1}, text});
    }

    // A problem of a committee's persons: in its list `list` at `item`, or of the committee's
    // own key when `list` is empty.
    void addPerson(int index, const QString& list, int item, const QString& key,
                   const QString& text)
    {
        problems_.append({{PlanPlace::Part::Committee, index, -1, key, list, item}, text});
    }

    // Turns nameProblem into a whole sentence: the subject, then the fault, then a full stop. A
    // name that passes adds nothing.
    void checkName(PlanPlace::Part part, int index, const QString& key, const QString& subject,
                   const QString& name, int drawIndex = -1)
    {
        const QString problem = nameProblem(name);
        if (!problem.isEmpty())
            add(part, index, key, QStringLiteral("%1 %2.").arg(subject, problem), drawIndex);
    }

    // Returns whether count is at most `most`. When it is not, count and most fill the text's last
    // two placeholders, so a caller fills any earlier placeholder, such as a quoted name, before
    // passing the text.
    bool checkCount(PlanPlace::Part part, int index, const QString& key, qsizetype count, int most,
                    const QString& text, int drawIndex = -1)
    {
        if (count <= most)
            return true;
        add(part, index, key, text.arg(count).arg(most), drawIndex);
        return false;
    }

    // The size bounds come in two stages. The plan's own lists and its total seats come first,
    // then the lists inside each cooperation and committee. Every check runs through `&=`, so all
    // excesses in a stage are reported together rather than only the first.
    bool checkCounts()
    {
        using Part = PlanPlace::Part;
        bool within = true;
        within &= checkCount(Part::Plan, -1, QStringLiteral("partier"), plan_.parties.size(),
                             MaxPlanParties,
                             QStringLiteral("Planen har %1 partier; en plan har högst %2."));
        within &= checkCount(Part::Plan, -1, QStringLiteral("samverkan"), plan_.cooperations.size(),
                             MaxPlanCooperations,
                             QStringLiteral("Planen har %1 samverkansgrupper; en plan har högst "
                                            "%2, eftersom varje grupp har minst två partier."));
        within &= checkCount(Part::Plan, -1, QStringLiteral("namnder"), plan_.committees.size(),
                             MaxPlanCommittees,
                             QStringLiteral("Planen har %1 nämnder; en plan har högst %2."));
        // Each committee's members and substitutes are clamped to 0..MaxCommitteeSeats before
        // summing, so negative or huge values cannot distort or overflow the total. Seat counts
        // out of range are reported later by checkSeats.
        int seats = 0;
        for (const Committee& committee : std::as_const(plan_.committees))
            seats += std::clamp(committee.members, 0, MaxCommitteeSeats) +
                     std::clamp(committee.substitutes, 0, MaxCommitteeSeats);
        within &= checkCount(Part::Plan, -1, QStringLiteral("namnder"), seats, MaxPlanSeats,
                             QStringLiteral("Planen har %1 platser i sina nämnder, ledamöter och "
                                            "ersättare tillsammans; en plan har högst %2."));
        // With a plan-level list over its bound, the per-item checks below are not run, since they
        // would loop over those same oversized lists.
        if (!within)
            return false;
        // Each cooperation's party list is measured against MaxPlanParties. The cooperation's
        // quoted name fills %1 before checkCount fills %2 and %3.
        for (int i = 0; i < plan_.cooperations.size(); ++i)
            within &= checkCount(Part::Cooperation, i, QStringLiteral("partier"),
                                 plan_.cooperations.at(i).parties.size(), MaxPlanParties,
                                 QStringLiteral("Samverkan %1 nämner %2 partier; en plan har "
                                                "högst %3.")
                                     .arg(quoted(plan_.cooperations.at(i).name)));
        for (int i = 0; i < plan_.committees.size(); ++i) {
            const Committee& committee = plan_.committees.at(i);
            within &= checkPersonCounts(i, committee);
            within &= checkCount(Part::Committee, i, QStringLiteral("lottningar"),
                                 committee.draws.size(), MaxCommitteeDraws,
                                 QStringLiteral("Nämnden %1 har %2 lottningar; en nämnd har "
                                                "högst %3, en för varje val och scenario.")
                                     .arg(quoted(committee.name)));
            // Only the first MaxCommitteeDraws draws have their winners counted, even when there
            // are more, so the loop stays bounded. The excess number of draws was reported just
            // above.
            for (int d = 0; d < committee.draws.size() && d < MaxCommitteeDraws; ++d)
                within &= checkCount(Part::Committee, i, QStringLiteral("vinnare"),
                                     committee.draws.at(d).winners.size(), MaxCommitteeSeats,
                                     QStringLiteral("Nämnden %1: lottningen %2 har %3 vinnare; "
                                                    "en nämnd har högst %4 platser.")
                                         .arg(quoted(committee.name))
                                         .arg(d + 1),
                                     d);
        }
        return within;
    }

    void checkYear()
    {
        // The election year is checked only for having four digits. Any year from 1000 to 9999
        // passes.
        if (plan_.electionYear < FirstElectionYear || plan_.electionYear > LastElectionYear)
            add(PlanPlace::Part::Plan, -1, QStringLiteral("valar"),
                QStringLiteral("Valåret %1 är inget årtal med fyra siffror.")
                    .arg(plan_.electionYear));
    }

    void checkParties()
    {
        // Without parties nothing else about them is checked, and the zero-mandate test at the end
        // is skipped.
        if (plan_.parties.isEmpty()) {
            add(PlanPlace::Part::Plan, -1, QStringLiteral("partier"),
                QStringLiteral("Planen har inga partier."));
            return;
        }
        // seen maps a normalized abbreviation to the index of the first party that used it.
        // Abbreviations that are equal after normalName therefore count as duplicates. For
        // example, parties 2 and 5 with the same key give "finns två gånger (parti 2 och 5)".
        QHash<QString, int> seen;
        for (int i = 0; i < plan_.parties.size(); ++i) {
            const PlanParty& party = plan_.parties.at(i);
            const QString key = Names::normalName(party.abbreviation);
            checkName(PlanPlace::Part::Party, i, QStringLiteral("forkortning"),
                      QStringLiteral("Parti %1: förkortningen").arg(i + 1), party.abbreviation);
            checkName(PlanPlace::Part::Party, i, QStringLiteral("beteckning"),
                      QStringLiteral("Parti %1: beteckningen").arg(i + 1), party.fullName);
            // For each party only one of these three outcomes applies. An abbreviation that
            // normalizes to empty is reported as missing and is not entered in seen, so several
            // missing ones are not also reported as duplicates.
            if (key.isEmpty()) {
                add(PlanPlace::Part::Party, i, QStringLiteral("forkortning"),
                    QStringLiteral("Parti %1 saknar förkortning.").arg(i + 1));
            } else if (seen.contains(key)) {
                add(PlanPlace::Part::Party, i, QStringLiteral("forkortning"),
                    QStringLiteral("Partiet %1 finns två gånger (parti %2 och %3).")
                        .arg(quoted(party.abbreviation))
                        .arg(seen.value(key) + 1)
                        .arg(i + 1));
            } else {
                seen.insert(key, i);
            }
            // Each party's mandates are checked on their own against the inclusive range
            // 0..MaxPartyMandates.
            if (party.mandates < 0 || party.mandates > MaxPartyMandates)
                add(PlanPlace::Part::Party, i, QStringLiteral("mandat"),
                    QStringLiteral("Parti %1 (%2) har %3 mandat; mandaten ska vara 0–%4.")
                        .arg(i + 1)
                        .arg(quoted(party.abbreviation))
                        .arg(party.mandates)
                        .arg(MaxPartyMandates));
        }
        // This runs only when no problem at all has been found so far, the municipality's name and
        // the election year included. With bad mandates the total would tell nothing.
        if (problems_.isEmpty() && totalMandates(plan_) == 0)
            add(PlanPlace::Part::Plan, -1, QStringLiteral("partier"),
                QStringLiteral("Partierna har sammanlagt 0 mandat; då kan ingen nämnd beräknas."));
    }

    void checkCooperations()
    {
        // partyIndex is keyed by the abbreviation as written, partyKeys by its normalized form. A
        // cooperation's party list must match an abbreviation exactly, while a cooperation's name
        // clashes with a party's even after normalization.
        QHash<QString, int> partyIndex;
        QSet<QString> partyKeys;
        for (int i = 0; i < plan_.parties.size(); ++i) {
            partyIndex.insert(plan_.parties.at(i).abbreviation, i);
            partyKeys.insert(Names::normalName(plan_.parties.at(i).abbreviation));
        }
        // names maps a normalized cooperation name to its index. cooperationOfParty maps a party,
        // as written, to the first cooperation that listed it.
        QHash<QString, int> names;
        QHash<QString, int> cooperationOfParty;
        for (int i = 0; i < plan_.cooperations.size(); ++i) {
            const Cooperation& cooperation = plan_.cooperations.at(i);
            const QString name = quoted(cooperation.name);
            const QString key = Names::normalName(cooperation.name);
            checkName(PlanPlace::Part::Cooperation, i, QStringLiteral("namn"),
                      QStringLiteral("Samverkan %1: namnet").arg(i + 1), cooperation.name);
            for (int p = 0; p < cooperation.parties.size(); ++p)
                checkName(PlanPlace::Part::Cooperation, i, QStringLiteral("partier"),
                          QStringLiteral("Samverkan %1: parti %2 i listan").arg(i + 1).arg(p + 1),
                          cooperation.parties.at(p));
            // Only the first of missing, duplicate and party-named is reported. Only a name
            // without any of these problems joins names, so a later cooperation is compared only
            // with accepted ones.
            if (key.isEmpty()) {
                add(PlanPlace::Part::Cooperation, i, QStringLiteral("namn"),
                    QStringLiteral("Samverkan %1 saknar namn.").arg(i + 1));
            } else if (names.contains(key)) {
                add(PlanPlace::Part::Cooperation, i, QStringLiteral("namn"),
                    QStringLiteral("Samverkan %1 finns två gånger.").arg(name));
            } else if (partyKeys.contains(key)) {
                // A group is named by its cooperation; a party of that name would make two
                // groups of one name.
                add(PlanPlace::Part::Cooperation, i, QStringLiteral("namn"),
                    QStringLiteral("Samverkan %1 har samma namn som ett parti.").arg(name));
            } else {
                names.insert(key, i);
            }

            // distinct holds this cooperation's parties as written. A repeated party is reported
            // and skipped. A new one is appended before it is looked up, so a party missing from
            // the plan still counts toward the two a cooperation needs; only its absence is
            // reported.
            QStringList distinct;
            for (const QString& party : cooperation.parties) {
                if (distinct.contains(party)) {
                    add(PlanPlace::Part::Cooperation, i, QStringLiteral("partier"),
                        QStringLiteral("Samverkan %1 nämner partiet %2 två gånger.")
                            .arg(name, quoted(party)));
                    continue;
                }
                distinct.append(party);
                // A known party is recorded for the first cooperation that names it. Each later
                // cooperation naming the same party gets a problem that quotes both cooperations.
                // An unknown party is recorded for no cooperation.
                if (!partyIndex.contains(party)) {
                    add(PlanPlace::Part::Cooperation, i, QStringLiteral("partier"),
                        QStringLiteral("Samverkan %1 nämner partiet %2, som inte finns bland "
                                       "partierna.")
                            .arg(name, quoted(party)));
                } else if (cooperationOfParty.contains(party)) {
                    add(PlanPlace::Part::Cooperation, i, QStringLiteral("partier"),
                        QStringLiteral("Partiet %1 finns i två samverkansgrupper: %2 och %3. "
                                       "Ett parti kan bara samverka i en grupp.")
                            .arg(
                                quoted(party),
                                quoted(plan_.cooperations.at(cooperationOfParty.value(party)).name),
                                name));
                } else {
                    cooperationOfParty.insert(party, i);
                }
            }
            // Counted after repeats are dropped, so a cooperation naming one party twice has a
            // single party. Zero parties and one party get their own wording.
            if (distinct.size() < 2)
                add(PlanPlace::Part::Cooperation, i, QStringLiteral("partier"),
                    QStringLiteral("Samverkan %1 har %2; en samverkan behöver minst två partier.")
                        .arg(name, distinct.isEmpty() ? QStringLiteral("inga partier")
                                                      : QStringLiteral("bara ett parti")));
        }
    }

    void checkSeats(int index, const Committee& committee, const QString& key, int seats,
                    const QString& words)
    {
        // Seats may be 0, meaning the committee does not elect that kind, up to MaxCommitteeSeats
        // inclusive.
        if (seats < 0 || seats > MaxCommitteeSeats)
            add(PlanPlace::Part::Committee, index, key,
                QStringLiteral("Nämnden %1 har %2 %3; antalet ska vara 0–%4.")
                    .arg(quoted(committee.name))
                    .arg(seats)
                    .arg(words)
                    .arg(MaxCommitteeSeats));
    }

    void checkCommittees()
    {
        // The council's size is the total of the parties' mandates. It bounds how many members can
        // be present.
        const int council = totalMandates(plan_);
        QHash<QString, int> names;
        for (int i = 0; i < plan_.committees.size(); ++i) {
            const Committee& committee = plan_.committees.at(i);
            const QString name = quoted(committee.name);
            const QString key = Names::normalName(committee.name);
            checkName(PlanPlace::Part::Committee, i, QStringLiteral("namn"),
                      QStringLiteral("Nämnd %1: namnet").arg(i + 1), committee.name);
            // Committee names follow the same rule as cooperation names: missing, or a duplicate
            // after normalName, and only the first name of a key is kept.
            if (key.isEmpty()) {
                add(PlanPlace::Part::Committee, i, QStringLiteral("namn"),
                    QStringLiteral("Nämnd %1 saknar namn.").arg(i + 1));
            } else if (names.contains(key)) {
                add(PlanPlace::Part::Committee, i, QStringLiteral("namn"),
                    QStringLiteral("Nämnden %1 finns två gånger.").arg(name));
            } else {
                names.insert(key, i);
            }
            checkSeats(i, committee, QStringLiteral("ledamoter"), committee.members,
                       QStringLiteral("ledamöter"));
            checkSeats(i, committee, QStringLiteral("ersattare"), committee.substitutes,
                       QStringLiteral("ersättare"));
            // present is optional. Unset means every mandate is present, as presentMembers
            // returns. When set, it must lie in 1..council. The upper test is skipped when the
            // lower one already fired.
            if (committee.present && *committee.present < 1)
                add(PlanPlace::Part::Committee, i, QStringLiteral("narvarande"),
                    QStringLiteral("Nämnden %1: antalet närvarande ledamöter är %2; det ska "
                                   "vara minst 1.")
                        .arg(name)
                        .arg(*committee.present));
            else if (committee.present && *committee.present > council)
                add(PlanPlace::Part::Committee, i, QStringLiteral("narvarande"),
                    QStringLiteral("Nämnden %1: %2 närvarande ledamöter är fler än "
                                   "fullmäktiges %3 mandat.")
                        .arg(name)
                        .arg(*committee.present)
                        .arg(council));
            checkDraws(i, committee);
        }
    }

    void checkDraws(int index, const Committee& committee)
    {
        const QString name = quoted(committee.name);
        // Maps a combined election-and-scenario key to the first draw that had it, so each later
        // draw for the same election and scenario is reported with the first one's 1-based number.
        QHash<int, int> firstOfKind;
        for (int d = 0; d < committee.draws.size(); ++d) {
            const RecordedDraw& draw = committee.draws.at(d);
            const QString which =
                QStringLiteral("Nämnden %1: lottningen %2 (%3, %4)")
                    .arg(name)
                    .arg(d + 1)
                    .arg(electionWords(draw.election), scenarioWords(draw.scenario));
            // Folds the draw's election and scenario into one integer key, for firstOfKind.
            const int kind = 2 * static_cast<int>(draw.election) + static_cast<int>(draw.scenario);
            if (firstOfKind.contains(kind))
                add(PlanPlace::Part::Committee, index, QStringLiteral("lottningar"),
                    QStringLiteral("%1 gäller samma val som lottningen %2; varje val kan ha "
                                   "en registrerad lottning.")
                        .arg(which)
                        .arg(firstOfKind.value(kind) + 1),
                    d);
            else
                firstOfKind.insert(kind, d);
            // Only the first of these three winner problems is reported. Each winner's name is
            // still checked on its own in the loop below.
            if (draw.winners.isEmpty())
                add(PlanPlace::Part::Committee, index, QStringLiteral("vinnare"),
                    QStringLiteral("%1 saknar vinnare.").arg(which), d);
            else if (draw.winners.size() > MaxCommitteeSeats)
                add(PlanPlace::Part::Committee, index, QStringLiteral("vinnare"),
                    QStringLiteral("%1 har %2 vinnare; en nämnd har högst %3 platser.")
                        .arg(which)
                        .arg(draw.winners.size())
                        .arg(MaxCommitteeSeats),
                    d);
            else if (draw.winners.contains(QString()))
                add(PlanPlace::Part::Committee, index, QStringLiteral("vinnare"),
                    QStringLiteral("%1 har en vinnare utan namn.").arg(which), d);
            for (int w = 0; w < draw.winners.size(); ++w)
                checkName(PlanPlace::Part::Committee, index, QStringLiteral("vinnare"),
                          QStringLiteral("%1: vinnare %2").arg(which).arg(w + 1),
                          draw.winners.at(w), d);
            checkDrawRecord(index, d, draw, which);
        }
    }

    // The date, paragraph and seed that a draw may keep for the minutes.
    void checkDrawRecord(int index, int d, const RecordedDraw& draw, const QString& which)
    {
        // A null date is allowed. A set one needs a four-digit year and appears in the sentence as
        // drawDateKey writes it.
        if (!draw.date.isNull() &&
            (draw.date.year() < FirstElectionYear || draw.date.year() > LastElectionYear))
            add(PlanPlace::Part::Committee, index, QStringLiteral("datum"),
                QStringLiteral("%1 har datumet %2, vars år inte har fyra siffror.")
                    .arg(which, drawDateKey(draw.date)),
                d);
        // A time is only allowed together with a date.
        if (!draw.time.isNull() && draw.date.isNull())
            add(PlanPlace::Part::Committee, index, QStringLiteral("datum"),
                QStringLiteral("%1 har en tid men inget datum.").arg(which), d);
        // An empty paragraph is allowed. One of only whitespace, one longer than
        // MaxParagraphLength in QString units, or one with a control character is not. Only the
        // first of these is reported.
        if (!draw.paragraph.isEmpty()) {
            if (draw.paragraph.trimmed().isEmpty())
                add(PlanPlace::Part::Committee, index, QStringLiteral("paragraf"),
                    QStringLiteral("%1 har en tom paragraf.").arg(which), d);
            else if (draw.paragraph.size() > MaxParagraphLength)
                add(PlanPlace::Part::Committee, index, QStringLiteral("paragraf"),
                    QStringLiteral("%1 har en paragraf på %2 tecken; den får ha högst %3.")
                        .arg(which)
                        .arg(draw.paragraph.size())
                        .arg(MaxParagraphLength),
                    d);
            else if (std::any_of(draw.paragraph.cbegin(), draw.paragraph.cend(),
                                 [](QChar c) { return c.category() == QChar::Other_Control; }))
                add(PlanPlace::Part::Committee, index, QStringLiteral("paragraf"),
                    QStringLiteral("%1 har en paragraf med ett styrtecken.").arg(which), d);
        }
        // Only a draw the program made may keep a seed. A seed on a draw made at the meeting is a
        // problem.
        if (draw.seed && draw.origin != DrawOrigin::Program)
            add(PlanPlace::Part::Committee, index, QStringLiteral("seed"),
                QStringLiteral("%1 har ett frö, men bara programmets lottning har ett.").arg(which),
                d);
    }

    // The same as checkName, but the problem is placed in a committee's person list and item.
    void checkPersonName(int index, const QString& list, int item, const QString& key,
                         const QString& subject, const QString& name)
    {
        const QString problem = nameProblem(name);
        if (!problem.isEmpty())
            addPerson(index, list, item, key, QStringLiteral("%1 %2.").arg(subject, problem));
    }

    // The bounds of a committee's persons, before anything in them is looked at.
    bool checkPersonCounts(int index, const Committee& committee)
    {
        const QString name = quoted(committee.name);
        bool within = true;
        // Reports a count over `most` with the committee's quoted name as %1, the count as %2 and
        // the bound as %3, and clears within. Unlike checkCount it returns nothing, so every bound
        // in this function is tried.
        const auto check = [&](const QString& list, int item, const QString& key, qsizetype count,
                               int most, const QString& text) {
            if (count <= most)
                return;
            addPerson(index, list, item, key, text.arg(name).arg(count).arg(most));
            within = false;
        };
        const QString nominations = QStringLiteral("nomineringar");
        check({}, -1, nominations, committee.nominations.size(), MaxNominations,
              QStringLiteral("Nämnden %1 har %2 nomineringar; en nämnd har högst %3."));
        // Names are counted only within the first MaxNominations nominations, the bound whose
        // excess was just reported, so the work stays bounded.
        for (int n = 0; n < committee.nominations.size() && n < MaxNominations; ++n)
            check(nominations, n, QStringLiteral("namn"), committee.nominations.at(n).names.size(),
                  MaxNominatedNames,
                  QStringLiteral("Nämnden %1: en nominering har %2 namn; en lista har högst "
                                 "%3."));
        check({}, -1, QStringLiteral("vice_ordforande"), committee.viceChairs.size(), MaxViceChairs,
              QStringLiteral("Nämnden %1 har %2 vice ordförande; en nämnd har högst %3."));
        // For the persons elected at the meeting, both the number of ballot groups and the names
        // in each group are bounded by MaxCommitteeSeats. Problems inside a group are placed in a
        // list such as "vald.ledamoter".
        if (committee.elected) {
            for (const Election election : {Election::Members, Election::Substitutes}) {
                const QList<ElectedGroup>& groups = electedGroups(*committee.elected, election);
                const QString list = QStringLiteral("vald.") + electionKey(election);
                check(QStringLiteral("vald"), -1, electionKey(election), groups.size(),
                      MaxCommitteeSeats,
                      QStringLiteral("Nämnden %1: de valda har %2 valsedelsgrupper; ett val har "
                                     "högst %3 platser."));
                for (int g = 0; g < groups.size() && g < MaxCommitteeSeats; ++g)
                    check(list, g, QStringLiteral("namn"), groups.at(g).names.size(),
                          MaxCommitteeSeats,
                          QStringLiteral("Nämnden %1: en valsedelsgrupp har %2 valda; ett val "
                                         "har högst %3 platser."));
            }
        }
        return within;
    }

    // Selects the members' or the substitutes' ballot groups of a meeting's election.
    static const QList<ElectedGroup>& electedGroups(const MeetingElection& elected,
                                                    Election election)
    {
        return election == Election::Members ? elected.members : elected.substitutes;
    }

    void checkTerm()
    {
        // The term of office is optional, and without one nothing is checked.
        if (!plan_.term)
            return;
        const TermOfOffice& term = *plan_.term;
        const auto year = [](const QDate& date) {
            return date.year() >= FirstElectionYear && date.year() <= LastElectionYear;
        };
        // A missing start is named before a missing end, so when both are missing the sentence
        // speaks only of the start. The year and order tests run only when both dates are set.
        if (term.from.isNull() || term.to.isNull())
            add(PlanPlace::Part::Plan, -1, QStringLiteral("mandatperiod"),
                QStringLiteral("Mandatperioden saknar %1.")
                    .arg(term.from.isNull() ? QStringLiteral("början") : QStringLiteral("slut")));
        else if (!year(term.from) || !year(term.to))
            add(PlanPlace::Part::Plan, -1, QStringLiteral("mandatperiod"),
                QStringLiteral("Mandatperioden %1–%2 har ett år som inte har fyra siffror.")
                    .arg(drawDateKey(term.from), drawDateKey(term.to)));
        else if (term.to < term.from)
            add(PlanPlace::Part::Plan, -1, QStringLiteral("mandatperiod"),
                QStringLiteral("Mandatperioden slutar %1, före sin början %2.")
                    .arg(drawDateKey(term.to), drawDateKey(term.from)));
    }

    // One list of names: each keeps the name rule and appears once.
    void checkNameList(int index, const QString& list, int item, const QString& subject,
                       const QStringList& names)
    {
        // seen maps a normalized name to its position in this list. Every problem is placed at the
        // list's `item`, and the 1-based name number goes into the sentence.
        QHash<QString, int> seen;
        for (int p = 0; p < names.size(); ++p) {
            const QString& person = names.at(p);
            const QString problem = nameProblem(person);
            const QString key = Names::normalName(person);
            // For each name only the first of fault, emptiness and repeat is reported, and only a
            // name without any of them joins seen. For example, ["X", "Y", "X"] gives "… har ”X”
            // två gånger (namn 1 och 3)".
            if (!problem.isEmpty())
                addPerson(index, list, item, QStringLiteral("namn"),
                          QStringLiteral("%1: namn %2 %3.").arg(subject).arg(p + 1).arg(problem));
            else if (key.isEmpty())
                addPerson(index, list, item, QStringLiteral("namn"),
                          QStringLiteral("%1: namn %2 är tomt.").arg(subject).arg(p + 1));
            else if (seen.contains(key))
                addPerson(index, list, item, QStringLiteral("namn"),
                          QStringLiteral("%1 har %2 två gånger (namn %3 och %4).")
                              .arg(subject, quoted(person))
                              .arg(seen.value(key) + 1)
                              .arg(p + 1));
            else
                seen.insert(key, p);
        }
    }

    void checkPersons(int index, const Committee& committee)
    {
        const QString name = quoted(committee.name);
        const QString nominations = QStringLiteral("nomineringar");
        // The scenario is the committee's own, as scenarioOf gives it. It decides which groups may
        // nominate.
        const Scenario scenario = scenarioOf(plan_, committee);
        QSet<QString> known;
        // The groups allowed to nominate in that scenario, compared after normalName.
        for (const QString& group : nominatingGroups(plan_, scenario))
            known.insert(Names::normalName(group));
        QHash<QString, int> seen; // group and election, to the nomination
        for (int n = 0; n < committee.nominations.size(); ++n) {
            const Nomination& nomination = committee.nominations.at(n);
            const QString subject =
                QStringLiteral("Nämnden %1: nomineringen från %2 till %3")
                    .arg(name, quoted(nomination.group), electionWords(nomination.election));
            checkPersonName(
                index, nominations, n, QStringLiteral("grupp"),
                QStringLiteral("Nämnden %1: nominering %2: gruppen").arg(name).arg(n + 1),
                nomination.group);
            const QString group = Names::normalName(nomination.group);
            // The key joins the election's key and the normalized group, for example "ledamoter/"
            // followed by the group. A group may thus nominate once to members and once to
            // substitutes, but not twice to either.
            const QString kind = electionKey(nomination.election) + u'/' + group;
            // Only the first of a missing, unknown or repeated group is reported. The unknown case
            // lists the groups of the scenario as written.
            if (group.isEmpty())
                addPerson(
                    index, nominations, n, QStringLiteral("grupp"),
                    QStringLiteral("Nämnden %1: nominering %2 saknar grupp.").arg(name).arg(n + 1));
            else if (!known.contains(group))
                addPerson(index, nominations, n, QStringLiteral("grupp"),
                          QStringLiteral("%1: %2 är ingen grupp när %3; grupperna är %4.")
                              .arg(subject, quoted(nomination.group),
                                   scenario == Scenario::Cooperation
                                       ? QStringLiteral("samverkan gäller")
                                       : QStringLiteral("varje parti väljs för sig"),
                                   nominatingGroups(plan_, scenario).join(QStringLiteral(", "))));
            else if (seen.contains(kind))
                addPerson(index, nominations, n, QStringLiteral("grupp"),
                          QStringLiteral("%1 finns två gånger (nominering %2 och %3).")
                              .arg(subject)
                              .arg(seen.value(kind) + 1)
                              .arg(n + 1));
            else
                seen.insert(kind, n);
            // An empty list is reported here. checkNameList then has nothing to look at.
            if (nomination.names.isEmpty())
                addPerson(index, nominations, n, QStringLiteral("namn"),
                          QStringLiteral("%1 har inga namn.").arg(subject));
            checkNameList(index, nominations, n, subject, nomination.names);
        }
        // A committee's meeting results are checked only when it has them, while chairs are
        // checked for every committee.
        if (committee.elected)
            checkElected(index, committee);
        checkChairs(index, committee);
    }

    void checkElected(int index, const Committee& committee)
    {
        // The persons elected at the meeting are checked much like nominations. Each ballot group
        // needs a label, a vote total of at least 1 and a valid list of names.
        const MeetingElection& elected = *committee.elected;
        const QString name = quoted(committee.name);
        checkPersonName(index, QStringLiteral("vald"), -1, QStringLiteral("fil"),
                        QStringLiteral("Nämnden %1: rösträkningens filnamn").arg(name),
                        elected.countFile);
        // The file name's own fault and its absence are separate checks.
        if (Names::normalName(elected.countFile).isEmpty())
            addPerson(index, QStringLiteral("vald"), -1, QStringLiteral("fil"),
                      QStringLiteral("Nämnden %1: de valda saknar rösträkningens fil.").arg(name));
        if (!elected.date.isNull() &&
            (elected.date.year() < FirstElectionYear || elected.date.year() > LastElectionYear))
            addPerson(index, QStringLiteral("vald"), -1, QStringLiteral("datum"),
                      QStringLiteral("Nämnden %1: valet har datumet %2, vars år inte har fyra "
                                     "siffror.")
                          .arg(name, drawDateKey(elected.date)));
        // Each election is checked on its own, so one person may be elected both as a member and
        // as a substitute.
        for (const Election election : {Election::Members, Election::Substitutes}) {
            const QList<ElectedGroup>& groups = electedGroups(elected, election);
            const QString list = QStringLiteral("vald.") + electionKey(election);
            QHash<QString, QString> firstGroup; // each person is elected once in an election
            int total = 0;
            for (int g = 0; g < groups.size(); ++g) {
                const ElectedGroup& group = groups.at(g);
                const QString subject =
                    QStringLiteral("Nämnden %1: de valda %2 från %3")
                        .arg(name, electionWords(election), quoted(group.group));
                checkPersonName(index, list, g, QStringLiteral("grupp"),
                                QStringLiteral("Nämnden %1: valsedelsgrupp %2 bland de valda %3")
                                    .arg(name)
                                    .arg(g + 1)
                                    .arg(electionWords(election)),
                                group.group);
                if (Names::normalName(group.group).isEmpty())
                    addPerson(index, list, g, QStringLiteral("grupp"),
                              QStringLiteral("Nämnden %1: valsedelsgrupp %2 bland de valda %3 "
                                             "saknar beteckning.")
                                  .arg(name)
                                  .arg(g + 1)
                                  .arg(electionWords(election)));
                if (group.votes < 1)
                    addPerson(index, list, g, QStringLiteral("roster"),
                              QStringLiteral("%1 har röstetalet %2; det ska vara minst 1.")
                                  .arg(subject)
                                  .arg(group.votes));
                checkNameList(index, list, g, subject, group.names);
                // firstGroup spans every ballot group of one election, so a person listed under
                // two groups is reported at the later group, quoting the first group's label.
                // Names that normalize to empty are left to checkNameList.
                for (const QString& person : group.names) {
                    const QString key = Names::normalName(person);
                    if (!key.isEmpty() && firstGroup.contains(key))
                        addPerson(index, list, g, QStringLiteral("namn"),
                                  QStringLiteral("%1: %2 är redan vald från %3; en person räknas "
                                                 "för den grupp som först gav en plats.")
                                      .arg(subject, quoted(person), quoted(firstGroup.value(key))));
                    else if (!key.isEmpty())
                        firstGroup.insert(key, group.group);
                }
                // The total counts names as listed, repeats included. It is compared with that
                // election's seats, so more names than seats is a problem, while fewer names is
                // allowed.
                total += static_cast<int>(group.names.size());
            }
            if (total > seatsOf(committee, election))
                addPerson(index, QStringLiteral("vald"), -1, electionKey(election),
                          QStringLiteral("Nämnden %1 har %2 valda %3 men %4 platser.")
                              .arg(name)
                              .arg(total)
                              .arg(election == Election::Members ? QStringLiteral("ledamöter")
                                                                 : QStringLiteral("ersättare"))
                              .arg(seatsOf(committee, election)));
        }
    }

    void checkChairs(int index, const Committee& committee)
    {
        const QString name = quoted(committee.name);
        // The candidates are the members elected at the meeting when the committee has them,
        // otherwise the nominated members. The comparison uses normalName on both sides.
        QSet<QString> members;
        for (const QString& member : chairCandidates(committee))
            members.insert(Names::normalName(member));
        const QString among = committee.elected ? QStringLiteral("de ledamöter som valdes vid "
                                                                 "sammanträdet")
                                                : QStringLiteral("de nominerade ledamöterna");
        // For each chair role only the first of name fault, missing name and not-a-candidate is
        // reported.
        const auto check = [&](const QString& key, int item, const QString& person,
                               const QString& role) {
            const QString problem = nameProblem(person);
            if (!problem.isEmpty())
                addPerson(index, {}, item, key,
                          QStringLiteral("Nämnden %1: %2 %3.").arg(name, role, problem));
            else if (Names::normalName(person).isEmpty())
                addPerson(index, {}, item, key,
                          QStringLiteral("Nämnden %1: %2 saknar namn.").arg(name, role));
            else if (!members.contains(Names::normalName(person)))
                addPerson(index, {}, item, key,
                          QStringLiteral("Nämnden %1: %2 %3 finns inte bland %4.")
                              .arg(name, role, quoted(person), among));
        };
        // An empty chair means none is given, and it is not checked.
        if (!committee.chair.isEmpty())
            check(QStringLiteral("ordforande"), -1, committee.chair, QStringLiteral("ordföranden"));
        // chosen holds the chair and each vice-chair accepted so far, so one person holds at most
        // one of these roles. A repeated vice-chair is reported and is not checked further.
        QSet<QString> chosen;
        if (!committee.chair.isEmpty())
            chosen.insert(Names::normalName(committee.chair));
        for (int v = 0; v < committee.viceChairs.size(); ++v) {
            const QString& person = committee.viceChairs.at(v);
            const QString role = QStringLiteral("vice ordförande %1").arg(v + 1);
            const QString key = Names::normalName(person);
            if (!key.isEmpty() && chosen.contains(key)) {
                addPerson(index, {}, v, QStringLiteral("vice_ordforande"),
                          QStringLiteral("Nämnden %1: %2 %3 har redan ett ordförandeuppdrag.")
                              .arg(name, role, quoted(person)));
                continue;
            }
            chosen.insert(key);
            check(QStringLiteral("vice_ordforande"), v, person, role);
        }
    }

    // The plan is only referenced, not copied. problems_ keeps the order in which the checks found
    // the problems.
    const Plan& plan_;
    QList<PlanProblem> problems_;
};

} // namespace

// The key a plan file uses for an election. electionFromKey reads it back.
QString electionKey(Election election)
{
    return election == Election::Members ? QStringLiteral("ledamoter")
                                         : QStringLiteral("ersattare");
}

// The key a plan file uses for a scenario. scenarioFromKey reads it back.
QString scenarioKey(Scenario scenario)
{
    return scenario == Scenario::Alone ? QStringLiteral("ensam") : QStringLiteral("samverkan");
}

// The key a plan file uses for a draw's origin. Every origin other than Meeting gets the program's
// key.
QString drawOriginKey(DrawOrigin origin)
{
    return origin == DrawOrigin::Meeting ? QStringLiteral("sammantradet")
                                         : QStringLiteral("programmet");
}

// A key is compared exactly, case included, with each election's key. Any other string gives
// nullopt.
std::optional<Election> electionFromKey(const QString& key)
{
    for (Election election : {Election::Members, Election::Substitutes})
        if (key == electionKey(election))
            return election;
    return std::nullopt;
}

// Same as electionFromKey, for the two scenarios.
std::optional<Scenario> scenarioFromKey(const QString& key)
{
    for (Scenario scenario : {Scenario::Alone, Scenario::Cooperation})
        if (key == scenarioKey(scenario))
            return scenario;
    return std::nullopt;
}

// Same as electionFromKey, for the two draw origins.
std::optional<DrawOrigin> drawOriginFromKey(const QString& key)
{
    for (DrawOrigin origin : {DrawOrigin::Meeting, DrawOrigin::Program})
        if (key == drawOriginKey(origin))
            return origin;
    return std::nullopt;
}

// Zero-padded date, with the time appended only when it is set. For example, 10 December 2026 at
// 14:05:09 gives "2026-12-10T14:05:09", and with a null time "2026-12-10".
QString drawDateKey(const QDate& date, const QTime& time)
{
    const QLatin1Char zero('0');
    QString key = QStringLiteral("%1-%2-%3")
                      .arg(date.year(), 4, 10, zero)
                      .arg(date.month(), 2, 10, zero)
                      .arg(date.day(), 2, 10, zero);
    if (!time.isNull())
        key += QStringLiteral("T%1:%2:%3")
                   .arg(time.hour(), 2, 10, zero)
                   .arg(time.minute(), 2, 10, zero)
                   .arg(time.second(), 2, 10, zero);
    return key;
}

std::optional<std::pair<QDate, QTime>> drawDateFromKey(const QString& key)
{
    // Digits and separators exactly where "2026-12-10T14:05:09" has them.
    const QString pattern = QStringLiteral("0000-00-00T00:00:00");
    // Only the two lengths drawDateKey writes are accepted. For a 10-character key, only the date
    // part of the pattern is compared.
    if (key.size() != 10 && key.size() != pattern.size())
        return std::nullopt;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        // A '0' in the pattern stands for any ASCII digit, and every other character must match
        // exactly. Signs, spaces and other digits therefore fail here, before toInt sees them.
        if (pattern.at(i) == u'0' ? !(c >= u'0' && c <= u'9') : c != pattern.at(i))
            return std::nullopt;
    }
    const auto number = [&key](qsizetype from, qsizetype length) {
        return QStringView(key).mid(from, length).toInt();
    };
    // Digits in the right places can still name an impossible date or time, such as "2026-02-30".
    // QDate or QTime is then invalid, and the key is refused.
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time =
        key.size() == 10 ? QTime() : QTime(number(11, 2), number(14, 2), number(17, 2));
    if (!date.isValid() || (key.size() > 10 && !time.isValid()))
        return std::nullopt;
    return std::pair(date, time);
}

// A plain sum of the parties' mandates. validatePlan checks each party's mandates against
// 0..MaxPartyMandates and reports a total of 0.
int totalMandates(const Plan& plan)
{
    int total = 0;
    for (const PlanParty& party : plan.parties)
        total += party.mandates;
    return total;
}

// Without a given number present, every mandate of the council counts as present.
int presentMembers(const Plan& plan, const Committee& committee)
{
    return committee.present.value_or(totalMandates(plan));
}

int seatsOf(const Committee& committee, Election election)
{
    return election == Election::Members ? committee.members : committee.substitutes;
}

// Cooperation applies only when the committee asks for it and the plan has at least one
// cooperation. Otherwise each party stands alone.
Scenario scenarioOf(const Plan& plan, const Committee& committee)
{
    return committee.cooperation && !plan.cooperations.isEmpty() ? Scenario::Cooperation
                                                                 : Scenario::Alone;
}

// For example, with parties A, B, C and a cooperation X of A and C, cooperation gives the groups
// X, B, while alone gives A, B, C.
QStringList nominatingGroups(const Plan& plan, Scenario scenario)
{
    // As groupsOf orders them: each cooperation at the place of its first party.
    QStringList groups;
    for (const PlanParty& party : plan.parties) {
        QString group = party.abbreviation;
        // A party in a cooperation is replaced by the cooperation's name. Were it in several
        // cooperations, the last one would apply; validatePlan reports a party named by two.
        if (scenario == Scenario::Cooperation)
            for (const Cooperation& cooperation : plan.cooperations)
                if (cooperation.parties.contains(party.abbreviation))
                    group = cooperation.name;
        // Groups are kept once each, compared as written, at the place of their first party.
        if (!groups.contains(group))
            groups.append(group);
    }
    return groups;
}

// Returns the first nomination of that election whose group equals `group` after normalName, or
// nullptr. The pointer points into committee.nominations and stays valid only while that list is
// unchanged.
const Nomination* nominationOf(const Committee& committee, const QString& group, Election election)
{
    const QString key = Names::normalName(group);
    for (const Nomination& nomination : committee.nominations)
        if (nomination.election == election && Names::normalName(nomination.group) == key)
            return &nomination;
    return nullptr;
}

// With meeting results, the candidates are the elected members of every ballot group joined in
// group order, without dropping repeats. Otherwise they are the members' nominations in order,
// each name once, compared as written.
QStringList chairCandidates(const Committee& committee)
{
    QStringList members;
    if (committee.elected) {
        for (const ElectedGroup& group : committee.elected->members)
            members += group.names;
        return members;
    }
    for (const Nomination& nomination : committee.nominations)
        if (nomination.election == Election::Members)
            for (const QString& name : nomination.names)
                if (!members.contains(name))
                    members.append(name);
    return members;
}

QList<PlanProblem> validatePlan(const Plan& plan)
{
    return Validation(plan).run();
}

// Maps a problem's place to what it affects. The election year and the term of office affect
// nothing. Any other plan-level problem, and every party problem, affects the council. A
// cooperation problem affects the cooperations. A committee problem affects that committee, unless
// it concerns its persons.
ProblemReach reachOf(const PlanPlace& place)
{
    switch (place.part) {
    case PlanPlace::Part::Plan:
        return place.key == QStringLiteral("valar") || place.key == QStringLiteral("mandatperiod")
                   ? ProblemReach::Nothing
                   : ProblemReach::Council;
    case PlanPlace::Part::Party:
        return ProblemReach::Council;
    case PlanPlace::Part::Cooperation:
        return ProblemReach::Cooperations;
    case PlanPlace::Part::Committee:
        break;
    }
    // The persons change no committee's seats.
    static const QStringList personKeys{QStringLiteral("nomineringar"),
                                        QStringLiteral("ordforande"),
                                        QStringLiteral("vice_ordforande"), QStringLiteral("vald")};
    // A problem inside any person list, or under one of the person keys, concerns persons only and
    // leaves the seats unaffected.
    if (!place.list.isEmpty() || personKeys.contains(place.key))
        return ProblemReach::Nothing;
    return ProblemReach::Committee;
}

} // namespace Planning
