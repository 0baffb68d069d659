/*
 * Tests the planning report end to end. Each case builds a Plan, either from the shared fixtures
 * or by hand, and passes it through reportOf to get a PlanReportDocument. It then checks that
 * document as plain text, as the committee CSV or seat-order CSV, or as a PDF. The text and CSV
 * cases compare whole expected strings, so any change of wording, column width or field order must
 * be made here as well. The PDF cases read the bytes back with poppler-utils programs through
 * runOnPdf and turn pdftotext output into pages of simplified lines with pdfPages. They then check
 * content, page breaks and footers with flowingText, pageOf and onePage, and skip when a program
 * is not found.
 */
#include "PlanReportCsv.h"
#include "PlanReportPdf.h"
#include "PlanReportText.h"
#include "PlanningReportFixtures.h"
#include "WorkedExampleReport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Planning;

// Registers Plan with the meta-type system, so that data-driven cases can hold it in a column with
// QTest::addColumn<Plan> and read it back with QFETCH.
Q_DECLARE_METATYPE(Planning::Plan)

namespace {

// Runs the whole path from plan to document: calculatePlan computes the allocations, and
// buildPlanReport combines them with the plan. The default date is the one printed after
// "Utskriven" in cases that pass none, as the 2026-11-20 expected in pdfHoldsTheReport shows.
PlanReportDocument reportOf(const Plan& plan, const QDate& date = QDate(2026, 11, 20))
{
    return buildPlanReport(plan, calculatePlan(plan), date);
}

// Whether a program of poppler-utils that reads the PDFs back is installed; a Windows machine
// has none of them, and the cases that need one skip there.
bool installed(const QString& program)
{
    // findExecutable searches the PATH and returns an empty string when nothing matches, so an
    // empty result means the case must skip.
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// A program's standard output for the bytes of a PDF file, whose path takes the place of
// "PDF" among the arguments; empty when it failed.
QString runOnPdf(const QString& program, QStringList arguments, const QByteArray& pdf)
{
    // The temporary directory and the file in it are removed when folder goes out of scope, which
    // is after the process has finished with the path.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plan.pdf"));
    QFile file(path);
    // A short write counts as a failure too, so a program is never run on a partial PDF.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    // Closing flushes the bytes to disk before the other process opens the same path.
    file.close();
    // Each caller passes the placeholder "PDF" exactly once, and its position decides where the
    // path goes; for pdftotext it comes before "-", which sends the text to standard output.
    arguments.replace(arguments.indexOf(QStringLiteral("PDF")), path);
    QProcess process;
    process.start(program, arguments);
    // The wait lasts up to 60000 ms. A timeout or a non-zero exit code gives an empty string,
    // which callers then see as missing text rather than as an error of their own.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    // The output is decoded as UTF-8, so the Swedish letters in the report compare equal to the
    // QString literals in the cases.
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The lines of each page as pdftotext reads them, blank lines and the page footer left out;
// ligatures as the letters they join.
QList<QStringList> pdfPages(const QByteArray& pdf, const QString& footer)
{
    // -layout keeps each table row on one line in reading order, so after simplification a row
    // reads like "7 G 4 1 4".
    QString text = runOnPdf(QStringLiteral("pdftotext"), {"-layout", "PDF", "-"}, pdf);
    // pdftotext may emit the single characters U+FB01 and U+FB02 for these letter pairs. Expanding
    // them lets expected strings written with plain letters match.
    text.replace(QChar(0xFB01), QStringLiteral("fi")).replace(QChar(0xFB02), QStringLiteral("fl"));
    QList<QStringList> pages;
    // pdftotext ends each page with a form feed, so splitting on it gives one piece per page. Any
    // piece left without lines, such as the one after the last form feed, is dropped below.
    for (const QString& page : text.split(u'\f')) {
        QStringList lines;
        for (const QString& line : page.split(u'\n')) {
            // simplified() trims each line and collapses the runs of spaces that -layout uses to
            // align columns into single spaces.
            const QString simplified = line.simplified();
            // A footer line starts with the footer text and then carries the page number, so a
            // prefix test removes it whatever the number is. The callers pass "Nämndplan för
            // <municipality> Sida".
            if (!simplified.isEmpty() && !simplified.startsWith(footer))
                lines.append(simplified);
        }
        // A page whose lines were all blank or footer adds no entry, so page indices count only
        // pages with content.
        if (!lines.isEmpty())
            pages.append(lines);
    }
    return pages;
}

// The whole text as one line, so that a sentence reads the same wherever the PDF wraps it.
QString flowingText(const QList<QStringList>& pages)
{
    QStringList lines;
    for (const QStringList& page : pages)
        lines += page;
    // Joining with single spaces matches the single spaces that simplified() left inside lines. A
    // sentence wrapped across lines or pages therefore compares equal to its one-line form.
    return lines.join(u' ');
}

// The page holding the line that is exactly `line`, or -1.
int pageOf(const QList<QStringList>& pages, const QString& line)
{
    // Compares whole simplified lines, so a heading matches only a line that reads exactly that.
    // The first page holding such a line wins.
    for (int page = 0; page < pages.size(); ++page)
        if (pages.at(page).contains(line))
            return page;
    return -1;
}

// Whether every line from the heading `first` up to the heading `next` (or the end) lies on
// the page of `first`.
bool onePage(const QList<QStringList>& pages, const QString& first, const QString& next)
{
    const int page = pageOf(pages, first);
    // A heading that is not found fails the check rather than letting it pass with nothing to
    // compare.
    if (page < 0)
        return false;
    // With no next heading, the section runs to the end of the report, so it must sit on the last
    // page with content.
    if (next.isEmpty())
        return page == pages.size() - 1;
    const int nextPage = pageOf(pages, next);
    // When both headings are on one page, the section lies wholly on it as long as next comes
    // after first.
    if (nextPage == page)
        return pages.at(page).indexOf(next) > pages.at(page).indexOf(first);
    // The section ends its page: the next page starts with the next heading.
    return nextPage == page + 1 && pages.at(nextPage).first() == next;
}

// Keeps the parties and the lack of cooperation of threeTiedPlan but replaces its committees with
// count committees named "Nämnd nummer 1" upward. Each elects 4 members and 2 substitutes and has
// no recorded draws. With A 10, B 5 and C 5, A takes seat 1 at 10. Then A at 10/2, B at 5 and C at
// 5 tie for three seats, so each gets one and no draw arises. Seat 5 would go to A at 10/3.
Plan smallCommitteesPlan(int count)
{
    Plan plan = threeTiedPlan();
    // Clearing first drops the fixture's own committee, so only the numbered ones remain, in
    // order. The PDF cases rely on that order when they look up the next heading.
    plan.committees.clear();
    for (int i = 1; i <= count; ++i)
        plan.committees.append({QStringLiteral("Nämnd nummer %1").arg(i), 4, 2, std::nullopt, {}});
    return plan;
}

} // namespace

// Each private slot is one test case, and QTest runs them in declaration order. A slot ending in
// _data fills the rows of the case with the same name.
class PlanningReportTest : public QObject
{
    Q_OBJECT

private slots:
    void workedExampleText();
    void workedExampleCsv();
    void workedExampleSeatOrderCsv();
    void decidedDrawsText();
    void decidedDrawsCsv();
    void meetingDrawKeepsDateAndParagraph_data();
    void meetingDrawKeepsDateAndParagraph();
    void threeTiedForTwoSeats();
    void comparisonShowsACooperationOnce_data();
    void comparisonShowsACooperationOnce();
    void ignoredDrawNotices_data();
    void ignoredDrawNotices();
    void singleCalculationSeatOrderCsv();
    void csvQuotesFields();
    void csvHoldsNoFormulaAndJoinsGroupsPlainly();
    void textWrapsLongNames();
    void committeeIsFoundByName();

    // These cases build the report with planReportPdf. Apart from the header check in
    // pdfHoldsTheReport, they need poppler-utils and skip without it.
    void pdfHoldsTheReport();
    void pdfIsA4WithEmbeddedFonts();
    void pdfKeepsCommitteesOnOnePage();
    void pdfLetsALongCommitteeFlow();
    void pdfWrapsLongNames();
    void pdfStartsWithTheSummary();
};

void PlanningReportTest::workedExampleText()
{
    // WorkedExampleText and WorkedExampleCsv hold UTF-8 bytes, so they are decoded before the
    // comparison.
    const QString expected = QString::fromUtf8(WorkedExampleText);
    QCOMPARE(planReportText(reportOf(workedExamplePlan())), expected);
}

void PlanningReportTest::workedExampleCsv()
{
    const QString expected = QString::fromUtf8(WorkedExampleCsv);
    QCOMPARE(planCsv(reportOf(workedExamplePlan())), expected);
}

void PlanningReportTest::workedExampleSeatOrderCsv()
{
    // Each row of the seat-order CSV is one seat: election, scenario (ensam alone, samverkan with
    // cooperation), seat, group, mandates, divisor and figure as mandates/divisor. A seat that is
    // still to be drawn lists every tied group, joined by " | " position by position, and the row
    // "nasta" gives the seat after the last. With the cooperation, seat 7 goes to G at 4/1 instead
    // of to A at 17/5 = 3.40.
    const QString expected =
        QString::fromUtf8(R"(val;scenario;plats;grupp;mandat;delare;jamforelsetal
ledamoter;ensam;1;A;17;1;17/1
ledamoter;ensam;2;A;17;2;17/2
ledamoter;ensam;3;A;17;3;17/3
ledamoter;ensam;4;B;5;1;5/1
ledamoter;ensam;5;C;5;1;5/1
ledamoter;ensam;6;A;17;4;17/4
ledamoter;ensam;7;A;17;5;17/5
ledamoter;ensam;nasta;A;17;6;17/6
ledamoter;samverkan;1;A;17;1;17/1
ledamoter;samverkan;2;A;17;2;17/2
ledamoter;samverkan;3;A;17;3;17/3
ledamoter;samverkan;4;B;5;1;5/1
ledamoter;samverkan;5;C;5;1;5/1
ledamoter;samverkan;6;A;17;4;17/4
ledamoter;samverkan;7;G;4;1;4/1
ledamoter;samverkan;nasta;A;17;5;17/5
ersattare;ensam;1;A;17;1;17/1
ersattare;ensam;2;A;17;2;17/2
ersattare;ensam;3;A;17;3;17/3
ersattare;ensam;4;B | C;5 | 5;1 | 1;5/1 | 5/1
ersattare;ensam;nasta;B | C;5 | 5;1 | 1;5/1 | 5/1
ersattare;samverkan;1;A;17;1;17/1
ersattare;samverkan;2;A;17;2;17/2
ersattare;samverkan;3;A;17;3;17/3
ersattare;samverkan;4;B | C;5 | 5;1 | 1;5/1 | 5/1
ersattare;samverkan;nasta;B | C;5 | 5;1 | 1;5/1 | 5/1
)");
    const PlanReportDocument document = reportOf(workedExamplePlan());
    // committeeSeatOrderCsv exports one committee, here the document's first and only one.
    QCOMPARE(committeeSeatOrderCsv(document.committees.first()), expected);
}

void PlanningReportTest::decidedDrawsText()
{
    // The committee elects 0 members and 4 substitutes. For the alone case, a draw held at the
    // meeting gives seat 4 to C; with cooperation, the program draws the B/C tie and gives it to
    // B. A recorded members draw yields a notice because no members are elected. Demanding a
    // proportional election needs 29 present / 5 = 5.80, rounded up to 6, and this fits present /
    // (seats + 1).
    const QString expected = QString::fromUtf8(R"(Nämndplan för Exempelby
=======================
Mandaten efter valet 2026. Utskriven 2026-12-14.

Platserna fördelas med D’Hondts metod enligt lagen (2022:629) om proportionella
val i kommuner och regioner. Ledamöter och ersättare väljs i två skilda val, och
ersättarna får väljas proportionellt bara om ledamöterna har valts
proportionellt (3 §). Lika jämförelsetal avgörs genom lottning, men bara när de
lika grupperna är fler än platserna som återstår.

Platserna nedan gäller med den samverkan som planen anger: G (D, E och F) räknas
som en grupp, de andra partierna var för sig. Varje parti för sig står i
bilagan.

Nämnd                Grupp  Ledamöter  Ersättare
Krisledningsnämnden  A              0          3
                     B              0          1

Krisledningsnämnden, ersättarna: Plats 4 lottades av programmet mellan B och C
och gick till B.
Krisledningsnämnden: Den registrerade lottningen för ledamöterna (varje parti
för sig) med vinnaren B gäller inte: nämnden väljer inga ledamöter. Den används
inte.


Bilaga: beräkningarna
=====================

Partier i fullmäktige
Parti  Beteckning       Mandat
A      Arbetarpartiet       17
B      Bondepartiet          5
C      Centrumpartiet        5
D      Demokraterna          2
E      Enhetslistan          1
F      Framtidspartiet       1
Summa                       31

Samverkan
G: D, E och F, sammanlagt 4 mandat.


Krisledningsnämnden
===================
Ledamöter: 0. Ersättare: 4. Närvarande ledamöter i fullmäktige vid valet: 29.
Den registrerade lottningen för ledamöterna (varje parti för sig) med vinnaren B
gäller inte: nämnden väljer inga ledamöter. Den används inte.

Ersättare, 4 platser
--------------------
Proportionellt val hålls om minst 6 ledamöter begär det
(29 närvarande / 5 = 5,80, avrundat uppåt).

Varje parti för sig
Grupp  Mandat  Säkra  Lottade  Platser  Kan begära
A          17      3                 3  ja
B           5      0        0        0  nej
C           5      0        1        1  nej
D           2      0                 0  nej
E           1      0                 0  nej
F           1      0                 0  nej

Plats  Grupp  Mandat  Delare  Jämförelsetal
    1  A          17       1  17
    2  A          17       2  17/2 = 8,50
    3  A          17       3  17/3 = 5,67
    4  C           5       1  5              lottad vid sammanträdet

Plats 4 lottades vid sammanträdet mellan B och C och gick till C.
Nästa plats, plats 5, skulle gå till B med jämförelsetalet 5.
Marginal: den sista platsen, plats 4, gick till C med jämförelsetalet 5; det
högsta jämförelsetalet utan plats är 5 (B), och skillnaden är 0: platsen
avgjordes genom lottning.

Med samverkan
Grupp  Partier  Mandat  Säkra  Lottade  Platser  Kan begära
A                   17      3                 3  ja
B                    5      0        1        1  nej
C                    5      0        0        0  nej
G      D, E, F       4      0                 0  nej

Plats  Grupp  Mandat  Delare  Jämförelsetal
    1  A          17       1  17
    2  A          17       2  17/2 = 8,50
    3  A          17       3  17/3 = 5,67
    4  B           5       1  5              lottad av programmet

Plats 4 lottades av programmet mellan B och C och gick till B.
Nästa plats, plats 5, skulle gå till C med jämförelsetalet 5.
Marginal: den sista platsen, plats 4, gick till B med jämförelsetalet 5; det
högsta jämförelsetalet utan plats är 5 (C), och skillnaden är 0: platsen
avgjordes genom lottning.

Varje parti för sig och med samverkan
Grupp  Mandat  Ensam  Med samverkan  Skillnad
A          17      3              3         0
B           5      0              1        +1
C           5      1              0        -1
G           4      0              0         0
  D         2      0
  E         1      0
  F         1      0
)");
    // The date passed here is the one printed after "Utskriven".
    QCOMPARE(planReportText(reportOf(decidedDrawsPlan(), QDate(2026, 12, 14))), expected);
}

void PlanningReportTest::meetingDrawKeepsDateAndParagraph_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("both") << QDate(2026, 12, 10) << QStringLiteral("§ 112")
                          << QStringLiteral("Plats 4 lottades vid sammanträdet den 2026-12-10, "
                                            "protokollets paragraf § 112, mellan B och C och gick "
                                            "till C.");
    // An empty paragraph drops the paragraph clause and the comma that would follow the date.
    QTest::newRow("date") << QDate(2026, 12, 10) << QString()
                          << QStringLiteral("Plats 4 lottades vid sammanträdet den 2026-12-10 "
                                            "mellan B och C och gick till C.");
    // An invalid QDate gives no date, so only the paragraph clause remains.
    QTest::newRow("paragraph") << QDate() << QStringLiteral("§ 7")
                               << QStringLiteral("Plats 4 lottades vid sammanträdet "
                                                 "protokollets paragraf § 7, mellan B och C och "
                                                 "gick till C.");
}

// The calculation names the meeting and the paragraph where the draw was held (the summary
// follows the case with cooperation, whose draw the program made).
void PlanningReportTest::meetingDrawKeepsDateAndParagraph()
{
    QFETCH(QDate, date);
    QFETCH(QString, paragraph);
    QFETCH(QString, sentence);
    Planning::Plan plan = decidedDrawsPlan();
    // Edits the draw that was held at the meeting, which is the one behind "gick till C" in the
    // expected sentences.
    plan.committees.first().draws.first().date = date;
    plan.committees.first().draws.first().paragraph = paragraph;
    const QString text =
        planReportText(reportOf(plan, QDate(2026, 12, 14))).replace(u'\n', u' ').simplified();
    // Exactly one occurrence is expected: the sentence sits in the alone calculation and is not
    // repeated in the summary.
    QCOMPARE(text.count(sentence), 1);
}

void PlanningReportTest::decidedDrawsCsv()
{
    // The drawn seat is decided: "platser" is filled, and "lottas" still names the draw.
    const QString expected =
        QString::fromUtf8(R"(namnd;val;scenario;grupp;mandat;platser;sakra;lottas;krav;kanbegara
Krisledningsnämnden;ersattare;ensam;A;17;3;3;nej;6;ja
Krisledningsnämnden;ersattare;ensam;B;5;0;0;ja;6;nej
Krisledningsnämnden;ersattare;ensam;C;5;1;0;ja;6;nej
Krisledningsnämnden;ersattare;ensam;D;2;0;0;nej;6;nej
Krisledningsnämnden;ersattare;ensam;E;1;0;0;nej;6;nej
Krisledningsnämnden;ersattare;ensam;F;1;0;0;nej;6;nej
Krisledningsnämnden;ersattare;samverkan;A;17;3;3;nej;6;ja
Krisledningsnämnden;ersattare;samverkan;B;5;1;0;ja;6;nej
Krisledningsnämnden;ersattare;samverkan;C;5;0;0;ja;6;nej
Krisledningsnämnden;ersattare;samverkan;G;4;0;0;nej;6;nej
)");
    QCOMPARE(planCsv(reportOf(decidedDrawsPlan())), expected);
}

void PlanningReportTest::threeTiedForTwoSeats()
{
    // Three members are elected among A 10, B 5 and C 5. A takes seat 1 at 10. Then A at 10/2 = 5,
    // B at 5 and C at 5 tie for seats 2 and 3. Three groups for two seats means a draw, so A shows
    // "1 eller 2" and B and C show "0 eller 1". Demanding needs exactly 20 present / 4 = 5, which
    // all three meet.
    const QString expected = QString::fromUtf8(R"(Nämndplan för Tretorp
=====================
Mandaten efter valet 2026. Utskriven 2026-12-14.

Platserna fördelas med D’Hondts metod enligt lagen (2022:629) om proportionella
val i kommuner och regioner. Ledamöter och ersättare väljs i två skilda val, och
ersättarna får väljas proportionellt bara om ledamöterna har valts
proportionellt (3 §). Lika jämförelsetal avgörs genom lottning, men bara när de
lika grupperna är fler än platserna som återstår.

Platserna nedan gäller varje parti för sig: planen har ingen samverkan.

Nämnd       Grupp  Ledamöter  Ersättare
Valnämnden  A      1 eller 2          0
            B      0 eller 1          0
            C      0 eller 1          0

Valnämnden, ledamöterna: 2 platser lottas mellan A, B och C: plats 2 och 3. De
har samma jämförelsetal, 10/2 = 5, och ingen av dem kan få mer än en av
platserna.


Bilaga: beräkningarna
=====================

Partier i fullmäktige
Parti  Beteckning      Mandat
A      Allianspartiet      10
B      Bygdelistan          5
C                           5
Summa                      20

Samverkan
Ingen samverkan.


Valnämnden
==========
Ledamöter: 3. Ersättare: 0. Närvarande ledamöter i fullmäktige vid valet: 20.

Ledamöter, 3 platser
--------------------
Proportionellt val hålls om minst 5 ledamöter begär det (20 närvarande / 4 = 5).

Varje parti för sig
Grupp  Mandat  Säkra  Lottade    Platser  Kan begära
A          10      1   lottas  1 eller 2  ja
B           5      0   lottas  0 eller 1  ja
C           5      0   lottas  0 eller 1  ja

Plats  Grupp  Mandat  Delare  Jämförelsetal
    1  A          10       1  10
  2–3  A          10       2  10/2 = 5       lottas
       B           5       1  5              lottas
       C           5       1  5              lottas

2 platser lottas mellan A, B och C: plats 2 och 3. De har samma jämförelsetal,
10/2 = 5, och ingen av dem kan få mer än en av platserna.
Nästa plats, plats 4, går till den av A, B och C som lottningen inte ger plats,
med jämförelsetalet 10/2 = 5.
)");
    const PlanReportDocument document = reportOf(threeTiedPlan(), QDate(2026, 12, 14));
    QCOMPARE(planReportText(document), expected);
    // Each drawn seat, and the next seat too, repeats the full list of tied groups, because which
    // of them wins which seat is not decided.
    const QString expectedCsv =
        QString::fromUtf8(R"(val;scenario;plats;grupp;mandat;delare;jamforelsetal
ledamoter;ensam;1;A;10;1;10/1
ledamoter;ensam;2;A | B | C;10 | 5 | 5;2 | 1 | 1;10/2 | 5/1 | 5/1
ledamoter;ensam;3;A | B | C;10 | 5 | 5;2 | 1 | 1;10/2 | 5/1 | 5/1
ledamoter;ensam;nasta;A | B | C;10 | 5 | 5;2 | 1 | 1;10/2 | 5/1 | 5/1
)");
    QCOMPARE(committeeSeatOrderCsv(document.committees.first()), expectedCsv);
}

void PlanningReportTest::comparisonShowsACooperationOnce_data()
{
    QTest::addColumn<Plan>("plan");
    QTest::addColumn<QString>("table");

    // Five parties of 5 mandates each: every seat alone is drawn among all five. A cooperation
    // of g of them wins between max(0, r - (5 - g)) and min(g, r) of r drawn seats alone.
    Plan plan;
    plan.municipality = QStringLiteral("Femby");
    plan.electionYear = 2026;
    for (const char* party : {"A", "B", "C", "D", "E"})
        plan.parties.append({party, "", 5});
    plan.committees = {{QStringLiteral("Valnämnden"), 3, 0, std::nullopt, {}}};

    // Each row copies the base plan, in which 3 members and no substitutes are elected, and adds
    // one cooperation.
    Plan three = plan;
    three.cooperations = {{"BCD", {"B", "C", "D"}}};
    // With cooperation, BCD has 15 and 7.5 and takes two seats for sure. Its 5 then ties with A
    // and E for the third seat, giving "2 eller 3". Alone, max(0, 3 - 2) = 1 to min(3, 3) = 3
    // gives "1–3". Both sides are uncertain, so the difference reads "lottas".
    QTest::newRow("3 of 5, 3 seats")
        << three
        << QStringLiteral("Grupp  Mandat      Ensam  Med samverkan  Skillnad\n"
                          "A           5  0 eller 1      0 eller 1    lottas\n"
                          "BCD        15        1–3      2 eller 3    lottas\n"
                          "  B         5  0 eller 1\n"
                          "  C         5  0 eller 1\n"
                          "  D         5  0 eller 1\n"
                          "E           5  0 eller 1      0 eller 1    lottas\n");

    // With 2 seats, BCD wins both outright at 15 and 7.5. Alone it would get max(0, 2 - 2) = 0 to
    // 2. A and E get none with cooperation, but their difference is still "lottas" because their
    // seats alone are drawn.
    Plan two = three;
    two.committees.first().members = 2;
    QTest::newRow("3 of 5, 2 seats")
        << two
        << QStringLiteral("Grupp  Mandat      Ensam  Med samverkan  Skillnad\n"
                          "A           5  0 eller 1              0    lottas\n"
                          "BCD        15        0–2              2    lottas\n"
                          "  B         5  0 eller 1\n"
                          "  C         5  0 eller 1\n"
                          "  D         5  0 eller 1\n"
                          "E           5  0 eller 1              0    lottas\n");

    // ABCD takes all three seats at 20, 10 and 6.67. Alone, its four parties win max(0, 3 - 1) = 2
    // to 3 of them. E, left alone at 5, gets none.
    Plan four = plan;
    four.cooperations = {{"ABCD", {"A", "B", "C", "D"}}};
    QTest::newRow("4 of 5, 3 seats")
        << four
        << QStringLiteral("Grupp  Mandat      Ensam  Med samverkan  Skillnad\n"
                          "ABCD       20  2 eller 3              3    lottas\n"
                          "  A         5  0 eller 1\n"
                          "  B         5  0 eller 1\n"
                          "  C         5  0 eller 1\n"
                          "  D         5  0 eller 1\n"
                          "E           5  0 eller 1              0    lottas\n");

    // All the tied parties together: their seats alone are sure, and so is the difference.
    Plan all = plan;
    all.cooperations = {{"ABCDE", {"A", "B", "C", "D", "E"}}};
    // Alone, 3 to 3 gives a plain "3" and a difference of 0, even though each member party's own
    // seat stays "0 eller 1".
    QTest::newRow("5 of 5, 3 seats")
        << all
        << QStringLiteral("Grupp  Mandat      Ensam  Med samverkan  Skillnad\n"
                          "ABCDE      25          3              3         0\n"
                          "  A         5  0 eller 1\n"
                          "  B         5  0 eller 1\n"
                          "  C         5  0 eller 1\n"
                          "  D         5  0 eller 1\n"
                          "  E         5  0 eller 1\n");
}

void PlanningReportTest::comparisonShowsACooperationOnce()
{
    QFETCH(Plan, plan);
    QFETCH(QString, table);
    // Members are the only election, so one comparison table appears. section with index 1 returns
    // all text after its heading, and that text must equal the table down to the final newline.
    const QString text = planReportText(reportOf(plan));
    // The committee elects only members: its comparison ends the report.
    QCOMPARE(text.section(QStringLiteral("Varje parti för sig och med samverkan\n"), 1), table);
}

void PlanningReportTest::ignoredDrawNotices_data()
{
    QTest::addColumn<Plan>("plan");
    QTest::addColumn<QString>("notice");

    Plan noTie = workedExamplePlan();
    // Raising the second party's mandates from 5 to 6 ends the tie for substitute seat 4, so the
    // recorded winner C has no tie left to settle.
    noTie.parties[1].mandates = 6;
    noTie.committees.first().draws = {recordedDraw(Election::Substitutes, Scenario::Alone, {"C"})};
    QTest::newRow("a mandate changed")
        << noTie
        << "Den registrerade lottningen för ersättarna (varje parti för sig) med vinnaren C gäller "
           "inte: beräkningen slutar inte i lika jämförelsetal, så ingen plats ska lottas. Den "
           "används inte.";

    Plan notTied = workedExamplePlan();
    // G's 4/1 is below the 5/1 of B and C, so G is not among the groups tied in the cooperation
    // case.
    notTied.committees.first().draws = {
        recordedDraw(Election::Substitutes, Scenario::Cooperation, {"G"})};
    QTest::newRow("a winner not tied")
        << notTied
        << "Den registrerade lottningen för ersättarna (med samverkan) med vinnaren G gäller inte: "
           "nu lottas 1 plats mellan B och C, och G är inte med i den. Den används inte.";

    Plan seats = workedExamplePlan();
    // Two winners are recorded for a draw of one seat.
    seats.committees.first().draws = {
        recordedDraw(Election::Substitutes, Scenario::Alone, {"B", "C"})};
    QTest::newRow("another number of seats")
        << seats
        << "Den registrerade lottningen för ersättarna (varje parti för sig) med vinnarna B och C "
           "gäller inte: nu lottas 1 plats mellan B och C, men lottningen avgjorde 2 "
           "platser. Den används inte.";

    // The members draw in threeTiedPlan is for 2 seats, so two winners pass the count; the
    // repeated winner is what is rejected.
    Plan repeated = threeTiedPlan();
    repeated.committees.first().draws = {
        recordedDraw(Election::Members, Scenario::Alone, {"C", "C"})};
    QTest::newRow("one group twice")
        << repeated
        << "Den registrerade lottningen för ledamöterna (varje parti för sig) med vinnarna C och C "
           "gäller inte: samma grupp står som vinnare två gånger, men en grupp kan vinna "
           "högst en plats i en lottning. Den används inte.";

    // threeTiedPlan's committee elects 0 substitutes.
    Plan noElection = threeTiedPlan();
    noElection.committees.first().draws = {
        recordedDraw(Election::Substitutes, Scenario::Alone, {"B"})};
    QTest::newRow("no such election")
        << noElection
        << "Den registrerade lottningen för ersättarna (varje parti för sig) med vinnaren B gäller "
           "inte: nämnden väljer inga ersättare. Den används inte.";

    // threeTiedPlan has no cooperation.
    Plan noCooperation = threeTiedPlan();
    noCooperation.committees.first().draws = {
        recordedDraw(Election::Members, Scenario::Cooperation, {"B", "C"})};
    QTest::newRow("no cooperation")
        << noCooperation
        << "Den registrerade lottningen för ledamöterna (med samverkan) med vinnarna B och C "
           "gäller inte: planen har ingen samverkan. Den används inte.";

    // Both draws name 2 winners among A, B and C. The first is applied, and only the second yields
    // a notice.
    Plan twice = threeTiedPlan();
    twice.committees.first().draws = {recordedDraw(Election::Members, Scenario::Alone, {"A", "B"}),
                                      recordedDraw(Election::Members, Scenario::Alone, {"B", "C"})};
    QTest::newRow("a second draw for one election")
        << twice
        << "Den registrerade lottningen för ledamöterna (varje parti för sig) med vinnarna B och C "
           "gäller inte: en annan lottning för samma val gäller redan. Den används inte.";
}

void PlanningReportTest::ignoredDrawNotices()
{
    QFETCH(Plan, plan);
    QFETCH(QString, notice);
    const PlanReportDocument document = reportOf(plan);
    // Exactly one notice per row, so the draw that is applied in the last row adds none.
    QCOMPARE(document.committees.first().notices, QStringList{notice});
    // The text report carries it, wrapped like every paragraph.
    QVERIFY(planReportText(document).simplified().contains(notice));
}

void PlanningReportTest::singleCalculationSeatOrderCsv()
{
    // The names follow the order of the mandates given to allocateDHondt.
    const QStringList names{"S", "M", "V"};
    // With five seats for 10, 6 and 3, the seats go to S at 10, M at 6, S at 10/2 = 5 and S at
    // 10/3 ≈ 3.33. Then M at 6/2 = 3 and V at 3/1 = 3 tie for seat 5, so seat 5 and the next seat
    // both list M | V.
    QCOMPARE(seatOrderCsv(seatOrderOf(allocateDHondt({10, 6, 3}, 5), names)),
             QStringLiteral("plats;grupp;mandat;delare;jamforelsetal\n"
                            "1;S;10;1;10/1\n"
                            "2;M;6;1;6/1\n"
                            "3;S;10;2;10/2\n"
                            "4;S;10;3;10/3\n"
                            "5;M | V;6 | 3;2 | 1;6/2 | 3/1\n"
                            "nasta;M | V;6 | 3;2 | 1;6/2 | 3/1\n"));
    // One more seat lets both tied groups in, M at seat 5 and V at seat 6, and the next seat goes
    // to S at 10/4 = 2.5.
    QCOMPARE(seatOrderCsv(seatOrderOf(allocateDHondt({10, 6, 3}, 6), names)),
             QStringLiteral("plats;grupp;mandat;delare;jamforelsetal\n"
                            "1;S;10;1;10/1\n"
                            "2;M;6;1;6/1\n"
                            "3;S;10;2;10/2\n"
                            "4;S;10;3;10/3\n"
                            "5;M;6;2;6/2\n"
                            "6;V;3;1;3/1\n"
                            "nasta;S;10;4;10/4\n"));
}

void PlanningReportTest::csvQuotesFields()
{
    Plan plan = threeTiedPlan();
    // A name holding the separator ';' and double quotes is wrapped in quotes, with each inner
    // quote doubled.
    plan.committees.first().name = QStringLiteral("Bygg; \"miljö\"");
    plan.committees.first().members = 1;
    const QString csv = planCsv(reportOf(plan));
    QCOMPARE(csv.split(u'\n').at(1),
             QStringLiteral("\"Bygg; \"\"miljö\"\"\";ledamoter;ensam;A;10;1;1;nej;10;ja"));
}

void PlanningReportTest::csvHoldsNoFormulaAndJoinsGroupsPlainly()
{
    // A cooperation named as in the README and a party named as a formula, tied for the last
    // seat.
    Plan plan;
    plan.municipality = QStringLiteral("Plustorp");
    plan.electionYear = 2026;
    // The mandates total 3 + 1 + 1 + 5 + 2 = 12, so 12 / 2 = 6 are needed for the one seat. Alone,
    // =1+2 wins at 5. With cooperation, M+KD+L also has 5 and ties with it, so seats are left
    // empty and lottas is ja.
    plan.parties = {{"M", "", 3}, {"KD", "", 1}, {"L", "", 1}, {"=1+2", "", 5}, {"-S", "", 2}};
    plan.cooperations = {{"M+KD+L", {"M", "KD", "L"}}};
    plan.committees = {{QStringLiteral("@Nämnden"), 1, 0, std::nullopt, {}}};
    const PlanReportDocument document = reportOf(plan);
    // Fields starting with =, - or @ get a leading apostrophe and are quoted. M+KD+L starts with a
    // letter and stays as it is. In a field joined by " | ", only the field's first character
    // counts, so "M+KD+L | =1+2" is left untouched.
    QCOMPARE(planCsv(document),
             QStringLiteral("namnd;val;scenario;grupp;mandat;platser;sakra;lottas;krav;kanbegara\n"
                            "\"'@Nämnden\";ledamoter;ensam;M;3;0;0;nej;6;nej\n"
                            "\"'@Nämnden\";ledamoter;ensam;KD;1;0;0;nej;6;nej\n"
                            "\"'@Nämnden\";ledamoter;ensam;L;1;0;0;nej;6;nej\n"
                            "\"'@Nämnden\";ledamoter;ensam;\"'=1+2\";5;1;1;nej;6;nej\n"
                            "\"'@Nämnden\";ledamoter;ensam;\"'-S\";2;0;0;nej;6;nej\n"
                            "\"'@Nämnden\";ledamoter;samverkan;M+KD+L;5;;0;ja;6;nej\n"
                            "\"'@Nämnden\";ledamoter;samverkan;\"'=1+2\";5;;0;ja;6;nej\n"
                            "\"'@Nämnden\";ledamoter;samverkan;\"'-S\";2;0;0;nej;6;nej\n"));
    QCOMPARE(committeeSeatOrderCsv(document.committees.first()),
             QStringLiteral("val;scenario;plats;grupp;mandat;delare;jamforelsetal\n"
                            "ledamoter;ensam;1;\"'=1+2\";5;1;5/1\n"
                            "ledamoter;ensam;nasta;M;3;1;3/1\n"
                            "ledamoter;samverkan;1;M+KD+L | =1+2;5 | 5;1 | 1;5/1 | 5/1\n"
                            "ledamoter;samverkan;nasta;M+KD+L | =1+2;5 | 5;1 | 1;5/1 | 5/1\n"));
}

void PlanningReportTest::textWrapsLongNames()
{
    Plan plan = threeTiedPlan();
    // Both names are wider than their column: the full name is 12 words separated by blanks, 143
    // characters, and the abbreviation is 90 characters with no blank.
    plan.parties[1].fullName = QStringList(12, QStringLiteral("Bygdelistan")).join(u' ');
    plan.parties[2].abbreviation = QString(90, u'C');
    const QString text = planReportText(reportOf(plan));
    // The parties' table keeps to 80 characters, its names wrapped, its numbers whole.
    const QString parties = text.section(QStringLiteral("Partier i fullmäktige\n"), 1)
                                .section(QStringLiteral("\n\n"), 0, 0);
    for (const QString& line : parties.split(u'\n'))
        QVERIFY2(line.size() <= 80, qPrintable(line));
    // Parti and Beteckning share what Mandat leaves: 35 characters each.
    QCOMPARE(parties.split(u'\n').first(), QStringLiteral("Parti") + QString(32, u' ') +
                                               QStringLiteral("Beteckning") + QString(27, u' ') +
                                               QStringLiteral("Mandat"));
    // The sum row puts 20 flush right at column 80: 5 + 73 + 2 = 80.
    QVERIFY(parties.endsWith(QStringLiteral("\nSumma") + QString(73, u' ') + QStringLiteral("20")));
    // Read down each column, the names are whole.
    QString abbreviations;
    QStringList fullNames;
    // After the heading row, columns 0 to 34 hold Parti and columns 37 to 71 hold Beteckning.
    for (const QString& line : parties.split(u'\n').mid(1)) {
        abbreviations += line.left(35).trimmed();
        fullNames.append(line.mid(37, 35).trimmed());
    }
    // Parti is joined without separators, so the 90 C's, wrapped over lines of 35, 35 and 20, join
    // back into one word between B and the sum row. Full names wrap at blanks, so they are joined
    // with blanks.
    QVERIFY(
        abbreviations.contains(QStringLiteral("B") + QString(90, u'C') + QStringLiteral("Summa")));
    QVERIFY(fullNames.join(u' ').contains(plan.parties[1].fullName));
}

void PlanningReportTest::committeeIsFoundByName()
{
    const PlanReportDocument document = reportOf(smallCommitteesPlan(3));
    // findCommittee returns a pointer into document.committees, so identity with the second
    // element is checked. An unknown name gives nullptr.
    QCOMPARE(findCommittee(document, QStringLiteral("Nämnd nummer 2")), &document.committees.at(1));
    QCOMPARE(findCommittee(document, QStringLiteral("Nämnd nummer 4")), nullptr);
}

void PlanningReportTest::pdfHoldsTheReport()
{
    const QByteArray pdf = planReportPdf(reportOf(workedExamplePlan()));
    // The header check runs before the skip, so it holds even without poppler-utils.
    QVERIFY(pdf.startsWith("%PDF-"));
    if (!installed(QStringLiteral("pdftotext")))
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QList<QStringList> pages = pdfPages(pdf, QStringLiteral("Nämndplan för Exempelby Sida"));
    QVERIFY(!pages.isEmpty());
    QCOMPARE(pages.first().first(), QStringLiteral("Nämndplan för Exempelby"));
    const QString text = flowingText(pages);
    // Rows come back simplified, so "7 G 4 1 4" is seat 7, group G, 4 mandates, divisor 1 and
    // figure 4. The demand figure is 31 present / 8 = 3.875, printed as 3,88 and rounded up to 4.
    for (const QString& expected :
         {QStringLiteral("Mandaten efter valet 2026. Utskriven 2026-11-20."),
          QStringLiteral("G: D, E och F, sammanlagt 4 mandat."),
          QStringLiteral("Byggnadsnämnden Ledamöter: 7. Ersättare: 4. Närvarande ledamöter i "
                         "fullmäktige vid valet: 31."),
          QStringLiteral("Proportionellt val hålls om minst 4 ledamöter begär det (31 närvarande "
                         "/ 8 = 3,88, avrundat uppåt)."),
          QStringLiteral("7 G 4 1 4"), QStringLiteral("4 B 5 1 5 lika jämförelsetal"),
          QStringLiteral("Nästa plats, plats 8, skulle gå till A med jämförelsetalet 17/5 = 3,40."),
          QStringLiteral("1 plats lottas mellan B och C: plats 4. De har samma jämförelsetal, 5."),
          QStringLiteral("G 4 0 1 +1 D 2 0 E 1 0 F 1 0")})
        QVERIFY2(text.contains(expected), qPrintable(expected));

    // Every page carries its number. The committee is longer than a page, but each of its
    // elections fits on one and is not split, and the committee's heading stays with the first.
    const QString footers = runOnPdf(QStringLiteral("pdftotext"), {"PDF", "-"}, pdf);
    // pages.size() counts the pages with content, and the total in each "Sida n av N" footer must
    // equal it.
    for (int page = 1; page <= pages.size(); ++page)
        QVERIFY(footers.contains(QStringLiteral("Sida %1 av %2").arg(page).arg(pages.size())));
    QVERIFY(onePage(pages, QStringLiteral("Ledamöter, 7 platser"),
                    QStringLiteral("Ersättare, 4 platser")));
    QVERIFY(onePage(pages, QStringLiteral("Ersättare, 4 platser"), QString()));
    QCOMPARE(pageOf(pages, QStringLiteral("Byggnadsnämnden")),
             pageOf(pages, QStringLiteral("Ledamöter, 7 platser")));
}

void PlanningReportTest::pdfIsA4WithEmbeddedFonts()
{
    const QByteArray pdf = planReportPdf(reportOf(workedExamplePlan()));
    if (!installed(QStringLiteral("pdfinfo")) || !installed(QStringLiteral("pdffonts")))
        QSKIP("pdfinfo or pdffonts (poppler-utils) is not installed");
    const QString info = runOnPdf(QStringLiteral("pdfinfo"), {"PDF"}, pdf);
    // pdfinfo reports the page size in points and names the paper size in parentheses.
    QVERIFY2(
        info.contains(QRegularExpression(QStringLiteral("Page size: +595 x 842 pts \\(A4\\)"))),
        qPrintable(info));
    // pdfinfo pads after each colon, so the title is matched with a pattern.
    QVERIFY(info.contains(QRegularExpression(QStringLiteral("Title: +Nämndplan för Exempelby"))));

    // pdffonts: two heading lines, then one line per font with "yes" or "no" in the "emb"
    // column.
    const QStringList fonts =
        runOnPdf(QStringLiteral("pdffonts"), {"PDF"}, pdf).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(fonts.size() > 2);
    // The offset of "emb" in the heading line is the same column in every font row, and each font
    // must read yes there.
    const qsizetype embedded = fonts.first().indexOf(QStringLiteral("emb"));
    for (const QString& font : fonts.mid(2))
        QVERIFY2(font.mid(embedded, 3) == u"yes", qPrintable(font));
}

void PlanningReportTest::pdfKeepsCommitteesOnOnePage()
{
    if (!installed(QStringLiteral("pdftotext")))
        QSKIP("pdftotext (poppler-utils) is not installed");
    // Committees of about a fifth of a page each: some would cross a page end.
    const int count = 14;
    Plan plan = smallCommitteesPlan(count);
    for (Committee& committee : plan.committees)
        committee.substitutes = 0;
    const QList<QStringList> pages =
        pdfPages(planReportPdf(reportOf(plan)), QStringLiteral("Nämndplan för Tretorp Sida"));
    QVERIFY(pages.size() >= 3);
    QList<int> committeesOnPage(pages.size(), 0);
    for (int i = 1; i <= count; ++i) {
        const QString heading = QStringLiteral("Nämnd nummer %1").arg(i);
        // The last committee has no next heading, so it must end the report.
        const QString next = i < count ? QStringLiteral("Nämnd nummer %1").arg(i + 1) : QString();
        QVERIFY2(onePage(pages, heading, next), qPrintable(heading));
        ++committeesOnPage[pageOf(pages, heading)];
    }
    // At least one page holds more than one committee, so committees are not simply each given a
    // page of their own.
    QVERIFY(*std::max_element(committeesOnPage.begin(), committeesOnPage.end()) > 1);
    // Nothing is lost on the way: every committee's last sentence is there.
    QCOMPARE(flowingText(pages).count(QStringLiteral("Nästa plats, plats 5, skulle gå till A")),
             count);
}

void PlanningReportTest::pdfLetsALongCommitteeFlow()
{
    if (!installed(QStringLiteral("pdftotext")))
        QSKIP("pdftotext (poppler-utils) is not installed");
    // A committee longer than a page starts where the page has room, and its elections keep
    // to pages of their own where they fit.
    Plan plan = smallCommitteesPlan(1);
    // Prepended, so the big committee comes first in the appendix. Its 60 members make an election
    // longer than a page.
    plan.committees.prepend({QStringLiteral("Stora nämnden"), 60, 7, std::nullopt, {}});
    const QList<QStringList> pages =
        pdfPages(planReportPdf(reportOf(plan)), QStringLiteral("Nämndplan för Tretorp Sida"));
    // The summary has the first page, the appendix starts the second.
    QCOMPARE(pageOf(pages, QStringLiteral("Stora nämnden")), 1);
    QCOMPARE(pageOf(pages, QStringLiteral("Ledamöter, 60 platser")), 1);
    // Index 3 or more means the members table ran over at least two pages before the substitutes
    // begin.
    QVERIFY(pageOf(pages, QStringLiteral("Ersättare, 7 platser")) > 2);
    QVERIFY(
        onePage(pages, QStringLiteral("Ersättare, 7 platser"), QStringLiteral("Nämnd nummer 1")));
    QVERIFY(onePage(pages, QStringLiteral("Nämnd nummer 1"), QString()));
    // Every line once: none drawn at the foot of one page and again at the head of the next.
    const QString text = flowingText(pages);
    // In round k, A gets 10/(2k−1) alone, then A at 10/(2k), B at 5/k and C at 5/k tie for three
    // seats. For k = 15 that tie covers seats 58 to 60, with C's row at 5/15 = 0,33.
    QCOMPARE(text.count(QStringLiteral("60 C 5 15 5/15 = 0,33 lika jämförelsetal")), 1);
    // Rounds 2 to 15 each name their tie once as "(plats n, n+1 och n+2)", starting with seats 6,
    // 7 and 8.
    for (int seat = 6; seat <= 58; seat += 4)
        QCOMPARE(text.count(
                     QStringLiteral("(plats %1, %2 och %3)").arg(seat).arg(seat + 1).arg(seat + 2)),
                 1);
}

void PlanningReportTest::pdfWrapsLongNames()
{
    // Two parties of 200 characters that differ only at the end, and one whose abbreviation
    // is its full name of 100 characters (a party without one, as the election authority's
    // file gives it).
    const QString stem = QString(199, u'x');
    // 20 words of 8 letters, 19 blanks and a final '!' make 180 characters. Taking the first 100
    // ends on a lone letter of the 12th word.
    const QString spaced = QStringList(20, QStringLiteral("Långnamn")).join(u' ') + u'!';
    Plan plan = threeTiedPlan();
    // The first two abbreviations differ only in their 200th character, so only names kept whole
    // tell them apart.
    plan.parties = {{stem + u'A', stem + u'A', 10},
                    {stem + u'B', spaced, 7},
                    {spaced.left(100), spaced.left(100), 3}};
    plan.committees.first().members = 5;
    const QByteArray pdf = planReportPdf(reportOf(plan));
    if (!installed(QStringLiteral("pdftotext")))
        QSKIP("pdftotext (poppler-utils) is not installed");
    // In the order drawn, cell by cell: a wrapped name's lines one after another.
    const QString text = runOnPdf(QStringLiteral("pdftotext"), {"-raw", "PDF", "-"}, pdf);
    QVERIFY(!text.isEmpty());
    // Removing every whitespace character lets a name wrapped at blanks or inside a word compare
    // equal to that name with its blanks removed.
    const QString wordsOnly = QString(text).remove(QRegularExpression(QStringLiteral("\\s")));
    // Every name whole, wrapped at its blanks or inside a word longer than its column.
    for (const Planning::PlanParty& party : plan.parties) {
        QVERIFY2(wordsOnly.contains(QString(party.abbreviation).remove(u' ')),
                 qPrintable(party.abbreviation));
        QVERIFY2(wordsOnly.contains(QString(party.fullName).remove(u' ')),
                 qPrintable(party.fullName));
    }
    // The columns of numbers and their headings are whole: the parties' mandates and their sum.
    const QStringList lines = text.split(u'\n');
    // Each of these must be a whole line: numbers and headings are never wrapped.
    for (const QString& line :
         {QStringLiteral("Parti Beteckning Mandat"), QStringLiteral("10"), QStringLiteral("7"),
          QStringLiteral("3"), QStringLiteral("Summa 20"),
          QStringLiteral("Grupp Mandat Säkra Lottade Platser Kan begära")})
        QVERIFY2(lines.contains(line), qPrintable(line + u'\n' + text));
    QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(text)); // nothing cut short
}

void PlanningReportTest::pdfStartsWithTheSummary()
{
    if (!installed(QStringLiteral("pdftotext")))
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QList<QStringList> pages = pdfPages(planReportPdf(reportOf(workedExamplePlan())),
                                              QStringLiteral("Nämndplan för Exempelby Sida"));
    // The worked example needs at least three pages: the summary, then the appendix starting on a
    // fresh page.
    QVERIFY(pages.size() >= 3);
    const QStringList first = pages.first();
    // These are summary rows. Continuation rows leave the committee cell blank, so they start with
    // the group, as in "B 1 0 eller 1".
    for (const QString& line : {QStringLiteral("Nämndplan för Exempelby"),
                                QStringLiteral("Nämnd Grupp Ledamöter Ersättare"),
                                QStringLiteral("Byggnadsnämnden A 4 3"),
                                QStringLiteral("B 1 0 eller 1"), QStringLiteral("G 1 0")})
        QVERIFY2(first.contains(line), qPrintable(line + u'\n' + first.join(u'\n')));
    // The appendix's party table must not share the summary's page.
    QVERIFY(!first.contains(QStringLiteral("Partier i fullmäktige")));
    // The calculations follow from a page of their own.
    QCOMPARE(pages.at(1).first(), QStringLiteral("Bilaga: beräkningarna"));
    QCOMPARE(pages.at(1).at(1), QStringLiteral("Partier i fullmäktige"));
}

// QTEST_MAIN supplies main() for this case class. The moc include after it compiles the
// meta-object code of the Q_OBJECT class declared in this .cpp.
QTEST_MAIN(PlanningReportTest)
#include "tst_planning_report.moc"
