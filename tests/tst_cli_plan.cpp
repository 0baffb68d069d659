// ulvrik-cli plan, run as the user runs it: the worked example's report as text, CSV and PDF,
// a committee's seat order, recorded draws that hold and that no longer fit, new plans from the
// bundled data and from the election authority's zip, result --ordning, and every refusal.

#include "CliProcess.h"
#include "MandateFiles.h"
#include "TestFiles.h"
#include "WorkedExampleParties.h"
#include "WorkedExampleReport.h"
#include "ZipWriter.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <zip.h>

namespace {

// Drives the ulvrik-cli executable as a separate process for its plan and result commands, and
// checks its standard output, standard error, exit code and the files it leaves behind. Before
// every test, init makes a new temporary folder. Each test writes its inputs into it (a plan from
// the literal examples below, a mandate file, or a zip built with writeZip), runs the command
// through runCli, and compares the results with literal expected text. Small helpers pick the
// results apart afterwards: csvLines filters CSV rows, partiesOf summarises a plan's parties, and
// zipEntry reads one file out of an archive. The _data functions feed table rows to the test of
// the same name, and DataDir, set by the build, is the folder of bundled data that --mapp names.
const QString DataDir = QStringLiteral(ULVRIK_DATA_DIR);

// The Swedish municipalities' association's worked example as a plan file written by hand, on
// fewer lines than the program writes: its parties, D, E and F cooperating as G, a committee of
// 7 members and 4 substitutes.
const QByteArray WorkedExample = R"({
  "format": "orvanda-namndplan", "version": 1,
  "kommun": "Exempelby", "valar": 2026,
  "partier": [
)" + workedExamplePartyLines() + R"(  ],
  "samverkan": [{"namn": "G", "partier": ["D", "E", "F"]}],
  "namnder": [
    {"namn": "Byggnadsnämnden", "ledamoter": 7, "ersattare": 4, "lottningar": []}
  ]
}
)";

// The worked example with the persons: the term, every group's names in the committee with a
// draw held for the substitutes' last seat, its chair and two vice-chairs; and a committee
// whose persons were elected at the meeting.
const QByteArray NamedExample = R"({
  "format": "orvanda-namndplan", "version": 2,
  "kommun": "Exempelby", "valar": 2026,
  "mandatperiod": {"fran": "2027-01-01", "till": "2030-12-31"},
  "partier": [
)" + workedExamplePartyLines() + R"(  ],
  "samverkan": [{"namn": "G", "partier": ["D", "E", "F"]}],
  "namnder": [
    {"namn": "Byggnadsnämnden", "ledamoter": 7, "ersattare": 4,
     "lottningar": [{"val": "ersattare", "scenario": "samverkan", "vinnare": ["C"],
                     "av": "sammantradet", "datum": "2026-12-10", "paragraf": "§ 112"}],
     "nomineringar": [
       {"grupp": "A", "val": "ledamoter", "namn": ["Anna Ek", "Arne Ås", "Asta Berg", "Axel Al"]},
       {"grupp": "B", "val": "ledamoter", "namn": ["Bo Berg"]},
       {"grupp": "C", "val": "ledamoter", "namn": ["Cilla Ek"]},
       {"grupp": "G", "val": "ledamoter", "namn": ["Dag Al"]},
       {"grupp": "A", "val": "ersattare", "namn": ["Sara Lind", "Sven Berg", "Stina Ek"]},
       {"grupp": "B", "val": "ersattare", "namn": ["Bert Ås"]},
       {"grupp": "C", "val": "ersattare", "namn": ["Cecilia Ny"]},
       {"grupp": "G", "val": "ersattare", "namn": ["Gun Al"]}
     ],
     "ordforande": "Anna Ek", "vice_ordforande": ["Dag Al", "Bo Berg"]},
    {"namn": "Socialnämnden", "ledamoter": 3, "ersattare": 3, "lottningar": [],
     "ordforande": "Eva Ny",
     "vald": {"fil": "socialnamnden.nval", "datum": "2026-12-10",
              "ledamoter": [{"grupp": "A", "roster": 17, "namn": ["Eva Ny", "Ola Ek"]},
                            {"grupp": "B", "roster": 9, "namn": ["Per Ås"]}],
              "ersattare": [{"grupp": "A", "roster": 15, "namn": ["Siv Berg"]},
                            {"grupp": "B", "roster": 16, "namn": ["Tor Ek", "Ulla Al"]}]}}
  ]
}
)";

// The decision expected from NamedExample, dated 2026-12-11. Byggnadsnämnden's members appear in
// the cooperation scenario's seat order (A, A, A, B, C, A, G), each seat filled with the next name
// on its group's list, so A's four names take seats 1, 2, 3 and 6. The substitutes' fourth seat
// follows the recorded draw for C, so B's Bert Ås is not seated. Socialnämnden is printed from the
// result recorded under vald rather than from a computed proposal.
const char* const NamedExampleDecision = R"(Val till nämnderna i Exempelby
==============================
Mandatperioden 2027-01-01–2030-12-31. Utskrivet 2026-12-11.
Ersättarna träder in för en ledamot i den ordning som 22 § lagen (2022:629) om
proportionella val i kommuner och regioner anger: först ersättarna från samma
grupp som ledamoten valdes från, sedan ersättarna från de andra grupperna efter
fallande röstetal, inom varje grupp i listans ordning. Den som fått platser från
flera grupper räknas som vald från den grupp som först gav en plats.

Byggnadsnämnden
---------------
Förslag: platserna fördelas med samverkan (G: D, E och F) och fylls ur
gruppernas nomineringar i listans ordning, som en proportionell valräkning ger
dem när varje ledamot i fullmäktige röstar på sin grupp.

Ledamöter, 7 platser
Namn       Parti  Uppdrag
Anna Ek    A      ordförande
Arne Ås    A
Asta Berg  A
Bo Berg    B      2:a vice ordförande
Cilla Ek   C
Axel Al    A
Dag Al     G      1:a vice ordförande

Ersättare, 4 platser
Namn        Parti
Sara Lind   A
Sven Berg   A
Stina Ek    A
Cecilia Ny  C

Ersättarnas ordning
För ledamöter från  Ersättarna i tur och ordning
A                   Sara Lind (A), Sven Berg (A), Stina Ek (A), Cecilia Ny (C)
B                   Sara Lind (A), Sven Berg (A), Stina Ek (A), Cecilia Ny (C)
C                   Cecilia Ny (C), Sara Lind (A), Sven Berg (A), Stina Ek (A)
G                   Sara Lind (A), Sven Berg (A), Stina Ek (A), Cecilia Ny (C)

Lottningar
Lottningen om ersättarna gjordes vid sammanträdet den 2026-12-10, § 112: platsen
till C.

Socialnämnden
-------------
Valda vid sammanträdet den 2026-12-10 enligt valräkningen socialnamnden.nval.

Ledamöter, 3 platser
Namn    Parti  Uppdrag
Eva Ny  A      ordförande
Ola Ek  A
Per Ås  B

Ersättare, 3 platser
Namn      Parti
Siv Berg  A
Tor Ek    B
Ulla Al   B

Ersättarnas ordning
För ledamöter från  Ersättarna i tur och ordning
A                   Siv Berg (A), Tor Ek (B), Ulla Al (B)
B                   Tor Ek (B), Ulla Al (B), Siv Berg (A)
)";

// A file of a zip archive, or nothing.
std::optional<QByteArray> zipEntry(const QString& zipPath, const char* name)
{
    // zip_open reports its failure code through error; the code is not read, because any failure
    // just gives nothing.
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return std::nullopt;
    std::optional<QByteArray> bytes;
    zip_stat_t stat;
    // The entry's size from zip_stat sizes the buffer. A missing entry, a file that will not open,
    // or a read shorter than that size all leave bytes empty.
    if (zip_stat(archive, name, 0, &stat) == 0) {
        if (zip_file_t* file = zip_fopen(archive, name, 0)) {
            QByteArray read(static_cast<qsizetype>(stat.size), '\0');
            if (zip_fread(file, read.data(), stat.size) == static_cast<zip_int64_t>(stat.size))
                bytes = read;
            zip_fclose(file);
        }
    }
    // Once the archive is open it is closed on every path, whether or not the entry was found.
    zip_close(archive);
    return bytes;
}

// Runs the built executable whose path the build gives as ULVRIK_CLI. Tests that pass folder use
// relative names such as -o ny.nplan and then find the file inside that folder, so the process
// resolves relative names against it.
CliRun runCli(const QStringList& arguments, const QString& folder = QString())
{
    return runCliProcess(QStringLiteral(ULVRIK_CLI), arguments, folder);
}

// The worked example with `from` replaced by `to`.
QByteArray workedExampleWith(const char* from, const char* to)
{
    // Copies the example and replaces every occurrence of from. When from is absent the result is
    // text that is not a plan, so a test whose replacement no longer matches fails loudly instead
    // of running on the unchanged example.
    QByteArray text(WorkedExample);
    return text.contains(from) ? text.replace(from, to) : QByteArray("(no such text)");
}

// Lines of the CSV of one election and scenario, for a look at a part of it.
QString csvLines(const QByteArray& csv, const QString& prefix)
{
    // Splitting on the final newline leaves an empty last piece, which no non-empty prefix
    // matches. The joined result therefore has no trailing newline, and the expected strings in
    // the tests are written without one.
    QStringList lines;
    for (const QString& line : QString::fromUtf8(csv).split(u'\n'))
        if (line.startsWith(prefix))
            lines << line;
    return lines.join(u'\n');
}

// The parties of a plan file, "S 12, M 9".
QString partiesOf(const QString& planPath)
{
    // Reads forkortning and mandat of every entry of partier, in file order. A file that is not
    // JSON gives an empty object and so an empty string.
    QStringList parties;
    for (const QJsonValue& party :
         QJsonDocument::fromJson(fileBytes(planPath)).object().value("partier").toArray())
        parties << QStringLiteral("%1 %2")
                       .arg(party.toObject().value("forkortning").toString())
                       .arg(party.toObject().value("mandat").toInt());
    return parties.join(QStringLiteral(", "));
}

} // namespace

// Test cases for the plan and result commands, run by QTest as private slots in the order
// declared. Each test works in the temporary folder made by init, and path and writePlan place
// files in it.
class CliPlanTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void workedExampleText();
    void workedExampleCsv();
    void workedExampleSeatOrder();
    void workedExamplePdf();
    void recordedDrawDecidesTheSeat();
    void recordedDrawThatNoLongerFits();
    void planWithProblemsIsRefused();
    void newPlanFromTheBundledData();
    void newPlanFromTheElectionAuthoritysZip();
    void newPlanRefusals();
    void newPlanTakesTheShortNamesOfTheImport_data();
    void newPlanTakesTheShortNamesOfTheImport();
    void resultSeatOrder();
    void refusals_data();
    void refusals();
    void decisionText();
    void decisionPdf();
    void decisionOdt();
    void decisionWarnsOfShortLists();

private:
    // Absolute path of name in the current test's temporary folder.
    QString path(const QString& name) const { return QDir(dir_->path()).filePath(name); }
    // Writes bytes as a plan and returns its path. With the default name, every call in one test
    // writes the same plan.nplan, so a later call replaces the earlier plan.
    QString writePlan(const QByteArray& bytes, const QString& name = QStringLiteral("plan.nplan"))
    {
        writeFile(path(name), bytes);
        return path(name);
    }

    // Replaced in init before each test. Replacing it destroys the previous QTemporaryDir, which
    // removes that folder along with its files.
    std::unique_ptr<QTemporaryDir> dir_;
};

// QTest calls init before each test function and before each row of a data-driven test, so no test
// sees another's files.
void CliPlanTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void CliPlanTest::workedExampleText()
{
    // The fixed --datum makes the printed date line match WorkedExampleText.
    const QString plan = writePlan(WorkedExample);
    const CliRun run = runCli({"plan", plan, "--datum", "2026-11-20"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), QString::fromUtf8(WorkedExampleText));

    // To a file, the same UTF-8 text; the date is today's unless given.
    const CliRun toFile =
        runCli({"plan", plan, "-o", path("rapport.txt"), "--datum", "2026-11-20"});
    // With -o the report goes only to the file: standard output stays empty, and the file holds
    // exactly the bytes that were printed before.
    QCOMPARE(toFile.exitCode, 0);
    QVERIFY(toFile.out.isEmpty());
    QCOMPARE(fileBytes(path("rapport.txt")), QByteArray(WorkedExampleText));
    const CliRun today = runCli({"plan", plan});
    QCOMPARE(today.exitCode, 0);
    QVERIFY(today.out.contains("Utskriven " + QDate::currentDate().toString(Qt::ISODate).toUtf8() +
                               "."));
}

void CliPlanTest::workedExampleCsv()
{
    // No --datum is given, yet the whole output is compared with a fixed text, so the CSV carries
    // no print date.
    const CliRun run = runCli({"plan", writePlan(WorkedExample), "--csv"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), QString::fromUtf8(WorkedExampleCsv));
}

void CliPlanTest::workedExampleSeatOrder()
{
    const QString plan = writePlan(WorkedExample);
    // With --ordning and --csv, the committee's seats are listed one per row for each election
    // (ledamoter, ersattare) and scenario (ensam, samverkan). A nasta row follows for the seat
    // that would come next.
    const CliRun csv = runCli({"plan", plan, "--ordning", "Byggnadsnämnden", "--csv"});
    QCOMPARE(csv.err, QString());
    QCOMPARE(csv.exitCode, 0);
    // Each party's divisor is its seats so far plus one. For members alone, A takes 17, 17/2 = 8.5
    // and 17/3 ≈ 5.67, then B and C take seats at 5, then A at 17/4 = 4.25 and 17/5 = 3.4, ahead
    // of B's 5/2 = 2.5. With cooperation, G's 4/1 = 4 beats A's 17/5 = 3.4 for seat 7. For the 4
    // substitutes, B and C tie at 5/1 on seat 4, so both are shown, joined by a bar.
    QCOMPARE(QString::fromUtf8(csv.out),
             QStringLiteral("val;scenario;plats;grupp;mandat;delare;jamforelsetal\n"
                            "ledamoter;ensam;1;A;17;1;17/1\n"
                            "ledamoter;ensam;2;A;17;2;17/2\n"
                            "ledamoter;ensam;3;A;17;3;17/3\n"
                            "ledamoter;ensam;4;B;5;1;5/1\n"
                            "ledamoter;ensam;5;C;5;1;5/1\n"
                            "ledamoter;ensam;6;A;17;4;17/4\n"
                            "ledamoter;ensam;7;A;17;5;17/5\n"
                            "ledamoter;ensam;nasta;A;17;6;17/6\n"
                            "ledamoter;samverkan;1;A;17;1;17/1\n"
                            "ledamoter;samverkan;2;A;17;2;17/2\n"
                            "ledamoter;samverkan;3;A;17;3;17/3\n"
                            "ledamoter;samverkan;4;B;5;1;5/1\n"
                            "ledamoter;samverkan;5;C;5;1;5/1\n"
                            "ledamoter;samverkan;6;A;17;4;17/4\n"
                            "ledamoter;samverkan;7;G;4;1;4/1\n"
                            "ledamoter;samverkan;nasta;A;17;5;17/5\n"
                            "ersattare;ensam;1;A;17;1;17/1\n"
                            "ersattare;ensam;2;A;17;2;17/2\n"
                            "ersattare;ensam;3;A;17;3;17/3\n"
                            "ersattare;ensam;4;B | C;5 | 5;1 | 1;5/1 | 5/1\n"
                            "ersattare;ensam;nasta;B | C;5 | 5;1 | 1;5/1 | 5/1\n"
                            "ersattare;samverkan;1;A;17;1;17/1\n"
                            "ersattare;samverkan;2;A;17;2;17/2\n"
                            "ersattare;samverkan;3;A;17;3;17/3\n"
                            "ersattare;samverkan;4;B | C;5 | 5;1 | 1;5/1 | 5/1\n"
                            "ersattare;samverkan;nasta;B | C;5 | 5;1 | 1;5/1 | 5/1\n"));

    // As text: the committee's part of the report, its seat orders and their sentences.
    const CliRun text = runCli({"plan", plan, "--ordning", "Byggnadsnämnden"});
    // The text form must hold every seat table of the committee from the full report: each table's
    // header and the paragraph after it.
    QCOMPARE(text.exitCode, 0);
    const QString report = QString::fromUtf8(WorkedExampleText);
    const QString seatOrder = QString::fromUtf8(text.out);
    QVERIFY(seatOrder.startsWith(QStringLiteral("Byggnadsnämnden\n===============\n\n"
                                                "Ledamöter, 7 platser\n")));
    // section(…, 1) drops everything before the first table header. Each split piece is cut to the
    // table plus the next paragraph (sections 0 and 1 on a blank line) before it is searched for.
    for (const QString& block :
         report.section(QStringLiteral("Plats  Grupp"), 1).split(QStringLiteral("Plats  Grupp")))
        QVERIFY2(seatOrder.contains(QStringLiteral("Plats  Grupp") +
                                    block.section(QStringLiteral("\n\n"), 0, 1)),
                 qPrintable(block));
}

void CliPlanTest::workedExamplePdf()
{
    // --pdf writes the report to the named file and nothing to standard output.
    const CliRun run = runCli({"plan", writePlan(WorkedExample), "--pdf", path("protokoll.pdf"),
                               "--datum", "2026-11-20"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.isEmpty());
    // Without pdftotext, only the file's start and end markers are checked.
    const QByteArray pdf = fileBytes(path("protokoll.pdf"));
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    // The text read back needs pdftotext (poppler-utils), which a Windows machine lacks.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // Each expected string must be a whole extracted line. The two longer sentences may be wrapped
    // across lines, so they are searched in the lines joined by spaces.
    const QStringList lines = pdfLines(path("protokoll.pdf"));
    const QString text = lines.join(u' ');
    // "A 17 5 4 -1" and "G 4 0 1 +1" follow from the member seat orders: alone A gets seats 1, 2,
    // 3, 6 and 7, with cooperation it loses seat 7, and G gains that seat. "4 B 5 1 5 lottas" is
    // the substitutes' tied fourth seat.
    for (const QString& expected :
         {QStringLiteral("Nämndplan för Exempelby"),
          QStringLiteral("Mandaten efter valet 2026. Utskriven 2026-11-20."),
          QStringLiteral("G: D, E och F, sammanlagt 4 mandat."), QStringLiteral("Byggnadsnämnden"),
          QStringLiteral("Ledamöter, 7 platser"), QStringLiteral("Ersättare, 4 platser"),
          QStringLiteral("7 G 4 1 4"), QStringLiteral("4 B 5 1 5 lottas"),
          QStringLiteral("A 17 5 4 -1"), QStringLiteral("G 4 0 1 +1"),
          QStringLiteral("Byggnadsnämnden A 4 3")})
        QVERIFY2(lines.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
    // 17/5 = 3,40 is A's next comparison figure after its four seats with cooperation, printed
    // with a decimal comma.
    QVERIFY2(text.contains(QStringLiteral("Nästa plats, plats 8, skulle gå till A med "
                                          "jämförelsetalet 17/5 = 3,40.")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("1 plats lottas mellan B och C: plats 4.")),
             qPrintable(text));
}

void CliPlanTest::recordedDrawDecidesTheSeat()
{
    // The draw is recorded only for the substitutes in the ensam scenario, so the samverkan
    // scenario's tie between B and C stays undecided.
    const QString plan = writePlan(
        workedExampleWith("\"lottningar\": []", "\"lottningar\": [{\"val\": \"ersattare\", "
                                                "\"scenario\": \"ensam\", \"vinnare\": [\"C\"]}]"));
    const CliRun run = runCli({"plan", plan, "--csv"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // C won the drawn seat; B took part and got none. With cooperation the draw still waits.
    QCOMPARE(csvLines(run.out, QStringLiteral("Byggnadsnämnden;ersattare;")),
             QStringLiteral("Byggnadsnämnden;ersattare;ensam;A;17;3;3;nej;7;ja\n"
                            "Byggnadsnämnden;ersattare;ensam;B;5;0;0;ja;7;nej\n"
                            "Byggnadsnämnden;ersattare;ensam;C;5;1;0;ja;7;nej\n"
                            "Byggnadsnämnden;ersattare;ensam;D;2;0;0;nej;7;nej\n"
                            "Byggnadsnämnden;ersattare;ensam;E;1;0;0;nej;7;nej\n"
                            "Byggnadsnämnden;ersattare;ensam;F;1;0;0;nej;7;nej\n"
                            "Byggnadsnämnden;ersattare;samverkan;A;17;3;3;nej;7;ja\n"
                            "Byggnadsnämnden;ersattare;samverkan;B;5;;0;ja;7;nej\n"
                            "Byggnadsnämnden;ersattare;samverkan;C;5;;0;ja;7;nej\n"
                            "Byggnadsnämnden;ersattare;samverkan;G;4;0;0;nej;7;nej"));
    const CliRun order = runCli({"plan", plan, "--ordning", "Byggnadsnämnden", "--csv"});
    // With the draw recorded, seat 4 goes to C alone, and B, which lost, is the party named for
    // the next seat with the same 5/1.
    QVERIFY(order.out.contains("ersattare;ensam;4;C;5;1;5/1\nersattare;ensam;nasta;B;5;1;5/1\n"));
    const CliRun text = runCli({"plan", plan});
    QVERIFY(text.out.contains("Plats 4 lottades vid sammanträdet mellan B och C och gick till C."));
}

void CliPlanTest::recordedDrawThatNoLongerFits()
{
    // B has one mandate more than when the draw was recorded: no tie is left to decide.
    QByteArray bytes =
        workedExampleWith("\"lottningar\": []", "\"lottningar\": [{\"val\": \"ersattare\", "
                                                "\"scenario\": \"ensam\", \"vinnare\": [\"C\"]}]");
    // Raising Bondepartiet from 5 to 6 mandates breaks the 5/1 tie with C: B's 6/1 = 6 takes seat
    // 4 outright, so the recorded winner C matches no tie.
    bytes.replace("\"Bondepartiet\", \"mandat\": 5", "\"Bondepartiet\", \"mandat\": 6");
    const QString plan = writePlan(bytes);
    // The warning goes to standard error for both the CSV and the text output, and the exit code
    // stays 0. The plan is still reported, computed as if no draw were recorded.
    const QString warning = QStringLiteral(
        "ulvrik-cli: varning: Byggnadsnämnden: Den registrerade lottningen för ersättarna (varje "
        "parti för sig) med vinnaren C gäller inte: beräkningen slutar inte i lika "
        "jämförelsetal, så ingen plats ska lottas. Den används inte.\n");
    const CliRun csv = runCli({"plan", plan, "--csv"});
    QCOMPARE(csv.err, warning);
    QCOMPARE(csv.exitCode, 0);
    QCOMPARE(csvLines(csv.out, QStringLiteral("Byggnadsnämnden;ersattare;ensam;")),
             QStringLiteral("Byggnadsnämnden;ersattare;ensam;A;17;3;3;nej;7;ja\n"
                            "Byggnadsnämnden;ersattare;ensam;B;6;1;1;nej;7;nej\n"
                            "Byggnadsnämnden;ersattare;ensam;C;5;0;0;nej;7;nej\n"
                            "Byggnadsnämnden;ersattare;ensam;D;2;0;0;nej;7;nej\n"
                            "Byggnadsnämnden;ersattare;ensam;E;1;0;0;nej;7;nej\n"
                            "Byggnadsnämnden;ersattare;ensam;F;1;0;0;nej;7;nej"));
    const CliRun text = runCli({"plan", plan});
    QCOMPARE(text.err, warning);
    // The council's members present are the sum of the party mandates, 17 + 6 + 5 + 2 + 1 + 1 = 32
    // after the change. The same warning also appears in the report, wrapped, under the
    // committee's figures.
    QVERIFY(text.out.contains(
        "Ledamöter: 7. Ersättare: 4. Närvarande ledamöter i fullmäktige vid valet: 32.\n"
        "Den registrerade lottningen för ersättarna (varje parti för sig) med vinnaren C\n"
        "gäller inte: beräkningen slutar inte i lika jämförelsetal, så ingen plats ska\n"
        "lottas. Den används inte.\n"));
}

void CliPlanTest::planWithProblemsIsRefused()
{
    // 120 members is outside the range 0–99 that the message names, so the plan is refused with
    // exit code 1.
    const QString plan = writePlan(workedExampleWith("\"ledamoter\": 7", "\"ledamoter\": 120"));
    // The output file exists beforehand, so the check below shows that a refused plan leaves an
    // earlier report untouched rather than truncated.
    writeFile(path("rapport.txt"), "earlier");
    const CliRun run = runCli({"plan", plan, "-o", path("rapport.txt")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("ulvrik-cli: %1: namnder[0] (\"Byggnadsnämnden\").ledamoter: "
                                     "ska vara ett heltal 0–99\n")
                          .arg(plan));
    QCOMPARE(fileBytes(path("rapport.txt")), QByteArray("earlier"));

    // writePlan again writes plan.nplan, so plan still names the file in the expected message.
    // Version 3 is refused, while versions 1 and 2, those of the two examples, are read.
    const CliRun newer =
        runCli({"plan", writePlan(workedExampleWith("\"version\": 1", "\"version\": 3"))});
    QCOMPARE(newer.exitCode, 1);
    QCOMPARE(newer.err, QStringLiteral("ulvrik-cli: %1: version: planen är av version 3, men det "
                                       "här programmet läser bara version 2; öppna den med en "
                                       "nyare version av programmet\n")
                            .arg(plan));
}

void CliPlanTest::newPlanFromTheBundledData()
{
    // Run in the temporary folder, so the relative -o ny.nplan lands there and the printed message
    // repeats the name as given.
    const CliRun run =
        runCli({"plan", "--ny", "--kommun", "Exempelby", "--mapp", DataDir, "-o", "ny.nplan"},
               dir_->path());
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // The summary counts from the new file: 3 parties with 20 + 15 + 6 = 41 mandates, from the
    // bundled data's election year 2022.
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("planen för Exempelby (valår 2022, 3 partier med 41 mandat) skriven "
                            "till ny.nplan\n"));
    // The new plan is version 1, with empty designations, no cooperation and no committees.
    // Parties keep the abbreviations the data gives, here in lower case.
    QCOMPARE(QString::fromUtf8(fileBytes(path("ny.nplan"))), QStringLiteral(R"({
  "format": "orvanda-namndplan",
  "version": 1,
  "kommun": "Exempelby",
  "valar": 2022,
  "partier": [
    {"forkortning": "s", "beteckning": "", "mandat": 20},
    {"forkortning": "m", "beteckning": "", "mandat": 15},
    {"forkortning": "c", "beteckning": "", "mandat": 6}
  ],
  "samverkan": [],
  "namnder": []
}
)"));
    // The new plan reads, and its report has no committee yet.
    const CliRun report = runCli({"plan", path("ny.nplan"), "--csv"});
    // With no committee, the CSV is only its header line.
    QCOMPARE(report.exitCode, 0);
    QCOMPARE(report.out,
             QByteArray("namnd;val;scenario;grupp;mandat;platser;sakra;lottas;krav;kanbegara\n"));

    // Started in the data's folder, the folder need not be named.
    const CliRun here =
        runCli({"plan", "--ny", "--kommun", "Övningsbo", "-o", path("b.nplan")}, DataDir);
    // The working folder is DataDir and no --mapp is given, so the data is read from the folder
    // the command runs in.
    QCOMPARE(here.exitCode, 0);
    QVERIFY(fileBytes(path("b.nplan")).contains("\"kommun\": \"Övningsbo\""));
}

void CliPlanTest::newPlanFromTheElectionAuthoritysZip()
{
    // As published: the mandates, the votes and signatures; a local party without an
    // abbreviation and one whose abbreviation is longer than five characters.
    const QByteArray mandates = mandateFile("Åsby", "0999",
                                            {{"S", "Arbetarepartiet-Socialdemokraterna", 12},
                                             {"M", "Moderaterna", 9},
                                             {"ÅSBYLISTAN", "Åsbylistan", 3},
                                             {"", "Medborgare i Åsby", 1},
                                             {"KD", "Kristdemokraterna", 0}});
    // The zip holds the mandate file and a signature file of filler bytes, each named as the
    // published archive names them. The command has to find the mandate file among them by its
    // name.
    QVERIFY(writeZip(
        path("Val_2026_slutlig_0999_KF.zip"),
        {{"Val_2026_slutlig_mandatfordelning_0999_KF.json", mandates},
         {"Val_2026_slutlig_mandatfordelning_0999_KF.json_sign.sha256", QByteArray(64, 'a')}}));
    const CliRun run =
        runCli({"plan", "--ny", path("Val_2026_slutlig_0999_KF.zip"), "-o", path("asby.nplan")});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // KD, with 0 mandates, is left out of the plan. The party without an abbreviation takes its
    // designation as abbreviation, and ÅSBYLISTAN is kept whole although it is longer than five
    // characters.
    QCOMPARE(QString::fromUtf8(fileBytes(path("asby.nplan"))), QStringLiteral(R"({
  "format": "orvanda-namndplan",
  "version": 1,
  "kommun": "Åsby",
  "valar": 2026,
  "partier": [
    {"forkortning": "S", "beteckning": "Arbetarepartiet-Socialdemokraterna", "mandat": 12},
    {"forkortning": "M", "beteckning": "Moderaterna", "mandat": 9},
    {"forkortning": "ÅSBYLISTAN", "beteckning": "Åsbylistan", "mandat": 3},
    {"forkortning": "Medborgare i Åsby", "beteckning": "Medborgare i Åsby", "mandat": 1}
  ],
  "samverkan": [],
  "namnder": []
}
)"));

    // The mandate file unpacked reads the same.
    writeFile(path("mandat.json"), mandates);
    // Reading the bare mandate file must give a plan byte-identical to the one read from the zip.
    const CliRun json = runCli({"plan", "--ny", path("mandat.json"), "-o", path("b.nplan")});
    QCOMPARE(json.exitCode, 0);
    QCOMPARE(fileBytes(path("b.nplan")), fileBytes(path("asby.nplan")));
}

void CliPlanTest::newPlanRefusals()
{
    // A preliminary count, refused unless asked for; nothing is written.
    QByteArray preliminary = mandateFile("Åsby", "0999", {{"S", "Socialdemokraterna", 12}});
    // The only change from a final count is the status value in the mandate file.
    preliminary.replace("\"slutlig\"", "\"preliminär\"");
    writeFile(path("prel.json"), preliminary);
    CliRun run = runCli({"plan", "--ny", path("prel.json"), "-o", path("p.nplan")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("ulvrik-cli: %1: räkningen är preliminär; ange --preliminar "
                                     "för att ändå läsa den\nulvrik-cli: ingen plan skriven\n")
                          .arg(path("prel.json")));
    QVERIFY(!QFile::exists(path("p.nplan")));
    // --preliminar makes the same file accepted.
    run = runCli({"plan", "--ny", "--preliminar", path("prel.json"), "-o", path("p.nplan")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(fileBytes(path("p.nplan")).contains("\"mandat\": 12"));

    // A zip without a mandate distribution.
    QVERIFY(writeZip(path("roster.zip"), {{"Val_2026_slutlig_rostfordelning_0999_KF.json", "{}"}}));
    // The zip's only file is a vote distribution, which does not match the
    // *_mandatfordelning_*.json name. The archive is therefore skipped and no plan results.
    run = runCli({"plan", "--ny", path("roster.zip"), "-o", path("r.nplan")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("ulvrik-cli: %1 hoppas över: zip-filen har ingen "
                                     "mandatfördelning (ingen fil *_mandatfordelning_*.json)\n"
                                     "ulvrik-cli: ingen plan skriven\n")
                          .arg(path("roster.zip")));

    // A municipality the data does not have.
    run = runCli(
        {"plan", "--ny", "--kommun", "Exempelstad", "--mapp", DataDir, "-o", path("x.nplan")});
    // The error names KommunNamn.txt in DataDir, the file in which the municipality's name was
    // looked up.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("ulvrik-cli: %1: kommunen \"Exempelstad\" finns inte\n"
                                     "ulvrik-cli: ingen plan skriven\n")
                          .arg(QDir(DataDir).filePath("KommunNamn.txt")));
    QVERIFY(!QFile::exists(path("x.nplan")));
}

void CliPlanTest::newPlanTakesTheShortNamesOfTheImport_data()
{
    // Only the arguments after plan --ny vary; every row writes to asby.nplan in the temporary
    // folder.
    QTest::addColumn<QStringList>("arguments"); // after "plan --ny"
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("parties");
    const QString zip = QStringLiteral("Val_2026_slutlig_0999_KF.zip");
    // The short-name file maps ÅSBYLISTAN to ÅL and Medborgare i Åsby, which has no abbreviation,
    // to MÅ. S has no entry and stays S.
    QTest::newRow("short names") << QStringList{zip, "--kortnamn", "kortnamn.txt"} << 0 << ""
                                 << "S 12, ÅL 3, MÅ 1";
    // Without --kortnamn the plan keeps the zip's abbreviations, and the party without one takes
    // its designation.
    QTest::newRow("none") << QStringList{zip} << 0 << ""
                          << "S 12, ÅSBYLISTAN 3, Medborgare i Åsby 1";
    QTest::newRow("a faulty file")
        << QStringList{zip, "--kortnamn", "fel.txt"} << 1
        << "ulvrik-cli: fel.txt, rad 1: raden ska ha tre fält: kommun;förkortning;kortnamn\n"
           "ulvrik-cli: ingen plan skriven\n"
        << "";
    QTest::newRow("no such file") << QStringList{zip, "--kortnamn", "saknas.txt"} << 1
                                  << "ulvrik-cli: kan inte läsa saknas.txt: filen finns inte\n"
                                  << "";
    // --kortnamn together with --kommun is an argument error with exit code 2, like the other
    // refused combinations.
    QTest::newRow("with --kommun")
        << QStringList{"--kommun", "Exempelby", "--kortnamn", "kortnamn.txt"} << 2
        << "ulvrik-cli: --kortnamn gäller valmyndighetens filer, inte --kommun (se ulvrik-cli "
           "plan --help)\n"
        << "";
}

// With the short-name file of the import, a plan from the election authority's file has the
// parties of a plan from the data files that the import makes.
void CliPlanTest::newPlanTakesTheShortNamesOfTheImport()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    QFETCH(QString, parties);
    // Every row writes the same zip and both short-name files in the temporary folder, including
    // rows that never read them.
    QVERIFY(writeZip(path("Val_2026_slutlig_0999_KF.zip"),
                     {{"Val_2026_slutlig_mandatfordelning_0999_KF.json",
                       mandateFile("Åsby", "0999",
                                   {{"S", "Arbetarepartiet-Socialdemokraterna", 12},
                                    {"ÅSBYLISTAN", "Åsbylistan", 3},
                                    {"", "Medborgare i Åsby", 1}})}}));
    writeFile(path("kortnamn.txt"), "Åsby;ÅSBYLISTAN;ÅL\n;Medborgare i Åsby;MÅ\n");
    writeFile(path("fel.txt"), "Åsby;ÅSBYLISTAN\n");
    // Run in the temporary folder, so the relative names in the rows and -o asby.nplan resolve
    // there.
    const CliRun run = runCli(
        QStringList{"plan", "--ny"} + arguments + QStringList{"-o", "asby.nplan"}, dir_->path());
    QCOMPARE(run.err, error);
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode != 0) {
        // A refused run must leave no plan. The comparison expects fileBytes to give the text
        // <missing> for a file that does not exist.
        QCOMPARE(fileBytes(path("asby.nplan")), QByteArray("<missing>"));
        return;
    }
    QCOMPARE(partiesOf(path("asby.nplan")), parties);

    // Only the short names row goes on: among the rows that pass, it is the only one with three
    // arguments.
    if (arguments.size() < 3)
        return;
    // The import with the same short names, and a plan from the data files it makes.
    const CliRun imported = runCli({"import", "--kortnamn", "kortnamn.txt", "--tabell",
                                    "tabell.txt", "Val_2026_slutlig_0999_KF.zip"},
                                   dir_->path());
    // The import writes data files into the temporary folder, and plan --ny --kommun without
    // --mapp then reads them from the working folder. Both routes must give the same parties: S
    // 12, ÅL 3, MÅ 1.
    QCOMPARE(imported.exitCode, 0);
    const CliRun fromData =
        runCli({"plan", "--ny", "--kommun", "Åsby", "-o", "data.nplan"}, dir_->path());
    QCOMPARE(fromData.err, QString());
    QCOMPARE(fromData.exitCode, 0);
    QCOMPARE(partiesOf(path("data.nplan")), parties);
}

void CliPlanTest::resultSeatOrder()
{
    // result computes one seat allocation for a municipality of the bundled data, and --ordning
    // lists the seats and the next one. Unlike plan's CSV, each line ends in CR LF. Jämnvik's
    // numbers match the worked example's members with cooperation, so seat 7 goes to G at 4/1 over
    // A's 17/5.
    const CliRun csv = runCli({"result", "--platser", "7", "--kommun", "Jämnvik", "--mapp", DataDir,
                               "--ordning", "--csv"});
    QCOMPARE(csv.err, QString());
    QCOMPARE(csv.exitCode, 0);
    QCOMPARE(csv.out, QByteArray("plats;grupp;mandat;delare;jamforelsetal\r\n"
                                 "1;A;17;1;17/1\r\n"
                                 "2;A;17;2;17/2\r\n"
                                 "3;A;17;3;17/3\r\n"
                                 "4;B;5;1;5/1\r\n"
                                 "5;C;5;1;5/1\r\n"
                                 "6;A;17;4;17/4\r\n"
                                 "7;G;4;1;4/1\r\n"
                                 "nasta;A;17;5;17/5\r\n"));

    // A tie for the last seat waits, shown with every party in it; as the printouts, the text
    // is Windows-1252 with CR LF.
    const CliRun text =
        runCli({"result", "--platser", "7", "--kommun", "Lottorp", "--mapp", DataDir, "--ordning"});
    // Lottorp has a 12, b 8, c 6, d 3. Seats 3 to 6 go at 6, 6, 4 and 4; each is a tie with enough
    // seats for every tied party, so those seats are only marked. For seat 7, a at 12/4, c at 6/2
    // and d at 3/1 all stand at 3: three parties for one seat, so all are shown as drawn, and all
    // three again on the next row.
    QCOMPARE(text.err, QString());
    QCOMPARE(text.exitCode, 0);
    QCOMPARE(text.out, QByteArray("Platsernas ordning, 7 platser: Lottorp\r\n"
                                  "\r\n"
                                  "Plats  Grupp  Mandat  Delare  J\xe4mf\xf6relsetal\r\n"
                                  "    1  a          12       1  12\r\n"
                                  "    2  b           8       1  8\r\n"
                                  "    3  a          12       2  12/2 = 6       lika "
                                  "j\xe4mf\xf6relsetal\r\n"
                                  "    4  c           6       1  6              lika "
                                  "j\xe4mf\xf6relsetal\r\n"
                                  "    5  a          12       3  12/3 = 4       lika "
                                  "j\xe4mf\xf6relsetal\r\n"
                                  "    6  b           8       2  8/2 = 4        lika "
                                  "j\xe4mf\xf6relsetal\r\n"
                                  "    7  a          12       4  12/4 = 3       lottas\r\n"
                                  "       c           6       2  6/2 = 3        lottas\r\n"
                                  "       d           3       1  3              lottas\r\n"
                                  "n\xe4sta  a          12       4  12/4 = 3\r\n"
                                  "       c           6       2  6/2 = 3\r\n"
                                  "       d           3       1  3\r\n"));

    // The result's seat count rule holds.
    const CliRun tooMany = runCli(
        {"result", "--platser", "31", "--kommun", "Lottorp", "--mapp", DataDir, "--ordning"});
    // 31 is one above the maximum of 30 that result accepts. The refusal has exit code 1 and no
    // pointer to the help.
    QCOMPARE(tooMany.exitCode, 1);
    QCOMPARE(tooMany.err,
             QStringLiteral("ulvrik-cli: Antal Platser måste vara ett tal mellan 1 och 30\n"));
}

void CliPlanTest::refusals_data()
{
    // Each row is a whole command line, run in the temporary folder that holds the worked example
    // as PLAN.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");

    // Rows with exit code 2 are refused from the arguments alone, most of them with this pointer
    // to the help. Rows with exit code 1 fail on a file and carry no pointer.
    const QString help = QStringLiteral(" (se ulvrik-cli plan --help)\n");
    QTest::newRow("nothing") << QStringList{"plan"} << 2
                             << "ulvrik-cli: ange en plan (PLAN), eller --ny för att starta en" +
                                    help;
    QTest::newRow("two plans") << QStringList{"plan", "PLAN", "PLAN"} << 2
                               << "ulvrik-cli: bara en fil åt gången" + help;
    QTest::newRow("pdf and csv") << QStringList{"plan", "PLAN", "--pdf", "a.pdf", "--csv"} << 2
                                 << "ulvrik-cli: --pdf och --csv kan inte ges tillsammans" + help;
    QTest::newRow("pdf and order")
        << QStringList{"plan", "PLAN", "--pdf", "a.pdf", "--ordning", "X"} << 2
        << "ulvrik-cli: --pdf och --ordning kan inte ges tillsammans" + help;
    QTest::newRow("pdf and -o") << QStringList{"plan", "PLAN", "--pdf", "a.pdf", "-o", "a.txt"} << 2
                                << "ulvrik-cli: --pdf FIL anger redan vart PDF-filen skrivs; -o "
                                   "gäller text och CSV" +
                                       help;
    // February 30 does not exist, so the date is refused although it has the ÅÅÅÅ-MM-DD shape.
    QTest::newRow("date") << QStringList{"plan", "PLAN", "--datum", "2026-02-30"} << 2
                          << "ulvrik-cli: --datum 2026-02-30 är inget datum ÅÅÅÅ-MM-DD" + help;
    QTest::newRow("municipality without --ny")
        << QStringList{"plan", "PLAN", "--kommun", "Exempelby"} << 2
        << "ulvrik-cli: --kommun gäller bara med --ny" + help;
    QTest::newRow("new without output")
        << QStringList{"plan", "--ny", "--kommun", "Exempelby"} << 2
        << "ulvrik-cli: --ny behöver -o PLAN, filen som planen skrivs till" + help;
    QTest::newRow("new from both")
        << QStringList{"plan", "--ny", "--kommun", "Exempelby", "a.zip", "-o", "a.nplan"} << 2
        << "ulvrik-cli: --ny behöver antingen --kommun NAMN eller valmyndighetens zip- eller "
           "JSON-fil" +
               help;
    QTest::newRow("new with csv") << QStringList{"plan", "--ny", "a.zip", "--csv", "-o", "a.nplan"}
                                  << 2
                                  << "ulvrik-cli: --ny kan inte ges tillsammans med --csv" + help;
    QTest::newRow("new with folder and a file")
        << QStringList{"plan", "--ny", "a.zip", "--mapp", "d", "-o", "a.nplan"} << 2
        << "ulvrik-cli: --mapp gäller bara med --kommun" + help;
    // Here PLAN is both read and named as output. The refusal comes before anything is written and
    // has no pointer to the help.
    QTest::newRow("output is the plan") << QStringList{"plan", "PLAN", "-o", "PLAN"} << 2
                                        << "ulvrik-cli: PLAN läses av kommandot och kan inte "
                                           "också skrivas; välj en annan utfil\n";
    QTest::newRow("pdf is the plan") << QStringList{"plan", "PLAN", "--pdf", "PLAN"} << 2
                                     << "ulvrik-cli: PLAN läses av kommandot och kan inte "
                                        "också skrivas; välj en annan utfil\n";
    // A plan that does not exist is a read failure with exit code 1, not an argument error.
    QTest::newRow("no such plan") << QStringList{"plan", "saknas.nplan"} << 1
                                  << "ulvrik-cli: kan inte läsa planen saknas.nplan: filen finns "
                                     "inte\n";
    // The message lists the plan's committees, here the worked example's only one.
    QTest::newRow("no such committee")
        << QStringList{"plan", "PLAN", "--ordning", "Valnämnden"} << 1
        << "ulvrik-cli: nämnden \"Valnämnden\" finns inte i "
           "planen; planens nämnder är \"Byggnadsnämnden\"\n";
    // Decision files are told apart by their ending; any other ending is refused from the
    // arguments.
    QTest::newRow("decision of another kind")
        << QStringList{"plan", "PLAN", "--beslut", "beslut.doc"} << 2
        << "ulvrik-cli: --beslut beslut.doc: filen ska sluta på .pdf, .odt eller .txt" + help;
    QTest::newRow("decision and csv")
        << QStringList{"plan", "PLAN", "--beslut", "beslut.pdf", "--csv"} << 2
        << "ulvrik-cli: --beslut kan inte ges tillsammans med --csv" + help;
    QTest::newRow("decision and -o")
        << QStringList{"plan", "PLAN", "--beslut", "beslut.pdf", "-o", "x.txt"} << 2
        << "ulvrik-cli: --beslut kan inte ges tillsammans med --o" + help;
    QTest::newRow("new with decision")
        << QStringList{"plan", "--ny", "a.zip", "--beslut", "b.pdf", "-o", "a.nplan"} << 2
        << "ulvrik-cli: --ny kan inte ges tillsammans med --beslut" + help;
}

void CliPlanTest::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    // Written for every row, so rows that name PLAN read a valid plan, and the check below can see
    // that it is unchanged.
    writePlan(WorkedExample, QStringLiteral("PLAN"));
    const CliRun run = runCli(arguments, dir_->path());
    QCOMPARE(run.err, error);
    QCOMPARE(run.exitCode, exitCode);
    // A refused run prints nothing to standard output.
    QVERIFY(run.out.isEmpty());
    // Nothing written.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"PLAN"});
    // The folder must hold only PLAN, with its original bytes: no output file, decision or new
    // plan was created, and nothing was altered.
    QCOMPARE(fileBytes(path("PLAN")), QByteArray(WorkedExample));
}

void CliPlanTest::decisionText()
{
    // NamedExample is version 2, with persons, a recorded draw and a committee already elected;
    // --datum fixes the Utskrivet date.
    const QString plan = writePlan(NamedExample);
    const CliRun run =
        runCli({"plan", plan, "--beslut", path("beslut.txt"), "--datum", "2026-12-11"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.isEmpty());
    // The whole decision text must match, read as UTF-8.
    QCOMPARE(QString::fromUtf8(fileBytes(path("beslut.txt"))),
             QString::fromUtf8(NamedExampleDecision));
}

void CliPlanTest::decisionPdf()
{
    const QString plan = writePlan(NamedExample);
    const CliRun run =
        runCli({"plan", plan, "--beslut", path("beslut.pdf"), "--datum", "2026-12-11"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // Unlike the plan's PDF, only the header marker is checked before the pdftotext step.
    const QByteArray pdf = fileBytes(path("beslut.pdf"));
    QVERIFY(pdf.startsWith("%PDF-"));
    // The text read back needs pdftotext (poppler-utils), which a Windows machine lacks.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QStringList lines = pdfLines(path("beslut.pdf"));
    const QString text = lines.join(u' ');
    // Each string must be a whole extracted line: a name row of a member table, or a row of the
    // substitutes' order.
    for (const QString& expected :
         {QStringLiteral("Val till nämnderna i Exempelby"),
          QStringLiteral("Mandatperioden 2027-01-01–2030-12-31. Utskrivet 2026-12-11."),
          QStringLiteral("Anna Ek A ordförande"), QStringLiteral("Dag Al G 1:a vice ordförande"),
          QStringLiteral("Cecilia Ny C"), QStringLiteral("Eva Ny A ordförande"),
          QStringLiteral("B Tor Ek (B), Ulla Al (B), Siv Berg (A)")})
        QVERIFY2(lines.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
    // The draw sentence may be wrapped, so it is searched in the joined text.
    QVERIFY2(text.contains(QStringLiteral("Lottningen om ersättarna gjordes vid sammanträdet den "
                                          "2026-12-10, § 112: platsen till C.")),
             qPrintable(text));
}

void CliPlanTest::decisionOdt()
{
    const QString plan = writePlan(NamedExample);
    const CliRun run =
        runCli({"plan", plan, "--beslut", path("beslut.odt"), "--datum", "2026-12-11"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // An OpenDocument text: a zip whose first file names its kind, uncompressed.
    const QByteArray odt = fileBytes(path("beslut.odt"));
    // An ODF package starts with a zip local file header, whose fixed 30-byte part is followed by
    // the first file's name, so bytes 30 to 37 hold mimetype.
    QVERIFY(odt.startsWith("PK\x03\x04"));
    QCOMPARE(odt.mid(30, 8), QByteArray("mimetype"));
    // The mimetype file must hold exactly the ODF text media type, with no trailing newline.
    QCOMPARE(zipEntry(path("beslut.odt"), "mimetype"),
             QByteArray("application/vnd.oasis.opendocument.text"));
    // content.xml carries the document's text; each expected string must appear in it as is.
    const std::optional<QByteArray> content = zipEntry(path("beslut.odt"), "content.xml");
    QVERIFY(content);
    const QString xml = QString::fromUtf8(*content);
    for (const QString& expected :
         {QStringLiteral("Val till nämnderna i Exempelby"), QStringLiteral("Byggnadsnämnden"),
          QStringLiteral("Anna Ek"), QStringLiteral("1:a vice ordförande"),
          QStringLiteral("Cecilia Ny (C), Sara Lind (A), Sven Berg (A), Stina Ek (A)"),
          QStringLiteral("Valda vid sammanträdet den 2026-12-10 enligt valräkningen "
                         "socialnamnden.nval."),
          QStringLiteral("Ulla Al")})
        QVERIFY2(xml.contains(expected), qPrintable(expected));
    // A table per election and substitutes' order.
    QCOMPARE(xml.count(QStringLiteral("<table:table ")), 6);
}

void CliPlanTest::decisionWarnsOfShortLists()
{
    // B names nobody for its member seat: the seat stays unfilled in the proposal, said in the
    // decision and on standard error, with what the meeting's count would give instead (A's
    // fifth name, which the proposal does not reach).
    QByteArray plan = NamedExample;
    // The raw string removed includes the entry's comma and newline, so the list stays valid JSON
    // and B is left with a member seat but no name.
    plan.replace(R"(       {"grupp": "B", "val": "ledamoter", "namn": ["Bo Berg"]},
)",
                 "");
    // Bo Berg is no longer nominated, so he is also taken off the vice-chairs, leaving only Dag
    // Al.
    plan.replace(R"(["Dag Al", "Bo Berg"])", R"(["Dag Al"])");
    // A fifth name for A. The proposal does not reach it, since A still fills four member seats,
    // but the warning names her as the one a count at the meeting would seat.
    plan.replace(R"("Axel Al"])", R"("Axel Al", "Alma Ny"])");
    const CliRun run =
        runCli({"plan", writePlan(plan), "--beslut", path("beslut.txt"), "--datum", "2026-12-11"});
    // On standard error, each of the two sentences becomes its own line with its own prefix. In
    // the decision, only the first sentence is checked, under Att observera.
    const QString warnings = QStringLiteral(
        "”B” har inga namn nominerade till ledamöterna men kan få 1 plats; 1 plats står obesatt "
        "i förslaget.\n"
        "Räknas valet av ledamöter vid sammanträdet med dessa listor går de obesatta platserna "
        "till andra grupper (20 §): Alma Ny (A) blir också ledamot.\n");
    // section(u'\n', 0, 0) is the first sentence alone; section(u'\n', 1) is the rest, which keeps
    // its trailing newline as the end of standard error.
    QCOMPARE(run.err, QStringLiteral("ulvrik-cli: varning: Byggnadsnämnden: ") +
                          warnings.section(u'\n', 0, 0) +
                          QStringLiteral("\nulvrik-cli: varning: Byggnadsnämnden: ") +
                          warnings.section(u'\n', 1));
    // Short lists only give warnings: the decision is still written and the exit code is 0.
    QCOMPARE(run.exitCode, 0);
    const QString text = QString::fromUtf8(fileBytes(path("beslut.txt")));
    // In the member table the unfilled seat shows (obesatt) in the name column with B as party,
    // padded to the column width.
    QVERIFY2(text.contains(QStringLiteral("(obesatt)  B\n")), qPrintable(text));
    // In the decision file the sentence is wrapped to the text width, unlike the single line on
    // standard error.
    QVERIFY2(text.contains(QStringLiteral("Att observera\n”B” har inga namn nominerade till "
                                          "ledamöterna men kan få 1 plats; 1 plats står\nobesatt "
                                          "i förslaget.\n")),
             qPrintable(text));
}

// Runs the tests with a core application and no GUI; the CLI under test is only ever started as a
// separate process.
QTEST_GUILESS_MAIN(CliPlanTest)
#include "tst_cli_plan.moc"
