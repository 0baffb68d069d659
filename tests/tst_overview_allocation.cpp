#include "Errors.h"
#include "IntegerText.h"
#include "OverviewAllocation.h"
#include "ResultAllocation.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <random>

namespace {

using Seats = QList<int>;
using Columns = QList<int>;

LotGenerator seededGenerator(quint32 seed)
{
    return LotGenerator([seed] { return seed; });
}

// The overview grid with its mandate row, and the calculation state beside it.
struct Overview
{
    CellStore grid{OverviewStoreColumns, OverviewStoreRows};
    OverviewCalculation calculation;
    LotGenerator generator;
    int parties = 0;

    explicit Overview(const QStringList& mandates, quint32 seed = 1)
        : generator(seededGenerator(seed)), parties(static_cast<int>(mandates.size()))
    {
        for (int column = 1; column <= parties; ++column)
            grid.setText(column, OverviewRow::Mandates, mandates.at(column - 1));
    }

    OverviewOutcome compute(const QString& maximum, int resultRows = 30)
    {
        return allocateOverview(grid, parties, resultRows, maximum, calculation, generator);
    }

    // The cells of committee size k, party columns 1..parties.
    QStringList size(int k) const
    {
        QStringList texts;
        for (int column = 1; column <= parties; ++column)
            texts << grid.text(column, k + 1);
        return texts;
    }

    // True when no cell of the result area holds a text.
    bool resultAreaEmpty() const
    {
        for (int column = 1; column < OverviewStoreColumns; ++column)
            for (int row = OverviewRow::FirstResult; row < OverviewStoreRows; ++row)
                if (!grid.text(column, row).isEmpty())
                    return false;
        return true;
    }

    void fillResultArea(const QString& text)
    {
        for (int column = 1; column < OverviewStoreColumns; ++column)
            for (int row = OverviewRow::FirstResult; row < OverviewStoreRows; ++row)
                grid.setText(column, row, text);
    }
};

QStringList texts(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

// The seats a result cell shows, lot marks aside.
int seatsOf(const QString& cell)
{
    QString digits = cell;
    digits.remove(QLatin1Char('L')).remove(QLatin1Char('*'));
    return tryParseInteger(digits).value_or(0);
}

QString countText(int seats)
{
    return seats == 0 ? QString() : decimalText(seats);
}

// Checks one row of a size that may have had a drawing: `before` holds every party's seats
// before the drawing, `tied` the columns (1-based) that took part, `winners` how many of them
// won. A tied party shows "L" after its count, or its count plus one and "L*"; the others show
// their count, or nothing for none.
void checkDrawnRow(const QStringList& row, const Seats& before, const Columns& tied, int winners)
{
    static const QRegularExpression pattern(QStringLiteral("^([1-9][0-9]*)?(L\\*?)?$"));
    QCOMPARE(row.size(), before.size());
    int won = 0;
    for (int i = 0; i < row.size(); ++i) {
        const QString& cell = row.at(i);
        const auto match = pattern.match(cell);
        QVERIFY2(match.hasMatch(), qPrintable(cell));
        if (!tied.contains(i + 1)) {
            QCOMPARE(cell, countText(before.at(i)));
            continue;
        }
        if (cell.endsWith(QStringLiteral("L*"))) {
            QCOMPARE(cell, decimalText(before.at(i) + 1) + QStringLiteral("L*"));
            ++won;
        } else {
            QCOMPARE(cell, countText(before.at(i)) + QStringLiteral("L"));
        }
    }
    QCOMPARE(won, winners);
}

// The overview as the seat loop gives it when every committee size is computed afresh from the
// mandates, with the same drawing and marks: the reference for the engine's shared seat order.
void computeEverySizeAfresh(CellStore& grid, int parties, int maximum, LotGenerator& generator)
{
    OverviewCalculation calculation;
    for (int size = 1; size <= maximum; ++size) {
        const int row = size + 1;
        calculation.CommitteeSize = size;
        calculation.SeatsLeft = size;
        for (int column = 1; column <= parties; ++column)
            calculation.tables.startParty(column,
                                          parseInteger(grid.text(column, OverviewRow::Mandates)));
        for (int seat = 1; seat <= size; ++seat) {
            const int best =
                scanHighestComparisonNumber(calculation.tables, parties, calculation.ties);
            if (!seatsSufficeForTie(size, seat, calculation.ties))
                continue;
            grid.setText(best, row, decimalText(calculation.tables.giveSeat(best)));
            --calculation.SeatsLeft;
        }
        drawOverviewLots(grid, calculation, generator);
        if (calculation.ties.TieCount <= 0)
            continue;
        for (int i = 0; i <= calculation.ties.TieCount; ++i) {
            const int column = calculation.ties.TieList[static_cast<size_t>(i)];
            grid.setText(column, row,
                         grid.text(column, row) + QStringLiteral("L") +
                             calculation.LotMarkers[static_cast<size_t>(column)]);
        }
    }
}

} // namespace

Q_DECLARE_METATYPE(Seats)

class OverviewAllocationTest : public QObject
{
    Q_OBJECT

private slots:
    void workedExample();
    void workedExampleDrawsBothWays();
    void tiesMarkEveryTiedParty_data();
    void tiesMarkEveryTiedParty();
    void allMandatesZero_data();
    void allMandatesZero();
    void partyWithoutMandatesStaysEmpty();
    void sizeOneTieIsFair();

    void emptyMandateCellLeavesResultAreaEmpty();
    void mandateThatIsNoNumberThrows_data();
    void mandateThatIsNoNumberThrows();
    void maximum_data();
    void maximum();
    void maximumBeyondGridOrThirtyIsRefused_data();
    void maximumBeyondGridOrThirtyIsRefused();
    void clearingEmptiesHiddenResultCellsOnly();
    void partyCountOutsideTheStore_data();
    void partyCountOutsideTheStore();
    void generatorIsSeededForEverySize();

    void everySizeMatchesTheMainCalculation();
    void everySizeMatchesComputingItAfresh();
    void withoutDrawingEverySizeIsTheMainWindowBeforeLotta();
};

void OverviewAllocationTest::workedExample()
{
    Overview overview(texts({"10", "6", "3"}));
    QCOMPARE(overview.compute(QStringLiteral("6")), OverviewOutcome::Completed);
    QCOMPARE(overview.size(1), texts({"1", "", ""}));
    QCOMPARE(overview.size(2), texts({"1", "1", ""}));
    QCOMPARE(overview.size(3), texts({"2", "1", ""}));
    QCOMPARE(overview.size(4), texts({"3", "1", ""}));
    const QStringList five = overview.size(5);
    QVERIFY2(five == texts({"3", "2L*", "L"}) || five == texts({"3", "1L", "1L*"}),
             qPrintable(five.join(QLatin1Char('|'))));
    QCOMPARE(overview.size(6), texts({"3", "2", "1"}));
    QCOMPARE(overview.size(7), texts({"", "", ""}));
}

void OverviewAllocationTest::workedExampleDrawsBothWays()
{
    QSet<QString> outcomes;
    for (quint32 seed = 0; seed < 64; ++seed) {
        Overview overview(texts({"10", "6", "3"}), seed);
        QCOMPARE(overview.compute(QStringLiteral("6")), OverviewOutcome::Completed);
        outcomes.insert(overview.size(5).join(QLatin1Char('|')));
    }
    QCOMPARE(outcomes, (QSet<QString>{QStringLiteral("3|2L*|L"), QStringLiteral("3|1L|1L*")}));
}

void OverviewAllocationTest::tiesMarkEveryTiedParty_data()
{
    QTest::addColumn<QStringList>("mandates");
    QTest::addColumn<int>("size");
    QTest::addColumn<Seats>("before");
    QTest::addColumn<Columns>("tied");
    QTest::addColumn<int>("winners");

    QTest::newRow("size 1, two tied")
        << texts({"5", "5"}) << 1 << Seats{0, 0} << Columns{1, 2} << 1;
    QTest::newRow("size 2, two tied, no drawing")
        << texts({"5", "5"}) << 2 << Seats{1, 1} << Columns{} << 0;
    QTest::newRow("three tied, one seat")
        << texts({"5", "5", "5"}) << 1 << Seats{0, 0, 0} << Columns{1, 2, 3} << 1;
    QTest::newRow("three tied, two seats")
        << texts({"5", "5", "5"}) << 2 << Seats{0, 0, 0} << Columns{1, 2, 3} << 2;
    QTest::newRow("four tied, one holding a seat")
        << texts({"8", "4", "4", "4"}) << 2 << Seats{1, 0, 0, 0} << Columns{1, 2, 3, 4} << 1;
    QTest::newRow("four tied, three seats drawn")
        << texts({"8", "4", "4", "4"}) << 4 << Seats{1, 0, 0, 0} << Columns{1, 2, 3, 4} << 3;
    QTest::newRow("four tied, seats suffice")
        << texts({"8", "4", "4", "4"}) << 5 << Seats{2, 1, 1, 1} << Columns{} << 0;
    QTest::newRow("tie of quotients")
        << texts({"9", "3", "1"}) << 3 << Seats{2, 0, 0} << Columns{1, 2} << 1;
    QTest::newRow("tie left of a larger party")
        << texts({"2", "2", "7"}) << 4 << Seats{0, 0, 3} << Columns{1, 2} << 1;
    QTest::newRow("tie beside a party without mandates")
        << texts({"6", "0", "6"}) << 3 << Seats{1, 0, 1} << Columns{1, 3} << 1;
}

void OverviewAllocationTest::tiesMarkEveryTiedParty()
{
    QFETCH(QStringList, mandates);
    QFETCH(int, size);
    QFETCH(Seats, before);
    QFETCH(Columns, tied);
    QFETCH(int, winners);

    for (quint32 seed = 0; seed < 16; ++seed) {
        Overview overview(mandates, seed);
        QCOMPARE(overview.compute(decimalText(size)), OverviewOutcome::Completed);
        checkDrawnRow(overview.size(size), before, tied, winners);
    }
}

void OverviewAllocationTest::allMandatesZero_data()
{
    QTest::addColumn<int>("parties");
    QTest::addColumn<int>("size");

    QTest::newRow("2 parties, 1 seat") << 2 << 1;
    QTest::newRow("2 parties, 2 seats") << 2 << 2;
    QTest::newRow("2 parties, 7 seats") << 2 << 7;
    QTest::newRow("4 parties, 3 seats") << 4 << 3;
    QTest::newRow("4 parties, 4 seats") << 4 << 4;
    QTest::newRow("4 parties, 9 seats") << 4 << 9;
    QTest::newRow("30 parties, 29 seats") << 30 << 29;
    QTest::newRow("30 parties, 30 seats") << 30 << 30;
}

void OverviewAllocationTest::allMandatesZero()
{
    QFETCH(int, parties);
    QFETCH(int, size);

    Columns everyone;
    Seats before(parties, 0);
    for (int column = 1; column <= parties; ++column)
        everyone << column;
    // Below the party count every seat is drawn; from it on the first column takes the seats
    // the tie leaves over and the rest are drawn among all.
    int winners = size;
    if (size >= parties) {
        before[0] = size - parties + 1;
        winners = parties - 1;
    }

    for (quint32 seed = 0; seed < 8; ++seed) {
        Overview overview(QStringList(parties, QStringLiteral("0")), seed);
        QCOMPARE(overview.compute(decimalText(size)), OverviewOutcome::Completed);
        checkDrawnRow(overview.size(size), before, everyone, winners);
    }
}

void OverviewAllocationTest::partyWithoutMandatesStaysEmpty()
{
    Overview overview(texts({"7", "0", "4", "0"}));
    QCOMPARE(overview.compute(QStringLiteral("30")), OverviewOutcome::Completed);
    for (int k = 1; k <= 30; ++k) {
        QCOMPARE(overview.size(k).at(1), QString());
        QCOMPARE(overview.size(k).at(3), QString());
    }
    QCOMPARE(overview.size(11), texts({"7", "", "4", ""}));
}

void OverviewAllocationTest::sizeOneTieIsFair()
{
    int firstWins = 0;
    constexpr int runs = 400;
    for (quint32 seed = 0; seed < runs; ++seed) {
        Overview overview(texts({"5", "5"}), seed);
        QCOMPARE(overview.compute(QStringLiteral("2")), OverviewOutcome::Completed);
        const QStringList one = overview.size(1);
        QVERIFY(one == texts({"1L*", "L"}) || one == texts({"L", "1L*"}));
        QCOMPARE(overview.size(2), texts({"1", "1"}));
        if (one.at(0) == QStringLiteral("1L*"))
            ++firstWins;
    }
    QVERIFY2(firstWins > runs * 2 / 5 && firstWins < runs * 3 / 5,
             qPrintable(QString::number(firstWins)));
}

void OverviewAllocationTest::emptyMandateCellLeavesResultAreaEmpty()
{
    for (const QStringList& mandates :
         {texts({"10", "", "3"}), texts({"", "6"}), texts({"10", "6", ""})}) {
        Overview overview(mandates);
        overview.fillResultArea(QStringLiteral("x"));
        overview.grid.setText(0, 5, QStringLiteral("4 platser"));
        QCOMPARE(overview.compute(QStringLiteral("20")), OverviewOutcome::EmptyMandate);
        QVERIFY(overview.resultAreaEmpty());
        QCOMPARE(overview.grid.text(0, 5), QStringLiteral("4 platser"));
        QCOMPARE(overview.grid.text(1, OverviewRow::Mandates), mandates.at(0));
    }
}

void OverviewAllocationTest::mandateThatIsNoNumberThrows_data()
{
    QTest::addColumn<QString>("mandate");
    QTest::newRow("letters") << QStringLiteral("abc");
    QTest::newRow("blank") << QStringLiteral(" ");
    QTest::newRow("trailing blank") << QStringLiteral("5 ");
    QTest::newRow("beyond 32 bits") << QStringLiteral("2147483648");
}

void OverviewAllocationTest::mandateThatIsNoNumberThrows()
{
    QFETCH(QString, mandate);
    Overview overview(QStringList{QStringLiteral("4"), mandate});
    overview.fillResultArea(QStringLiteral("x"));
    try {
        overview.compute(QStringLiteral("5"));
        QFAIL("no conversion error");
    } catch (const ConversionError& error) {
        QCOMPARE(error.text(), QStringLiteral("'%1' is not a valid integer value").arg(mandate));
    }
    QVERIFY(overview.resultAreaEmpty());
}

void OverviewAllocationTest::maximum_data()
{
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("lastRow");

    QTest::newRow("1") << QStringLiteral("1") << int(OverviewOutcome::Completed) << 2;
    QTest::newRow("hexadecimal 1e")
        << QStringLiteral("$1E") << int(OverviewOutcome::Completed) << 31;
    QTest::newRow("0") << QStringLiteral("0") << int(OverviewOutcome::NothingToCompute) << 1;
    QTest::newRow("-3") << QStringLiteral("-3") << int(OverviewOutcome::NothingToCompute) << 1;
}

void OverviewAllocationTest::maximum()
{
    QFETCH(QString, maximum);
    QFETCH(int, outcome);
    QFETCH(int, lastRow);

    Overview overview(texts({"10", "6", "3"}));
    overview.fillResultArea(QStringLiteral("x"));
    QCOMPARE(int(overview.compute(maximum)), outcome);
    for (int row = OverviewRow::FirstResult; row < OverviewStoreRows; ++row)
        QCOMPARE(overview.grid.text(1, row).isEmpty(), row > lastRow);

    Overview unparsable(texts({"10", "6", "3"}));
    unparsable.fillResultArea(QStringLiteral("x"));
    QVERIFY_THROWS_EXCEPTION(ConversionError, unparsable.compute(QStringLiteral("abc")));
    QVERIFY(unparsable.resultAreaEmpty());
    QVERIFY_THROWS_EXCEPTION(ConversionError, unparsable.compute(QString()));
}

void OverviewAllocationTest::maximumBeyondGridOrThirtyIsRefused_data()
{
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<int>("resultRows");
    QTest::addColumn<bool>("refused");

    QTest::newRow("31 of 30 rows") << QStringLiteral("31") << 30 << true;
    QTest::newRow("31 of 47 rows") << QStringLiteral("31") << 47 << true;
    QTest::newRow("21 of 20 rows") << QStringLiteral("21") << 20 << true;
    QTest::newRow("huge") << QStringLiteral("2147483647") << 30 << true;
    QTest::newRow("20 of 20 rows") << QStringLiteral("20") << 20 << false;
    QTest::newRow("5 of 5 rows") << QStringLiteral("5") << 5 << false;
    QTest::newRow("30 of 30 rows") << QStringLiteral("30") << 30 << false;
}

void OverviewAllocationTest::maximumBeyondGridOrThirtyIsRefused()
{
    QFETCH(QString, maximum);
    QFETCH(int, resultRows);
    QFETCH(bool, refused);

    Overview overview(texts({"10", "6", "3"}));
    overview.fillResultArea(QStringLiteral("x"));
    const OverviewOutcome outcome = overview.compute(maximum, resultRows);
    QCOMPARE(outcome == OverviewOutcome::MaximumRefused, refused);
    if (refused) {
        // Nothing computed and nothing emptied.
        QCOMPARE(overview.grid.text(1, 2), QStringLiteral("x"));
        QCOMPARE(overview.grid.text(49, 49), QStringLiteral("x"));
    } else {
        QVERIFY(!overview.size(maximum.toInt()).at(0).isEmpty());
        QCOMPARE(overview.grid.text(1, maximum.toInt() + 2), QString());
    }
}

void OverviewAllocationTest::clearingEmptiesHiddenResultCellsOnly()
{
    CellStore grid(OverviewStoreColumns, OverviewStoreRows);
    for (int column = 0; column < OverviewStoreColumns; ++column)
        for (int row = 0; row < OverviewStoreRows; ++row)
            grid.setText(column, row, QStringLiteral("x"));
    clearOverviewGrid(grid);
    for (int column = 0; column < OverviewStoreColumns; ++column)
        for (int row = 0; row < OverviewStoreRows; ++row) {
            const bool heading = column == 0 || row < OverviewRow::FirstResult;
            QCOMPARE(grid.text(column, row), heading ? QStringLiteral("x") : QString());
        }
}

void OverviewAllocationTest::partyCountOutsideTheStore_data()
{
    QTest::addColumn<int>("partyCount");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("computedColumns");

    QTest::newRow("0") << 0 << int(OverviewOutcome::NothingToCompute) << 0;
    QTest::newRow("-4") << -4 << int(OverviewOutcome::NothingToCompute) << 0;
    QTest::newRow("49") << 49 << int(OverviewOutcome::Completed) << 49;
    QTest::newRow("50") << 50 << int(OverviewOutcome::Completed) << 49;
    QTest::newRow("51") << 51 << int(OverviewOutcome::Completed) << 49;
    QTest::newRow("largest") << std::numeric_limits<int>::max() << int(OverviewOutcome::Completed)
                             << 49;
}

void OverviewAllocationTest::partyCountOutsideTheStore()
{
    QFETCH(int, partyCount);
    QFETCH(int, outcome);
    QFETCH(int, computedColumns);

    Overview overview(QStringList{});
    for (int column = 1; column < OverviewStoreColumns; ++column)
        overview.grid.setText(column, OverviewRow::Mandates, decimalText(column));
    overview.fillResultArea(QStringLiteral("x"));
    OverviewCalculation& calculation = overview.calculation;
    QCOMPARE(int(allocateOverview(overview.grid, partyCount, 30, QStringLiteral("30"), calculation,
                                  overview.generator)),
             outcome);
    for (int k = 1; k <= 30; ++k) {
        int seats = 0;
        for (int column = 1; column < OverviewStoreColumns; ++column)
            seats += seatsOf(overview.grid.text(column, k + 1));
        QCOMPARE(seats, computedColumns > 0 ? k : 0);
    }
    // The largest party takes the first seat.
    QCOMPARE(overview.grid.text(computedColumns, 2),
             computedColumns > 0 ? QStringLiteral("1") : QString());
}

void OverviewAllocationTest::generatorIsSeededForEverySize()
{
    int seedings = 0;
    CellStore grid(OverviewStoreColumns, OverviewStoreRows);
    grid.setText(1, OverviewRow::Mandates, QStringLiteral("3"));
    grid.setText(2, OverviewRow::Mandates, QStringLiteral("1"));
    OverviewCalculation calculation;
    LotGenerator generator([&seedings] { return quint32(++seedings); });
    QCOMPARE(allocateOverview(grid, 2, 30, QStringLiteral("12"), calculation, generator),
             OverviewOutcome::Completed);
    QCOMPARE(seedings, 12);
}

// Every committee-size row is what the main window's calculation, with its drawing where it
// stops, gives for that seat count. Drawn rows are compared by their marks and counts.
void OverviewAllocationTest::everySizeMatchesTheMainCalculation()
{
    int drawnSizes = 0;
    for (quint32 trial = 0; trial < 400; ++trial) {
        std::mt19937 random(trial);
        auto below = [&random](int n) {
            return std::uniform_int_distribution<int>(0, n - 1)(random);
        };

        // Small mandate counts, repeats and multiples of one another make ties common.
        const int parties = 1 + below(trial % 3 == 0 ? 30 : 8);
        QList<qint32> mandates;
        for (int i = 0; i < parties; ++i) {
            if (i > 0 && below(3) == 0)
                mandates << mandates.at(below(i)) * (1 + below(3));
            else
                mandates << below(trial % 2 == 0 ? 13 : 60);
        }
        if (std::all_of(mandates.begin(), mandates.end(), [](qint32 m) { return m == 0; }))
            mandates[0] = 1 + below(20);

        QStringList mandateTexts;
        for (qint32 m : mandates)
            mandateTexts << decimalText(m);
        Overview overview(mandateTexts, trial);
        QCOMPARE(overview.compute(QStringLiteral("30")), OverviewOutcome::Completed);

        for (int k = 1; k <= MaxCommitteeSeats; ++k) {
            CellStore table(5, 40);
            CellStore totals(6, 1);
            ResultCalculation main;
            for (int row = 1; row <= parties; ++row)
                table.setText(PartyColumn::Mandates, row, mandateTexts.at(row - 1));
            const ResultOutcome outcome =
                allocateResult(table, parties, totals, decimalText(k), main);
            QVERIFY(outcome == ResultOutcome::Completed ||
                    outcome == ResultOutcome::StoppedForLots);

            Seats before;
            Columns tied;
            for (int row = 1; row <= parties; ++row) {
                before << tryParseInteger(table.text(PartyColumn::Seats, row)).value_or(0);
                if (table.text(PartyColumn::Lot, row) == QStringLiteral("L"))
                    tied << row;
            }
            int winners = 0;
            if (outcome == ResultOutcome::StoppedForLots) {
                ++drawnSizes;
                LotGenerator generator = seededGenerator(trial + 7);
                drawResultLots(table, totals, decimalText(k), main, generator);
                winners = parseInteger(totals.text(TotalsColumn::DrawnSeats, 0));
                int mainWinners = 0;
                for (int row = 1; row <= parties; ++row)
                    if (table.text(PartyColumn::Lot, row) == QStringLiteral("L*"))
                        ++mainWinners;
                QCOMPARE(mainWinners, winners);
            }
            const QString context = QStringLiteral("trial %1, mandates %2, size %3")
                                        .arg(trial)
                                        .arg(mandateTexts.join(QLatin1Char(' ')))
                                        .arg(k);
            checkDrawnRow(overview.size(k), before, tied, winners);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(context));
        }
    }
    // The tables are built so that a good share of the sizes ends in a drawing.
    QVERIFY2(drawnSizes > 1000, qPrintable(QString::number(drawnSizes)));
}

// Same seeds, same cells: the shared seat order changes nothing, not even which tied party the
// generator picks.
void OverviewAllocationTest::everySizeMatchesComputingItAfresh()
{
    for (quint32 trial = 0; trial < 300; ++trial) {
        std::mt19937 random(trial);
        const int parties = 1 + static_cast<int>(random() % (trial % 2 == 0 ? 30 : 6));
        QStringList mandates;
        for (int i = 0; i < parties; ++i)
            mandates << decimalText(static_cast<qint32>(random() % (trial % 3 == 0 ? 5 : 40)));
        const int maximum = 1 + static_cast<int>(random() % MaxOverviewCommitteeSize);

        Overview overview(mandates, trial);
        QCOMPARE(overview.compute(decimalText(maximum)), OverviewOutcome::Completed);
        Overview reference(mandates, trial);
        computeEverySizeAfresh(reference.grid, parties, maximum, reference.generator);
        for (int k = 1; k <= MaxOverviewCommitteeSize; ++k)
            QVERIFY2(overview.size(k) == reference.size(k),
                     qPrintable(QStringLiteral("trial %1, size %2: %3 / %4")
                                    .arg(trial)
                                    .arg(k)
                                    .arg(overview.size(k).join(QLatin1Char(' ')),
                                         reference.size(k).join(QLatin1Char(' ')))));
    }
}

// Without a drawing, each size's cells are the main window's seats and lot marks after
// "&Beräkna": "1L" for a tied party with one seat, "L" for one without.
void OverviewAllocationTest::withoutDrawingEverySizeIsTheMainWindowBeforeLotta()
{
    int waitingSizes = 0;
    for (quint32 trial = 0; trial < 300; ++trial) {
        std::mt19937 random(trial);
        const int parties = 1 + static_cast<int>(random() % (trial % 2 == 0 ? 30 : 6));
        QStringList mandates;
        for (int i = 0; i < parties; ++i)
            mandates << decimalText(static_cast<qint32>(random() % (trial % 3 == 0 ? 5 : 40)));
        if (std::all_of(mandates.begin(), mandates.end(),
                        [](const QString& m) { return m == QStringLiteral("0"); }))
            mandates[0] = QStringLiteral("3");

        Overview overview(mandates, trial);
        QCOMPARE(allocateOverviewWithoutDrawing(overview.grid, parties, 30, QStringLiteral("30"),
                                                overview.calculation),
                 OverviewOutcome::Completed);
        for (int k = 1; k <= MaxOverviewCommitteeSize; ++k) {
            CellStore table(5, 40);
            CellStore totals(6, 1);
            ResultCalculation main;
            for (int row = 1; row <= parties; ++row)
                table.setText(PartyColumn::Mandates, row, mandates.at(row - 1));
            if (allocateResult(table, parties, totals, decimalText(k), main) ==
                ResultOutcome::StoppedForLots)
                ++waitingSizes;
            QStringList expected;
            for (int row = 1; row <= parties; ++row)
                expected << table.text(PartyColumn::Seats, row) + table.text(PartyColumn::Lot, row);
            QVERIFY2(overview.size(k) == expected,
                     qPrintable(QStringLiteral("trial %1, size %2: %3 / %4")
                                    .arg(trial)
                                    .arg(k)
                                    .arg(overview.size(k).join(QLatin1Char(' ')),
                                         expected.join(QLatin1Char(' ')))));
        }
    }
    QVERIFY2(waitingSizes > 500, qPrintable(QString::number(waitingSizes)));
}

QTEST_GUILESS_MAIN(OverviewAllocationTest)
#include "tst_overview_allocation.moc"
