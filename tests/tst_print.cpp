/*
 * Tests the two printed reports, the result and the overview, by running PrintResult and
 * PrintOverview on CellStores filled from string lists and comparing what they send. Output goes
 * either to a TextFileOutput, with the file read back and compared byte for byte, or to
 * RecordingOutput, which keeps ended lines, the unfinished line, font changes and whether open and
 * close were called. Expected heads, tails and file bytes come from the PrintExpected helpers,
 * always with the same fixed date. initTestCase makes Swedish the default locale, which the date
 * tests rely on and restore. Further tests cover field padding, line counts driven by the count
 * texts, and the errors raised by unparsable counts and unwritable files.
 */
#include "CellStore.h"
#include "Errors.h"
#include "PrintReports.h"
#include "TextFileOutput.h"
#include "Windows1252.h"
#include "tst_print_expected.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Used both in the report heads built here and in the expected heads, so the date line of every
// printout matches without depending on the real date.
const QString Date = QStringLiteral("1999-03-15");
using PrintExpected::Closing;
using PrintExpected::ExampleResultBody;
using PrintExpected::fileBytes;
using PrintExpected::ResultHeadings;
using PrintExpected::tail;
using PrintExpected::YearLine1998;

// Expected head lines for the given report kind ("givet" for the result, "olika" for the
// overview), always with the fixed Date.
QStringList head(const QString& kind, const QString& yearLine, const QString& captionLine)
{
    return PrintExpected::head(Date, kind, yearLine, captionLine);
}

// Rows of texts from column 0 on, written into a store from row `firstRow`.
void fill(CellStore& store, const QList<QStringList>& rows, int firstRow)
{
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            store.setText(c, firstRow + static_cast<int>(r), rows[r][c]);
}

// The defaults match YearLine1998 and the caption line "     Exempelby" in the expected heads,
// where the caption follows five blanks.
ReportHead exampleHead(const QString& year = QStringLiteral("1998"),
                       const QString& caption = QStringLiteral("Exempelby"))
{
    return {.date = Date, .electionYear = year, .caption = caption};
}

// Records what a report sends, with each font change placed by line and piece.
class RecordingOutput : public ReportOutput
{
public:
    struct FontChange
    {
        int line;   // lines ended before the change
        int pieces; // pieces already on that line
        // Whether open() had already been called, which shows that the base font is set before the
        // output opens.
        bool opened;
        ReportFont font;
    };

    void setFont(const ReportFont& font) override
    {
        // lines.size() counts only ended lines; the piece count is that of the still unfinished
        // line.
        fonts.append({static_cast<int>(lines.size()), piecesOnLine, opened, font});
    }
    void open() override { opened = true; }
    void write(const QString& piece) override
    {
        current += piece;
        ++piecesOnLine;
    }
    void endLine() override
    {
        // An ended line is kept even when empty, so the line counts compared below include blank
        // lines.
        lines.append(current);
        current.clear();
        piecesOnLine = 0;
    }
    void close() override { closed = true; }

    QStringList lines;
    // Text written since the last endLine; the error tests read it to see where a printout stopped
    // within a line.
    QString current;
    int piecesOnLine = 0;
    bool opened = false;
    // Stays false when a printout throws before finishing, which the error tests check.
    bool closed = false;
    QList<FontChange> fonts;
};

// Runs the report against a TextFileOutput on path, then reads back whatever the file holds. A
// file that cannot be opened gives empty bytes, which then fails the comparison with the expected
// bytes. Each call with the same path overwrites the previous printout.
QByteArray printToFile(const QString& path, const std::function<void(ReportOutput&)>& report)
{
    TextFileOutput output(path);
    report(output);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

class PrintReportsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void fieldsPadAndNeverCut_data();
    void fieldsPadAndNeverCut();
    void shortDateFollowsTheLocale();
    void shortDateOutsideWindows1252IsIso_data();
    void shortDateOutsideWindows1252IsIso();

    void resultExampleComesOutByteForByte();
    void overviewExampleComesOutByteForByte();

    void resultPrintouts_data();
    void resultPrintouts();
    void overviewPrintouts_data();
    void overviewPrintouts();
    void overviewAtThirtyByThirty();

    void lineCountsFollowTheCounts_data();
    void lineCountsFollowTheCounts();

    void fontChangesComeInOrder();

    void countThatDoesNotParseStopsAfterTheHead_data();
    void countThatDoesNotParseStopsAfterTheHead();
    void stoppedPrintoutLeavesEarlierFileWhole();
    void unwritableFileRaisesFileError();

private:
    // All files written by the tests go here; QTemporaryDir removes it with the test object. Tests
    // reuse the names result.txt and overview.txt.
    QTemporaryDir dir_;
};

void PrintReportsTest::initTestCase()
{
    // With Swedish as default, shortDateText without a locale gives 1999-03-15, the form the
    // expected heads use.
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    QVERIFY(dir_.isValid());
}

void PrintReportsTest::fieldsPadAndNeverCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");

    // Widths count characters: text shorter than the width is padded with blanks, text as long or
    // longer comes back whole, so a wide value shifts later columns instead of being cut.
    QTest::newRow("empty") << "" << 6 << "      "
                           << "      ";
    QTest::newRow("shorter") << "ab" << 6 << "ab    "
                             << "    ab";
    QTest::newRow("exact") << "abcdef" << 6 << "abcdef"
                           << "abcdef";
    QTest::newRow("longer is not cut") << "abcdefgh" << 6 << "abcdefgh"
                                       << "abcdefgh";
    QTest::newRow("Swedish letters count once") << "åäö" << 5 << "åäö  "
                                                << "  åäö";
    // Ω has no Windows-1252 byte and becomes a single '?', padded like any one character.
    QTest::newRow("missing character becomes ?") << "Ω" << 3 << "?  "
                                                 << "  ?";
    // This character is two UTF-16 units, yet it yields one '?' and is padded as one character:
    // width 3 gives "?" plus two blanks.
    QTest::newRow("one ? for a character outside the BMP")
        << QString::fromUtf8("\xF0\x9F\x98\x80") << 3 << "?  "
        << "  ?";
}

void PrintReportsTest::fieldsPadAndNeverCut()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, left);
    QFETCH(QString, right);
    // The same input is checked in both alignments: leftField pads after the text, rightField
    // before it.
    QCOMPARE(leftField(text, width), left);
    QCOMPARE(rightField(text, width), right);
}

void PrintReportsTest::shortDateFollowsTheLocale()
{
    QCOMPARE(shortDateText(QDate(1999, 3, 15), QLocale(QLocale::Swedish, QLocale::Sweden)),
             QStringLiteral("1999-03-15"));
    QCOMPARE(shortDateText(QDate(1999, 3, 15), QLocale(QLocale::English, QLocale::UnitedStates)),
             QStringLiteral("3/15/99"));
    // Without a locale the default one is used, Swedish since initTestCase.
    QCOMPARE(shortDateText(QDate(1999, 3, 15)), QStringLiteral("1999-03-15"));
}

void PrintReportsTest::shortDateOutsideWindows1252IsIso_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("date");

    // The rows expect Arabic and Persian short dates to come out in ISO form, like Swedish, while
    // German and US English keep their own short formats.
    QTest::newRow("Arabic, Egypt") << QLocale(QLocale::Arabic, QLocale::Egypt) << "2026-12-17";
    QTest::newRow("Persian, Iran") << QLocale(QLocale::Persian, QLocale::Iran) << "2026-12-17";
    QTest::newRow("Swedish") << QLocale(QLocale::Swedish, QLocale::Sweden) << "2026-12-17";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "17.12.26";
    QTest::newRow("English, US") << QLocale(QLocale::English, QLocale::UnitedStates) << "12/17/26";
}

void PrintReportsTest::shortDateOutsideWindows1252IsIso()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, date);

    // The user's locale, as LANG=ar_EG.UTF-8 gives it.
    QLocale::setDefault(locale);
    // The default locale is put back before any QCOMPARE, because a failing comparison returns
    // from the test and would otherwise leave the next tests in this locale.
    const QString text = shortDateText(QDate(2026, 12, 17));
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    QCOMPARE(text, date);
    // The encoded bytes must equal the Latin-1 bytes of the plain ASCII date, so every character
    // maps to one byte without '?'.
    QCOMPARE(Windows1252::encode(text), date.toLatin1());
}

void PrintReportsTest::resultExampleComesOutByteForByte()
{
    // Party rows start at row 1 in five columns; with party count 3, rows 1 to 3 are printed.
    CellStore table(5, 1000);
    fill(table, {{"1", "s", "20", "3", ""}, {"2", "m", "15", "2", ""}, {"3", "c", "6", "", ""}}, 1);
    // The rows below the party count keep texts that must not be printed.
    fill(table, {{"4", "kd", "9", "1", "L"}}, 4);
    // A one-row totals store with column 0 left empty, as resultPrintouts also builds it.
    CellStore totals(6, 1);
    fill(totals, {{"", "Sammanräknat", "41", "5", "", "x"}}, 0);

    const QByteArray bytes = printToFile(dir_.filePath("result.txt"), [&](ReportOutput& output) {
        PrintResult(
            {.head = exampleHead(), .partyCountText = "3", .partyTable = table, .totals = totals},
            output);
    });

    const QStringList expected =
        head("givet", YearLine1998, "     Exempelby") + ExampleResultBody + tail();
    QCOMPARE(bytes, fileBytes(expected));
    // A result printout has 26 lines plus one per party, the same rule lineCountsFollowTheCounts
    // checks; here 3 parties give 29.
    QCOMPARE(expected.size(), 26 + 3);
}

void PrintReportsTest::overviewExampleComesOutByteForByte()
{
    // Row 0 holds party names, row 1 mandates and rows 2 on the seat counts, with labels in column
    // 0. Maximum 6 stops before "7 platser" and party count 3 leaves out the kd column.
    CellStore grid(50, 50);
    fill(grid,
         {{"Parti", "s", "m", "c", "kd"},
          {"Ant Mandat", "20", "15", "6", "9"},
          {"1 plats", "1", "", "", ""},
          {"2 platser", "1", "1", "", ""},
          {"3 platser", "2", "1", "", ""},
          {"4 platser", "2", "2", "", ""},
          {"5 platser", "3", "2", "", ""},
          {"6 platser", "3", "2", "1", ""},
          {"7 platser", "4", "2", "1", ""}},
         0);

    const QByteArray bytes = printToFile(dir_.filePath("overview.txt"), [&](ReportOutput& output) {
        PrintOverview(
            {.head = exampleHead(), .maximumText = "6", .partyCountText = "3", .grid = grid},
            output);
    });

    // Labels take a 15-character field after five blanks and each party a 6-character field; seat
    // labels under ten characters get one more leading blank, so "2 platser" still ends where the
    // field does.
    const QStringList expected =
        head("olika", YearLine1998, "     Exempelby") +
        QStringList{
            "     Parti          s     m     c     ", "     Ant Mandat     20    15    6     ",
            "      1 plats       1                 ", "      2 platser     1     1           ",
            "      3 platser     2     1           ", "      4 platser     2     2           ",
            "      5 platser     3     2           ", "      6 platser     3     2     1     ",
        } +
        tail();
    QCOMPARE(bytes, fileBytes(expected));
    // An overview has 24 lines plus one per seat row up to the maximum; here 6 seat rows give 30.
    QCOMPARE(expected.size(), 24 + 6);
}

void PrintReportsTest::resultPrintouts_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("partyCount");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("totals");
    // Each row of the result table is five 15-character fields after five blanks, 80 characters in
    // all; the totals line shows the label, an empty field, then the three numbers.
    QTest::addColumn<QStringList>("expected"); // lines 12 to the end

    // The worked example of a drawing: 10, 6 and 3 mandates, five seats, the fifth drawn
    // between the second and third party, won by the second.
    QTest::newRow("after a drawing of lots")
        << "1998"
        << "Exempelby"
        << "3"
        << QList<QStringList>{{"1", "s", "10", "3", ""},
                              {"2", "v", "6", "2", "L*"},
                              {"3", "mp", "3", "", "L"}}
        << QStringList{"Sammanräknat", "19", "5", "1"}
        << QStringList{
               YearLine1998,
               "",
               "     Exempelby",
               "",
               ResultHeadings,
               "",
               "     1              s              10             3                             ",
               "     2              v              6              2              L*             ",
               "     3              mp             3                             L              ",
               "",
               "     Sammanräknat                  19             5              1              ",
           };

    // clang-format off
    QTest::newRow("party names of 15 characters and more")
        << "1998"
        << "Exempelby"
        << "3"
        << QList<QStringList>{{"1", "Kristdemokrater", "4", "1", ""},
                              {"2", "Socialdemokraterna", "12", "3", ""},
                              {"3", "Ω-listan", "1", "", ""}}
        << QStringList{"Sammanräknat", "17", "4", ""}
        << QStringList{
               YearLine1998,
               "",
               "     Exempelby",
               "",
               ResultHeadings,
               "",
               "     1              Kristdemokrater4              1                             ",
               "     2              Socialdemokraterna12             3                             ",
               "     3              ?-listan       1                                            ",
               "",
               "     Sammanräknat                  17             4                             ",
           };
    // clang-format on

    QTest::newRow("empty year and caption, before any calculation")
        << ""
        << ""
        << "2" << QList<QStringList>{{"1", "", "", "", ""}, {"2", "", "", "", ""}}
        << QStringList{"Sammanräknat", "", "", ""}
        << QStringList{
               "     Parti och Ant Mandat visar fördelningen i fullmäktige efter  års val.",
               "",
               "     ",
               "",
               ResultHeadings,
               "",
               "     1                                                                          ",
               "     2                                                                          ",
               "",
               "     Sammanräknat                                                               ",
           };

    // Leading blanks in the party count still parse, here as 1; a trailing blank is an error, as
    // countThatDoesNotParseStopsAfterTheHead shows.
    QTest::newRow("party count with leading blanks")
        << "2002"
        << "Lilla Edet"
        << "  1" << QList<QStringList>{{"1", "s", "5", "1", ""}}
        << QStringList{"Sammanräknat", "5", "1", ""}
        << QStringList{
               "     Parti och Ant Mandat visar fördelningen i fullmäktige efter 2002 års val.",
               "",
               "     Lilla Edet",
               "",
               ResultHeadings,
               "",
               "     1              s              5              1                             ",
               "",
               "     Sammanräknat                  5              1                             ",
           };
}

void PrintReportsTest::resultPrintouts()
{
    QFETCH(QString, year);
    QFETCH(QString, caption);
    QFETCH(QString, partyCount);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QStringList, totals);
    QFETCH(QStringList, expected);

    CellStore table(5, 1000);
    fill(table, rows, 1);
    CellStore totalsRow(6, 1);
    // Column 0 of the totals row is left empty and the given texts fill columns 1 on.
    fill(totalsRow, {QStringList{""} + totals}, 0);

    const QByteArray bytes = printToFile(dir_.filePath("result.txt"), [&](ReportOutput& output) {
        PrintResult({.head = exampleHead(year, caption),
                     .partyCountText = partyCount,
                     .partyTable = table,
                     .totals = totalsRow},
                    output);
    });
    // The first 11 head lines do not depend on year or caption, so they come from an empty head;
    // each row's expected list supplies the rest up to the tail.
    const QStringList lines = head("givet", "", "").mid(0, 11) + expected + tail();
    QCOMPARE(bytes, fileBytes(lines));
}

void PrintReportsTest::overviewPrintouts_data()
{
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QString>("partyCount");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("expected"); // lines 16 to the end, less the tail

    QList<QStringList> tenRows{
        {"Parti", "s", "m"}, {"Ant Mandat", "20", "15"}, {"1 plats", "1", ""}};
    for (int seats = 2; seats <= 10; ++seats)
        tenRows.append({QStringLiteral("%1 platser").arg(seats), "1", "1"});
    // "10 platser" has ten characters and gets no extra leading blank, so it starts one place
    // further left than the shorter seat labels while all labels end at the same column.
    QTest::newRow("labels of ten characters and more move left")
        << "10"
        << "2" << tenRows
        << QStringList{
               "     Parti          s     m     ", "     Ant Mandat     20    15    ",
               "      1 plats       1           ", "      2 platser     1     1     ",
               "      3 platser     1     1     ", "      4 platser     1     1     ",
               "      5 platser     1     1     ", "      6 platser     1     1     ",
               "      7 platser     1     1     ", "      8 platser     1     1     ",
               "      9 platser     1     1     ", "     10 platser     1     1     ",
           };

    // The 14-character name fills its field with no blank and pushes "mp" right; "Folkp." is
    // exactly six characters, so the line ends without padding.
    QTest::newRow("names of six characters and more push the columns")
        << "1"
        << "3"
        << QList<QStringList>{{"Parti", "Vänsterpartiet", "mp", "Folkp."},
                              {"Ant Mandat", "3", "2", "1"},
                              {"1 plats", "1", "", ""}}
        << QStringList{
               "     Parti          Vänsterpartietmp    Folkp.",
               "     Ant Mandat     3     2     1     ",
               "      1 plats       1                 ",
           };

    // Edit2 and the party count as they read now, not the grid's shown size: rows and
    // columns beyond them are left out, hidden ones within them are printed.
    QTest::newRow("follows the counts, not the grid")
        << "2"
        << "3"
        << QList<QStringList>{{"Parti", "s", "m", "kd", "c"},
                              {"Ant Mandat", "20", "15", "9", "6"},
                              {"1 plats", "1", "", "", ""},
                              {"2 platser", "1", "1", "", ""},
                              {"3 platser", "2", "1", "", ""}}
        << QStringList{
               "     Parti          s     m     kd    ",
               "     Ant Mandat     20    15    9     ",
               "      1 plats       1                 ",
               "      2 platser     1     1           ",
           };

    // Empty labels in rows 0 and 1 print as 20 blanks; the short seat label "x" still gets its
    // extra leading blank.
    QTest::newRow("a row label that is short or empty")
        << "1"
        << "1" << QList<QStringList>{{"", "s"}, {"", "3"}, {"x", "1"}}
        << QStringList{
               "                    s     ",
               "                    3     ",
               "      x             1     ",
           };

    // With both counts zero only the two label rows are printed, each a padded label with no party
    // fields.
    QTest::newRow("no party columns")
        << "0"
        << "0" << QList<QStringList>{{"Parti"}, {"Ant Mandat"}}
        << QStringList{"     Parti          ", "     Ant Mandat     "};
}

void PrintReportsTest::overviewPrintouts()
{
    QFETCH(QString, maximum);
    QFETCH(QString, partyCount);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QStringList, expected);

    CellStore grid(50, 50);
    fill(grid, rows, 0);
    const QByteArray bytes = printToFile(dir_.filePath("overview.txt"), [&](ReportOutput& output) {
        PrintOverview({.head = exampleHead(),
                       .maximumText = maximum,
                       .partyCountText = partyCount,
                       .grid = grid},
                      output);
    });
    QCOMPARE(bytes, fileBytes(head("olika", YearLine1998, "     Exempelby") + expected + tail()));
}

void PrintReportsTest::overviewAtThirtyByThirty()
{
    CellStore grid(50, 50);
    grid.setText(0, 0, "Parti");
    grid.setText(0, 1, "Ant Mandat");
    grid.setText(0, 2, "1 plats");
    for (int row = 3; row <= 31; ++row)
        grid.setText(0, row, QStringLiteral("%1 platser").arg(row - 1));
    for (int party = 1; party <= 30; ++party) {
        grid.setText(party, 0, QStringLiteral("p%1").arg(party));
        grid.setText(party, 1, QStringLiteral("%1").arg(party * 3));
        for (int row = 2; row <= 31; ++row)
            grid.setText(party, row, QStringLiteral("%1").arg((row - 1 + party) % 10));
    }

    RecordingOutput output;
    PrintOverview(
        {.head = exampleHead(), .maximumText = "30", .partyCountText = "30", .grid = grid}, output);

    QVERIFY(output.closed);
    QCOMPARE(output.lines.size(), 54);
    for (int line = 15; line < 15 + 32; ++line)
        QCOMPARE(output.lines[line].size(), 200);
    QCOMPARE(output.lines[15].left(32), QStringLiteral("     Parti          p1    p2    "));
    QCOMPARE(output.lines[16].left(32), QStringLiteral("     Ant Mandat     3     6     "));
    QCOMPARE(output.lines[25].left(26), QStringLiteral("      9 platser     0     "));
    QCOMPARE(output.lines[26].left(26), QStringLiteral("     10 platser     1     "));
    // On row 31, party 29 gives (30 + 29) mod 10 = 9 and party 30 gives 0, each in a 6-character
    // field.
    QCOMPARE(output.lines[46].right(12), QStringLiteral("9     0     "));
    QVERIFY(output.lines[46].startsWith(QStringLiteral("     30 platser     1     ")));
    QCOMPARE(output.lines.last(), Closing);
}

void PrintReportsTest::lineCountsFollowTheCounts_data()
{
    QTest::addColumn<bool>("overview");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("lines");

    // Results take 26 lines plus the party count, zero and negative counts adding none, and "$A"
    // parses as hexadecimal 10, giving 36.
    QTest::newRow("result, P 1") << false << "1" << 27;
    QTest::newRow("result, P 30") << false << "30" << 56;
    QTest::newRow("result, P 0") << false << "0" << 26;
    QTest::newRow("result, P negative") << false << "-4" << 26;
    QTest::newRow("result, P in hexadecimal") << false << "$A" << 36;
    // Overviews take 24 lines plus the maximum; -1 keeps only the names row (23) and -2 or lower
    // drops both label rows (22).
    QTest::newRow("overview, N 1") << true << "1" << 25;
    QTest::newRow("overview, N 20") << true << "20" << 44;
    QTest::newRow("overview, N 0") << true << "0" << 24;
    QTest::newRow("overview, N -1: row 0 only") << true << "-1" << 23;
    QTest::newRow("overview, N -2: no row") << true << "-2" << 22;
    QTest::newRow("overview, N -9: no row") << true << "-9" << 22;
}

void PrintReportsTest::lineCountsFollowTheCounts()
{
    QFETCH(bool, overview);
    QFETCH(QString, count);
    QFETCH(int, lines);

    // The cells are empty, so only the counts decide the line count; the same store serves as
    // party table and totals.
    CellStore cells(50, 50);
    RecordingOutput output;
    if (overview)
        PrintOverview(
            {.head = exampleHead(), .maximumText = count, .partyCountText = "2", .grid = cells},
            output);
    else
        PrintResult(
            {.head = exampleHead(), .partyCountText = count, .partyTable = cells, .totals = cells},
            output);
    QVERIFY(output.closed);
    QCOMPARE(output.lines.size(), lines);
    QCOMPARE(output.lines.last(), Closing);
}

void PrintReportsTest::fontChangesComeInOrder()
{
    using Change = RecordingOutput::FontChange;
    const auto font = [](int points, bool bold) {
        return ReportFont{
            .family = "Courier", .pointSize = points, .bold = bold, .fixedPitch = true};
    };
    // Turning the changes into text makes a failed comparison show which change differs in a
    // readable form.
    const auto describe = [](const QList<Change>& changes) {
        QStringList texts;
        for (const Change& c : changes)
            texts << QStringLiteral("line %1 piece %2 %3: %4 %5 %6 %7")
                         .arg(c.line)
                         .arg(c.pieces)
                         .arg(c.opened ? "open" : "before open")
                         .arg(c.font.family)
                         .arg(c.font.pointSize)
                         .arg(c.font.bold ? "bold" : "regular")
                         .arg(c.font.fixedPitch ? "fixed" : "variable");
        return texts;
    };

    CellStore cells(50, 50);
    RecordingOutput result;
    PrintResult(
        {.head = exampleHead(), .partyCountText = "2", .partyTable = cells, .totals = cells},
        result);
    // Courier 10 before the output opens; the title in 12 bold after the five blanks of line 3;
    // 10 regular from line 4; bold from line 14 through the headings; regular from the rows.
    QCOMPARE(describe(result.fonts), describe({{0, 0, false, font(10, false)},
                                               {2, 1, true, font(12, true)},
                                               {3, 0, true, font(10, false)},
                                               {13, 0, true, font(10, true)},
                                               {17, 0, true, font(10, false)}}));

    RecordingOutput overview;
    PrintOverview({.head = exampleHead(), .maximumText = "3", .partyCountText = "2", .grid = cells},
                  overview);
    // Rows 0 and 1 (names and mandates) in bold, the seat rows regular.
    QCOMPARE(describe(overview.fonts), describe({{0, 0, false, font(10, false)},
                                                 {2, 1, true, font(12, true)},
                                                 {3, 0, true, font(10, false)},
                                                 {13, 0, true, font(10, true)},
                                                 {17, 0, true, font(10, false)}}));

    // A printout that ends while bold (no seat rows) does not hand its bold style on.
    RecordingOutput boldEnd;
    PrintOverview(
        {.head = exampleHead(), .maximumText = "-1", .partyCountText = "2", .grid = cells},
        boldEnd);
    QVERIFY(boldEnd.fonts.last().font.bold);
    RecordingOutput next;
    PrintOverview(
        {.head = exampleHead(), .maximumText = "-1", .partyCountText = "2", .grid = cells}, next);
    // next is a fresh recorder, so a bold first font here could only come from state the printing
    // code keeps between printouts.
    QCOMPARE(next.fonts.first().font, font(10, false));
}

void PrintReportsTest::countThatDoesNotParseStopsAfterTheHead_data()
{
    QTest::addColumn<bool>("overview");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QString>("partyCount");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("linesEnded");
    QTest::addColumn<QString>("openLine");

    QTest::newRow("result, party count") << false << ""
                                         << "abc"
                                         << "'abc' is not a valid integer value" << 17 << "";
    QTest::newRow("result, party count with trailing blank")
        << false << ""
        << "3 "
        << "'3 ' is not a valid integer value" << 17 << "";
    // The overview checks its maximum after the 15 head lines, before writing any row.
    QTest::newRow("overview, maximum") << true << "x"
                                       << "3"
                                       << "'x' is not a valid integer value" << 15 << "";
    QTest::newRow("overview, empty maximum") << true << ""
                                             << "3"
                                             << "'' is not a valid integer value" << 15 << "";
    // The party count is parsed only after the first label has been written on the still
    // unfinished line, which is why openLine holds "     Parti" padded.
    QTest::newRow("overview, party count after the first label")
        << true << "2"
        << "y"
        << "'y' is not a valid integer value" << 15 << "     Parti          ";
}

void PrintReportsTest::countThatDoesNotParseStopsAfterTheHead()
{
    QFETCH(bool, overview);
    QFETCH(QString, maximum);
    QFETCH(QString, partyCount);
    QFETCH(QString, error);
    QFETCH(int, linesEnded);
    QFETCH(QString, openLine);

    CellStore cells(50, 50);
    cells.setText(0, 0, "Parti");
    RecordingOutput output;
    try {
        if (overview)
            PrintOverview({.head = exampleHead(),
                           .maximumText = maximum,
                           .partyCountText = partyCount,
                           .grid = cells},
                          output);
        else
            PrintResult({.head = exampleHead(),
                         .partyCountText = partyCount,
                         .partyTable = cells,
                         .totals = cells},
                        output);
        // Reached only if no exception was thrown; QFAIL ends the test as a failure.
        QFAIL("no error");
    } catch (const ConversionError& e) {
        QCOMPARE(e.text(), error);
    }
    QCOMPARE(output.lines.size(), linesEnded);
    // Whatever the report and the failing count, the first 15 lines are the complete head.
    QCOMPARE(output.lines.mid(0, 15),
             head(overview ? "olika" : "givet", YearLine1998, "     Exempelby"));
    QCOMPARE(output.current, openLine);
    // A stopped printout never reaches close().
    QVERIFY(!output.closed);
}

void PrintReportsTest::stoppedPrintoutLeavesEarlierFileWhole()
{
    QVERIFY(QDir(dir_.path()).mkdir("stopped"));
    const QString folder = dir_.filePath("stopped");
    const QString path = QDir(folder).filePath("earlier.txt");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier printout\r\n");
    }
    CellStore cells(50, 50);
    {
        TextFileOutput output(path);
        // The party count "many" fails to parse, so PrintResult throws after writing its head to
        // the output.
        QVERIFY_THROWS_EXCEPTION(ConversionError, PrintResult({.head = exampleHead(),
                                                               .partyCountText = "many",
                                                               .partyTable = cells,
                                                               .totals = cells},
                                                              output));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("earlier printout\r\n"));
    // Besides the earlier content, the folder must hold no other file once the output is gone.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"earlier.txt"});
}

void PrintReportsTest::unwritableFileRaisesFileError()
{
    CellStore cells(50, 50);
    // The folder does not exist, so the file cannot be created.
    const QString path = dir_.filePath("no such folder/report.txt");
    TextFileOutput output(path);
    try {
        // The party count is valid, so the FileError can only come from writing the file, not from
        // parsing.
        PrintResult(
            {.head = exampleHead(), .partyCountText = "1", .partyTable = cells, .totals = cells},
            output);
        QFAIL("no error");
    } catch (const FileError& e) {
        QVERIFY(!e.text().isEmpty());
    }
    // A failed printout leaves no file at the path.
    QVERIFY(!QFile::exists(path));
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is defined in this .cpp file.
QTEST_GUILESS_MAIN(PrintReportsTest)
#include "tst_print.moc"
