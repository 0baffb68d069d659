/*
 * Tests the seat file in three parts: SeatFileReader splits bytes into lines, seatFileBytes writes
 * a party table, and readSeatFileParties fills a table from a reader. The written file holds the
 * party count line, a second field line, then a name line and a mandates line for each party, all
 * ended by CR LF. Characters are one byte each, and characters outside the code page become
 * question marks. Before readSeatFileParties is called, a reader must already be past the two
 * field lines, as every read test does.
 */
#include "Errors.h"
#include "PartyColumns.h"
#include "SeatFile.h"

#include <QTest>

namespace {

// A party table as the main window holds it.
CellStore partyTable(const QStringList& names, const QStringList& mandates)
{
    CellStore table(5, 1000);
    // Only rows 1 to names.size() are set; later rows stay unwritten, so the "rows never written"
    // case gets empty cells from them.
    for (int row = 1; row <= names.size(); ++row) {
        table.setText(PartyColumn::Number, row, QString::number(row));
        table.setText(PartyColumn::Name, row, names.at(row - 1));
        table.setText(PartyColumn::Mandates, row, mandates.at(row - 1));
        // Seats and Lot are filled with "9" and "L" so a read that clears them, or leaves a row
        // alone, shows in the comparisons.
        table.setText(PartyColumn::Seats, row, QStringLiteral("9"));
        table.setText(PartyColumn::Lot, row, QStringLiteral("L"));
    }
    return table;
}

// Asking for more lines than the bytes hold gives empty strings, which the data rows use to check
// the end of the input.
QStringList readLines(const QByteArray& bytes, int count)
{
    SeatFileReader reader(bytes);
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << reader.readLine();
    return lines;
}

QStringList cells(const CellStore& table, int column, int firstRow, int lastRow)
{
    QStringList texts;
    for (int row = firstRow; row <= lastRow; ++row)
        texts << table.text(column, row);
    return texts;
}

// These names hold letters that the expected file bytes write as one byte each.
const QStringList sevenNames{QStringLiteral("Socialdemokraterna"), QStringLiteral("Moderaterna"),
                             QStringLiteral("Vänsterpartiet"),     QStringLiteral("Centerpartiet"),
                             QStringLiteral("Kristdemokraterna"),  QStringLiteral("Miljöpartiet"),
                             QStringLiteral("Åsunda lista")};
const QStringList sevenMandates{"18", "12", "5", "4", "3", "2", "1"};

} // namespace

class SeatFileTest : public QObject
{
    Q_OBJECT

private slots:
    void readsLinesByTheRules_data();
    void readsLinesByTheRules();
    void readsALineOfAnyLength();

    void writesSevenPartiesAsSixteenLines();
    void writesTheRowsTheCountNames_data();
    void writesTheRowsTheCountNames();
    void writesCharactersOutsideTheCodePageAsQuestionMarks();
    void refusesACountThatIsNoInteger();
    void refusesACountAboveThirty();

    void roundTripGivesBackTheCells();
    void readsAShortFileAsEmptyCells();
    void readsNoPartyLinesForARefusedCount_data();
    void readsNoPartyLinesForARefusedCount();
};

// Only CR, alone or followed by one LF, ends a line; any other LF stays in the text, and 0x1A ends
// the data. For example, "a\r\r\nb" gives "a", then "" for the second CR with its LF, then "b". In
// "7\r\x1a\nA", 0x1A comes before the LF, so everything after "7" is lost.
void SeatFileTest::readsLinesByTheRules_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("CR LF endings")
        << QByteArray("7\r\n5\r\nA\r\n") << QStringList{"7", "5", "A", "", ""};
    QTest::newRow("last line without end") << QByteArray("7\r\n5") << QStringList{"7", "5", ""};
    QTest::newRow("empty file") << QByteArray() << QStringList{"", "", ""};
    QTest::newRow("LF only is text")
        << QByteArray("7\n5\nA\n1\n") << QStringList{"7\n5\nA\n1\n", "", ""};
    QTest::newRow("LF only up to the first CR")
        << QByteArray("7\n5\r\nA") << QStringList{"7\n5", "A", ""};
    QTest::newRow("CR alone ends a line") << QByteArray("a\rb\rc") << QStringList{"a", "b", "c"};
    QTest::newRow("only one LF belongs to the end")
        << QByteArray("a\r\n\nb\r\n") << QStringList{"a", "\nb", ""};
    QTest::newRow("LF before CR is text") << QByteArray("a\n\r\nb") << QStringList{"a\n", "b", ""};
    QTest::newRow("empty lines") << QByteArray("\r\n\r\nx\r\n") << QStringList{"", "", "x", ""};
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("0x1A ends the data")
        << QByteArray("7\r\n5\x1a\r\nA\r\n1\r\n") << QStringList{"7", "5", "", ""};
    QTest::newRow("0x1A at a line start") << QByteArray("7\r\n\x1a"
                                                        "5\r\n")
                                          << QStringList{"7", "", ""};
    QTest::newRow("0x1A right after CR")
        << QByteArray("7\r\x1a\nA\r\n") << QStringList{"7", "", ""};
    QTest::newRow("Swedish letters are single bytes")
        << QByteArray("\xe5\xe4\xf6\xc5\xc4\xd6\r\n\xe9") << QStringList{"åäöÅÄÖ", "é", ""};
    QTest::newRow("blanks kept") << QByteArray(" 7\r\n7 \r\n") << QStringList{" 7", "7 ", ""};
}

void SeatFileTest::readsLinesByTheRules()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    // Exactly as many lines are read as expected, so the trailing empty strings check that reading
    // past the end keeps giving empty text.
    QCOMPARE(readLines(bytes, static_cast<int>(lines.size())), lines);
}

// A line of 300000 characters must come back whole, followed by the next line and then an empty
// one.
void SeatFileTest::readsALineOfAnyLength()
{
    const QByteArray longLine(300000, 'x');
    QCOMPARE(readLines(longLine + "\r\nB\r\n", 3),
             (QStringList{QString(300000, u'x'), QStringLiteral("B"), QString()}));
}

// Only Name and Mandates are written, never Seats or Lot. That gives 2 field lines plus 2 × 7
// party lines, which is 16 CR LF pairs.
void SeatFileTest::writesSevenPartiesAsSixteenLines()
{
    const CellStore table = partyTable(sevenNames, sevenMandates);
    const SeatFileBytes file = seatFileBytes(QStringLiteral("7"), QStringLiteral("9"), table);
    QCOMPARE(file.outcome, SeatFileOutcome::Ready);
    const QByteArray expected("7\r\n9\r\n"
                              "Socialdemokraterna\r\n18\r\n"
                              "Moderaterna\r\n12\r\n"
                              "V\xe4nsterpartiet\r\n5\r\n"
                              "Centerpartiet\r\n4\r\n"
                              "Kristdemokraterna\r\n3\r\n"
                              "Milj\xf6partiet\r\n2\r\n"
                              "\xc5sunda lista\r\n1\r\n");
    QCOMPARE(file.bytes, expected);
    QCOMPARE(file.bytes.count("\r\n"), 16);
}

// The count text sets how many rows are written, whatever the table holds, and it is written
// unchanged, blanks included. With "9", rows 8 and 9 were never set, so they add four empty lines:
// 2 + 18 = 20 lines. A zero or negative count writes only the two field lines.
void SeatFileTest::writesTheRowsTheCountNames_data()
{
    QTest::addColumn<QString>("partyCount");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("fewer than the table shows")
        << "2" << QByteArray("2\r\n9\r\nSocialdemokraterna\r\n18\r\nModeraterna\r\n12\r\n");
    QTest::newRow("leading blanks kept")
        << " 1" << QByteArray(" 1\r\n9\r\nSocialdemokraterna\r\n18\r\n");
    QTest::newRow("zero: the fields only") << "0" << QByteArray("0\r\n9\r\n");
    QTest::newRow("negative: the fields only") << "-4" << QByteArray("-4\r\n9\r\n");
    QTest::newRow("rows never written give empty lines")
        << "9"
        << QByteArray("9\r\n9\r\nSocialdemokraterna\r\n18\r\nModeraterna\r\n12\r\n"
                      "V\xe4nsterpartiet\r\n5\r\nCenterpartiet\r\n4\r\nKristdemokraterna\r\n3\r\n"
                      "Milj\xf6partiet\r\n2\r\n\xc5sunda lista\r\n1\r\n\r\n\r\n\r\n\r\n");
}

void SeatFileTest::writesTheRowsTheCountNames()
{
    QFETCH(QString, partyCount);
    QFETCH(QByteArray, expected);
    const CellStore table = partyTable(sevenNames, sevenMandates);
    const SeatFileBytes file = seatFileBytes(partyCount, QStringLiteral("9"), table);
    QCOMPARE(file.outcome, SeatFileOutcome::Ready);
    QCOMPARE(file.bytes, expected);
}

void SeatFileTest::writesCharactersOutsideTheCodePageAsQuestionMarks()
{
    // The mandates cell "x1" is written as it stands; no number check applies to it.
    const CellStore table = partyTable({QStringLiteral("Ωmega")}, {QStringLiteral("x1")});
    const SeatFileBytes file = seatFileBytes(QStringLiteral("1"), QStringLiteral("7"), table);
    QCOMPARE(file.bytes, QByteArray("1\r\n7\r\n?mega\r\nx1\r\n"));
}

// A count that is not an integer throws ConversionError instead of giving an outcome; QFAIL runs
// only when nothing is thrown.
void SeatFileTest::refusesACountThatIsNoInteger()
{
    const CellStore table = partyTable(sevenNames, sevenMandates);
    try {
        seatFileBytes(QStringLiteral("abc"), QStringLiteral("7"), table);
        QFAIL("no conversion error");
    } catch (const ConversionError& error) {
        QCOMPARE(error.text(), QStringLiteral("'abc' is not a valid integer value"));
    }
}

// The limit is checked against the count, not the table: 30 is accepted even though only seven
// rows are set, and it gives 2 + 2 × 30 = 62 lines.
void SeatFileTest::refusesACountAboveThirty()
{
    const CellStore table = partyTable(sevenNames, sevenMandates);
    QCOMPARE(seatFileBytes(QStringLiteral("31"), QStringLiteral("7"), table).outcome,
             SeatFileOutcome::TooManyParties);
    QCOMPARE(seatFileBytes(QStringLiteral("2147483647"), QStringLiteral("7"), table).outcome,
             SeatFileOutcome::TooManyParties);
    const SeatFileBytes thirty = seatFileBytes(QStringLiteral("30"), QStringLiteral("7"), table);
    QCOMPARE(thirty.outcome, SeatFileOutcome::Ready);
    QCOMPARE(thirty.bytes.count("\r\n"), 62);
}

// Because every cell is a whole line, a comma, an empty name, surrounding blanks and a non-numeric
// mandate all come back unchanged.
void SeatFileTest::roundTripGivesBackTheCells()
{
    const QStringList names{QStringLiteral("Vänster, Öst"), QString(), QStringLiteral("  MP  ")};
    const QStringList mandates{QStringLiteral("7"), QStringLiteral("abc"), QString()};
    const CellStore written = partyTable(names, mandates);
    const SeatFileBytes file = seatFileBytes(QStringLiteral("3"), QStringLiteral("11"), written);

    // The target table starts with four filled rows. This lets the test see that rows 1 to 3 lose
    // their Seats and Lot, and that row 4 stays as it was.
    CellStore read = partyTable({"x", "y", "z", "w"}, {"1", "2", "3", "4"});
    SeatFileReader reader(file.bytes);
    QCOMPARE(reader.readLine(), QStringLiteral("3"));
    QCOMPARE(reader.readLine(), QStringLiteral("11"));
    readSeatFileParties(reader, 3, read);

    QCOMPARE(cells(read, PartyColumn::Name, 1, 3), names);
    QCOMPARE(cells(read, PartyColumn::Mandates, 1, 3), mandates);
    QCOMPARE(cells(read, PartyColumn::Seats, 1, 3), (QStringList{"", "", ""}));
    QCOMPARE(cells(read, PartyColumn::Lot, 1, 3), (QStringList{"", "", ""}));
    // The row below is none of the file's business.
    QCOMPARE(read.text(PartyColumn::Name, 4), QStringLiteral("w"));
    QCOMPARE(read.text(PartyColumn::Seats, 4), QStringLiteral("9"));
}

// Missing lines read as empty and still overwrite the cells. With lines A 1 B 2 C 3 D, row 4 keeps
// the name D but gets an empty mandate, and rows 5 to 7 become empty.
void SeatFileTest::readsAShortFileAsEmptyCells()
{
    // Seven parties announced, nine lines present.
    SeatFileReader reader("7\r\n7\r\nA\r\n1\r\nB\r\n2\r\nC\r\n3\r\nD\r\n");
    reader.readLine();
    reader.readLine();
    CellStore table = partyTable(sevenNames, sevenMandates);
    readSeatFileParties(reader, 7, table);
    QCOMPARE(cells(table, PartyColumn::Name, 1, 7), (QStringList{"A", "B", "C", "D", "", "", ""}));
    QCOMPARE(cells(table, PartyColumn::Mandates, 1, 7),
             (QStringList{"1", "2", "3", "", "", "", ""}));
}

// Each count lies outside 1 to 30, including zero and the largest int.
void SeatFileTest::readsNoPartyLinesForARefusedCount_data()
{
    QTest::addColumn<int>("partyCount");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -5;
    QTest::newRow("31") << 31;
    QTest::newRow("huge") << 2147483647;
}

// A refused count reads nothing. The names and the "9" seats stay, and the reader still stands at
// "A", so no line was consumed.
void SeatFileTest::readsNoPartyLinesForARefusedCount()
{
    QFETCH(int, partyCount);
    SeatFileReader reader("x\r\n7\r\nA\r\n1\r\n");
    reader.readLine();
    reader.readLine();
    CellStore table = partyTable(sevenNames, sevenMandates);
    readSeatFileParties(reader, partyCount, table);
    QCOMPARE(cells(table, PartyColumn::Name, 1, 7), sevenNames);
    QCOMPARE(cells(table, PartyColumn::Seats, 1, 7), QStringList(7, QStringLiteral("9")));
    QCOMPARE(reader.readLine(), QStringLiteral("A"));
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is defined in this .cpp file.
QTEST_GUILESS_MAIN(SeatFileTest)
#include "tst_seatfile.moc"
