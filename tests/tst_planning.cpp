#include "DecisionReport.h"
#include "LargestPlan.h"
#include "LotDrawing.h"
#include "Persons.h"
#include "PlanCalculation.h"
#include "PlanReport.h"
#include "PlanningFixtures.h"
#include "ResultAllocation.h"

#include <QRegularExpression>
#include <QTest>

#include <random>

using namespace Planning;

Q_DECLARE_METATYPE(AllocationStatus)
Q_DECLARE_METATYPE(IgnoredDraw::Reason)
Q_DECLARE_METATYPE(Planning::Plan)

namespace {

QList<int> seatsOf(const ExactDHondt& allocation)
{
    QList<int> seats;
    for (int group = 0; group < allocation.groupCount(); ++group)
        seats.append(allocation.seats(group).least);
    return seats;
}

QStringList groupNames(const ElectionResult& result)
{
    QStringList names;
    for (const Group& group : result.groups)
        names.append(group.name);
    return names;
}

// The seat order as "group mandates/divisor", seat by seat.
QStringList orderText(const ElectionResult& result)
{
    QStringList order;
    for (const SeatEntry& entry : result.allocation.order)
        order.append(result.groups.at(entry.winner.group).name + u' ' +
                     entry.winner.number().text());
    return order;
}

QStringList contenderNames(const ElectionResult& result, const QList<Contender>& contenders)
{
    QStringList names;
    for (const Contender& contender : contenders)
        names.append(result.groups.at(contender.group).name);
    return names;
}

QList<SeatMark> marksOf(const ExactDHondt& allocation)
{
    QList<SeatMark> marks;
    for (const SeatEntry& entry : allocation.order)
        marks.append(entry.mark);
    return marks;
}

const CommitteeResult& onlyCommittee(const PlanResult& result)
{
    return result.committees.first();
}

LotGenerator seededGenerator(quint64 seed)
{
    return LotGenerator([seed] { return seed; });
}

// The substitutes of a committee of 7 + 4 where B and C share the fourth seat: 17, 8,5, 5,67,
// then 5 and 5 for one seat.
Plan tiedSubstitutesPlan(const QList<RecordedDraw>& draws)
{
    Plan plan = workedExamplePlan();
    plan.committees.first().draws = draws;
    return plan;
}

Nomination nomination(const char* group, Election election, const QStringList& names)
{
    return {QString::fromUtf8(group), election, names};
}

// The worked example's committee of 7 members and 4 substitutes with names for every group of
// the cooperation (A, B, C and G).
Plan namedWorkedExample()
{
    Plan plan = workedExamplePlan();
    Committee& committee = plan.committees[0];
    committee.nominations = {
        nomination("A", Election::Members, {"Anna", "Arne", "Asta", "Axel", "Alma"}),
        nomination("B", Election::Members, {"Bo", "Bea"}),
        nomination("C", Election::Members, {"Cilla", "Carl"}),
        nomination("G", Election::Members, {"Dag", "Eva"}),
        nomination("A", Election::Substitutes, {"Sara", "Sven", "Stina"}),
        nomination("B", Election::Substitutes, {"Bert"}),
        nomination("C", Election::Substitutes, {"Cecilia"}),
        nomination("G", Election::Substitutes, {"Gun"})};
    committee.chair = QStringLiteral("Anna");
    committee.viceChairs = {QStringLiteral("Dag")};
    return plan;
}

QString seatedText(const QList<SeatedPerson>& persons)
{
    QStringList texts;
    for (const SeatedPerson& person : persons)
        texts.append(QStringLiteral("%1 (%2)").arg(person.name, person.group));
    return texts.join(QStringLiteral(", "));
}

QString electedText(const std::optional<ElectedPersons>& persons)
{
    if (!persons)
        return QStringLiteral("inget val");
    QStringList lines{seatedText(persons->elected)};
    for (const UnfilledSeats& unfilled : persons->unfilled)
        lines.append(QStringLiteral("obesatta %1: %2").arg(unfilled.group).arg(unfilled.seats));
    if (persons->pending) {
        QStringList chances;
        for (const PersonChance& chance : persons->chances)
            chances.append(QStringLiteral("%1 (%2) %3")
                               .arg(chance.name.isEmpty() ? QStringLiteral("obesatt") : chance.name,
                                    chance.group, chance.probability.text()));
        lines.append(QStringLiteral("lottning: ") + chances.join(QStringLiteral(", ")));
    }
    return lines.join(QStringLiteral("; "));
}

// The persons as lines: the members, the substitutes, each group's substitutes' order, the
// warnings.
QStringList personsText(const CommitteePersons& persons)
{
    QStringList lines{QStringLiteral("ledamöter: ") + electedText(persons.members),
                      QStringLiteral("ersättare: ") + electedText(persons.substitutes)};
    for (const SubstituteOrder& order : persons.substituteOrder)
        lines.append(
            QStringLiteral("%1 (%2): %3%4")
                .arg(order.memberGroup, order.members.join(QStringLiteral(", ")),
                     seatedText(order.order),
                     persons.orderProvisional ? QStringLiteral(" [preliminär]") : QString()));
    lines += persons.warnings;
    return lines;
}

CommitteePersons personsOfFirst(const Plan& plan)
{
    return committeePersons(plan, 0, calculatePlan(plan).committees.first());
}

} // namespace

class PlanningTest : public QObject
{
    Q_OBJECT

private slots:
    void fractionsCompareExactly();
    void fractionTexts_data();
    void fractionTexts();

    void workedExampleAlone();
    void workedExampleWithCooperation();
    void workedExampleSubstitutesWaitForDraw();
    void workedExampleSideBySide();
    void cooperationGroupsStandAtTheirFirstParty();
    void electionsWithoutSeatsAreLeftOut();

    void demand_data();
    void demand();
    void demandPerGroup();

    void ties_data();
    void ties();
    void nextSeatTiedNamesTheGroups();
    void noMandatesGivesNoSeats();

    void recordedDrawDecidesTheTie();
    void recordedDrawNoLongerValid_data();
    void recordedDrawNoLongerValid();
    void laterDrawForTheSameElectionIsIgnored();
    void pendingDrawLeavesComparisonOpen();
    void seatsOfGroupsInADraw_data();
    void seatsOfGroupsInADraw();

    void programDrawIsADrawToRecord();
    void programDrawGivesEveryTiedGroupAChance();
    void programDrawNeedsATie();
    void programDrawKeepsItsSeed();

    void whatHoldsWhileACommitteeBreaksARule();
    void whatHoldsWhileACooperationBreaksARule();
    void nothingHoldsWhileThePartiesBreakARule();

    void validation_data();
    void validation();

    void agreesWithTheClassicEngine();

    void personsOfTheWorkedExample();
    void personsWithAndWithoutCooperation_data();
    void personsWithAndWithoutCooperation();
    void personsOfADrawHeld();
    void personsElectedAtTheMeeting();
    void proposalOrdersSubstitutesAsTheMeeting();
    void drawnPersonsFollowFromTheAllocation_data();
    void drawnPersonsFollowFromTheAllocation();
    void largestPlanHasItsChances();
    void sharedNamesAreCountedByTheEngine();
    void sharedNamesPastTheBoundLeaveTheChancesOpen();
    void countFromThePlan();
    void acceptedCountIsStored();
};

void PlanningTest::fractionsCompareExactly()
{
    QVERIFY((Fraction{17, 3} == Fraction{34, 6}));
    QVERIFY((Fraction{5, 1} == Fraction{10, 2}));
    QVERIFY((Fraction{17, 4} > Fraction{4, 1}));
    QVERIFY((Fraction{17, 5} < Fraction{4, 1}));
    // Neighbours that 32-bit floats would still tell apart, and ones far beyond them.
    QVERIFY((Fraction{254, 31} < Fraction{255, 31}));
    QVERIFY((Fraction{12750, 99} > Fraction{12749, 99}));
    const Fraction difference = Fraction{4, 1} - Fraction{17, 5};
    QCOMPARE(difference.numerator, 3);
    QCOMPARE(difference.denominator, 5);
    const Fraction none = Fraction{5, 1} - Fraction{10, 2};
    QCOMPARE(none.numerator, 0);
}

void PlanningTest::fractionTexts_data()
{
    QTest::addColumn<qint64>("numerator");
    QTest::addColumn<qint64>("denominator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decimal");
    QTest::newRow("17/3") << qint64(17) << qint64(3) << "17/3"
                          << "5,67";
    QTest::newRow("17/5") << qint64(17) << qint64(5) << "17/5"
                          << "3,40";
    QTest::newRow("17/6 rounds down") << qint64(17) << qint64(6) << "17/6"
                                      << "2,83";
    QTest::newRow("half rounds up") << qint64(1) << qint64(8) << "1/8"
                                    << "0,13";
    QTest::newRow("whole") << qint64(17) << qint64(1) << "17/1"
                           << "17,00";
    QTest::newRow("zero") << qint64(0) << qint64(4) << "0/4"
                          << "0,00";
    QTest::newRow("just below a whole") << qint64(1999) << qint64(2000) << "1999/2000"
                                        << "1,00";
    QTest::newRow("negative") << qint64(-3) << qint64(5) << "-3/5"
                              << "-0,60";
}

void PlanningTest::fractionTexts()
{
    QFETCH(qint64, numerator);
    QFETCH(qint64, denominator);
    const Fraction fraction{numerator, denominator};
    QTEST(fraction.text(), "text");
    QTEST(fraction.decimalText(), "decimal");
}

void PlanningTest::workedExampleAlone()
{
    const PlanResult result = calculatePlan(workedExamplePlan());
    const ElectionOutcome& members = onlyCommittee(result).elections.at(0);
    QCOMPARE(members.election, Election::Members);
    QCOMPARE(groupNames(members.alone), (QStringList{"A", "B", "C", "D", "E", "F"}));
    QCOMPARE(members.alone.allocation.status, AllocationStatus::Decided);
    QCOMPARE(seatsOf(members.alone.allocation), (QList<int>{5, 1, 1, 0, 0, 0}));
    QCOMPARE(orderText(members.alone),
             (QStringList{"A 17/1", "A 17/2", "A 17/3", "B 5/1", "C 5/1", "A 17/4", "A 17/5"}));
    QCOMPARE(contenderNames(members.alone, members.alone.allocation.next), QStringList{"A"});
    QCOMPARE(members.alone.allocation.next.first().number().text(), QStringLiteral("17/6"));
}

void PlanningTest::workedExampleWithCooperation()
{
    const PlanResult result = calculatePlan(workedExamplePlan());
    const ElectionResult& together = *onlyCommittee(result).elections.at(0).together;
    QCOMPARE(together.scenario, Scenario::Cooperation);
    QCOMPARE(groupNames(together), (QStringList{"A", "B", "C", "G"}));
    QCOMPARE(together.groups.at(3).mandates, 4);
    QCOMPARE(together.groups.at(3).parties, (QStringList{"D", "E", "F"}));
    QCOMPARE(together.allocation.status, AllocationStatus::Decided);
    QVERIFY(!together.allocation.tie);
    QCOMPARE(seatsOf(together.allocation), (QList<int>{4, 1, 1, 1}));
    QCOMPARE(orderText(together),
             (QStringList{"A 17/1", "A 17/2", "A 17/3", "B 5/1", "C 5/1", "A 17/4", "G 4/1"}));
    // B and C are equal and both seated: no drawing.
    QCOMPARE(
        marksOf(together.allocation),
        (QList<SeatMark>{SeatMark::None, SeatMark::None, SeatMark::None, SeatMark::EqualNumbers,
                         SeatMark::EqualNumbers, SeatMark::None, SeatMark::None}));
    QCOMPARE(contenderNames(together, together.allocation.next), QStringList{"A"});
    const Fraction next = together.allocation.next.first().number();
    QCOMPARE(next.text() + u' ' + next.decimalText(), QStringLiteral("17/5 3,40"));
    QCOMPARE(together.allocation.margin->lastWinner.text(), QStringLiteral("4/1"));
    QCOMPARE(together.allocation.margin->bestWithout.text(), QStringLiteral("17/5"));
    QCOMPARE(together.allocation.margin->difference().text(), QStringLiteral("3/5"));
}

void PlanningTest::workedExampleSubstitutesWaitForDraw()
{
    const PlanResult result = calculatePlan(workedExamplePlan());
    const ElectionOutcome& substitutes = onlyCommittee(result).elections.at(1);
    QCOMPARE(substitutes.election, Election::Substitutes);
    QCOMPARE(substitutes.seatCount, 4);
    for (const ElectionResult* scenario : {&substitutes.alone, &*substitutes.together}) {
        const ExactDHondt& allocation = scenario->allocation;
        QCOMPARE(allocation.status, AllocationStatus::AwaitingDraw);
        QCOMPARE(allocation.sureSeats.first(), 3);
        QCOMPARE(std::accumulate(allocation.sureSeats.begin(), allocation.sureSeats.end(), 0), 3);
        QCOMPARE(contenderNames(*scenario, allocation.tie->contenders), (QStringList{"B", "C"}));
        QCOMPARE(allocation.tie->firstSeat, 4);
        QCOMPARE(allocation.tie->seatsToDraw, 1);
        QCOMPARE(allocation.tie->number().text(), QStringLiteral("5/1"));
        QCOMPARE(allocation.order.size(), 3);
        QVERIFY(!allocation.margin);
        QCOMPARE(allocation.seats(1).least, 0);
        QCOMPARE(allocation.seats(1).most, 1);
        QVERIFY(allocation.seats(0).decided());
        QVERIFY(!scenario->decidedBy);
    }
}

void PlanningTest::workedExampleSideBySide()
{
    const PlanResult result = calculatePlan(workedExamplePlan());
    const QList<PartyComparison>& rows = onlyCommittee(result).elections.at(0).comparison;
    QStringList texts;
    for (const PartyComparison& row : rows)
        texts.append(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                         .arg(row.party)
                         .arg(row.mandates)
                         .arg(row.alone.least)
                         .arg(row.group)
                         .arg(row.groupAlone.least)
                         .arg(row.groupTogether.least)
                         .arg(row.difference.value_or(99)));
    QCOMPARE(texts, (QStringList{"A 17 5 A 5 4 -1", "B 5 1 B 1 1 0", "C 5 1 C 1 1 0",
                                 "D 2 0 G 0 1 1", "E 1 0 G 0 1 1", "F 1 0 G 0 1 1"}));
}

void PlanningTest::cooperationGroupsStandAtTheirFirstParty()
{
    Plan plan;
    plan.parties = {{"S", "", 20}, {"M", "", 12}, {"SD", "", 9}, {"KD", "", 3},
                    {"L", "", 2},  {"V", "", 4},  {"C", "", 3}};
    plan.cooperations = {{"KD+L+M", {"L", "KD", "M"}}, {"V+C", {"C", "V"}}};
    const QList<Group> groups = groupsOf(plan, Scenario::Cooperation);
    QStringList texts;
    for (const Group& group : groups)
        texts.append(
            QStringLiteral("%1 %2 %3")
                .arg(group.name, group.parties.join(u','), QString::number(group.mandates)));
    QCOMPARE(texts, (QStringList{"S S 20", "KD+L+M M,KD,L 17", "SD SD 9", "V+C V,C 7"}));
    QCOMPARE(groupsOf(plan, Scenario::Alone).size(), plan.parties.size());
}

void PlanningTest::electionsWithoutSeatsAreLeftOut()
{
    Plan plan = workedExamplePlan();
    plan.cooperations.clear();
    plan.committees = {{"Valnämnden", 5, 0, std::nullopt, {}},
                       {"Krisledningsnämnden", 0, 3, std::nullopt, {}}};
    const PlanResult result = calculatePlan(plan);
    QCOMPARE(result.committees.at(0).elections.size(), 1);
    QCOMPARE(result.committees.at(0).elections.at(0).election, Election::Members);
    QCOMPARE(result.committees.at(1).elections.size(), 1);
    QCOMPARE(result.committees.at(1).elections.at(0).election, Election::Substitutes);
    // Without cooperation there is one scenario and nothing to set beside it.
    QVERIFY(!result.committees.at(0).elections.at(0).together);
    QVERIFY(result.committees.at(0).elections.at(0).comparison.isEmpty());
    QVERIFY(result.groupsTogether.isEmpty());
}

void PlanningTest::demand_data()
{
    QTest::addColumn<int>("present");
    QTest::addColumn<int>("seats");
    QTest::addColumn<int>("required");
    QTest::newRow("51, 11 seats") << 51 << 11 << 5;
    QTest::newRow("51, 7 seats") << 51 << 7 << 7;
    QTest::newRow("35, 13 seats") << 35 << 13 << 3;
    QTest::newRow("35, 9 seats") << 35 << 9 << 4;
    QTest::newRow("35, 6 seats") << 35 << 6 << 5;
    QTest::newRow("35, 5 seats") << 35 << 5 << 6;
    QTest::newRow("35, 3 seats") << 35 << 3 << 9;
    QTest::newRow("35, 1 seat") << 35 << 1 << 18;
    QTest::newRow("31, 7 seats") << 31 << 7 << 4;
}

void PlanningTest::demand()
{
    QFETCH(int, present);
    QFETCH(int, seats);
    QTEST(requiredForProportionalElection(present, seats), "required");

    // The same through a plan: the members present as given, not the council's mandates.
    Plan plan = workedExamplePlan();
    plan.parties.first().mandates = 255;
    plan.committees = {{"Nämnden", seats, 0, present, {}}};
    const CommitteeResult committee = onlyCommittee(calculatePlan(plan));
    QCOMPARE(committee.present, present);
    QTEST(committee.elections.first().required, "required");
    QTEST(committee.elections.first().alone.required, "required");
}

void PlanningTest::demandPerGroup()
{
    // 51 present, 7 seats: 7 members must ask; 7 mandates reach it, 6 do not.
    Plan plan;
    plan.parties = {{"A", "", 30}, {"B", "", 7}, {"C", "", 6}, {"D", "", 4}, {"E", "", 4}};
    plan.cooperations = {{"DE", {"D", "E"}}};
    plan.committees = {{"Nämnden", 7, 0, 51, {}}};
    const ElectionOutcome outcome = onlyCommittee(calculatePlan(plan)).elections.first();
    QCOMPARE(outcome.required, 7);
    QList<bool> alone, together;
    for (int g = 0; g < outcome.alone.groups.size(); ++g)
        alone.append(outcome.alone.canDemand(g));
    for (int g = 0; g < outcome.together->groups.size(); ++g)
        together.append(outcome.together->canDemand(g));
    QCOMPARE(alone, (QList<bool>{true, true, false, false, false}));
    QCOMPARE(together, (QList<bool>{true, true, false, true}));
}

void PlanningTest::ties_data()
{
    QTest::addColumn<QList<int>>("mandates");
    QTest::addColumn<int>("seats");
    QTest::addColumn<AllocationStatus>("status");
    QTest::addColumn<QList<int>>("sure");
    QTest::addColumn<QList<int>>("tied");
    QTest::addColumn<int>("firstSeat");
    QTest::addColumn<int>("toDraw");

    const auto decided = AllocationStatus::Decided;
    const auto waiting = AllocationStatus::AwaitingDraw;
    QTest::newRow("10 6 3, five seats") << QList<int>{10, 6, 3} << 5 << waiting
                                        << QList<int>{3, 1, 0} << QList<int>{1, 2} << 5 << 1;
    QTest::newRow("10 6 3, six seats: enough for both")
        << QList<int>{10, 6, 3} << 6 << decided << QList<int>{3, 2, 1} << QList<int>{} << 0 << 0;
    QTest::newRow("two equal, one seat")
        << QList<int>{5, 5} << 1 << waiting << QList<int>{0, 0} << QList<int>{0, 1} << 1 << 1;
    QTest::newRow("quotients tie: 6 and 3, two seats")
        << QList<int>{6, 3} << 2 << waiting << QList<int>{1, 0} << QList<int>{0, 1} << 2 << 1;
    QTest::newRow("quotients tie: 6 and 3, three seats")
        << QList<int>{6, 3} << 3 << decided << QList<int>{2, 1} << QList<int>{} << 0 << 0;
    QTest::newRow("equal, even count")
        << QList<int>{5, 5} << 30 << decided << QList<int>{15, 15} << QList<int>{} << 0 << 0;
    QTest::newRow("equal, odd count")
        << QList<int>{5, 5} << 29 << waiting << QList<int>{14, 14} << QList<int>{0, 1} << 29 << 1;
    QTest::newRow("three tied for two seats")
        << QList<int>{10, 5, 5} << 3 << waiting << QList<int>{1, 0, 0} << QList<int>{0, 1, 2} << 2
        << 2;
    QTest::newRow("zero mandates never win") << QList<int>{0, 4, 0, 1} << 7 << decided
                                             << QList<int>{0, 6, 0, 1} << QList<int>{} << 0 << 0;
    QTest::newRow("99 seats") << QList<int>{255, 254} << 99 << decided << QList<int>{50, 49}
                              << QList<int>{} << 0 << 0;
}

void PlanningTest::ties()
{
    QFETCH(QList<int>, mandates);
    QFETCH(int, seats);
    QFETCH(QList<int>, tied);

    const ExactDHondt allocation = allocateDHondt(mandates, seats);
    QTEST(allocation.status, "status");
    QTEST(allocation.sureSeats, "sure");
    QList<int> contenders;
    if (allocation.tie)
        for (const Contender& contender : allocation.tie->contenders)
            contenders.append(contender.group);
    QCOMPARE(contenders, tied);
    if (allocation.tie) {
        QTEST(allocation.tie->firstSeat, "firstSeat");
        QTEST(allocation.tie->seatsToDraw, "toDraw");
        QCOMPARE(allocation.order.size(), allocation.tie->firstSeat - 1);
        // While a draw waits, the next seat goes to a group that the draw passes over.
        QCOMPARE(allocation.next, allocation.tie->contenders);
    } else {
        QCOMPARE(allocation.order.size(), seats);
    }
}

void PlanningTest::nextSeatTiedNamesTheGroups()
{
    // Two equal groups share two seats in group order; the third seat would be drawn.
    const ExactDHondt allocation = allocateDHondt({5, 5, 2}, 2);
    QCOMPARE(allocation.status, AllocationStatus::Decided);
    QCOMPARE(allocation.next.size(), 2);
    QCOMPARE(allocation.next.at(0).group, 0);
    QCOMPARE(allocation.next.at(1).group, 1);
    QCOMPARE(allocation.next.at(0).number().text(), QStringLiteral("5/2"));
    QCOMPARE(allocation.margin->difference().text(), QStringLiteral("5/2"));
    QCOMPARE(marksOf(allocation),
             (QList<SeatMark>{SeatMark::EqualNumbers, SeatMark::EqualNumbers}));
}

void PlanningTest::noMandatesGivesNoSeats()
{
    const ExactDHondt allocation = allocateDHondt({0, 0, 0}, 5);
    QCOMPARE(allocation.status, AllocationStatus::NoMandates);
    QVERIFY(allocation.order.isEmpty());
    QVERIFY(allocation.next.isEmpty());
    QCOMPARE(seatsOf(allocation), (QList<int>{0, 0, 0}));
}

void PlanningTest::recordedDrawDecidesTheTie()
{
    const Plan plan = tiedSubstitutesPlan(
        {recordedDraw(Election::Substitutes, Scenario::Alone, {"C"}),
         recordedDraw(Election::Substitutes, Scenario::Cooperation, {"B"}, DrawOrigin::Program)});
    const CommitteeResult committee = onlyCommittee(calculatePlan(plan));
    QVERIFY(committee.ignoredDraws.isEmpty());

    const ElectionResult& alone = committee.elections.at(1).alone;
    QCOMPARE(alone.allocation.status, AllocationStatus::Decided);
    QCOMPARE(alone.decidedBy, DrawOrigin::Meeting);
    QCOMPARE(seatsOf(alone.allocation), (QList<int>{3, 0, 1, 0, 0, 0}));
    QCOMPARE(alone.allocation.sureSeats, (QList<int>{3, 0, 0, 0, 0, 0}));
    QCOMPARE(alone.allocation.drawnSeats, (QList<int>{0, 0, 1, 0, 0, 0}));
    QCOMPARE(orderText(alone), (QStringList{"A 17/1", "A 17/2", "A 17/3", "C 5/1"}));
    QCOMPARE(alone.allocation.order.last().mark, SeatMark::DrawnAtMeeting);
    // The tie stays on record, and the group the draw passed over holds the next seat.
    QCOMPARE(contenderNames(alone, alone.allocation.tie->contenders), (QStringList{"B", "C"}));
    QCOMPARE(contenderNames(alone, alone.allocation.next), QStringList{"B"});
    QCOMPARE(alone.allocation.margin->difference().numerator, 0);

    const ElectionResult& together = *committee.elections.at(1).together;
    QCOMPARE(together.decidedBy, DrawOrigin::Program);
    QCOMPARE(seatsOf(together.allocation), (QList<int>{3, 1, 0, 0}));
    QCOMPARE(together.allocation.order.last().mark, SeatMark::DrawnByProgram);

    // The members' election had no tie and keeps its result.
    QVERIFY(!committee.elections.at(0).alone.decidedBy);
}

void PlanningTest::recordedDrawNoLongerValid_data()
{
    QTest::addColumn<Plan>("plan");
    QTest::addColumn<IgnoredDraw::Reason>("reason");
    QTest::addColumn<QStringList>("tiedNow");
    QTest::addColumn<int>("seatsToDrawNow");

    Plan changedMandate =
        tiedSubstitutesPlan({recordedDraw(Election::Substitutes, Scenario::Alone, {"C"})});
    changedMandate.parties[1].mandates = 6;
    QTest::newRow("a mandate changed: no tie")
        << changedMandate << IgnoredDraw::Reason::NoTie << QStringList{} << 0;
    QTest::newRow("winner not tied")
        << tiedSubstitutesPlan({recordedDraw(Election::Substitutes, Scenario::Alone, {"D"})})
        << IgnoredDraw::Reason::NotTied << QStringList{"B", "C"} << 1;
    QTest::newRow("unknown winner")
        << tiedSubstitutesPlan({recordedDraw(Election::Substitutes, Scenario::Alone, {"X"})})
        << IgnoredDraw::Reason::NotTied << QStringList{"B", "C"} << 1;
    QTest::newRow("a party alone is no group with cooperation")
        << tiedSubstitutesPlan(
               {recordedDraw(Election::Substitutes, Scenario::Cooperation, {"B", "C"})})
        << IgnoredDraw::Reason::WrongSeatCount << QStringList{"B", "C"} << 1;
    QTest::newRow("too many winners")
        << tiedSubstitutesPlan({recordedDraw(Election::Substitutes, Scenario::Alone, {"B", "C"})})
        << IgnoredDraw::Reason::WrongSeatCount << QStringList{"B", "C"} << 1;

    Plan threeTied = workedExamplePlan();
    threeTied.parties = {{"A", "", 10}, {"B", "", 5}, {"C", "", 5}};
    threeTied.cooperations.clear();
    threeTied.committees = {{"Nämnden",
                             3,
                             0,
                             std::nullopt,
                             {recordedDraw(Election::Members, Scenario::Alone, {"B", "B"})}}};
    QTest::newRow("one group twice")
        << threeTied << IgnoredDraw::Reason::Repeated << QStringList{"A", "B", "C"} << 2;

    Plan noSubstitutes =
        tiedSubstitutesPlan({recordedDraw(Election::Substitutes, Scenario::Alone, {"C"})});
    noSubstitutes.committees.first().substitutes = 0;
    QTest::newRow("no substitutes any more")
        << noSubstitutes << IgnoredDraw::Reason::NoSuchElection << QStringList{} << 0;

    Plan noCooperation =
        tiedSubstitutesPlan({recordedDraw(Election::Substitutes, Scenario::Cooperation, {"C"})});
    noCooperation.cooperations.clear();
    QTest::newRow("no cooperation any more")
        << noCooperation << IgnoredDraw::Reason::NoCooperation << QStringList{} << 0;
}

void PlanningTest::recordedDrawNoLongerValid()
{
    QFETCH(Plan, plan);
    const CommitteeResult committee = onlyCommittee(calculatePlan(plan));
    QCOMPARE(committee.ignoredDraws.size(), 1);
    const IgnoredDraw& ignored = committee.ignoredDraws.first();
    QCOMPARE(ignored.draw.winners, plan.committees.first().draws.first().winners);
    QTEST(ignored.reason, "reason");
    QTEST(ignored.tiedGroups, "tiedNow");
    QTEST(ignored.seatsToDraw, "seatsToDrawNow");
    // An ignored draw decides nothing: the result is the one without it.
    Plan without = plan;
    without.committees.first().draws.clear();
    const CommitteeResult plain = onlyCommittee(calculatePlan(without));
    for (qsizetype e = 0; e < committee.elections.size(); ++e) {
        const ElectionOutcome& outcome = committee.elections.at(e);
        QVERIFY(!outcome.alone.decidedBy);
        QCOMPARE(outcome.alone.allocation.status, plain.elections.at(e).alone.allocation.status);
        QCOMPARE(seatsOf(outcome.alone.allocation),
                 seatsOf(plain.elections.at(e).alone.allocation));
        if (outcome.together)
            QVERIFY(!outcome.together->decidedBy);
    }
}

void PlanningTest::laterDrawForTheSameElectionIsIgnored()
{
    const Plan plan =
        tiedSubstitutesPlan({recordedDraw(Election::Substitutes, Scenario::Alone, {"Q"}),
                             recordedDraw(Election::Substitutes, Scenario::Alone, {"B"}),
                             recordedDraw(Election::Substitutes, Scenario::Alone, {"C"})});
    const CommitteeResult committee = onlyCommittee(calculatePlan(plan));
    // The first draw that still fits decides; the one before it no longer fits, the one after
    // it comes too late.
    QCOMPARE(seatsOf(committee.elections.at(1).alone.allocation), (QList<int>{3, 1, 0, 0, 0, 0}));
    QCOMPARE(committee.ignoredDraws.size(), 2);
    QCOMPARE(committee.ignoredDraws.at(0).reason, IgnoredDraw::Reason::NotTied);
    QCOMPARE(committee.ignoredDraws.at(1).reason, IgnoredDraw::Reason::Duplicate);
    QCOMPARE(committee.ignoredDraws.at(1).draw.winners, QStringList{"C"});
}

void PlanningTest::pendingDrawLeavesComparisonOpen()
{
    const PlanResult result = calculatePlan(workedExamplePlan());
    const QList<PartyComparison>& rows = onlyCommittee(result).elections.at(1).comparison;
    // B and C wait for the draw in both scenarios; A and G are decided.
    QCOMPARE(rows.at(0).difference, std::optional<int>(0));
    QVERIFY(!rows.at(1).difference);
    QCOMPARE(rows.at(1).alone.least, 0);
    QCOMPARE(rows.at(1).alone.most, 1);
    QVERIFY(!rows.at(2).difference);
    QCOMPARE(rows.at(3).difference, std::optional<int>(0));
}

void PlanningTest::seatsOfGroupsInADraw_data()
{
    QTest::addColumn<QList<int>>("mandates");
    QTest::addColumn<int>("seats");
    QTest::addColumn<QList<int>>("groups");
    QTest::addColumn<QString>("text");

    // g of the t tied groups, sharing r seats, win max(0, r - (t - g)) to min(g, r) of them.
    QTest::newRow("2 of 3 tied for 1 seat")
        << QList<int>{5, 5, 5} << 1 << QList<int>{0, 1} << "0 eller 1";
    QTest::newRow("2 of 3 tied for 2 seats")
        << QList<int>{5, 5, 5} << 2 << QList<int>{0, 1} << "1 eller 2";
    QTest::newRow("all 3 tied for 2 seats")
        << QList<int>{5, 5, 5} << 2 << QList<int>{0, 1, 2} << "2";
    QTest::newRow("3 of 5 tied for 3 seats")
        << QList<int>{5, 5, 5, 5, 5} << 3 << QList<int>{0, 2, 4} << "1–3";
    QTest::newRow("3 of 6 tied for 3 seats")
        << QList<int>{5, 5, 5, 5, 5, 5} << 3 << QList<int>{1, 2, 3} << "0–3";
    QTest::newRow("4 of 5 tied for 3 seats")
        << QList<int>{5, 5, 5, 5, 5} << 3 << QList<int>{0, 1, 2, 3} << "2 eller 3";
    QTest::newRow("a sure seat and one in the draw")
        << QList<int>{9, 5, 5, 5} << 3 << QList<int>{0, 1} << "1 eller 2";
    QTest::newRow("a party outside the draw")
        << QList<int>{6, 5, 5, 5, 3} << 3 << QList<int>{1, 2, 4} << "1 eller 2";
    QTest::newRow("no draw") << QList<int>{7, 5, 3} << 3 << QList<int>{1, 2} << "1";
}

void PlanningTest::seatsOfGroupsInADraw()
{
    QFETCH(QList<int>, mandates);
    QFETCH(int, seats);
    QFETCH(QList<int>, groups);
    QFETCH(QString, text);
    const ExactDHondt allocation = allocateDHondt(mandates, seats);
    const SeatRange range = allocation.seats(groups);
    QCOMPARE(seatsText(range), text);

    // Every way the draw can go: the counts the groups win are exactly those of the range.
    QSet<int> counts;
    if (allocation.status != AllocationStatus::AwaitingDraw) {
        int total = 0;
        for (int group : groups)
            total += allocation.sureSeats.at(group);
        counts.insert(total);
    } else {
        const QList<Contender>& tied = allocation.tie->contenders;
        for (int mask = 0; mask < (1 << tied.size()); ++mask) {
            QList<int> winners;
            for (int i = 0; i < tied.size(); ++i)
                if (mask & (1 << i))
                    winners.append(tied.at(i).group);
            if (winners.size() != allocation.tie->seatsToDraw)
                continue;
            const ExactDHondt decided = decideDraw(allocation, winners, SeatMark::DrawnByProgram);
            int total = 0;
            for (int group : groups)
                total += decided.seats(group).least;
            counts.insert(total);
        }
    }
    QSet<int> expected;
    for (int count = range.least; count <= range.most; ++count)
        expected.insert(count);
    QCOMPARE(counts, expected);
}

void PlanningTest::programDrawIsADrawToRecord()
{
    Plan plan = workedExamplePlan();
    const ElectionResult pending = onlyCommittee(calculatePlan(plan)).elections.at(1).alone;
    LotGenerator generator = seededGenerator(7);
    const std::optional<RecordedDraw> draw = drawByProgram(pending, generator);
    QVERIFY(draw);
    QCOMPARE(draw->election, Election::Substitutes);
    QCOMPARE(draw->scenario, Scenario::Alone);
    QCOMPARE(draw->origin, DrawOrigin::Program);
    QCOMPARE(draw->winners.size(), 1);
    QVERIFY(draw->winners.first() == u"B" || draw->winners.first() == u"C");

    // The same seed draws the same: the draw is a value, not state of the generator.
    LotGenerator again = seededGenerator(7);
    QCOMPARE(drawByProgram(pending, again)->winners, draw->winners);

    plan.committees.first().draws = {*draw};
    const CommitteeResult decided = onlyCommittee(calculatePlan(plan));
    const ExactDHondt& allocation = decided.elections.at(1).alone.allocation;
    QCOMPARE(allocation.status, AllocationStatus::Decided);
    QCOMPARE(allocation.order.last().mark, SeatMark::DrawnByProgram);
    QCOMPARE(decided.elections.at(1).alone.groups.at(allocation.order.last().winner.group).name,
             draw->winners.first());
}

void PlanningTest::programDrawGivesEveryTiedGroupAChance()
{
    // Three tied for two seats: every pair comes up, never one group twice.
    Plan plan;
    plan.parties = {{"A", "", 10}, {"B", "", 5}, {"C", "", 5}};
    plan.committees = {{"Nämnden", 3, 0, std::nullopt, {}}};
    const ElectionResult pending = onlyCommittee(calculatePlan(plan)).elections.at(0).alone;
    QCOMPARE(pending.allocation.tie->seatsToDraw, 2);
    QSet<QString> pairs;
    for (quint64 seed = 1; seed <= 200; ++seed) {
        LotGenerator generator = seededGenerator(seed);
        const QStringList winners = drawByProgram(pending, generator)->winners;
        QCOMPARE(winners.size(), 2);
        QVERIFY(winners.at(0) != winners.at(1));
        QStringList sorted = winners;
        sorted.sort();
        pairs.insert(sorted.join(u'+'));
        const QList<int> indexes{static_cast<int>(groupNames(pending).indexOf(winners.at(0))),
                                 static_cast<int>(groupNames(pending).indexOf(winners.at(1)))};
        QCOMPARE(checkDraw(pending.allocation, indexes), DrawFit::Fits);
    }
    QCOMPARE(pairs, (QSet<QString>{"A+B", "A+C", "B+C"}));
}

void PlanningTest::programDrawNeedsATie()
{
    const ElectionResult members =
        onlyCommittee(calculatePlan(workedExamplePlan())).elections.at(0).alone;
    LotGenerator generator = seededGenerator(1);
    QVERIFY(!drawByProgram(members, generator));
}

// The seed a drawing used is kept with it, and draws the same winners again.
void PlanningTest::programDrawKeepsItsSeed()
{
    Plan plan;
    plan.parties = {{"A", "", 10}, {"B", "", 5}, {"C", "", 5}, {"D", "", 5}};
    plan.committees = {{"Nämnden", 3, 0, std::nullopt, {}}};
    const ElectionResult pending = onlyCommittee(calculatePlan(plan)).elections.at(0).alone;
    QCOMPARE(pending.allocation.tie->seatsToDraw, 2);
    // The run's seeds change from drawing to drawing; each draw keeps its own.
    LotGenerator generator(LotGenerator::repeatableSeeds(5));
    QSet<QString> outcomes;
    for (quint64 drawing = 0; drawing < 20; ++drawing) {
        const std::optional<RecordedDraw> draw = drawByProgram(pending, generator);
        QVERIFY(draw);
        QCOMPARE(draw->seed, std::optional<quint64>((drawing << 32) | 5));
        LotGenerator again = seededGenerator(*draw->seed);
        QCOMPARE(drawByProgram(pending, again)->winners, draw->winners);
        outcomes.insert(draw->winners.join(u'+'));
    }
    QVERIFY(outcomes.size() > 1);
}

// A committee's fault leaves that committee alone without a result; the others are calculated
// as they would be without it.
void PlanningTest::whatHoldsWhileACommitteeBreaksARule()
{
    Plan plan = workedExamplePlan();
    plan.committees.append({QStringLiteral("Socialnämnden"), 9, 5, 40, {}});
    plan.committees.append({QStringLiteral("Kulturnämnden"), 5, 100, std::nullopt, {}});
    plan.committees.append({QStringLiteral("Valnämnden"), 5, 3, 25, {}});
    plan.electionYear = 26; // the year touches no committee
    const QList<PlanProblem> problems = validatePlan(plan);
    QCOMPARE(problems.size(), 3);
    const std::optional<PartialPlanResult> partial = calculateWhatHolds(plan, problems);
    QVERIFY(partial);
    QCOMPARE(partial->committees.size(), 4);
    QVERIFY(!partial->committees.at(1));
    QVERIFY(!partial->committees.at(2));
    QCOMPARE(partial->committeeProblems.at(1),
             QStringList{"Nämnden ”Socialnämnden”: 40 närvarande ledamöter är fler än "
                         "fullmäktiges 31 mandat."});
    QCOMPARE(partial->committeeProblems.at(2),
             QStringList{"Nämnden ”Kulturnämnden” har 100 ersättare; antalet ska vara 0–99."});
    QVERIFY(partial->committeeProblems.at(0).isEmpty());
    QVERIFY(partial->cooperationProblems.isEmpty());

    Plan sound = plan;
    sound.committees = {plan.committees.at(0), plan.committees.at(3)};
    const PlanResult whole = calculatePlan(sound);
    for (const auto& [row, at] : {std::pair(0, 0), std::pair(3, 1)}) {
        QVERIFY(partial->committees.at(row));
        const CommitteeResult& got = *partial->committees.at(row);
        const CommitteeResult& expected = whole.committees.at(at);
        QCOMPARE(got.name, expected.name);
        QCOMPARE(got.present, expected.present);
        QCOMPARE(got.elections.size(), expected.elections.size());
        for (qsizetype e = 0; e < got.elections.size(); ++e) {
            QCOMPARE(orderText(got.elections.at(e).alone),
                     orderText(expected.elections.at(e).alone));
            QVERIFY(got.elections.at(e).together);
            QCOMPARE(orderText(*got.elections.at(e).together),
                     orderText(*expected.elections.at(e).together));
        }
    }
    QCOMPARE(partial->plan, plan);
}

// A cooperation's fault leaves out the seats with cooperation, in every committee, and its
// draws; each party alone is calculated.
void PlanningTest::whatHoldsWhileACooperationBreaksARule()
{
    Plan plan = workedExamplePlan();
    plan.cooperations = {{QStringLiteral("G"), {"D"}}};
    plan.committees[0].draws = {recordedDraw(Election::Substitutes, Scenario::Alone, {"B"}),
                                recordedDraw(Election::Substitutes, Scenario::Cooperation, {"C"})};
    plan.committees.append({QStringLiteral("Socialnämnden"), 9, 5, std::nullopt, {}});
    const QList<PlanProblem> problems = validatePlan(plan);
    const std::optional<PartialPlanResult> partial = calculateWhatHolds(plan, problems);
    QVERIFY(partial);
    QCOMPARE(partial->cooperationProblems,
             QStringList{"Samverkan ”G” har bara ett parti; en samverkan behöver minst två "
                         "partier."});
    QVERIFY(partial->plan.cooperations.isEmpty());
    QCOMPARE(partial->plan.committees.at(0).draws,
             QList<RecordedDraw>{recordedDraw(Election::Substitutes, Scenario::Alone, {"B"})});
    QVERIFY(partial->groupsTogether.isEmpty());

    Plan alone = plan;
    alone.cooperations.clear();
    alone.committees[0].draws.removeLast();
    const PlanResult expected = calculatePlan(alone);
    for (int row = 0; row < 2; ++row) {
        QVERIFY(partial->committees.at(row));
        const CommitteeResult& got = *partial->committees.at(row);
        QCOMPARE(got.elections.size(), 2);
        for (qsizetype e = 0; e < 2; ++e) {
            QVERIFY(!got.elections.at(e).together);
            QCOMPARE(orderText(got.elections.at(e).alone),
                     orderText(expected.committees.at(row).elections.at(e).alone));
        }
        QVERIFY(got.ignoredDraws.isEmpty());
    }
    // The draw at the meeting decides B's seat alone.
    QCOMPARE(partial->committees.at(0)->elections.at(1).alone.decidedBy,
             std::optional<DrawOrigin>(DrawOrigin::Meeting));
}

void PlanningTest::nothingHoldsWhileThePartiesBreakARule()
{
    for (int fault = 0; fault < 3; ++fault) {
        Plan plan = workedExamplePlan();
        if (fault == 0)
            plan.parties[1].abbreviation.clear();
        else if (fault == 1)
            plan.parties[2].mandates = 256;
        else
            for (PlanParty& party : plan.parties)
                party.mandates = 0;
        const QList<PlanProblem> problems = validatePlan(plan);
        QVERIFY(!problems.isEmpty());
        QVERIFY(!calculateWhatHolds(plan, problems));
    }
    // Without a fault, everything: the same as the whole plan's calculation.
    const Plan plan = workedExamplePlan();
    const std::optional<PartialPlanResult> partial = calculateWhatHolds(plan, {});
    QVERIFY(partial && partial->committees.at(0));
    QCOMPARE(orderText(partial->committees.at(0)->elections.at(0).alone),
             orderText(onlyCommittee(calculatePlan(plan)).elections.at(0).alone));
    QCOMPARE(partial->groupsTogether.size(), 4);
}

void PlanningTest::validation_data()
{
    QTest::addColumn<Plan>("plan");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<QStringList>("keys");

    QTest::newRow("the worked example holds")
        << workedExamplePlan() << QStringList{} << QStringList{};

    Plan parties = workedExamplePlan();
    parties.parties[1].abbreviation = QString();
    parties.parties[2].mandates = 256;
    parties.parties[4].abbreviation = QStringLiteral("A");
    parties.parties[5].mandates = -1;
    QTest::newRow("parties")
        << parties
        << QStringList{"Parti 2 saknar förkortning.",
                       "Parti 3 (”C”) har 256 mandat; mandaten ska vara 0–255.",
                       "Partiet ”A” finns två gånger (parti 1 och 5).",
                       "Parti 6 (”F”) har -1 mandat; mandaten ska vara 0–255.",
                       "Samverkan ”G” nämner partiet ”E”, som inte finns bland partierna."}
        << QStringList{"forkortning", "mandat", "forkortning", "mandat", "partier"};

    Plan cooperations = workedExamplePlan();
    cooperations.cooperations = {
        {"G", {"D", "E"}}, {"H", {"E", "F", "F"}}, {"G", {"B", "Q"}}, {"A", {"C"}}, {"", {}}};
    QTest::newRow("cooperations")
        << cooperations
        << QStringList{"Partiet ”E” finns i två samverkansgrupper: ”G” och ”H”. Ett parti kan bara "
                       "samverka i en grupp.",
                       "Samverkan ”H” nämner partiet ”F” två gånger.",
                       "Samverkan ”G” finns två gånger.",
                       "Samverkan ”G” nämner partiet ”Q”, som inte finns bland partierna.",
                       "Samverkan ”A” har samma namn som ett parti.",
                       "Samverkan ”A” har bara ett parti; en samverkan behöver minst två partier.",
                       "Samverkan 5 saknar namn.",
                       "Samverkan ”” har inga partier; en samverkan behöver minst två partier."}
        << QStringList{"partier", "partier", "namn", "partier",
                       "namn",    "partier", "namn", "partier"};

    Plan committees = workedExamplePlan();
    committees.committees = {{"Byggnadsnämnden", 100, -1, 0, {}},
                             {"Byggnadsnämnden", 5, 3, 32, {}},
                             {" ",
                              5,
                              3,
                              31,
                              {recordedDraw(Election::Members, Scenario::Alone, {}),
                               recordedDraw(Election::Members, Scenario::Alone, {"B", ""})}}};
    QTest::newRow("committees")
        << committees
        << QStringList{"Nämnden ”Byggnadsnämnden” har 100 ledamöter; antalet ska vara 0–99.",
                       "Nämnden ”Byggnadsnämnden” har -1 ersättare; antalet ska vara 0–99.",
                       "Nämnden ”Byggnadsnämnden”: antalet närvarande ledamöter är 0; det ska "
                       "vara minst 1.",
                       "Nämnden ”Byggnadsnämnden” finns två gånger.",
                       "Nämnden ”Byggnadsnämnden”: 32 närvarande ledamöter är fler än "
                       "fullmäktiges 31 mandat.",
                       "Nämnd 3 saknar namn.",
                       "Nämnden ” ”: lottningen 1 (ledamöterna, varje parti för sig) saknar "
                       "vinnare.",
                       "Nämnden ” ”: lottningen 2 (ledamöterna, varje parti för sig) gäller samma "
                       "val som lottningen 1; varje val kan ha en registrerad lottning.",
                       "Nämnden ” ”: lottningen 2 (ledamöterna, varje parti för sig) har en "
                       "vinnare utan namn."}
        << QStringList{"ledamoter", "ersattare", "narvarande", "namn",   "narvarande",
                       "namn",      "vinnare",   "lottningar", "vinnare"};

    Plan empty;
    empty.electionYear = 26;
    QTest::newRow("empty plan") << empty
                                << QStringList{"Valåret 26 är inget årtal med fyra siffror.",
                                               "Planen har inga partier."}
                                << QStringList{"valar", "partier"};

    Plan noMandates = workedExamplePlan();
    for (PlanParty& party : noMandates.parties)
        party.mandates = 0;
    noMandates.committees.first().present.reset();
    QTest::newRow("no mandates")
        << noMandates
        << QStringList{"Partierna har sammanlagt 0 mandat; då kan ingen nämnd beräknas."}
        << QStringList{"partier"};
}

void PlanningTest::validation()
{
    QFETCH(Plan, plan);
    QStringList texts, keys;
    for (const PlanProblem& problem : validatePlan(plan)) {
        texts.append(problem.text);
        keys.append(problem.place.key);
    }
    QTEST(texts, "problems");
    QTEST(keys, "keys");
}

void PlanningTest::agreesWithTheClassicEngine()
{
    // Random tables of the sizes the main window holds. Mandates are often drawn from a few
    // values so that ties (stopped and settled) come up often.
    std::mt19937 random(2026);
    int stopped = 0;
    int settledTies = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        const int parties = std::uniform_int_distribution<int>(1, 30)(random);
        const int seats = std::uniform_int_distribution<int>(1, 30)(random);
        const bool fewValues = trial % 2 == 0;
        QList<int> mandates;
        CellStore table(5, 60);
        for (int row = 1; row <= parties; ++row) {
            const int m = fewValues ? std::uniform_int_distribution<int>(0, 4)(random) * 3
                                    : std::uniform_int_distribution<int>(0, 255)(random);
            mandates.append(m);
            table.setText(PartyColumn::Mandates, row, QString::number(m));
        }
        CellStore totals(6, 1);
        ResultCalculation classic;
        const ResultOutcome outcome =
            allocateResult(table, parties, totals, QString::number(seats), classic);
        const ExactDHondt exact = allocateDHondt(mandates, seats);
        QStringList mandateTexts;
        for (int m : mandates)
            mandateTexts.append(QString::number(m));
        const QByteArray context = QStringLiteral("trial %1, %2 seats, mandates %3")
                                       .arg(trial)
                                       .arg(seats)
                                       .arg(mandateTexts.join(u' '))
                                       .toUtf8();

        QList<int> classicSeats;
        for (int row = 1; row <= parties; ++row)
            classicSeats.append(classic.tables.Seats[row]);
        switch (outcome) {
        case ResultOutcome::NoMandates:
            QVERIFY2(exact.status == AllocationStatus::NoMandates, context.constData());
            continue;
        case ResultOutcome::Completed:
            QVERIFY2(exact.status == AllocationStatus::Decided, context.constData());
            if (std::any_of(exact.order.begin(), exact.order.end(),
                            [](const SeatEntry& e) { return e.mark == SeatMark::EqualNumbers; }))
                ++settledTies;
            break;
        case ResultOutcome::StoppedForLots: {
            QVERIFY2(exact.status == AllocationStatus::AwaitingDraw, context.constData());
            ++stopped;
            QCOMPARE(exact.tie->firstSeat, classic.LotSeat);
            QList<int> classicTie, exactTie;
            for (int i = 0; i <= classic.ties.TieCount; ++i)
                classicTie.append(classic.ties.TieList[static_cast<size_t>(i)] - 1);
            for (const Contender& contender : exact.tie->contenders)
                exactTie.append(contender.group);
            QCOMPARE(exactTie, classicTie);
            QCOMPARE(exact.tie->seatsToDraw, seats - classic.LotSeat + 1);
            break;
        }
        case ResultOutcome::SeatCountRefused:
            QFAIL(context.constData());
        }
        QCOMPARE(exact.sureSeats, classicSeats);
    }
    // The tables did reach both kinds of tie.
    QVERIFY(stopped > 1000);
    QVERIFY(settledTies > 1000);
}

void PlanningTest::personsOfTheWorkedExample()
{
    // With cooperation: members A 4, B 1, C 1, G 1, the tie of B and C in round 4 deciding
    // only the order; the substitutes' last seat waits for a draw between B and C.
    const Plan plan = namedWorkedExample();
    QVERIFY(validatePlan(plan).isEmpty());
    const CommitteePersons persons = personsOfFirst(plan);
    QVERIFY(!persons.atMeeting);
    QCOMPARE(persons.scenario, Scenario::Cooperation);
    QCOMPARE(personsText(persons).join(u'\n'),
             QStringLiteral(
                 "ledamöter: Anna (A), Arne (A), Asta (A), Bo (B), Cilla (C), Axel (A), Dag (G)\n"
                 "ersättare: Sara (A), Sven (A), Stina (A); lottning: Bert (B) 1/2, "
                 "Cecilia (C) 1/2\n"
                 "A (Anna, Arne, Asta, Axel): Sara (A), Sven (A), Stina (A) [preliminär]\n"
                 "B (Bo): Sara (A), Sven (A), Stina (A) [preliminär]\n"
                 "C (Cilla): Sara (A), Sven (A), Stina (A) [preliminär]\n"
                 "G (Dag): Sara (A), Sven (A), Stina (A) [preliminär]"));
}

void PlanningTest::personsWithAndWithoutCooperation_data()
{
    QTest::addColumn<bool>("cooperation");
    QTest::addColumn<QStringList>("expected");
    // Only A, B and C nominate: alone, A's five names fill its five seats; with cooperation G
    // names nobody, and its seat stays unfilled in the proposal, while the count at the meeting
    // would pass G over (20 §) and give the seat to A's fifth name.
    QTest::newRow("alone") << false
                           << QStringList{"ledamöter: Anna (A), Arne (A), Asta (A), Bo (B), "
                                          "Cilla (C), Axel (A), Alma (A)",
                                          "ersättare: inget val"};
    QTest::newRow("cooperation")
        << true
        << QStringList{"ledamöter: Anna (A), Arne (A), Asta (A), Bo (B), Cilla (C), Axel (A); "
                       "obesatta G: 1",
                       "ersättare: inget val",
                       "”G” har inga namn nominerade till ledamöterna men kan få 1 plats; 1 "
                       "plats står obesatt i förslaget.",
                       "Räknas valet av ledamöter vid sammanträdet med dessa listor går de "
                       "obesatta platserna till andra grupper (20 §): Alma (A) blir också "
                       "ledamot.",
                       "Ordföranden ”Alma” blir inte ledamot i förslaget."};
}

void PlanningTest::personsWithAndWithoutCooperation()
{
    QFETCH(bool, cooperation);
    QFETCH(QStringList, expected);
    Plan plan = namedWorkedExample();
    Committee& committee = plan.committees[0];
    committee.substitutes = 0;
    committee.cooperation = cooperation;
    committee.nominations.remove(3, 5); // G's members and every substitute
    committee.chair = QStringLiteral("Alma");
    committee.viceChairs.clear();
    QCOMPARE(validatePlan(plan).size(), 0);
    const CommitteePersons persons = personsOfFirst(plan);
    QCOMPARE(persons.scenario, cooperation ? Scenario::Cooperation : Scenario::Alone);
    QCOMPARE(personsText(persons), expected);

    // The nominations must name the groups of the case that applies.
    committee.nominations.append(nomination(cooperation ? "D" : "G", Election::Members, {"X"}));
    const QList<PlanProblem> problems = validatePlan(plan);
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.first().place.list, QStringLiteral("nomineringar"));
    QCOMPARE(problems.first().place.item, 3);
    QCOMPARE(problems.first().place.key, QStringLiteral("grupp"));
    QCOMPARE(reachOf(problems.first().place), ProblemReach::Nothing);
}

void PlanningTest::personsOfADrawHeld()
{
    // The draw held for the substitutes' last seat gives it to C: Cecilia is elected, and the
    // order is final. A chair who is no member is a rule broken, with its place.
    Plan plan = namedWorkedExample();
    plan.committees[0].draws = {recordedDraw(Election::Substitutes, Scenario::Cooperation, {"C"})};
    const CommitteePersons persons = personsOfFirst(plan);
    QCOMPARE(personsText(persons).mid(1).join(u'\n'),
             QStringLiteral("ersättare: Sara (A), Sven (A), Stina (A), Cecilia (C)\n"
                            "A (Anna, Arne, Asta, Axel): Sara (A), Sven (A), Stina (A), "
                            "Cecilia (C)\n"
                            "B (Bo): Sara (A), Sven (A), Stina (A), Cecilia (C)\n"
                            "C (Cilla): Cecilia (C), Sara (A), Sven (A), Stina (A)\n"
                            "G (Dag): Sara (A), Sven (A), Stina (A), Cecilia (C)"));

    plan.committees[0].chair = QStringLiteral("Sara");
    const QList<PlanProblem> problems = validatePlan(plan);
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.first().place.key, QStringLiteral("ordforande"));
    QCOMPARE(problems.first().text,
             QStringLiteral("Nämnden ”Byggnadsnämnden”: ordföranden ”Sara” finns inte bland de "
                            "nominerade ledamöterna."));
}

// The shared notes' example of members and substitutes' order: S 7, M 5 and V 3 ballots.
Plan orderExample()
{
    Plan plan;
    plan.municipality = QStringLiteral("Exempelby");
    plan.electionYear = 2026;
    plan.parties = {
        {QStringLiteral("S"), {}, 7}, {QStringLiteral("M"), {}, 5}, {QStringLiteral("V"), {}, 3}};
    Committee committee{QStringLiteral("Nämnden"), 5, 5, std::nullopt, {}};
    committee.nominations = {nomination("S", Election::Members, {"Anna", "Bo", "Cilla"}),
                             nomination("M", Election::Members, {"Dag", "Eva"}),
                             nomination("V", Election::Members, {"Fia"}),
                             nomination("S", Election::Substitutes, {"Sara", "Sven", "Stina"}),
                             nomination("M", Election::Substitutes, {"Mats", "Maja"}),
                             nomination("V", Election::Substitutes, {"Vera"})};
    plan.committees = {committee};
    return plan;
}

const QStringList OrderExampleOrders{
    "S (Anna, Bo): Sara (S), Sven (S), Mats (M), Maja (M), Vera (V)",
    "M (Dag, Eva): Mats (M), Maja (M), Sara (S), Sven (S), Vera (V)",
    "V (Fia): Vera (V), Sara (S), Sven (S), Mats (M), Maja (M)"};

void PlanningTest::proposalOrdersSubstitutesAsTheMeeting()
{
    const CommitteePersons persons = personsOfFirst(orderExample());
    QCOMPARE(personsText(persons),
             QStringList({"ledamöter: Anna (S), Dag (M), Bo (S), Fia (V), Eva (M)",
                          "ersättare: Sara (S), Mats (M), Sven (S), Vera (V), Maja (M)"}) +
                 OrderExampleOrders);
}

void PlanningTest::personsElectedAtTheMeeting()
{
    // The persons stored from the meeting's count are shown, not the proposal: the order of
    // service follows their groups' labels and vote totals, M's 6 ballots now above S's 5.
    Plan plan = orderExample();
    MeetingElection elected;
    elected.countFile = QStringLiteral("namnden.nval");
    elected.members = {{QStringLiteral("S"), 7, {"Anna", "Bo"}},
                       {QStringLiteral("M"), 5, {"Dag", "Eva"}},
                       {QStringLiteral("V"), 3, {"Fia"}}};
    elected.substitutes = {{QStringLiteral("S"), 5, {"Sara", "Sven"}},
                           {QStringLiteral("M"), 6, {"Mats", "Maja"}},
                           {QStringLiteral("V"), 3, {"Vera"}}};
    plan.committees[0].elected = elected;
    plan.committees[0].chair = QStringLiteral("Eva");
    QVERIFY(validatePlan(plan).isEmpty());
    const CommitteePersons persons = personsOfFirst(plan);
    QVERIFY(persons.atMeeting);
    QCOMPARE(persons.countFile, QStringLiteral("namnden.nval"));
    QCOMPARE(personsText(persons),
             QStringList({"ledamöter: Anna (S), Bo (S), Dag (M), Eva (M), Fia (V)",
                          "ersättare: Sara (S), Sven (S), Mats (M), Maja (M), Vera (V)",
                          "S (Anna, Bo): Sara (S), Sven (S), Mats (M), Maja (M), Vera (V)",
                          "M (Dag, Eva): Mats (M), Maja (M), Sara (S), Sven (S), Vera (V)",
                          "V (Fia): Vera (V), Mats (M), Maja (M), Sara (S), Sven (S)"}));

    // The chair is now chosen among those elected at the meeting.
    plan.committees[0].chair = QStringLiteral("Cilla");
    QCOMPARE(validatePlan(plan).size(), 1);
}

// Parties of the given mandates, one committee, and `lists` as the members' nominations (the
// party's abbreviation and its names); the substitutes nominate the same lists, each name with
// an "S" before it.
Plan drawPlan(const QList<int>& mandates, int seats, const QList<QStringList>& lists)
{
    Plan plan;
    plan.municipality = QStringLiteral("Lottby");
    plan.electionYear = 2026;
    for (int p = 0; p < mandates.size(); ++p)
        plan.parties.append({QString(QChar(u'A' + p)), {}, mandates.at(p)});
    Committee committee{QStringLiteral("Nämnden"), seats, seats, std::nullopt, {}};
    for (const QStringList& list : lists) {
        QStringList substitutes;
        for (const QString& name : list.mid(1))
            substitutes.append(QStringLiteral("S") + name);
        committee.nominations.append({list.first(), Election::Members, list.mid(1)});
        committee.nominations.append({list.first(), Election::Substitutes, substitutes});
    }
    plan.committees = {committee};
    return plan;
}

void PlanningTest::drawnPersonsFollowFromTheAllocation_data()
{
    QTest::addColumn<Plan>("plan");
    QTest::addColumn<int>("pendingElections"); // over the plan's committees
    // Over the plan's committees: the seats surely unfilled, and the chances of an unfilled
    // seat (one a tied group)
    QTest::addColumn<int>("unnamed");

    QTest::newRow("worked example, cooperation") << namedWorkedExample() << 1 << 0;
    Plan alone = namedWorkedExample();
    alone.committees[0].cooperation = false;
    alone.committees[0].viceChairs.clear();
    for (Nomination& nominated : alone.committees[0].nominations)
        if (nominated.group == QStringLiteral("G"))
            nominated.group = QStringLiteral("D");
    QTest::newRow("worked example, each party alone") << alone << 1 << 0;
    // B names no member, and B and C no substitute: B's member seat is unfilled, and so is the
    // substitute's seat that B and C draw for.
    Plan shortLists = namedWorkedExample();
    shortLists.committees[0].nominations.remove(5, 3); // B's, C's and G's substitutes
    shortLists.committees[0].nominations.removeAt(1);  // B's members
    QTest::newRow("short lists") << shortLists << 1 << 3;
    Plan drawn = namedWorkedExample();
    drawn.committees[0].draws = {recordedDraw(Election::Substitutes, Scenario::Cooperation, {"B"})};
    QTest::newRow("recorded draw") << drawn << 0 << 0;
    Plan many = manySeatsDrawnPlan();
    many.committees[0].nominations = {
        nomination("S", Election::Members, {"Sam", "Siv", "Sol", "Sten"}),
        nomination("M", Election::Members, {"Mia", "Max"}),
        nomination("SD", Election::Members, {"Dan"}),
        nomination("V", Election::Members, {"Vide", "Vilma", "Vega"}),
        nomination("MP+L", Election::Substitutes, {"Lo"})};
    // Committee 0 draws 4 seats among S, M, SD, C and V after 9 sure ones (S 5, the others
    // 1): S's fifth and C's seat are surely unfilled, and S's, SD's and C's drawn ones; none
    // of its substitutes is named (9 sure seats, 5 chances). Committee 2 draws 3 seats among
    // the five after S's 2 (2 + 5 per election), committee 4 as committee 0 (9 + 5 per
    // election), and the committees of 2 give S both seats (2 per election).
    QTest::newRow("four seats drawn among five, cooperation")
        << many << 6 << (2 + 3 + 9 + 5) + 2 * 7 + 2 * 14 + 3 * 2 * 2;
    many.committees[0].cooperation = false;
    many.committees[0].nominations.removeLast(); // the cooperation's
    many.committees[2].cooperation = false;
    many.committees[2].draws = {
        recordedDraw(Election::Members, Scenario::Alone, {"M", "C", "V"}, DrawOrigin::Program)};
    // Alone, MP and L (1 each) take no seat either; committee 2's members are drawn: S 2, M,
    // C and V 1 each, 5 sure seats.
    QTest::newRow("four seats drawn among five, alone, one draw recorded")
        << many << 5 << (2 + 3 + 9 + 5) + (5 + 7) + 2 * 14 + 3 * 2 * 2;
    // A and B take round 1 and 2 in group order (the seats suffice for both), then A, B, C
    // and D tie for the last seat.
    QTest::newRow("groups in order, then a draw")
        << drawPlan({2, 2, 1, 1}, 3,
                    {{"A", "Ada", "Alf", "Aron"}, {"B", "Ben", "Bill"}, {"C", "Cid"}})
        << 2 << 2;
    Plan together = drawPlan({2, 2, 2, 2}, 3, {{"G", "Gry", "Gro"}, {"C", "Cai", "Cay"}});
    together.cooperations = {{QStringLiteral("G"), {"A", "B"}}};
    QTest::newRow("cooperation drawing among three") << together << 2 << 2;
}

void PlanningTest::drawnPersonsFollowFromTheAllocation()
{
    // Where no name stands on two lists, the persons of a pending draw follow from the
    // allocation alone: they must be those the count engine finds by going through every way
    // the lots can fall (elected, unfilled, chances, the substitutes' order, the warnings).
    QFETCH(Plan, plan);
    QFETCH(int, pendingElections);
    QFETCH(int, unnamed);
    QCOMPARE(validatePlan(plan).size(), 0);
    const PlanResult result = calculatePlan(plan);
    int pending = 0;
    int unfilled = 0;
    for (int c = 0; c < plan.committees.size(); ++c) {
        const CommitteePersons closed =
            committeePersons(plan, c, result.committees.at(c), ChanceMethod::Allocation);
        const CommitteePersons explored =
            committeePersons(plan, c, result.committees.at(c), ChanceMethod::Outcomes);
        QCOMPARE(personsText(closed), personsText(explored));
        QCOMPARE(closed.orderProvisional, explored.orderProvisional);
        for (const QString& warning : explored.warnings)
            QVERIFY2(!warning.startsWith(QStringLiteral("Sannolikheterna")), qPrintable(warning));
        for (const auto& persons : {closed.members, closed.substitutes}) {
            if (!persons)
                continue;
            pending += persons->pending;
            for (const UnfilledSeats& seats : persons->unfilled)
                unfilled += seats.seats;
            for (const PersonChance& chance : persons->chances)
                unfilled += chance.name.isEmpty();
        }
    }
    QCOMPARE(pending, pendingElections);
    QCOMPARE(unfilled, unnamed);
    QCOMPARE(planPersons(plan, result).size(), plan.committees.size());
}

void PlanningTest::largestPlanHasItsChances()
{
    // Every group is tied for the last seats and nominates nobody: each seat is unfilled, and
    // the draw leaves each tied group's next seat unfilled with the chance seats / groups.
    const Plan plan = largestPlan();
    const PlanResult result = calculatePlan(plan);
    const QList<CommitteePersons> all = planPersons(plan, result);
    QCOMPARE(all.size(), plan.committees.size());
    for (int c = 0; c < plan.committees.size(); ++c) {
        const CommitteePersons& persons = all.at(c);
        for (const auto& elected : {persons.members, persons.substitutes}) {
            QVERIFY(elected);
            const ElectionResult* calculated = nullptr;
            for (const ElectionOutcome& outcome : result.committees.at(c).elections)
                if (outcome.election == elected->election)
                    calculated = persons.scenario == Scenario::Cooperation ? &*outcome.together
                                                                           : &outcome.alone;
            QVERIFY(calculated);
            const ExactDHondt& allocation = calculated->allocation;
            QCOMPARE(elected->pending, allocation.status == AllocationStatus::AwaitingDraw);
            QVERIFY(elected->elected.isEmpty());
            int sure = 0;
            for (const UnfilledSeats& seats : elected->unfilled) {
                const int g = static_cast<int>(
                    std::find_if(calculated->groups.cbegin(), calculated->groups.cend(),
                                 [&](const Group& group) { return group.name == seats.group; }) -
                    calculated->groups.cbegin());
                QVERIFY(g < calculated->groups.size());
                QCOMPARE(seats.seats, allocation.sureSeats.at(g) + allocation.drawnSeats.at(g));
                sure += seats.seats;
            }
            if (!elected->pending) {
                QCOMPARE(sure, elected->seats);
                QVERIFY(elected->chances.isEmpty());
                continue;
            }
            QCOMPARE(sure, elected->seats - allocation.tie->seatsToDraw);
            QCOMPARE(elected->chances.size(), allocation.tie->contenders.size());
            for (int t = 0; t < elected->chances.size(); ++t) {
                const PersonChance& chance = elected->chances.at(t);
                QVERIFY(chance.name.isEmpty());
                QCOMPARE(chance.group,
                         calculated->groups.at(allocation.tie->contenders.at(t).group).name);
                QCOMPARE(chance.probability.text(),
                         Count::Ratio(Count::Natural(quint64(allocation.tie->seatsToDraw)),
                                      Count::Natural(quint64(allocation.tie->contenders.size())))
                             .text());
            }
        }
        QVERIFY2(std::none_of(persons.warnings.cbegin(), persons.warnings.cend(),
                              [](const QString& warning) {
                                  return warning.startsWith(QStringLiteral("Sannolikheterna"));
                              }),
                 qPrintable(persons.warnings.join(u'\n')));
    }
}

void PlanningTest::sharedNamesAreCountedByTheEngine()
{
    // Ada stands on A's and B's lists: the 1/k rule of 18 § makes it the engine's count, and
    // the closed form must not be used. A and B (2 each) share Ada; C and D (1 each) tie with
    // them later.
    const Plan plan = drawPlan(
        {2, 2, 1, 1}, 3, {{"A", "Ada", "Alf"}, {"B", "Ada", "Bill"}, {"C", "Cid"}, {"D", "Dan"}});
    QCOMPARE(validatePlan(plan).size(), 0);
    const PlanResult result = calculatePlan(plan);
    const CommitteePersons closed =
        committeePersons(plan, 0, result.committees.first(), ChanceMethod::Allocation);
    const CommitteePersons explored =
        committeePersons(plan, 0, result.committees.first(), ChanceMethod::Outcomes);
    QCOMPARE(personsText(closed), personsText(explored));
    // A or B gives Ada her first seat, the other gives her a second (19 §), and both then
    // elect their second name.
    QCOMPARE(electedText(closed.members),
             QStringLiteral("Alf (A), Bill (B); lottning: Ada (A) 1/2, Ada (B) 1/2"));
}

void PlanningTest::sharedNamesPastTheBoundLeaveTheChancesOpen()
{
    // Ten cooperations of 510 mandates each nominate the same 15 names, each starting two
    // further on (the substitutes three): every seat is tied, and the outcomes are more than the
    // plan's bound lets the engine go through. The persons wait for a draw without chances, the
    // warnings say why, and the decision names the seats drawn without a list of chances.
    Plan plan;
    plan.municipality = QStringLiteral("Lottby");
    plan.electionYear = 2026;
    for (int p = 0; p < 20; ++p)
        plan.parties.append({QStringLiteral("P%1").arg(p), {}, MaxPartyMandates});
    Committee committee{QStringLiteral("Nämnden"), 15, 15, std::nullopt, {}};
    for (int c = 0; c < 10; ++c) {
        plan.cooperations.append(
            {QStringLiteral("G%1").arg(c),
             {QStringLiteral("P%1").arg(2 * c), QStringLiteral("P%1").arg(2 * c + 1)}});
        for (const Election election : {Election::Members, Election::Substitutes}) {
            QStringList names;
            for (int n = 0; n < 15; ++n)
                names.append(QStringLiteral("%1%2")
                                 .arg(election == Election::Members ? u'L' : u'E')
                                 .arg((n + 2 * c + (election == Election::Substitutes)) % 15));
            committee.nominations.append({QStringLiteral("G%1").arg(c), election, names});
        }
    }
    plan.committees = {committee};
    QCOMPARE(validatePlan(plan).size(), 0);
    const QList<CommitteePersons> persons = planPersons(plan, calculatePlan(plan));
    QCOMPARE(persons.size(), 1);
    QVERIFY(persons.first().members->pending);
    QVERIFY(persons.first().members->chances.isEmpty());
    QVERIFY(persons.first().substitutes->pending);
    QVERIFY(persons.first().orderProvisional);
    QCOMPARE(persons.first().warnings.size(), 2);
    const QRegularExpression notComputed(QStringLiteral(
        "^Sannolikheterna har inte räknats ut: (lottningarna som återstår kan|planens lottningar "
        "kan tillsammans) falla på fler sätt än programmet går igenom\\. Gör lottningen i "
        "omgång \\d+ och räkna igen\\.$"));
    for (const QString& warning : persons.first().warnings)
        QVERIFY2(notComputed.match(warning).hasMatch(), qPrintable(warning));

    const QString text = decisionText(buildDecision(plan, persons, QDate(2026, 12, 11)));
    const int open =
        persons.first().members->seats - static_cast<int>(persons.first().members->elected.size());
    QVERIFY2(text.contains(QStringLiteral("\n%1 platser lottas (21 §).\n").arg(open)),
             qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Chansen")), qPrintable(text));
}

void PlanningTest::countFromThePlan()
{
    Plan plan = namedWorkedExample();
    plan.committees[0].present = 29;
    plan.committees[0].nominations.removeAt(3); // G names no member
    const Count::Meeting meeting = countFromPlan(plan, plan.committees[0], QDate(2026, 12, 10));
    QCOMPARE(meeting.committee, QStringLiteral("Byggnadsnämnden"));
    QCOMPARE(meeting.date, QStringLiteral("2026-12-10"));
    // Fewer members present than mandates: which of them are absent is not known.
    QCOMPARE(meeting.present, std::nullopt);
    plan.committees[0].present.reset();
    QCOMPARE(countFromPlan(plan, plan.committees[0], QDate(2026, 12, 10)).present, 31);
    QVERIFY(meeting.members && meeting.substitutes);
    const auto lines = [](const Count::Election& election) {
        QStringList texts;
        for (const Count::BallotLine& line : election.ballots) {
            QStringList names;
            for (const Count::BallotName& name : line.names)
                names.append(name.name);
            texts.append(QStringLiteral("%1 %2: %3")
                             .arg(line.label)
                             .arg(line.count)
                             .arg(names.join(QStringLiteral(", "))));
        }
        return texts;
    };
    QCOMPARE(meeting.members->seats, 7);
    QCOMPARE(lines(*meeting.members), QStringList({"A 17: Anna, Arne, Asta, Axel, Alma",
                                                   "B 5: Bo, Bea", "C 5: Cilla, Carl", "G 4: "}));
    QCOMPARE(meeting.substitutes->seats, 4);
    QCOMPARE(lines(*meeting.substitutes),
             QStringList({"A 17: Sara, Sven, Stina", "B 5: Bert", "C 5: Cecilia", "G 4: Gun"}));
}

void PlanningTest::acceptedCountIsStored()
{
    // The count at the meeting started from the plan, as accepted: the persons it elected are
    // stored by their first group with its vote total, and give the proposal's order again.
    Plan plan = orderExample();
    const Count::MeetingCount count =
        Count::countMeeting(countFromPlan(plan, plan.committees[0], QDate(2026, 12, 10)));
    const std::optional<MeetingElection> elected =
        electedAtMeeting(count, QStringLiteral("namnden.nval"), QDate(2026, 12, 10));
    QVERIFY(elected);
    const MeetingElection expected{QStringLiteral("namnden.nval"),
                                   QDate(2026, 12, 10),
                                   {{QStringLiteral("S"), 7, {"Anna", "Bo"}},
                                    {QStringLiteral("M"), 5, {"Dag", "Eva"}},
                                    {QStringLiteral("V"), 3, {"Fia"}}},
                                   {{QStringLiteral("S"), 7, {"Sara", "Sven"}},
                                    {QStringLiteral("M"), 5, {"Mats", "Maja"}},
                                    {QStringLiteral("V"), 3, {"Vera"}}}};
    QVERIFY(*elected == expected);
    plan.committees[0].elected = elected;
    QVERIFY(validatePlan(plan).isEmpty());
    QCOMPARE(personsText(personsOfFirst(plan)).mid(2), OrderExampleOrders);

    // A count that waits for a draw is not stored.
    Count::Meeting tied = countFromPlan(plan, plan.committees[0], QDate(2026, 12, 10));
    tied.members->seats = 3;
    tied.members->ballots[1].count = 7; // M ties S for the third seat: Bo or Eva
    QVERIFY(!electedAtMeeting(Count::countMeeting(tied), QStringLiteral("namnden.nval"), {}));
}

QTEST_GUILESS_MAIN(PlanningTest)
#include "tst_planning.moc"
