#include "PlanReport.h"

namespace Planning {

namespace {

// A number expression ("17/5 = 3,40") held on one line: its blanks become no-break spaces.
QString unbroken(QString text)
{
    return text.replace(u' ', QChar::Nbsp);
}

QString count(int n, const QString& one, const QString& many)
{
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
}

QString seatList(int first, int seats)
{
    QStringList numbers;
    for (int seat = first; seat < first + seats; ++seat)
        numbers.append(QString::number(seat));
    return QStringLiteral("plats ") + joinedNames(numbers);
}

QString electionWords(Election election)
{
    return election == Election::Members ? QStringLiteral("ledamöterna")
                                         : QStringLiteral("ersättarna");
}

QString scenarioHeading(Scenario scenario)
{
    return scenario == Scenario::Alone ? QStringLiteral("Varje parti för sig")
                                       : QStringLiteral("Med samverkan");
}

ReportClaim claimOf(const Contender& contender, const QStringList& groupNames)
{
    return {groupNames.at(contender.group), contender.mandates, contender.divisor};
}

QStringList groupsOfClaims(const QList<ReportClaim>& claims)
{
    QStringList names;
    for (const ReportClaim& claim : claims)
        names.append(claim.group);
    return names;
}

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
    QStringList sentences;
    const QList<ReportSeat>& seats = order.seats;
    for (qsizetype i = 0; i < seats.size();) {
        if (seats.at(i).mark != SeatMark::EqualNumbers) {
            ++i;
            continue;
        }
        qsizetype end = i;
        QList<ReportClaim> claims;
        while (end < seats.size() && seats.at(end).mark == SeatMark::EqualNumbers &&
               seats.at(end).claims.first().number() == seats.at(i).claims.first().number())
            claims.append(seats.at(end++).claims.first());
        sentences.append(QStringLiteral("%1 har lika jämförelsetal, %2, och får var sin plats "
                                        "(%3): ingen lottning behövs.")
                             .arg(joinedNames(groupsOfClaims(claims)), claimNumbersText(claims),
                                  seatList(seats.at(i).seat, static_cast<int>(end - i))));
        i = end;
    }
    return sentences;
}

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

QString decidedSentence(const SeatAllocation& allocation, DrawOrigin origin,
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
    return QStringLiteral("%1 lottades %2 mellan %3 och gick till %4.")
        .arg(seats.left(1).toUpper() + seats.mid(1),
             origin == DrawOrigin::Meeting ? QStringLiteral("vid sammanträdet")
                                           : QStringLiteral("av programmet"),
             joinedNames(tied), joinedNames(winners));
}

QString nextSentence(const SeatAllocation& allocation, const ReportSeat& next)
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
    if (next.claims.size() == 1)
        return QStringLiteral("%1 skulle gå till %2 med jämförelsetalet %3.")
            .arg(seat, groups.first(), claimNumbersText(next.claims));
    return QStringLiteral("%1 skulle lottas mellan %2, som har samma jämförelsetal, %3.")
        .arg(seat, joinedNames(groups), claimNumbersText(next.claims));
}

QString marginSentence(const SeatAllocation& allocation, const QStringList& names)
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
             differenceText);
}

ReportScenario scenarioOf(const ElectionResult& result)
{
    ReportScenario scenario;
    scenario.scenario = result.scenario;
    scenario.heading = scenarioHeading(result.scenario);
    const SeatAllocation& allocation = result.allocation;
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

    if (allocation.status == AllocationStatus::NoMandates) {
        scenario.noMandates = true;
        scenario.sentences.append(
            QStringLiteral("Ingen grupp har mandat, så platserna kan inte fördelas."));
        return scenario;
    }
    scenario.seatOrder = seatOrderOf(allocation, names);
    scenario.sentences += equalNumberSentences(scenario.seatOrder);
    if (allocation.status == AllocationStatus::AwaitingDraw)
        scenario.drawSentence = waitingSentence(*allocation.tie, names);
    else if (allocation.tie && result.decidedBy)
        scenario.drawSentence = decidedSentence(allocation, *result.decidedBy, names);
    if (!scenario.drawSentence.isEmpty())
        scenario.sentences.append(scenario.drawSentence);
    scenario.sentences.append(nextSentence(allocation, scenario.seatOrder.next));
    if (allocation.margin)
        scenario.sentences.append(marginSentence(allocation, names));
    return scenario;
}

ReportElection electionOf(const ElectionOutcome& outcome, int present)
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
    election.scenarios.append(scenarioOf(outcome.alone));
    if (outcome.together)
        election.scenarios.append(scenarioOf(*outcome.together));
    for (const PartyComparison& party : outcome.comparison)
        election.comparison.append({party.party, party.mandates, seatsText(party.alone),
                                    party.group, seatsText(party.groupAlone),
                                    seatsText(party.groupTogether),
                                    differenceText(party.difference)});
    return election;
}

QString ignoredReasonText(const IgnoredDraw& ignored)
{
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
        return QStringLiteral("beräkningen slutar inte längre i lika jämförelsetal, så ingen "
                              "plats ska lottas");
    case IgnoredDraw::Reason::WrongSeatCount:
        return QStringLiteral("%1, men lottningen avgjorde %2")
            .arg(tie, count(static_cast<int>(ignored.draw.winners.size()), QStringLiteral("plats"),
                            QStringLiteral("platser")));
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
    return {};
}

QString ignoredSentence(const IgnoredDraw& ignored)
{
    return QStringLiteral("Den registrerade lottningen för %1 (%2) med %3 %4 gäller inte "
                          "längre: %5. Den används inte.")
        .arg(electionWords(ignored.draw.election), scenarioHeading(ignored.draw.scenario).toLower(),
             ignored.draw.winners.size() == 1 ? QStringLiteral("vinnaren")
                                              : QStringLiteral("vinnarna"),
             joinedNames(ignored.draw.winners), ignoredReasonText(ignored));
}

ReportCommittee committeeOf(const CommitteeResult& result)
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
        committee.elections.append(electionOf(outcome, result.present));
    return committee;
}

} // namespace

QString differenceText(const std::optional<int>& difference)
{
    if (!difference)
        return QStringLiteral("lottas");
    if (*difference > 0)
        return QStringLiteral("+%1").arg(*difference);
    return QString::number(*difference);
}

ReportSeatOrder seatOrderOf(const SeatAllocation& allocation, const QStringList& groupNames)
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

    order.next.seat = allocation.seatCount + 1;
    order.next.waiting = allocation.status == AllocationStatus::AwaitingDraw;
    for (const Contender& contender : allocation.next)
        order.next.claims.append(claimOf(contender, groupNames));
    return order;
}

PlanReportDocument buildPlanReport(const Plan& plan, const PlanResult& result, const QDate& date)
{
    PlanReportDocument document;
    document.title = QStringLiteral("Nämndplan för %1").arg(plan.municipality);
    document.subtitle = QStringLiteral("Mandaten efter valet %1. Utskriven %2.")
                            .arg(plan.electionYear)
                            .arg(date.toString(Qt::ISODate));
    document.method = QStringLiteral(
        "Platserna fördelas med D’Hondts metod enligt lagen (2022:629) om proportionellt "
        "valsätt i kommuner och regioner. Ledamöter och ersättare väljs i två skilda val. Lika "
        "jämförelsetal avgörs genom lottning, men bara när de lika grupperna är fler än "
        "platserna som återstår.");
    for (const PlanParty& party : plan.parties)
        document.parties.append({party.abbreviation, party.fullName, party.mandates});
    document.totalMandates = totalMandates(plan);
    for (const Group& group : result.groupsTogether)
        if (group.cooperation)
            document.cooperations.append(QStringLiteral("%1: %2, sammanlagt %3.")
                                             .arg(group.name, joinedNames(group.parties),
                                                  count(group.mandates, QStringLiteral("mandat"),
                                                        QStringLiteral("mandat"))));
    if (document.cooperations.isEmpty())
        document.cooperations.append(QStringLiteral("Ingen samverkan."));
    for (const CommitteeResult& committee : result.committees)
        document.committees.append(committeeOf(committee));
    return document;
}

const ReportCommittee* findCommittee(const PlanReportDocument& document, const QString& name)
{
    for (const ReportCommittee& committee : document.committees)
        if (committee.name == name)
            return &committee;
    return nullptr;
}

QString seatsText(const SeatRange& seats)
{
    if (seats.decided())
        return QString::number(seats.least);
    return QStringLiteral("%1 eller %2").arg(seats.least).arg(seats.most);
}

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
    QStringList fractions;
    for (const ReportClaim& claim : claims) {
        const QString fraction = claim.number().text();
        if (!fractions.contains(fraction))
            fractions.append(fraction);
    }
    if (claims.isEmpty())
        return {};
    return unbroken(fractions.join(QStringLiteral(" = ")) + QStringLiteral(" = ") +
                    claims.first().number().decimalText());
}

QString joinedNames(const QStringList& names)
{
    if (names.size() <= 1)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" och ") +
           names.last();
}

} // namespace Planning
