// ulvrik-cli val, run as the user runs it: the README's example count as text, CSV and PDF, a
// count that waits for a draw with its chances, the draw made by the program and written back,
// a recorded draw that no longer fits, CSV fields a spreadsheet would take as formulas, and
// every refusal.

#include "CliProcess.h"
#include "CountExampleReport.h"
#include "TestFiles.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString ExampleCount = QStringLiteral(ULVRIK_DOCS_DIR "/exempel.nval");

CliRun runCli(const QStringList& arguments, const QString& folder = QString())
{
    return runCliProcess(QStringLiteral(ULVRIK_CLI), arguments, folder);
}

// The worked example's council with names for the committee's members and substitutes: A and B
// nominate, C and G (D, E and F's cooperation) do not.
const char* const NominatedPlan = R"({
  "format": "orvanda-namndplan",
  "version": 2,
  "kommun": "Exempelby",
  "valar": 2026,
  "partier": [
    {"forkortning": "A", "beteckning": "Arbetarpartiet", "mandat": 17},
    {"forkortning": "B", "beteckning": "Bondepartiet", "mandat": 5},
    {"forkortning": "C", "beteckning": "Centrumpartiet", "mandat": 5},
    {"forkortning": "D", "beteckning": "Demokraterna", "mandat": 2},
    {"forkortning": "E", "beteckning": "Enhetslistan", "mandat": 1},
    {"forkortning": "F", "beteckning": "Framtidspartiet", "mandat": 1}
  ],
  "samverkan": [
    {"namn": "G", "partier": ["D", "E", "F"]}
  ],
  "namnder": [
    {
      "namn": "Byggnadsnämnden",
      "ledamoter": 7,
      "ersattare": 4,
      "lottningar": [],
      "nomineringar": [
        {"grupp": "A", "val": "ledamoter", "namn": ["Anna Ek", "Arne Ås", "Asta Berg", "Axel Al", "Alma Ny"]},
        {"grupp": "B", "val": "ledamoter", "namn": ["Bo Berg", "Bea Ek"]},
        {"grupp": "A", "val": "ersattare", "namn": ["Sara Lind"]}
      ]
    },
    {
      "namn": "Valnämnden",
      "ledamoter": 3,
      "ersattare": 0,
      "narvarande": 29,
      "samverkan": false,
      "lottningar": [],
      "nomineringar": [
        {"grupp": "D", "val": "ledamoter", "namn": ["Dag Al"]}
      ]
    },
    {
      "namn": "Tom nämnd",
      "ledamoter": 0,
      "ersattare": 2,
      "lottningar": []
    }
  ]
}
)";

const char* const NominatedCount = R"({
  "format": "orvanda-valrakning",
  "version": 1,
  "organ": "Kommunfullmäktige",
  "namnd": "Byggnadsnämnden",
  "datum": "2026-12-10",
  "narvarande": 31,
  "overskjutande": "skrivna",
  "ledamoter": {
    "platser": 7,
    "valsedlar": [
      {"beteckning": "A", "antal": 17, "namn": ["Anna Ek", "Arne Ås", "Asta Berg", "Axel Al", "Alma Ny"]},
      {"beteckning": "B", "antal": 5, "namn": ["Bo Berg", "Bea Ek"]},
      {"beteckning": "C", "antal": 5, "namn": []},
      {"beteckning": "G", "antal": 4, "namn": []}
    ],
    "ogiltiga": [],
    "lottningar": []
  },
  "ersattare": {
    "platser": 4,
    "valsedlar": [
      {"beteckning": "A", "antal": 17, "namn": ["Sara Lind"]},
      {"beteckning": "B", "antal": 5, "namn": []},
      {"beteckning": "C", "antal": 5, "namn": []},
      {"beteckning": "G", "antal": 4, "namn": []}
    ],
    "ogiltiga": [],
    "lottningar": []
  }
}
)";

} // namespace

class CliCountTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void exampleText();
    void exampleCsv_data();
    void exampleCsv();
    void examplePdf();
    void pendingDrawAndItsChances();
    void drawByTheProgram();
    void staleDrawIsReported();
    void formulasAreQuoted();
    void countWithProblemsIsRefused();
    void refusals_data();
    void refusals();
    void countFromThePlan();
    void countFromThePlanRefusals_data();
    void countFromThePlanRefusals();

private:
    QString path(const QString& name) const { return QDir(dir_->path()).filePath(name); }
    QString writeCount(const QByteArray& bytes, const QString& name = QStringLiteral("val.nval"))
    {
        writeFile(path(name), bytes);
        return path(name);
    }

    std::unique_ptr<QTemporaryDir> dir_;
};

void CliCountTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void CliCountTest::exampleText()
{
    const CliRun run = runCli({"val", ExampleCount, "--datum", "2026-12-15"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), QString::fromUtf8(ExampleText));

    // To a file, the same UTF-8 text; the date is today's unless given.
    const CliRun toFile =
        runCli({"val", ExampleCount, "-o", path("utdrag.txt"), "--datum", "2026-12-15"});
    QCOMPARE(toFile.exitCode, 0);
    QVERIFY(toFile.out.isEmpty());
    QCOMPARE(fileBytes(path("utdrag.txt")), QByteArray(ExampleText));
    const CliRun today = runCli({"val", ExampleCount});
    QCOMPARE(today.exitCode, 0);
    QVERIFY(today.out.contains("Utskrivet " + QDate::currentDate().toString(Qt::ISODate).toUtf8() +
                               "."));
}

void CliCountTest::exampleCsv_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("csv");
    QTest::newRow("elected") << QStringList{"--csv"} << QString::fromUtf8(ExampleElectedCsv);
    QTest::newRow("rounds") << QStringList{"--omgangar", "--csv"}
                            << QString::fromUtf8(ExampleRoundsCsv);
    QTest::newRow("substitutes' order")
        << QStringList{"--ersattarordning", "--csv"} << QString::fromUtf8(ExampleSubstitutesCsv);
    QTest::newRow("chances") << QStringList{"--csv", "--sannolikheter"}
                             << QString::fromUtf8(ExampleChancesCsv);
}

void CliCountTest::exampleCsv()
{
    QFETCH(QStringList, options);
    QFETCH(QString, csv);
    const CliRun run = runCli(QStringList{"val", ExampleCount} + options);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), csv);
}

void CliCountTest::examplePdf()
{
    const CliRun run =
        runCli({"val", ExampleCount, "--pdf", path("utdrag.pdf"), "--datum", "2026-12-15"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.isEmpty());
    const QByteArray pdf = fileBytes(path("utdrag.pdf"));
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY(pdf.trimmed().endsWith("%%EOF"));
    QVERIFY(pdf.contains("/FontFile")); // the fonts are embedded
    // The text read back needs pdftotext (poppler-utils), which a Windows machine lacks.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QStringList lines = pdfLines(path("utdrag.pdf"));
    const QString text = lines.join(u' ');
    for (const char* expected : ExamplePdfLines)
        QVERIFY2(lines.contains(QString::fromUtf8(expected)),
                 qPrintable(QString::fromUtf8(expected) + QStringLiteral(" in ") + text));
    QVERIFY2(text.contains(QStringLiteral("lagen (2022:629) om proportionella val i kommuner och "
                                          "regioner")),
             qPrintable(text));
}

void CliCountTest::pendingDrawAndItsChances()
{
    const QString count = writeCount(PendingCount);
    const CliRun text = runCli({"val", count, "--datum", "2026-12-15"});
    QCOMPARE(text.err, QString());
    QCOMPARE(text.exitCode, 0);
    QCOMPARE(QString::fromUtf8(text.out), QString::fromUtf8(PendingText));

    const CliRun chances = runCli({"val", count, "--sannolikheter", "--csv"});
    QCOMPARE(chances.err, QString());
    QCOMPARE(chances.exitCode, 0);
    QCOMPARE(QString::fromUtf8(chances.out), QString::fromUtf8(PendingChancesCsv));
}

void CliCountTest::drawByTheProgram()
{
    const QString count = writeCount(PendingCount);
    const CliRun run =
        runCli({"val", count, "--lotta", "--seed", "4711", "-o", path("lottad.nval")});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("1 lottning gjord av programmet (slumpfrö 4711); valräkningen skriven "
                            "till %1\n")
                 .arg(path("lottad.nval")));
    QCOMPARE(fileBytes(count), QByteArray(PendingCount)); // the input stays as it was
    const QByteArray drawn = fileBytes(path("lottad.nval"));
    QCOMPARE(QString::fromUtf8(drawn), QString::fromUtf8(DrawnCount));

    // The same seed draws the same; the count now says who won and how.
    QCOMPARE(runCli({"val", count, "--lotta", "--seed", "4711", "-o", path("igen.nval")}).exitCode,
             0);
    QCOMPARE(fileBytes(path("igen.nval")), drawn);
    const CliRun report = runCli({"val", path("lottad.nval"), "--datum", "2026-12-15"});
    QCOMPARE(report.err, QString());
    QVERIFY2(report.out.contains(DrawnSentence), report.out.constData());

    // Written back to the count file itself when -o names it; with nothing left to draw,
    // nothing is written.
    const CliRun back = runCli({"val", count, "--lotta", "--seed", "4711", "-o", count});
    QCOMPARE(back.exitCode, 0);
    QCOMPARE(fileBytes(count), drawn);
    const CliRun again = runCli({"val", count, "--lotta", "-o", path("x.nval")});
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(QString::fromUtf8(again.out),
             QStringLiteral("ingen lottning väntar i %1; ingenting skrivet\n").arg(count));
    QVERIFY(!QFile::exists(path("x.nval")));
}

void CliCountTest::staleDrawIsReported()
{
    QByteArray bytes(PendingCount);
    bytes.replace("\"lottningar\": []",
                  "\"lottningar\": [{\"omgang\": 3, \"mellan\": [\"B\", \"C\"], \"vinnare\": "
                  "\"C\"}]");
    const CliRun run = runCli({"val", writeCount(bytes), "--csv"});
    QCOMPARE(run.err, QString::fromUtf8(StaleWarning));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), QString::fromUtf8(PendingElectedCsv));
}

void CliCountTest::formulasAreQuoted()
{
    QByteArray bytes(PendingCount);
    // B, named "=B", has one ballot more and takes the third seat alone.
    bytes.replace("\"beteckning\": \"B\", \"antal\": 5", "\"beteckning\": \"=B\", \"antal\": 6");
    bytes.replace("\"beteckning\": \"G\", \"antal\": 4", "\"beteckning\": \"G\", \"antal\": 3");
    bytes.replace("\"b1\"", "\"@b1; \\\"x\\\"\"");
    const CliRun run = runCli({"val", writeCount(bytes), "--csv"});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("val;ordning;namn;forsta_grupp;beteckning;ocksa_fran\n"
                            "ledamoter;1;a1;A;A;\n"
                            "ledamoter;2;a2;A;A;\n"
                            "ledamoter;3;\"'@b1; \"\"x\"\"\";\"'=B\";\"'=B\";\n"
                            "ledamoter;4;a3;A;A;\n"));
}

void CliCountTest::countWithProblemsIsRefused()
{
    QByteArray bytes(PendingCount);
    bytes.replace("\"platser\": 4", "\"platser\": 100");
    const QString count = writeCount(bytes);
    writeFile(path("utdrag.txt"), "earlier");
    const CliRun run = runCli({"val", count, "-o", path("utdrag.txt")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(
        run.err,
        QStringLiteral("ulvrik-cli: %1: ledamoter.platser: ska vara ett heltal 1–99\n").arg(count));
    QCOMPARE(fileBytes(path("utdrag.txt")), QByteArray("earlier"));
}

void CliCountTest::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");

    const QString help = QStringLiteral(" (se ulvrik-cli val --help)\n");
    QTest::newRow("nothing") << QStringList{"val"} << 2
                             << "ulvrik-cli: ange en valräkning (FIL)" + help;
    QTest::newRow("two counts") << QStringList{"val", "VAL", "VAL"} << 2
                                << "ulvrik-cli: bara en valräkning åt gången" + help;
    QTest::newRow("pdf and csv") << QStringList{"val", "VAL", "--pdf", "a.pdf", "--csv"} << 2
                                 << "ulvrik-cli: --pdf och --csv kan inte ges tillsammans" + help;
    QTest::newRow("pdf and -o") << QStringList{"val", "VAL", "--pdf", "a.pdf", "-o", "a.txt"} << 2
                                << "ulvrik-cli: --pdf UT anger redan vart PDF-filen skrivs; -o "
                                   "gäller text och CSV" +
                                       help;
    QTest::newRow("rounds without csv") << QStringList{"val", "VAL", "--omgangar"} << 2
                                        << "ulvrik-cli: --omgangar gäller bara med --csv" + help;
    QTest::newRow("two tables")
        << QStringList{"val", "VAL", "--csv", "--omgangar", "--sannolikheter"} << 2
        << "ulvrik-cli: --omgangar, --ersattarordning och --sannolikheter kan inte ges "
           "tillsammans" +
               help;
    QTest::newRow("date") << QStringList{"val", "VAL", "--datum", "2026-02-30"} << 2
                          << "ulvrik-cli: --datum 2026-02-30 är inget datum ÅÅÅÅ-MM-DD" + help;
    QTest::newRow("seed without draw") << QStringList{"val", "VAL", "--seed", "4"} << 2
                                       << "ulvrik-cli: --seed gäller bara med --lotta" + help;
    QTest::newRow("draw without output") << QStringList{"val", "VAL", "--lotta"} << 2
                                         << "ulvrik-cli: --lotta behöver -o UT, filen som "
                                            "valräkningen med lottningarna skrivs till" +
                                                help;
    QTest::newRow("draw with csv")
        << QStringList{"val", "VAL", "--lotta", "--csv", "-o", "x"} << 2
        << "ulvrik-cli: --lotta kan inte ges tillsammans med --csv" + help;
    QTest::newRow("bad seed") << QStringList{"val", "VAL", "--lotta", "--seed", "-1", "-o", "x"}
                              << 2 << "ulvrik-cli: --seed -1 är inget heltal 0–4294967295" + help;
    QTest::newRow("output is the count") << QStringList{"val", "VAL", "-o", "VAL"} << 2
                                         << "ulvrik-cli: VAL läses av kommandot och kan inte "
                                            "också skrivas; välj en annan utfil\n";
    QTest::newRow("pdf is the count") << QStringList{"val", "VAL", "--pdf", "VAL"} << 2
                                      << "ulvrik-cli: VAL läses av kommandot och kan inte också "
                                         "skrivas; välj en annan utfil\n";
    QTest::newRow("no such count") << QStringList{"val", "saknas.nval"} << 1
                                   << "ulvrik-cli: kan inte läsa valräkningen saknas.nval: filen "
                                      "finns inte\n";
    QTest::newRow("no substitutes")
        << QStringList{"val", "VAL", "--ersattarordning", "--csv"} << 1
        << "ulvrik-cli: VAL: valräkningen har inget ersättarval, så ersättarna har ingen ordning "
           "enligt 22 §\n";
}

void CliCountTest::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    writeCount(PendingCount, QStringLiteral("VAL"));
    const CliRun run = runCli(arguments, dir_->path());
    QCOMPARE(run.err, error);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(run.out.isEmpty());
    // Nothing written.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"VAL"});
    QCOMPARE(fileBytes(path("VAL")), QByteArray(PendingCount));
}

void CliCountTest::countFromThePlan()
{
    writeFile(path("plan.nplan"), NominatedPlan);
    const CliRun run = runCli({"val", "--fran-plan", "plan.nplan", "--namnd", "Byggnadsnämnden",
                               "--datum", "2026-12-10", "-o", "bygg.nval"},
                              dir_->path());
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("valräkningen för Byggnadsnämnden (7 ledamöter och 4 ersättare) "
                            "skriven till bygg.nval\n"));
    QCOMPARE(QString::fromUtf8(fileBytes(path("bygg.nval"))), QString::fromUtf8(NominatedCount));

    // The count reads and counts: A's five names and B's two fill the seven seats, as C and G
    // name nobody (20 §).
    const CliRun counted = runCli({"val", "bygg.nval", "--csv"}, dir_->path());
    QCOMPARE(counted.err, QString());
    QCOMPARE(counted.exitCode, 0);
    QVERIFY(counted.out.startsWith("val;ordning;namn;forsta_grupp;beteckning;ocksa_fran\n"
                                   "ledamoter;1;Anna Ek;A;A;\n"));

    // Without the cooperation, the parties alone; an existing output is replaced, as every -o.
    // With fewer members present than mandates, the secretary enters those present.
    const CliRun alone = runCli({"val", "--fran-plan", "plan.nplan", "--namnd", "Valnämnden",
                                 "--datum", "2026-12-10", "-o", "bygg.nval"},
                                dir_->path());
    QCOMPARE(alone.err,
             QStringLiteral("ulvrik-cli: varning: planen har 29 närvarande ledamöter men "
                            "grupperna har 31 mandat; valräkningen har en valsedel per mandat och "
                            "inget antal närvarande: ange de närvarande och ändra valsedlarna "
                            "efter dem som lämnas in\n"));
    QCOMPARE(alone.exitCode, 0);
    QCOMPARE(QString::fromUtf8(alone.out),
             QStringLiteral("valräkningen för Valnämnden (3 ledamöter) skriven till bygg.nval\n"));
    const QByteArray written = fileBytes(path("bygg.nval"));
    QVERIFY(written.contains(R"(      {"beteckning": "D", "antal": 2, "namn": ["Dag Al"]},
      {"beteckning": "E", "antal": 1, "namn": []},)"));
    QVERIFY(!written.contains("\"ersattare\"") && !written.contains("\"narvarande\""));

    // Today's date unless given.
    const CliRun today =
        runCli({"val", "--fran-plan", "plan.nplan", "--namnd", "Valnämnden", "-o", "idag.nval"},
               dir_->path());
    QCOMPARE(today.exitCode, 0);
    QVERIFY(fileBytes(path("idag.nval"))
                .contains("\"datum\": \"" + QDate::currentDate().toString(Qt::ISODate).toUtf8()));
}

void CliCountTest::countFromThePlanRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    const QString help = QStringLiteral(" (se ulvrik-cli val --help)\n");
    const QStringList from{"val", "--fran-plan", "PLAN"};
    QTest::newRow("no committee") << from + QStringList{"-o", "x.nval"} << 2
                                  << "ulvrik-cli: --fran-plan behöver --namnd NAMND, nämnden vars "
                                     "val räknas" +
                                         help;
    QTest::newRow("no output") << from + QStringList{"--namnd", "Valnämnden"} << 2
                               << "ulvrik-cli: --fran-plan behöver -o FIL.nval, filen som "
                                  "valräkningen skrivs till" +
                                      help;
    QTest::newRow("committee without plan")
        << QStringList{"val", "VAL", "--namnd", "Valnämnden"} << 2
        << "ulvrik-cli: --namnd gäller bara med --fran-plan" + help;
    QTest::newRow("and a count")
        << QStringList{"val", "VAL", "--fran-plan", "PLAN", "--namnd", "Valnämnden", "-o", "x"} << 2
        << "ulvrik-cli: --fran-plan läser planen PLAN; ange ingen valräkning" + help;
    QTest::newRow("and pdf") << from + QStringList{"--namnd", "Valnämnden", "--pdf", "a.pdf"} << 2
                             << "ulvrik-cli: --fran-plan kan inte ges tillsammans med --pdf" + help;
    QTest::newRow("output is the plan")
        << from + QStringList{"--namnd", "Valnämnden", "-o", "PLAN"} << 2
        << "ulvrik-cli: PLAN läses av kommandot och kan inte också skrivas; välj en annan "
           "utfil\n";
    QTest::newRow("no such committee")
        << from + QStringList{"--namnd", "Socialnämnden", "-o", "x.nval"} << 1
        << "ulvrik-cli: nämnden \"Socialnämnden\" finns inte i planen; planens nämnder är "
           "\"Byggnadsnämnden\", \"Valnämnden\" och \"Tom nämnd\"\n";
    QTest::newRow("no members")
        << from + QStringList{"--namnd", "Tom nämnd", "-o", "x.nval"} << 1
        << "ulvrik-cli: nämnden \"Tom nämnd\" väljer inga ledamöter, så det finns inget "
           "proportionellt val att räkna (3 §)\n";
    QTest::newRow("no such plan")
        << QStringList{"val", "--fran-plan", "saknas.nplan", "--namnd", "X", "-o", "x.nval"} << 1
        << "ulvrik-cli: kan inte läsa planen saknas.nplan: filen finns inte\n";
}

void CliCountTest::countFromThePlanRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    writeFile(path("PLAN"), NominatedPlan);
    writeCount(PendingCount, QStringLiteral("VAL"));
    const CliRun run = runCli(arguments, dir_->path());
    QCOMPARE(run.err, error);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(run.out.isEmpty());
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList({"PLAN", "VAL"}));
    QCOMPARE(fileBytes(path("PLAN")), QByteArray(NominatedPlan));
}

QTEST_GUILESS_MAIN(CliCountTest)
#include "tst_cli_count.moc"
