#include "Errors.h"
#include "ResultAllocation.h"

#include <QTest>

namespace {

// A party table and totals row as the main window holds them.
struct Fixture
{
    CellStore table{5, 60};
    CellStore totals{6, 1};
    ResultCalculation calculation;
    int parties = 0;

    explicit Fixture(const QStringList& mandates)
    {
        parties = static_cast<int>(mandates.size());
        for (int row = 1; row <= parties; ++row)
            table.setText(PartyColumn::Mandates, row, mandates.at(row - 1));
    }

    ResultOutcome allocate(const QString& seats)
    {
        return allocateResult(table, parties, totals, seats, calculation);
    }

    QStringList column(int column) const
    {
        QStringList texts;
        for (int row = 1; row <= parties; ++row)
            texts << table.text(column, row);
        return texts;
    }
    QStringList seats() const { return column(PartyColumn::Seats); }
    QStringList lots() const { return column(PartyColumn::Lot); }
    QStringList totalsRow() const
    {
        return {totals.text(TotalsColumn::Mandates, 0), totals.text(TotalsColumn::Seats, 0),
                totals.text(TotalsColumn::DrawnSeats, 0)};
    }
};

LotGenerator seededGenerator(quint32 seed)
{
    return LotGenerator([seed] { return seed; });
}

} // namespace

Q_DECLARE_METATYPE(ResultOutcome)

class AllocationTest : public QObject
{
    Q_OBJECT

private slots:
    void scanFindsHighestAndEveryTie();

    void allocates_data();
    void allocates();
    void stopsAtWorkedExampleWithComparisonNumbers();
    void refusesBadSeatCounts_data();
    void refusesBadSeatCounts();
    void refusesAllZeroMandates();
    void sumsMandatesWithoutOverflow();
    void repairsMandateTexts();

    void drawsWorkedExample();
    void drawsSeveralSeatsAmongThree();
    void drawingIsFairAndEnds();
    void drawingKeepsToStoppedCountWhenFieldChanged_data();
    void drawingKeepsToStoppedCountWhenFieldChanged();
    void drawingRefusesUnparsableCountBeforeDrawing();
};

void AllocationTest::scanFindsHighestAndEveryTie()
{
    PartyTables tables;
    const qint32 mandates[] = {3, 6, 6, 2, 6};
    for (int party = 1; party <= 5; ++party)
        tables.startParty(party, mandates[party - 1]);
    Ties ties;
    QCOMPARE(scanHighestComparisonNumber(tables, 5, ties), 2);
    QCOMPARE(ties.TieCount, 2);
    QCOMPARE(ties.TieList[0], 2);
    QCOMPARE(ties.TieList[1], 3);
    QCOMPARE(ties.TieList[2], 5);

    // 6 / 2 equals 3 / 1 exactly in 32 bits; a later, higher number restarts the list.
    tables.giveSeat(2);
    tables.giveSeat(3);
    tables.giveSeat(5);
    QCOMPARE(scanHighestComparisonNumber(tables, 5, ties), 1);
    QCOMPARE(ties.TieCount, 3);
    QCOMPARE(ties.TieList[3], 5);
    QCOMPARE(tables.NextDivisors[2], 3);

    // 10 / 3 and 20 / 6 give the same float: a tie.
    tables.startParty(1, 10);
    tables.startParty(2, 20);
    tables.giveSeat(1), tables.giveSeat(1);
    for (int i = 0; i < 5; ++i)
        tables.giveSeat(2);
    QCOMPARE(tables.ComparisonNumbers[1], tables.ComparisonNumbers[2]);
    QCOMPARE(scanHighestComparisonNumber(tables, 2, ties), 1);
    QCOMPARE(ties.TieCount, 1);
}

void AllocationTest::allocates_data()
{
    QTest::addColumn<QStringList>("mandates");
    QTest::addColumn<QString>("seatCount");
    QTest::addColumn<ResultOutcome>("outcome");
    QTest::addColumn<QStringList>("seats");
    QTest::addColumn<QStringList>("lots");
    QTest::addColumn<QStringList>("totals");

    const auto done = ResultOutcome::Completed;
    const auto stopped = ResultOutcome::StoppedForLots;
    QTest::newRow("worked example, 5 seats")
        << QStringList{"10", "6", "3"} << "5" << stopped << QStringList{"3", "1", ""}
        << QStringList{"", "L", "L"} << QStringList{"19", "4", ""};
    QTest::newRow("tie with enough seats for all")
        << QStringList{"10", "6", "3"} << "6" << done << QStringList{"3", "2", "1"}
        << QStringList{"", "", ""} << QStringList{"19", "6", ""};
    QTest::newRow("one seat, two equal parties")
        << QStringList{"5", "5"} << "1" << stopped << QStringList{"", ""} << QStringList{"L", "L"}
        << QStringList{"10", "0", ""};
    QTest::newRow("quotients tie: 6 and 3, two seats")
        << QStringList{"6", "3"} << "2" << stopped << QStringList{"1", ""} << QStringList{"L", "L"}
        << QStringList{"9", "1", ""};
    QTest::newRow("quotients tie: 6 and 3, three seats")
        << QStringList{"6", "3"} << "3" << done << QStringList{"2", "1"} << QStringList{"", ""}
        << QStringList{"9", "3", ""};
    QTest::newRow("equal parties, even count")
        << QStringList{"5", "5"} << "30" << done << QStringList{"15", "15"} << QStringList{"", ""}
        << QStringList{"10", "30", ""};
    QTest::newRow("equal parties, odd count")
        << QStringList{"5", "5"} << "29" << stopped << QStringList{"14", "14"}
        << QStringList{"L", "L"} << QStringList{"10", "28", ""};
    QTest::newRow("zero mandates never win")
        << QStringList{"0", "4", "0", "1"} << "7" << done << QStringList{"", "6", "", "1"}
        << QStringList{"", "", "", ""} << QStringList{"5", "7", ""};
    QTest::newRow("three tied for the last seat")
        << QStringList{"10", "3", "3", "3"} << "4" << stopped << QStringList{"3", "", "", ""}
        << QStringList{"", "L", "L", "L"} << QStringList{"19", "3", ""};
    QTest::newRow("four tied, the first holding seats")
        << QStringList{"9", "3", "3", "3"} << "4" << stopped << QStringList{"2", "", "", ""}
        << QStringList{"L", "L", "L", "L"} << QStringList{"18", "2", ""};
    QTest::newRow("hex and blank-led mandates count")
        << QStringList{"$A", " 6", "3"} << "6" << done << QStringList{"3", "2", "1"}
        << QStringList{"", "", ""} << QStringList{"19", "6", ""};
}

void AllocationTest::allocates()
{
    QFETCH(QStringList, mandates);
    QFETCH(QString, seatCount);

    Fixture f(mandates);
    // Stale results of an earlier calculation must go.
    for (int row = 1; row <= f.parties; ++row) {
        f.table.setText(PartyColumn::Seats, row, QStringLiteral("9"));
        f.table.setText(PartyColumn::Lot, row, QStringLiteral("L*"));
    }
    f.totals.setText(TotalsColumn::DrawnSeats, 0, QStringLiteral("3"));

    QTEST(f.allocate(seatCount), "outcome");
    QTEST(f.seats(), "seats");
    QTEST(f.lots(), "lots");
    QTEST(f.totalsRow(), "totals");
}

void AllocationTest::stopsAtWorkedExampleWithComparisonNumbers()
{
    Fixture f({"10", "6", "3"});
    QCOMPARE(f.allocate(QStringLiteral("5")), ResultOutcome::StoppedForLots);
    const PartyTables& t = f.calculation.tables;
    QCOMPARE(t.ComparisonNumbers[1], 2.5f);
    QCOMPARE(t.NextDivisors[1] - 1, 4);
    QCOMPARE(t.ComparisonNumbers[2], 3.0f);
    QCOMPARE(t.NextDivisors[2] - 1, 2);
    QCOMPARE(t.ComparisonNumbers[3], 3.0f);
    QCOMPARE(t.NextDivisors[3] - 1, 1);
    QCOMPARE(f.calculation.LotSeat, 5);
    QCOMPARE(f.calculation.ties.TieCount, 1);
    QCOMPARE(f.calculation.ties.TieList[0], 2);
    QCOMPARE(f.calculation.ties.TieList[1], 3);
}

void AllocationTest::refusesBadSeatCounts_data()
{
    QTest::addColumn<QString>("seatCount");
    QTest::newRow("zero") << "0";
    QTest::newRow("31") << "31";
    QTest::newRow("negative") << "-2";
    QTest::newRow("empty") << "";
    QTest::newRow("word") << "sju";
    QTest::newRow("trailing blank") << "7 ";
}

void AllocationTest::refusesBadSeatCounts()
{
    QFETCH(QString, seatCount);
    Fixture f({"10", "x"});
    f.table.setText(PartyColumn::Seats, 1, QStringLiteral("4"));
    f.table.setText(PartyColumn::Lot, 2, QStringLiteral("L"));
    f.totals.setText(TotalsColumn::Mandates, 0, QStringLiteral("earlier"));

    QCOMPARE(f.allocate(seatCount), ResultOutcome::SeatCountRefused);
    // The mandates are repaired and the results emptied before the seat count is read.
    QCOMPARE(f.column(PartyColumn::Mandates), (QStringList{"10", "0"}));
    QCOMPARE(f.seats(), (QStringList{"", ""}));
    QCOMPARE(f.lots(), (QStringList{"", ""}));
    QCOMPARE(f.totals.text(TotalsColumn::Mandates, 0), QStringLiteral("earlier"));
}

void AllocationTest::refusesAllZeroMandates()
{
    Fixture f({"0", "", "-3", "3"});
    f.totals.setText(TotalsColumn::Mandates, 0, QStringLiteral("19"));
    f.totals.setText(TotalsColumn::Seats, 0, QStringLiteral("5"));
    f.totals.setText(TotalsColumn::DrawnSeats, 0, QStringLiteral("1"));
    f.table.setText(PartyColumn::Seats, 4, QStringLiteral("2"));

    QCOMPARE(f.allocate(QStringLiteral("7")), ResultOutcome::NoMandates);
    QCOMPARE(f.totalsRow(), (QStringList{"", "", ""}));
    QCOMPARE(f.seats(), (QStringList{"", "", "", ""}));
    QCOMPARE(f.column(PartyColumn::Mandates), (QStringList{"0", "0", "-3", "3"}));
}

void AllocationTest::sumsMandatesWithoutOverflow()
{
    // In 32 bits these wrap to 0 and would read as "all mandates are 0".
    Fixture f({"2147483647", "2147483647", "2"});
    QCOMPARE(f.allocate(QStringLiteral("4")), ResultOutcome::Completed);
    QCOMPARE(f.totals.text(TotalsColumn::Mandates, 0), QStringLiteral("4294967296"));
    QCOMPARE(f.seats(), (QStringList{"2", "2", ""}));
}

void AllocationTest::repairsMandateTexts()
{
    Fixture f({"abc", "", " 7", "7 ", "4"});
    QCOMPARE(f.allocate(QStringLiteral("2")), ResultOutcome::Completed);
    QCOMPARE(f.column(PartyColumn::Mandates), (QStringList{"0", "0", " 7", "0", "4"}));
    QCOMPARE(f.seats(), (QStringList{"", "", "1", "", "1"}));
    QCOMPARE(f.totals.text(TotalsColumn::Mandates, 0), QStringLiteral("11"));
}

void AllocationTest::drawsWorkedExample()
{
    QSet<QString> outcomes;
    for (quint32 seed = 0; seed < 40; ++seed) {
        Fixture f({"10", "6", "3"});
        f.allocate(QStringLiteral("5"));
        LotGenerator generator = seededGenerator(seed);
        drawResultLots(f.table, f.totals, QStringLiteral("5"), f.calculation, generator);

        QCOMPARE(f.totalsRow(), (QStringList{"19", "5", "1"}));
        const QString result = (f.seats() + f.lots()).join(u'|');
        QVERIFY2(result == QStringLiteral("3|2|||L*|L") || result == QStringLiteral("3|1|1||L|L*"),
                 qPrintable(result));
        outcomes.insert(result);
    }
    QCOMPARE(outcomes.size(), 2);
}

void AllocationTest::drawsSeveralSeatsAmongThree()
{
    Fixture f({"1", "1", "1"});
    QCOMPARE(f.allocate(QStringLiteral("2")), ResultOutcome::StoppedForLots);
    QCOMPARE(f.calculation.LotSeat, 1);
    LotGenerator generator = seededGenerator(7);
    drawResultLots(f.table, f.totals, QStringLiteral("2"), f.calculation, generator);

    QCOMPARE(f.lots().count(QStringLiteral("L*")), 2);
    QCOMPARE(f.lots().count(QStringLiteral("L")), 1);
    QCOMPARE(f.seats().count(QStringLiteral("1")), 2);
    QCOMPARE(f.totalsRow(), (QStringList{"3", "2", "2"}));
}

void AllocationTest::drawingIsFairAndEnds()
{
    // Three parties tied for the last seat; each must win about a third of many drawings.
    constexpr int drawings = 3000;
    int wins[3] = {};
    quint32 seed = 0;
    LotGenerator generator([&seed] { return seed++; });
    for (int i = 0; i < drawings; ++i) {
        Fixture f({"10", "3", "3", "3"});
        f.allocate(QStringLiteral("4"));
        drawResultLots(f.table, f.totals, QStringLiteral("4"), f.calculation, generator);
        for (int party = 0; party < 3; ++party)
            if (f.table.text(PartyColumn::Lot, party + 2) == QStringLiteral("L*"))
                ++wins[party];
    }
    QCOMPARE(wins[0] + wins[1] + wins[2], drawings);
    for (const int w : wins)
        QVERIFY2(w > 900 && w < 1100, qPrintable(QString::number(w)));
}

void AllocationTest::drawingKeepsToStoppedCountWhenFieldChanged_data()
{
    QTest::addColumn<QString>("changedCount");
    QTest::newRow("more than tied parties") << "30";
    QTest::newRow("no seat left") << "4";
    QTest::newRow("negative") << "-5";
}

void AllocationTest::drawingKeepsToStoppedCountWhenFieldChanged()
{
    QFETCH(QString, changedCount);
    Fixture f({"10", "6", "3"});
    f.allocate(QStringLiteral("5"));
    LotGenerator generator = seededGenerator(1);
    drawResultLots(f.table, f.totals, changedCount, f.calculation, generator);
    QCOMPARE(f.totalsRow(), (QStringList{"19", "5", "1"}));
    QCOMPARE(f.lots().count(QStringLiteral("L*")), 1);
}

void AllocationTest::drawingRefusesUnparsableCountBeforeDrawing()
{
    Fixture f({"10", "6", "3"});
    f.allocate(QStringLiteral("5"));
    LotGenerator generator = seededGenerator(1);
    QVERIFY_THROWS_EXCEPTION(
        ConversionError,
        drawResultLots(f.table, f.totals, QStringLiteral("fem"), f.calculation, generator));
    QCOMPARE(f.lots(), (QStringList{"", "L", "L"}));
    QCOMPARE(f.seats(), (QStringList{"3", "1", ""}));
    QCOMPARE(f.totalsRow(), (QStringList{"19", "4", ""}));
}

QTEST_GUILESS_MAIN(AllocationTest)
#include "tst_allocation.moc"
