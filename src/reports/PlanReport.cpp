/*
 * Turns a computed plan result into the report's text, in Swedish: headings, a per-group table,
 * seat orders and explanatory sentences for every committee, election and scenario, plus a
 * first-page summary. buildPlanReport is the entry point. It builds each committee through
 * committeeOf, electionOf and scenarioOf, which lean on seatOrderOf and the sentence helpers. It
 * then calls addSummary, which reads those already-built committees back by index, so the
 * committees must exist first. Scenario lists always hold "each party alone" at index 0 and, when
 * the plan has cooperation, "with cooperation" at index 1. The summary relies on that order.
 */
#include "PlanReport.h"

#include "JoinedNames.h"

#include <QHash>
#include <QSet>

namespace Planning {

namespace {

// A number expression ("17/5 = 3,40") held on one line: its blanks become no-break spaces.
QString unbroken(QString text)
{
    // The argument is taken by value, so replace edits this copy in place and the edited copy is
    // returned.
    return text.replace(u' ', QChar::Nbsp);
}

// Only exactly 1 takes the singular word; 0 and everything above 1 take the plural, so count(2,
// "plats", "platser") gives "2 platser".
QString count(int n, const QString& one, const QString& many)
{
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
}

// Numbers the seats first to first + seats - 1, so seatList(4, 2) joins "4" and "5". A zero or
// negative count hands joinedNames an empty list.
QString seatList(int first, int seats)
{
    QStringList numbers;
    for (int seat = first; seat < first + seats; ++seat)
        numbers.append(QString::number(seat));
    return QStringLiteral("plats ") + joinedNames(numbers);
}

// Anything other than the members election reads as the substitutes.
QString electionWords(Election election)
{
    return election == Election::Members ? QStringLiteral("ledamöterna")
                                         : QStringLiteral("ersättarna");
}

// Anything other than Scenario::Alone gets the cooperation heading.
QString scenarioHeading(Scenario scenario)
{
    return scenario == Scenario::Alone ? QStringLiteral("Varje parti för sig")
                                       : QStringLiteral("Med samverkan");
}

// The contender's group is an index into groupNames, so it must be in range or at() fails.
ReportClaim claimOf(const Contender& contender, const QStringList& groupNames)
{
    return {groupNames.at(contender.group), contender.mandates, contender.divisor};
}

// Keeps claim order and repeats, one name per claim.
QStringList groupsOfClaims(const QList<ReportClaim>& claims)
{
    QStringList names;
    for (const ReportClaim& claim : claims)
        names.append(claim.group);
    return names;
}

// The divisor is seats + 1. Only when it divides present exactly is the caller's required printed
// as the quotient's value; otherwise the decimal quotient is shown with a note that it was rounded
// up. For example, 30 present for 4 seats gives 30 / 5 printed with required, while 17 for 4 seats
// gives the decimal form.
QString demandSentence(int present, int seats, int required)
{
    const Fraction quotient{present, seats + 1};
    const QString division = QStringLiteral("%1 närvarande / %2").arg(present).arg(seats + 1);
    const QString reason =
        present % (seats + 1) == 0
            ? unbroken(QStringLiteral("%1 = %2").arg(division).arg(required))
            : unbroken(QStringLiteral("%1 = %2").arg(division, quotient.decimalText())) +
                  QStringLiteral(", avrundat uppåt");
    return QStringLiteral("Proportionellt val hålls om minst %1 begär det (%2).")
        .arg(count(required, QStringLiteral("ledamot"), QStringLiteral("ledamöter")), reason);
}

// "B och C har lika jämförelsetal, 5/1 = 5,00, och får var sin plats (plats 4 och 5): ingen
// lottning behövs." for every run of seats given at one number.
QStringList equalNumberSentences(const ReportSeatOrder& order)
{
    // Every seat built from an allocated entry carries exactly one claim, which is why
    // claims.first() is read. Seats still waiting on a draw are marked None and are skipped before
    // their claims are touched.
    QStringList sentences;
    const QList<ReportSeat>& seats = order.seats;
    for (qsizetype i = 0; i < seats.size();) {
        if (seats.at(i).mark != SeatMark::EqualNumbers) {
            ++i;
            continue;
        }
        // A run grows while the seats stay marked EqualNumbers at the same number as seat i. Seat
        // i always joins its own run, so end passes i and the scan moves on.
        qsizetype end = i;
        QList<ReportClaim> claims;
        while (end < seats.size() && seats.at(end).mark == SeatMark::EqualNumbers &&
               seats.at(end).claims.first().number() == seats.at(i).claims.first().number())
            claims.append(seats.at(end++).claims.first());
        // A later EqualNumbers seat at a different number stops this run and starts its own
        // sentence on the next pass. Seats 4 and 5 at one number followed by seat 6 at another
        // give two sentences.
        sentences.append(QStringLiteral("%1 har lika jämförelsetal, %2, och får var sin plats "
                                        "(%3): ingen lottning behövs.")
                             .arg(joinedNames(groupsOfClaims(claims)), claimNumbersText(claims),
                                  seatList(seats.at(i).seat, static_cast<int>(end - i))));
        i = end;
    }
    return sentences;
}

// Lists the tied groups with the seats to draw. When more than one seat is drawn, it adds that no
// tied group can win two of them.
QString waitingSentence(const Tie& tie, const QStringList& names)
{
    QList<ReportClaim> claims;
    for (const Contender& contender : tie.contenders)
        claims.append(claimOf(contender, names));
    QString sentence =
        QStringLiteral("%1 lottas mellan %2: %3. De har samma jämförelsetal, %4")
            .arg(count(tie.seatsToDraw, QStringLiteral("plats"), QStringLiteral("platser")),
                 joinedNames(groupsOfClaims(claims)), seatList(tie.firstSeat, tie.seatsToDraw),
                 claimNumbersText(claims));
    if (tie.seatsToDraw > 1)
        sentence += QStringLiteral(", och ingen av dem kan få mer än en av platserna");
    return sentence + QLatin1Char('.');
}

// The meeting's date and the minutes' paragraph of a draw held at the meeting, as the plan
// records them (" den 2026-12-10, protokollets paragraf § 45"); empty when it records neither.
QString meetingRecordText(const RecordedDraw& draw)
{
    // The date text starts with a space so it attaches directly after the words for "at the
    // meeting".
    QString text;
    if (!draw.date.isNull())
        text += QStringLiteral(" den %1").arg(drawDateKey(draw.date));
    // When there is no date, the paragraph gets a leading space of its own; when there is one, the
    // two are separated by a comma.
    if (!draw.paragraph.isEmpty())
        text += (text.isEmpty() ? QStringLiteral(" ") : QStringLiteral(", ")) +
                QStringLiteral("protokollets paragraf %1,").arg(draw.paragraph);
    return text;
}

// Callers pass this only an allocation that has a tie. The winners are the groups of every ordered
// seat from the tie's first seat on, in seat order, and the seat list is capitalised because it
// opens the sentence.
QString decidedSentence(const ExactDHondt& allocation, DrawOrigin origin, const RecordedDraw* draw,
                        const QStringList& names)
{
    const Tie& tie = *allocation.tie;
    QStringList tied;
    for (const Contender& contender : tie.contenders)
        tied.append(names.at(contender.group));
    QStringList winners;
    for (const SeatEntry& entry : allocation.order)
        if (entry.seat >= tie.firstSeat)
            winners.append(names.at(entry.winner.group));
    const QString seats = seatList(tie.firstSeat, tie.seatsToDraw);
    // A meeting draw is followed by its date and paragraph only when a matching recorded draw was
    // found; a draw by the program never is.
    const QString where =
        origin == DrawOrigin::Meeting
            ? QStringLiteral("vid sammanträdet") + (draw ? meetingRecordText(*draw) : QString())
            : QStringLiteral("av programmet");
    return QStringLiteral("%1 lottades %2 mellan %3 och gick till %4.")
        .arg(seats.left(1).toUpper() + seats.mid(1), where, joinedNames(tied),
             joinedNames(winners));
}

// The recorded draw that decided a calculation's tie: the first of its election and scenario
// with the same origin and winners.
const RecordedDraw* decidingDraw(const ElectionResult& result, const QList<RecordedDraw>& draws)
{
    if (!result.decidedBy || !result.allocation.tie)
        return nullptr;
    QStringList winners;
    for (const SeatEntry& entry : result.allocation.order)
        if (entry.seat >= result.allocation.tie->firstSeat)
            winners.append(result.groups.at(entry.winner.group).name);
    for (const RecordedDraw& draw : draws)
        if (draw.election == result.election && draw.scenario == result.scenario &&
            draw.origin == *result.decidedBy && draw.winners == winners)
            return &draw;
    return nullptr;
}

// Reports the seat after the last one, seatCount + 1. While a draw is awaited, the wording depends
// on how many claims the draw leaves out. If the groups outnumber the seats to draw by exactly
// one, say three groups for two seats, it names "the one of" them; otherwise "one of the groups
// among" them.
QString nextSentence(const ExactDHondt& allocation, const ReportSeat& next)
{
    const QString seat = QStringLiteral("Nästa plats, plats %1,").arg(next.seat);
    const QStringList groups = groupsOfClaims(next.claims);
    if (allocation.status == AllocationStatus::AwaitingDraw)
        return QStringLiteral("%1 går till %2 som lottningen inte ger plats, med "
                              "jämförelsetalet %3.")
            .arg(seat,
                 groups.size() - allocation.tie->seatsToDraw == 1
                     ? QStringLiteral("den av %1").arg(joinedNames(groups))
                     : QStringLiteral("en av de grupper bland %1").arg(joinedNames(groups)),
                 claimNumbersText(next.claims));
    // Once the allocation is settled, one claim means the next seat would go to that group, and
    // several equal claims mean it would be drawn.
    if (next.claims.size() == 1)
        return QStringLiteral("%1 skulle gå till %2 med jämförelsetalet %3.")
            .arg(seat, groups.first(), claimNumbersText(next.claims));
    return QStringLiteral("%1 skulle lottas mellan %2, som har samma jämförelsetal, %3.")
        .arg(seat, joinedNames(groups), claimNumbersText(next.claims));
}

// The groups other than the last seat's that came nearest to it, when the best number
// without a seat is the last seat's own group's: "B var närmast med 5/2 = 2,50".
QString nearestOtherText(const ExactDHondt& allocation, const QStringList& names)
{
    // Needs a non-empty seat order. Any best-unseated contender from another group ends the
    // search, so text appears only when all of them belong to the last seat's own group.
    const int last = allocation.order.last().winner.group;
    for (const Contender& contender : allocation.next)
        if (contender.group != last)
            return {};
    QList<ReportClaim> nearest;
    Fraction best;
    // Each other group with mandates is scored by its next claim, mandates over its sure and drawn
    // seats plus one; five mandates and one seat give 5/2. The highest score wins, and equal
    // scores are all kept. The score best is read only once nearest holds a claim, so its default
    // value never decides anything.
    for (int group = 0; group < allocation.groupCount(); ++group) {
        const int mandates = allocation.mandates.at(group);
        if (group == last || mandates == 0)
            continue;
        const ReportClaim claim{names.at(group), mandates,
                                allocation.sureSeats.at(group) + allocation.drawnSeats.at(group) +
                                    1};
        if (nearest.isEmpty() || claim.number() > best) {
            best = claim.number();
            nearest = {claim};
        } else if (claim.number() == best) {
            nearest.append(claim);
        }
    }
    if (nearest.isEmpty())
        return {};
    return QStringLiteral(" %1 var närmast med %2.")
        .arg(joinedNames(groupsOfClaims(nearest)), claimNumbersText(nearest));
}

// Requires a margin and at least one seated entry. The sentence gives the last seat's winner and
// number, the best unseated number with its groups, and their difference, then appends any nearer
// other group.
QString marginSentence(const ExactDHondt& allocation, const QStringList& names)
{
    const SeatEntry& last = allocation.order.last();
    QStringList without;
    for (const Contender& contender : allocation.next)
        without.append(names.at(contender.group));
    // Equal numbers all seated leave the best number without a seat below the last one; only
    // a drawing leaves the two equal.
    const Fraction difference = allocation.margin->difference();
    const QString differenceText =
        difference.numerator == 0
            ? QStringLiteral("skillnaden är 0: platsen avgjordes genom lottning")
            : QStringLiteral("skillnaden är %1").arg(unbroken(difference.fullText()));
    return QStringLiteral("Marginal: den sista platsen, plats %1, gick till %2 med "
                          "jämförelsetalet %3; det högsta jämförelsetalet utan plats är %4 (%5), "
                          "och %6.")
               .arg(QString::number(last.seat), names.at(last.winner.group),
                    unbroken(last.winner.number().fullText()),
                    unbroken(allocation.margin->bestWithout.fullText()), joinedNames(without),
                    differenceText) +
           nearestOtherText(allocation, names);
}

// Builds one table row per group. Member parties are listed only for cooperations, and every group
// in the tie gets the full list of tied names.
ReportScenario scenarioOf(const ElectionResult& result, const QList<RecordedDraw>& draws)
{
    ReportScenario scenario;
    scenario.scenario = result.scenario;
    scenario.heading = scenarioHeading(result.scenario);
    const ExactDHondt& allocation = result.allocation;
    QStringList names;
    for (const Group& group : result.groups)
        names.append(group.name);

    QStringList tied;
    if (allocation.tie)
        for (const Contender& contender : allocation.tie->contenders)
            tied.append(names.at(contender.group));
    for (int g = 0; g < result.groups.size(); ++g) {
        const Group& group = result.groups.at(g);
        ReportGroupRow row;
        row.group = group.name;
        if (group.cooperation)
            row.parties = group.parties;
        row.mandates = group.mandates;
        row.seats = allocation.seats(g);
        row.sureSeats = allocation.sureSeats.at(g);
        row.drawnSeats = allocation.drawnSeats.at(g);
        if (allocation.tie && allocation.tie->involves(g))
            row.drawnAmong = tied;
        row.canDemand = result.canDemand(g);
        scenario.groups.append(row);
    }

    // With no mandates anywhere there is no seat order and no next or margin sentence, only the
    // single notice.
    if (allocation.status == AllocationStatus::NoMandates) {
        scenario.noMandates = true;
        scenario.sentences.append(
            QStringLiteral("Ingen grupp har mandat, så platserna kan inte fördelas."));
        return scenario;
    }
    scenario.seatOrder = seatOrderOf(allocation, names);
    scenario.sentences += equalNumberSentences(scenario.seatOrder);
    // Sentences run in a fixed order: equal numbers, then the draw, then the next seat, then the
    // margin. The draw sentence is also kept apart because addSummary copies it to the first page.
    if (allocation.status == AllocationStatus::AwaitingDraw)
        scenario.drawSentence = waitingSentence(*allocation.tie, names);
    else if (allocation.tie && result.decidedBy)
        scenario.drawSentence =
            decidedSentence(allocation, *result.decidedBy, decidingDraw(result, draws), names);
    if (!scenario.drawSentence.isEmpty())
        scenario.sentences.append(scenario.drawSentence);
    scenario.sentences.append(nextSentence(allocation, scenario.seatOrder.next));
    if (allocation.margin)
        scenario.sentences.append(marginSentence(allocation, names));
    return scenario;
}

// Each group with cooperation once, its difference on it, and a cooperation's parties below
// it, each alone.
QList<ReportComparisonRow> comparisonOf(const ElectionOutcome& outcome)
{
    // Has rows only when there is a cooperation scenario. Each party name maps to its comparison
    // index, and a repeated name keeps its last index.
    QList<ReportComparisonRow> rows;
    if (!outcome.together)
        return rows;
    QHash<QString, qsizetype> rowOfParty;
    for (qsizetype i = 0; i < outcome.comparison.size(); ++i)
        rowOfParty.insert(outcome.comparison.at(i).party, i);
    // A group's row reads its seat figures from its first party's comparison entry, using the
    // group-alone figure for cooperations and the party's own otherwise. Each member party then
    // gets an indented row with only its seats alone.
    for (const Group& group : outcome.together->groups) {
        const PartyComparison& first =
            outcome.comparison.at(rowOfParty.value(group.parties.first()));
        rows.append({group.name, false, group.mandates,
                     seatsText(group.cooperation ? first.groupAlone : first.alone),
                     seatsText(first.groupTogether), differenceText(first.difference)});
        if (!group.cooperation)
            continue;
        for (const QString& name : group.parties) {
            const PartyComparison& party = outcome.comparison.at(rowOfParty.value(name));
            rows.append({party.party, true, party.mandates, seatsText(party.alone), {}, {}});
        }
    }
    return rows;
}

ReportElection electionOf(const ElectionOutcome& outcome, int present,
                          const QList<RecordedDraw>& draws)
{
    ReportElection election;
    election.election = outcome.election;
    election.seatCount = outcome.seatCount;
    election.required = outcome.required;
    election.heading = QStringLiteral("%1, %2").arg(
        outcome.election == Election::Members ? QStringLiteral("Ledamöter")
                                              : QStringLiteral("Ersättare"),
        count(outcome.seatCount, QStringLiteral("plats"), QStringLiteral("platser")));
    election.demandSentence = demandSentence(present, outcome.seatCount, outcome.required);
    // The alone scenario always goes first, so the cooperation scenario, when present, sits at
    // index 1.
    election.scenarios.append(scenarioOf(outcome.alone, draws));
    if (outcome.together)
        election.scenarios.append(scenarioOf(*outcome.together, draws));
    election.comparison = comparisonOf(outcome);
    return election;
}

QString ignoredReasonText(const IgnoredDraw& ignored)
{
    // This tie prefix appears only in the wrong-seat-count and not-tied reasons; the other reasons
    // ignore it.
    const QString tie =
        QStringLiteral("nu lottas %1 mellan %2")
            .arg(count(ignored.seatsToDraw, QStringLiteral("plats"), QStringLiteral("platser")),
                 joinedNames(ignored.tiedGroups));
    switch (ignored.reason) {
    case IgnoredDraw::Reason::NoSuchElection:
        return ignored.draw.election == Election::Members
                   ? QStringLiteral("nämnden väljer inga ledamöter")
                   : QStringLiteral("nämnden väljer inga ersättare");
    case IgnoredDraw::Reason::NoCooperation:
        return QStringLiteral("planen har ingen samverkan");
    case IgnoredDraw::Reason::Duplicate:
        return QStringLiteral("en annan lottning för samma val gäller redan");
    case IgnoredDraw::Reason::NoTie:
        return QStringLiteral("beräkningen slutar inte i lika jämförelsetal, så ingen plats ska "
                              "lottas");
    case IgnoredDraw::Reason::WrongSeatCount:
        return QStringLiteral("%1, men lottningen avgjorde %2")
            .arg(tie, count(static_cast<int>(ignored.draw.winners.size()), QStringLiteral("plats"),
                            QStringLiteral("platser")));
    // Names each winner outside the tied groups once, even if it is recorded twice.
    case IgnoredDraw::Reason::NotTied: {
        QStringList outside;
        for (const QString& winner : ignored.draw.winners)
            if (!ignored.tiedGroups.contains(winner) && !outside.contains(winner))
                outside.append(winner);
        return QStringLiteral("%1, och %2 är inte med i den").arg(tie, joinedNames(outside));
    }
    case IgnoredDraw::Reason::Repeated:
        return QStringLiteral("samma grupp står som vinnare två gånger, men en grupp kan vinna "
                              "högst en plats i en lottning");
    }
    // Reached only by a reason value the switch does not list, giving an empty reason.
    return {};
}

// The word for the winner is singular only for exactly one recorded winner.
QString ignoredSentence(const IgnoredDraw& ignored)
{
    // Whether the draw ever fitted is not known (the plan may have been written so): it does
    // not hold now.
    return QStringLiteral("Den registrerade lottningen för %1 (%2) med %3 %4 gäller inte: %5. "
                          "Den används inte.")
        .arg(electionWords(ignored.draw.election), scenarioHeading(ignored.draw.scenario).toLower(),
             ignored.draw.winners.size() == 1 ? QStringLiteral("vinnaren")
                                              : QStringLiteral("vinnarna"),
             joinedNames(ignored.draw.winners), ignoredReasonText(ignored));
}

// Notices list the ignored draws first, then a note when the committee has no elections. The
// elections keep the result's order.
ReportCommittee committeeOf(const CommitteeResult& result, const QList<RecordedDraw>& draws)
{
    ReportCommittee committee;
    committee.name = result.name;
    committee.summary = QStringLiteral("Ledamöter: %1. Ersättare: %2. Närvarande ledamöter i "
                                       "fullmäktige vid valet: %3.")
                            .arg(result.members)
                            .arg(result.substitutes)
                            .arg(result.present);
    for (const IgnoredDraw& ignored : result.ignoredDraws)
        committee.notices.append(ignoredSentence(ignored));
    if (result.elections.isEmpty())
        committee.notices.append(QStringLiteral("Nämnden har inga platser att fördela."));
    for (const ElectionOutcome& outcome : result.elections)
        committee.elections.append(electionOf(outcome, result.present, draws));
    return committee;
}

} // namespace

// A missing difference reads as "to be drawn". Only positive values get an explicit plus, so 2
// gives "+2", while 0 and -1 print as "0" and "-1".
QString differenceText(const std::optional<int>& difference)
{
    if (!difference)
        return QStringLiteral("lottas");
    if (*difference > 0)
        return QStringLiteral("+%1").arg(*difference);
    return QString::number(*difference);
}

// Every allocated seat gets its single winner's claim and is not waiting. Seats from the allocated
// count up to seatCount are added as waiting. They list all tied claims while a draw is awaited,
// and none otherwise. For example, 7 seats with 5 allocated and a draw pending give seats 6 and 7,
// each listing every tied group.
ReportSeatOrder seatOrderOf(const ExactDHondt& allocation, const QStringList& groupNames)
{
    ReportSeatOrder order;
    for (const SeatEntry& entry : allocation.order)
        order.seats.append({entry.seat, {claimOf(entry.winner, groupNames)}, entry.mark, false});
    QList<ReportClaim> tied;
    if (allocation.status == AllocationStatus::AwaitingDraw)
        for (const Contender& contender : allocation.tie->contenders)
            tied.append(claimOf(contender, groupNames));
    for (int seat = static_cast<int>(order.seats.size()) + 1; seat <= allocation.seatCount; ++seat)
        order.seats.append({seat, tied, SeatMark::None, true});

    // The tie is dereferenced above only when a draw is awaited, the one status for which the
    // allocation supplies it.
    order.next.seat = allocation.seatCount + 1;
    order.next.waiting = allocation.status == AllocationStatus::AwaitingDraw;
    for (const Contender& contender : allocation.next)
        order.next.claims.append(claimOf(contender, groupNames));
    return order;
}

namespace {

// Cooperations are listed with their parties, and the wording is singular for a single
// cooperation. A clause about the other parties is added only if some group is not a cooperation.
QString caseSentence(const PlanResult& result)
{
    QStringList cooperations;
    bool partyAlone = false;
    for (const Group& group : result.groupsTogether) {
        if (group.cooperation)
            cooperations.append(
                QStringLiteral("%1 (%2)").arg(group.name, joinedNames(group.parties)));
        else
            partyAlone = true;
    }
    if (cooperations.isEmpty())
        return QStringLiteral("Platserna nedan gäller varje parti för sig: planen har ingen "
                              "samverkan.");
    return QStringLiteral("Platserna nedan gäller med den samverkan som planen anger: %1 %2%3. "
                          "Varje parti för sig står i bilagan.")
        .arg(joinedNames(cooperations),
             cooperations.size() == 1 ? QStringLiteral("räknas som en grupp")
                                      : QStringLiteral("räknas som var sin grupp"),
             partyAlone ? QStringLiteral(", de andra partierna var för sig") : QString());
}

// The first page: each committee's members and substitutes per group in the scenario that
// applies (with cooperation when the plan has one), its drawings and its notices.
void addSummary(PlanReportDocument& document, const PlanResult& result)
{
    // Cooperation applies exactly when the plan has cooperation groups. Each election must then
    // have a together result, which is dereferenced below and read as scenario index 1.
    const bool cooperation = !result.groupsTogether.isEmpty();
    const QList<Group>& groups = cooperation ? result.groupsTogether : result.groupsAlone;
    document.caseSentence = caseSentence(result);
    for (qsizetype c = 0; c < result.committees.size(); ++c) {
        const CommitteeResult& committee = result.committees.at(c);
        const ReportCommittee& report = document.committees.at(c);
        // Ranges start at their default for every group, so an election the committee lacks leaves
        // its column at that default. Group index g must address the same group in the chosen list
        // and in the allocation.
        QList<SeatRange> members(groups.size());
        QList<SeatRange> substitutes(groups.size());
        for (qsizetype e = 0; e < committee.elections.size(); ++e) {
            const ElectionOutcome& outcome = committee.elections.at(e);
            const ElectionResult& applied = cooperation ? *outcome.together : outcome.alone;
            QList<SeatRange>& seats = outcome.election == Election::Members ? members : substitutes;
            for (int g = 0; g < groups.size(); ++g)
                seats[g] = applied.allocation.seats(g);
            const ReportScenario& scenario =
                report.elections.at(e).scenarios.at(cooperation ? 1 : 0);
            // Draw sentences and notices are collected for the first page, prefixed with the
            // committee's name (and, for draws, the election's word).
            if (!scenario.drawSentence.isEmpty())
                document.drawSentences.append(QStringLiteral("%1, %2: %3")
                                                  .arg(committee.name,
                                                       electionWords(outcome.election),
                                                       scenario.drawSentence));
        }
        for (const QString& notice : report.notices)
            document.drawSentences.append(QStringLiteral("%1: %2").arg(committee.name, notice));
        // The committee's name is printed only on its first row and then cleared. Groups with no
        // possible member or substitute seat are skipped, and if every group is skipped, one zero
        // row keeps the name.
        QString name = committee.name;
        for (int g = 0; g < groups.size(); ++g) {
            if (members.at(g).most == 0 && substitutes.at(g).most == 0)
                continue;
            document.summary.append(
                {name, groups.at(g).name, seatsText(members.at(g)), seatsText(substitutes.at(g))});
            name.clear();
        }
        if (!name.isEmpty())
            document.summary.append({name, QString(), QStringLiteral("0"), QStringLiteral("0")});
    }
}

} // namespace

// Committees are matched to the plan's committees by index, so both lists must line up. The
// summary is added last because it reads the built committees.
PlanReportDocument buildPlanReport(const Plan& plan, const PlanResult& result, const QDate& date)
{
    PlanReportDocument document;
    document.title = QStringLiteral("Nämndplan för %1").arg(plan.municipality);
    document.subtitle = QStringLiteral("Mandaten efter valet %1. Utskriven %2.")
                            .arg(plan.electionYear)
                            .arg(date.toString(Qt::ISODate));
    document.method = QStringLiteral(
        "Platserna fördelas med D’Hondts metod enligt lagen (2022:629) om proportionella val i "
        "kommuner och regioner. Ledamöter och ersättare väljs i två skilda val, och ersättarna "
        "får väljas proportionellt bara om ledamöterna har valts proportionellt (3 §). Lika "
        "jämförelsetal avgörs genom lottning, men bara när de lika grupperna är fler än "
        "platserna som återstår.");
    document.appendixHeading = QStringLiteral("Bilaga: beräkningarna");
    for (const PlanParty& party : plan.parties)
        document.parties.append({party.abbreviation, party.fullName, party.mandates});
    document.totalMandates = totalMandates(plan);
    // The one and many words are the same here, so count only adds the number.
    for (const Group& group : result.groupsTogether)
        if (group.cooperation)
            document.cooperations.append(QStringLiteral("%1: %2, sammanlagt %3.")
                                             .arg(group.name, joinedNames(group.parties),
                                                  count(group.mandates, QStringLiteral("mandat"),
                                                        QStringLiteral("mandat"))));
    if (document.cooperations.isEmpty())
        document.cooperations.append(QStringLiteral("Ingen samverkan."));
    for (qsizetype c = 0; c < result.committees.size(); ++c)
        document.committees.append(
            committeeOf(result.committees.at(c), plan.committees.at(c).draws));
    addSummary(document, result);
    return document;
}

// Returns the first committee with that name, as a pointer into document that lasts only as long
// as document.
const ReportCommittee* findCommittee(const PlanReportDocument& document, const QString& name)
{
    for (const ReportCommittee& committee : document.committees)
        if (committee.name == name)
            return &committee;
    return nullptr;
}

// A decided range prints one number. A span of one prints as two alternatives, so 2 to 3 gives "2
// eller 3". Anything wider gets a dash range, so 1 to 3 gives "1–3".
QString seatsText(const SeatRange& seats)
{
    if (seats.decided())
        return QString::number(seats.least);
    if (seats.most == seats.least + 1)
        return QStringLiteral("%1 eller %2").arg(seats.least).arg(seats.most);
    return QStringLiteral("%1–%2").arg(seats.least).arg(seats.most);
}

// None has no text and falls through to the empty result.
QString seatMarkText(SeatMark mark)
{
    switch (mark) {
    case SeatMark::None:
        break;
    case SeatMark::EqualNumbers:
        return QStringLiteral("lika jämförelsetal");
    case SeatMark::DrawnAtMeeting:
        return QStringLiteral("lottad vid sammanträdet");
    case SeatMark::DrawnByProgram:
        return QStringLiteral("lottad av programmet");
    }
    return {};
}

QString claimNumbersText(const QList<ReportClaim>& claims)
{
    if (claims.isEmpty())
        return {};
    // Each fraction once (a thousand tied groups have few); a whole number over 1 is its own
    // value, which ends the expression.
    QStringList fractions;
    QSet<QString> seen;
    // Claims with divisor 1 add no fraction. Other fractions are added once each, in first-seen
    // order.
    for (const ReportClaim& claim : claims) {
        if (claim.divisor == 1)
            continue;
        const QString fraction = claim.number().text();
        if (!seen.contains(fraction)) {
            seen.insert(fraction);
            fractions.append(fraction);
        }
    }
    // The value is the first claim's alone, since the claims are taken as equal numbers. Two
    // claims at different fractions of one value print both fractions joined by " = ", then that
    // value.
    fractions.append(claims.first().number().valueText());
    return unbroken(fractions.join(QStringLiteral(" = ")));
}

} // namespace Planning
