// The plan file: its bytes for a plan, a plan read back from them, and every problem of a file
// that is no plan, named by its place.

#include "Errors.h"
#include "PlanFile.h"
#include "PlanningFixtures.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

using namespace Planning;

namespace {

const QString Source = QStringLiteral("plan.nplan");

// The worked example with what a plan file can say: a committee with the members present and
// draws of both origins, and one that takes the council's mandates.
Plan fullPlan()
{
    Plan plan = workedExamplePlan();
    plan.committees.first().present = 29;
    plan.committees.first().draws = {
        recordedDraw(Election::Substitutes, Scenario::Alone, {"C"}),
        recordedDraw(Election::Substitutes, Scenario::Cooperation, {"B"}, DrawOrigin::Program)};
    plan.committees.append({QStringLiteral("Socialnämnden"), 9, 5, std::nullopt, {}});
    return plan;
}

const char* const FullPlanText = R"({
  "format": "orvanda-namndplan",
  "version": 1,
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
      "narvarande": 29,
      "lottningar": [
        {"val": "ersattare", "scenario": "ensam", "vinnare": ["C"], "av": "sammantradet"},
        {"val": "ersattare", "scenario": "samverkan", "vinnare": ["B"], "av": "programmet"}
      ]
    },
    {
      "namn": "Socialnämnden",
      "ledamoter": 9,
      "ersattare": 5,
      "lottningar": []
    }
  ]
}
)";

// A small plan's file, for the bad files to change.
const char* const SmallPlanText = R"({
  "format": "orvanda-namndplan",
  "version": 1,
  "kommun": "Exempelby",
  "valar": 2026,
  "partier": [
    {"forkortning": "A", "beteckning": "", "mandat": 17},
    {"forkortning": "B", "beteckning": "", "mandat": 5}
  ],
  "samverkan": [],
  "namnder": [
    {
      "namn": "Socialnämnden",
      "ledamoter": 9,
      "ersattare": 5,
      "lottningar": []
    }
  ]
}
)";

// The small plan with `from` replaced by `to` (each must occur).
QByteArray changed(const QList<std::pair<const char*, const char*>>& replacements)
{
    QByteArray text(SmallPlanText);
    for (const auto& [from, to] : replacements) {
        if (!text.contains(from))
            return QByteArrayLiteral("(the small plan has no ") + from + ')';
        text.replace(from, to);
    }
    return text;
}

QString problemsText(const PlanFileResult& result)
{
    return result.problems.join(u'\n');
}

// The full plan with what the minutes need: the meeting's date and paragraph, the program's
// time of drawing and seed.
Plan recordedPlan()
{
    Plan plan = fullPlan();
    RecordedDraw& meeting = plan.committees[0].draws[0];
    meeting.date = QDate(2026, 12, 10);
    meeting.paragraph = QStringLiteral("§ 112");
    RecordedDraw& program = plan.committees[0].draws[1];
    program.date = QDate(2026, 12, 10);
    program.time = QTime(14, 5, 9);
    program.seed = std::numeric_limits<quint64>::max();
    return plan;
}

const char* const RecordedDrawsText =
    R"(        {"val": "ersattare", "scenario": "ensam", "vinnare": ["C"], "av": "sammantradet", "datum": "2026-12-10", "paragraf": "§ 112"},
        {"val": "ersattare", "scenario": "samverkan", "vinnare": ["B"], "av": "programmet", "datum": "2026-12-10T14:05:09", "seed": "18446744073709551615"}
)";

} // namespace

Q_DECLARE_METATYPE(Planning::Plan)

class PlanFileTest : public QObject
{
    Q_OBJECT

private slots:
    void bytesOfAPlan();
    void exampleOfTheReadme();
    void roundTrip_data();
    void roundTrip();
    void handWrittenFileReads();
    void byteOrderMarkIsSkipped();
    void badFiles_data();
    void badFiles();
    void problemsAreCounted();
    void drawRecordsAreWrittenAsVersion2();
    void drawRecordsAreChecked_data();
    void drawRecordsAreChecked();
    void readAndWriteThroughTheFileLayer();
    void readIsBounded();
};

void PlanFileTest::bytesOfAPlan()
{
    QCOMPARE(QString::fromUtf8(planFileBytes(fullPlan())), QString::fromUtf8(FullPlanText));
    const PlanFileResult read = parsePlanFile(FullPlanText, Source);
    QCOMPARE(problemsText(read), QString());
    QVERIFY(read.plan);
    QVERIFY(*read.plan == fullPlan());
}

void PlanFileTest::exampleOfTheReadme()
{
    // The README's example plan is the one above, as the program writes it.
    QCOMPARE(fileBytes(QStringLiteral(ULVRIK_DOCS_DIR "/exempel.nplan")), QByteArray(FullPlanText));
}

void PlanFileTest::roundTrip_data()
{
    QTest::addColumn<Plan>("plan");
    QTest::newRow("worked example") << workedExamplePlan();
    QTest::newRow("full") << fullPlan();
    Plan noCommittees = workedExamplePlan();
    noCommittees.cooperations.clear();
    noCommittees.committees.clear();
    QTest::newRow("a new plan") << noCommittees;

    // Texts that JSON must escape, characters beyond ASCII and beyond the Basic Multilingual
    // Plane, and a surrogate without its pair, which UTF-8 cannot hold.
    Plan texts = fullPlan();
    texts.municipality = QStringLiteral("Åsby \"gamla\" \\ kommun\t\n\r\b\f\x01\x1f\x7f");
    texts.parties[0].fullName = QString::fromUtf8("Partiet \xf0\x9f\x8c\xb3 för alla\u2028");
    texts.parties[1].fullName = QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00);
    texts.parties[2].abbreviation = QStringLiteral("Ö/ä");
    texts.cooperations[0].parties = {"D", "E", "F"};
    texts.committees[0].name = QStringLiteral("Nämnden för \u00e5, \u00e4 och \u00f6; \"x\"");
    texts.committees[0].draws[0].winners = {QStringLiteral("Ö/ä")};
    QTest::newRow("texts") << texts;
}

void PlanFileTest::roundTrip()
{
    QFETCH(Plan, plan);
    const QByteArray bytes = planFileBytes(plan);
    const PlanFileResult read = parsePlanFile(bytes, Source);
    QCOMPARE(problemsText(read), QString());
    QVERIFY(read.plan);
    QVERIFY(*read.plan == plan);
    QCOMPARE(planFileBytes(*read.plan), bytes);
    QVERIFY(bytes.endsWith("}\n"));
    QVERIFY(!bytes.contains('\r'));
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(QString::fromUtf8(bytes).toUtf8() == bytes); // valid UTF-8
}

void PlanFileTest::handWrittenFileReads()
{
    // Written by hand: keys in another order on few lines, no origin of the draw (the
    // meeting's), no "beteckning", the members present given.
    const QByteArray text = R"({"format": "orvanda-namndplan", "version": 1,
  "kommun": "Exempelby", "valar": 2026,
  "partier": [ {"forkortning": "S", "beteckning": "Arbetarepartiet-Socialdemokraterna", "mandat": 17},
               {"mandat": 12, "forkortning": "SD"}, {"forkortning": "M", "mandat": 9},
               {"forkortning": "KD", "mandat": 3}, {"forkortning": "L", "mandat": 2} ],
  "samverkan": [ {"namn": "M+KD+L", "partier": ["M", "KD", "L"]} ],
  "namnder": [ {"namn": "Socialnämnden", "ledamoter": 9, "ersattare": 5, "narvarande": 43,
                "lottningar": [ {"val": "ledamoter", "scenario": "samverkan", "vinnare": ["SD"]} ] } ]
})";
    const PlanFileResult read = parsePlanFile(text, Source);
    QCOMPARE(problemsText(read), QString());
    QVERIFY(read.plan);
    Plan expected;
    expected.municipality = QStringLiteral("Exempelby");
    expected.electionYear = 2026;
    expected.parties = {{"S", "Arbetarepartiet-Socialdemokraterna", 17},
                        {"SD", "", 12},
                        {"M", "", 9},
                        {"KD", "", 3},
                        {"L", "", 2}};
    expected.cooperations = {{"M+KD+L", {"M", "KD", "L"}}};
    expected.committees = {
        {QStringLiteral("Socialnämnden"),
         9,
         5,
         43,
         {recordedDraw(Election::Members, Scenario::Cooperation, {"SD"}, DrawOrigin::Meeting)}}};
    QVERIFY(*read.plan == expected);
}

void PlanFileTest::byteOrderMarkIsSkipped()
{
    const PlanFileResult read = parsePlanFile("\xEF\xBB\xBF" + QByteArray(FullPlanText), Source);
    QCOMPARE(problemsText(read), QString());
    QVERIFY(read.plan && *read.plan == fullPlan());

    // The mark is no character of the text: the place of a fault is counted without it.
    const QByteArray fault = changed({{"\"kommun\": \"Exempelby\",", "\"kommun\" \"Exempelby\","}});
    const QString expected = QString::fromUtf8("plan.nplan: rad 4, kolumn 11: filen är inte giltig "
                                               "JSON: kolon saknas efter en nyckel");
    QCOMPARE(problemsText(parsePlanFile(fault, Source)), expected);
    QCOMPARE(problemsText(parsePlanFile("\xEF\xBB\xBF" + fault, Source)), expected);
    QCOMPARE(problemsText(parsePlanFile("\xEF\xBB\xBF{\"a\" 1}", Source)),
             problemsText(parsePlanFile("{\"a\" 1}", Source)));
}

void PlanFileTest::badFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problems");

    // What is no JSON, with the line and column of the fault.
    QTest::newRow("empty")
        << QByteArray()
        << QString::fromUtf8("plan.nplan: rad 1, kolumn 1: filen är inte giltig JSON: ett värde är "
                             "varken objekt, lista, text, tal, true, false eller null");
    QTest::newRow("cut short") << QByteArray(SmallPlanText).left(120)
                               << QString::fromUtf8("plan.nplan: rad 7, kolumn 13: filen är inte "
                                                    "giltig JSON: en text slutar inte med \"");
    QTest::newRow("comma missing")
        << changed({{"\"version\": 1,", "\"version\": 1"}})
        << QString::fromUtf8("plan.nplan: rad 3, kolumn 15: filen är inte giltig JSON: ett objekt "
                             "slutar inte med }");
    QTest::newRow("comma after the last member")
        << changed({{"\"lottningar\": []\n", "\"lottningar\": [],\n"}})
        << QString::fromUtf8("plan.nplan: rad 16, kolumn 24: filen är inte giltig JSON: en nyckel "
                             "saknas efter ett kommatecken");
    QTest::newRow("not UTF-8") << changed({{"Exempelby", "Exempelby \xe5"}})
                               << QString::fromUtf8("plan.nplan: rad 4, kolumn 24: filen är inte "
                                                    "giltig JSON: en text är inte giltig UTF-8");
    QTest::newRow("a list")
        << QByteArray("[1, 2]")
        << QString::fromUtf8("plan.nplan: filen är ingen nämndplan: den är inte ett JSON-objekt");
    QTest::newRow("key twice")
        << changed({{"\"valar\": 2026,", "\"valar\": 2026,\n  \"kommun\": \"Lottorp\","}})
        << QString::fromUtf8("plan.nplan: rad 6, kolumn 3: nyckeln \"kommun\" står två gånger i "
                             "filens objekt; varje nyckel får stå en gång i ett objekt");
    QTest::newRow("key twice in a committee")
        << changed({{"\"ersattare\": 5,", "\"ersattare\": 5, \"ledamoter\": 7,"}})
        << QString::fromUtf8("plan.nplan: rad 15, kolumn 23: nyckeln \"ledamoter\" står två gånger "
                             "i objektet namnder[0]; varje nyckel får stå en gång i ett objekt");

    // Not a plan, or a plan of a newer program: nothing more is read.
    QTest::newRow("no format") << changed({{"\"format\": \"orvanda-namndplan\",", ""}})
                               << QString::fromUtf8(
                                      "plan.nplan: format: saknas; filen är ingen nämndplan (en "
                                      "nämndplan har \"format\": \"orvanda-namndplan\")");
    QTest::newRow("another format")
        << changed({{"orvanda-namndplan", "orvanda-platsfil"}, {"\"partier\": [", "\"x\": ["}})
        << QString::fromUtf8("plan.nplan: format: filen är ingen nämndplan (formatet ska vara "
                             "\"orvanda-namndplan\")");
    QTest::newRow("newer version")
        << changed({{"\"version\": 1,", "\"version\": 3,"}, {"\"samverkan\"", "\"grupper\""}})
        << QString::fromUtf8("plan.nplan: version: planen är av version 3, men det här programmet "
                             "läser bara version 2; öppna den med en nyare version av programmet");
    QTest::newRow("version as text")
        << changed({{"\"version\": 1,", "\"version\": \"1\","}})
        << QString::fromUtf8("plan.nplan: version: ska vara ett heltal från 1");
    QTest::newRow("no version") << changed({{"\"version\": 1,", ""}})
                                << QString::fromUtf8("plan.nplan: version: saknas");

    // Every fault of the values, each at its place.
    QTest::newRow("unknown keys")
        << changed({{"\"valar\": 2026,", "\"valar\": 2026, \"farg\": \"röd\","},
                    {"\"mandat\": 5}", "\"mandat\": 5, \"rost\": 1200}"},
                    {"\"lottningar\": []", "\"lottningar\": [{\"val\": \"ledamoter\", "
                                           "\"scenario\": \"ensam\", \"vinnare\": [\"A\"], "
                                           "\"tid\": \"12.00\"}]"}})
        << QString::fromUtf8(
               "plan.nplan: farg: okänd nyckel; en plan av version 1 har ingen sådan (är filen "
               "skriven av en nyare version av programmet?)\n"
               "plan.nplan: partier[1] (\"B\").rost: okänd nyckel; en plan av version 1 har ingen "
               "sådan (är filen skriven av en nyare version av programmet?)\n"
               "plan.nplan: namnder[0] (\"Socialnämnden\").lottningar[0].tid: okänd nyckel; en "
               "plan av version 1 har ingen sådan (är filen skriven av en nyare version av "
               "programmet?)");
    QTest::newRow("kinds")
        << changed({{"\"kommun\": \"Exempelby\"", "\"kommun\": 1"},
                    {"\"valar\": 2026", "\"valar\": \"2026\""},
                    {"\"beteckning\": \"\", \"mandat\": 17", "\"beteckning\": null, \"mandat\": "
                                                             "\"17\""},
                    {"\"samverkan\": []", "\"samverkan\": {}"},
                    {"\"ledamoter\": 9", "\"ledamoter\": 9.5"},
                    {"\"ersattare\": 5", "\"ersattare\": true"},
                    {"\"lottningar\": []", "\"lottningar\": [\"A\"]"}})
        << QString::fromUtf8(
               "plan.nplan: kommun: ska vara en text\n"
               "plan.nplan: valar: ska vara ett heltal\n"
               "plan.nplan: partier[0] (\"A\").beteckning: ska vara en text\n"
               "plan.nplan: partier[0] (\"A\").mandat: ska vara ett heltal 0–255\n"
               "plan.nplan: samverkan: ska vara en lista\n"
               "plan.nplan: namnder[0] (\"Socialnämnden\").ledamoter: ska vara ett heltal 0–99\n"
               "plan.nplan: namnder[0] (\"Socialnämnden\").ersattare: ska vara ett heltal 0–99\n"
               "plan.nplan: namnder[0] (\"Socialnämnden\").lottningar[0]: ska vara ett objekt");
    QTest::newRow("ranges")
        << changed({{"\"mandat\": 17", "\"mandat\": 256"},
                    {"\"mandat\": 5", "\"mandat\": -1"},
                    {"\"ledamoter\": 9", "\"ledamoter\": 100"},
                    {"\"ersattare\": 5", "\"ersattare\": 1e300"},
                    {"\"valar\": 2026", "\"valar\": 20260000000"}})
        << QString::fromUtf8(
               "plan.nplan: valar: ska vara ett heltal\n"
               "plan.nplan: partier[0] (\"A\").mandat: ska vara ett heltal 0–255\n"
               "plan.nplan: partier[1] (\"B\").mandat: ska vara ett heltal 0–255\n"
               "plan.nplan: namnder[0] (\"Socialnämnden\").ledamoter: ska vara ett heltal 0–99\n"
               "plan.nplan: namnder[0] (\"Socialnämnden\").ersattare: ska vara ett heltal 0–99");
    QTest::newRow("missing")
        << changed({{"\"kommun\": \"Exempelby\",", ""},
                    {"\"forkortning\": \"A\", ", ""},
                    {"\"mandat\": 5", "\"beteckning2\": 5"},
                    {"\"ledamoter\": 9,", ""}})
        << QString::fromUtf8(
               "plan.nplan: kommun: saknas\n"
               "plan.nplan: partier[0].forkortning: saknas\n"
               "plan.nplan: partier[1] (\"B\").beteckning2: okänd nyckel; en plan av version 1 har "
               "ingen sådan (är filen skriven av en nyare version av programmet?)\n"
               "plan.nplan: partier[1] (\"B\").mandat: saknas\n"
               "plan.nplan: namnder[0] (\"Socialnämnden\").ledamoter: saknas");
    QTest::newRow("draws")
        << changed({{"\"lottningar\": []",
                     "\"lottningar\": [{\"val\": \"ledamot\", \"scenario\": \"ensam\", "
                     "\"vinnare\": [\"A\", 2]}, {\"val\": \"ersattare\", \"vinnare\": \"B\", "
                     "\"av\": \"lotten\"}, 7]"}})
        << QString::fromUtf8(
               "plan.nplan: namnder[0] (\"Socialnämnden\").lottningar[0].val: ska vara "
               "\"ledamoter\" eller \"ersattare\", inte \"ledamot\"\n"
               "plan.nplan: namnder[0] (\"Socialnämnden\").lottningar[0].vinnare[1]: ska vara en "
               "text\n"
               "plan.nplan: namnder[0] (\"Socialnämnden\").lottningar[1].scenario: saknas\n"
               "plan.nplan: namnder[0] (\"Socialnämnden\").lottningar[1].vinnare: ska vara en "
               "lista\n"
               "plan.nplan: namnder[0] (\"Socialnämnden\").lottningar[1].av: ska vara "
               "\"sammantradet\" eller \"programmet\", inte \"lotten\"\n"
               "plan.nplan: namnder[0] (\"Socialnämnden\").lottningar[2]: ska vara ett objekt");
    QTest::newRow("cooperation")
        << changed({{"\"samverkan\": []", "\"samverkan\": [{\"namn\": \"AB\", \"partier\": "
                                          "[\"A\", null]}, {\"partier\": []}, \"AB\"]"}})
        << QString::fromUtf8("plan.nplan: samverkan[0] (\"AB\").partier[1]: ska vara en text\n"
                             "plan.nplan: samverkan[1].namn: saknas\n"
                             "plan.nplan: samverkan[2]: ska vara ett objekt");
    QTest::newRow("parties not a list")
        << changed({{"\"partier\": [", "\"partier\": 3, \"x\": ["}})
        << QString::fromUtf8("plan.nplan: x: okänd nyckel; en plan av version 1 har ingen sådan "
                             "(är filen skriven av en nyare version av programmet?)\n"
                             "plan.nplan: partier: ska vara en lista");

    // Well formed, but against the plan's rules: validatePlan's problems at their places.
    QTest::newRow("rules")
        << changed({{"\"valar\": 2026", "\"valar\": 26"},
                    {"\"forkortning\": \"B\"", "\"forkortning\": \"A\""},
                    {"\"samverkan\": []",
                     "\"samverkan\": [{\"namn\": \"AC\", \"partier\": [\"A\", \"C\"]}]"},
                    {"\"ersattare\": 5,", "\"ersattare\": 5, \"narvarande\": 40,"},
                    {"\"lottningar\": []",
                     "\"lottningar\": [{\"val\": \"ledamoter\", \"scenario\": \"ensam\", "
                     "\"vinnare\": [\"A\"]}, {\"val\": \"ledamoter\", \"scenario\": \"ensam\", "
                     "\"vinnare\": []}]"}})
        << QString::fromUtf8(
               "plan.nplan: valar: Valåret 26 är inget årtal med fyra siffror.\n"
               "plan.nplan: partier[1] (\"A\").forkortning: Partiet ”A” finns två gånger (parti 1 "
               "och 2).\n"
               "plan.nplan: samverkan[0] (\"AC\").partier: Samverkan ”AC” nämner partiet ”C”, som "
               "inte finns bland partierna.\n"
               "plan.nplan: namnder[0] (\"Socialnämnden\").narvarande: Nämnden ”Socialnämnden”: 40 "
               "närvarande ledamöter är fler än fullmäktiges 22 mandat.\n"
               "plan.nplan: namnder[0] (\"Socialnämnden\").lottningar[1]: Nämnden ”Socialnämnden”: "
               "lottningen 2 (ledamöterna, varje parti för sig) gäller samma val som lottningen 1; "
               "varje val kan ha en registrerad lottning.\n"
               "plan.nplan: namnder[0] (\"Socialnämnden\").lottningar[1].vinnare: Nämnden "
               "”Socialnämnden”: lottningen 2 (ledamöterna, varje parti för sig) saknar vinnare.");
    QTest::newRow("no mandates")
        << changed({{"\"mandat\": 17", "\"mandat\": 0"}, {"\"mandat\": 5", "\"mandat\": 0"}})
        << QString::fromUtf8("plan.nplan: partier: Partierna har sammanlagt 0 mandat; då kan ingen "
                             "nämnd beräknas.");
    QTest::newRow("no parties")
        << QByteArray(R"({"format": "orvanda-namndplan", "version": 1, "kommun": "X",
"valar": 2026, "partier": []})")
        << QString::fromUtf8("plan.nplan: partier: Planen har inga partier.");
}

void PlanFileTest::badFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problems);
    const PlanFileResult read = parsePlanFile(bytes, Source);
    QVERIFY(!read.plan);
    QCOMPARE(problemsText(read), problems);
}

void PlanFileTest::drawRecordsAreWrittenAsVersion2()
{
    // A plan that uses nothing new is version 1, byte for byte as before.
    QVERIFY(planFileBytes(fullPlan()).contains("\"version\": 1,\n"));
    QCOMPARE(planFileVersion(fullPlan()), 1);

    QByteArray expected(FullPlanText);
    expected.replace("\"version\": 1,", "\"version\": 2,");
    const qsizetype from = expected.indexOf("        {\"val\"");
    const qsizetype to = expected.indexOf("      ]", from);
    expected.replace(from, to - from, RecordedDrawsText);
    QCOMPARE(QString::fromUtf8(planFileBytes(recordedPlan())), QString::fromUtf8(expected));
    QCOMPARE(planFileVersion(recordedPlan()), 2);
    const PlanFileResult read = parsePlanFile(expected, Source);
    QCOMPARE(problemsText(read), QString());
    QVERIFY(read.plan && *read.plan == recordedPlan());

    // Each of the three alone makes the plan version 2.
    for (int field = 0; field < 3; ++field) {
        Plan plan = fullPlan();
        RecordedDraw& draw = plan.committees[0].draws[1];
        if (field == 0)
            draw.date = QDate(2026, 12, 10);
        else if (field == 1)
            draw.paragraph = QStringLiteral("§ 1");
        else
            draw.seed = 0;
        QCOMPARE(planFileVersion(plan), 2);
        const PlanFileResult back = parsePlanFile(planFileBytes(plan), Source);
        QVERIFY(back.plan && *back.plan == plan);
    }

    // What version 1 does not know is refused there, as any unknown key is, never dropped.
    QByteArray older = expected;
    older.replace("\"version\": 2,", "\"version\": 1,");
    const QString unknown = QStringLiteral(
        ": okänd nyckel; en plan av version 1 har ingen sådan (är filen skriven av en nyare "
        "version av programmet?)");
    const QString draws = QStringLiteral("plan.nplan: namnder[0] (\"Byggnadsnämnden\").lottningar");
    QCOMPARE(problemsText(parsePlanFile(older, Source)),
             QStringList({draws + "[0].datum" + unknown, draws + "[0].paragraf" + unknown,
                          draws + "[1].datum" + unknown, draws + "[1].seed" + unknown})
                 .join(u'\n'));

    // A version 2 file that uses nothing new reads, and is written as version 1.
    QByteArray plain(FullPlanText);
    plain.replace("\"version\": 1,", "\"version\": 2,");
    const PlanFileResult two = parsePlanFile(plain, Source);
    QVERIFY(two.plan && *two.plan == fullPlan());
    QCOMPARE(planFileBytes(*two.plan), QByteArray(FullPlanText));
}

void PlanFileTest::drawRecordsAreChecked_data()
{
    QTest::addColumn<QByteArray>("draw"); // what follows "av" in a draw of the small plan
    QTest::addColumn<QString>("problem"); // after "plan.nplan: namnder[0] (...).lottningar[0]."
    const QString date = QStringLiteral("datum: ska vara ett datum ÅÅÅÅ-MM-DD, för programmets "
                                        "lottning med tiden ÅÅÅÅ-MM-DDTtt:mm:ss, inte ");
    QTest::newRow("no such day") << QByteArray(R"("datum": "2026-02-29")")
                                 << date + QStringLiteral("\"2026-02-29\"");
    QTest::newRow("short date") << QByteArray(R"("datum": "2026-2-3")")
                                << date + QStringLiteral("\"2026-2-3\"");
    QTest::newRow("day first") << QByteArray(R"("datum": "10-12-2026")")
                               << date + QStringLiteral("\"10-12-2026\"");
    QTest::newRow("blank before the time") << QByteArray(R"("datum": "2026-12-10 14:05:09")")
                                           << date + QStringLiteral("\"2026-12-10 14:05:09\"");
    QTest::newRow("no such time") << QByteArray(R"("datum": "2026-12-10T24:00:00")")
                                  << date + QStringLiteral("\"2026-12-10T24:00:00\"");
    QTest::newRow("time without seconds") << QByteArray(R"("datum": "2026-12-10T14:05")")
                                          << date + QStringLiteral("\"2026-12-10T14:05\"");
    QTest::newRow("other digits") << QByteArray("\"datum\": \"\u0662026-12-10\"")
                                  << date + QStringLiteral("\"\u0662026-12-10\"");
    QTest::newRow("date as a number")
        << QByteArray(R"("datum": 20261210)") << QStringLiteral("datum: ska vara en text");
    QTest::newRow("year of three digits")
        << QByteArray(R"("datum": "0999-12-10")")
        << QStringLiteral("datum: Nämnden ”Socialnämnden”: lottningen 1 (ledamöterna, varje parti "
                          "för sig) har datumet 0999-12-10, vars år inte har fyra siffror.");
    QTest::newRow("empty paragraph") << QByteArray(R"("paragraf": "")")
                                     << QStringLiteral("paragraf: ska inte vara tom; utelämna den "
                                                       "hellre");
    QTest::newRow("blank paragraph")
        << QByteArray(R"("paragraf": "  ")")
        << QStringLiteral("paragraf: Nämnden ”Socialnämnden”: lottningen 1 (ledamöterna, varje "
                          "parti för sig) har en tom paragraf.");
    QTest::newRow("long paragraph")
        << QByteArray("\"paragraf\": \"") + QByteArray(41, 'x') + '"'
        << QStringLiteral("paragraf: Nämnden ”Socialnämnden”: lottningen 1 (ledamöterna, varje "
                          "parti för sig) har en paragraf på 41 tecken; den får ha högst 40.");
    QTest::newRow("paragraph of two lines")
        << QByteArray(R"("paragraf": "§ 1
§ 2")")
        << QStringLiteral("paragraf: Nämnden ”Socialnämnden”: lottningen 1 (ledamöterna, varje "
                          "parti för sig) har en paragraf med ett styrtecken.");
    QTest::newRow("paragraph as a number")
        << QByteArray(R"("paragraf": 112)") << QStringLiteral("paragraf: ska vara en text");
    const QString seed = QStringLiteral("seed: ska vara ett heltal 0–18446744073709551615 skrivet "
                                        "med siffror som text, utan inledande nollor, inte ");
    QTest::newRow("seed as a number")
        << QByteArray(R"("seed": 12)") << QStringLiteral("seed: ska vara en text");
    QTest::newRow("seed with a sign") << QByteArray(R"("seed": "-1")") << seed + "\"-1\"";
    QTest::newRow("seed with a leading zero") << QByteArray(R"("seed": "012")") << seed + "\"012\"";
    QTest::newRow("seed beyond 64 bits")
        << QByteArray(R"("seed": "18446744073709551616")") << seed + "\"18446744073709551616\"";
    QTest::newRow("empty seed") << QByteArray(R"("seed": "")") << seed + "\"\"";
    QTest::newRow("seed of the meeting")
        << QByteArray(R"("seed": "12")")
        << QStringLiteral("seed: Nämnden ”Socialnämnden”: lottningen 1 (ledamöterna, varje parti "
                          "för sig) har ett frö, men bara programmets lottning har ett.");
}

void PlanFileTest::drawRecordsAreChecked()
{
    QFETCH(QByteArray, draw);
    QFETCH(QString, problem);
    const QByteArray draws = "\"lottningar\": [{\"val\": \"ledamoter\", \"scenario\": \"ensam\", "
                             "\"vinnare\": [\"A\"], \"av\": \"sammantradet\", " +
                             draw + "}]";
    const QByteArray bytes = changed(
        {{"\"version\": 1,", "\"version\": 2,"}, {"\"lottningar\": []", draws.constData()}});
    const PlanFileResult read = parsePlanFile(bytes, Source);
    QVERIFY(!read.plan);
    QCOMPARE(problemsText(read),
             QStringLiteral("plan.nplan: namnder[0] (\"Socialnämnden\").lottningar[0].") + problem);
}

void PlanFileTest::problemsAreCounted()
{
    QByteArray parties;
    for (int i = 0; i < 30; ++i)
        parties += QByteArrayLiteral("{\"forkortning\": \"P") + QByteArray::number(i) +
                   "\", \"mandat\": \"många\"},";
    const PlanFileResult read =
        parsePlanFile(changed({{"\"partier\": [", "\"partier\": [" + parties}}), Source);
    QVERIFY(!read.plan);
    QCOMPARE(read.problems.size(), 21);
    QCOMPARE(
        read.problems.at(0),
        QString::fromUtf8("plan.nplan: partier[0] (\"P0\").mandat: ska vara ett heltal 0–255"));
    QCOMPARE(read.problems.at(19), QString::fromUtf8("plan.nplan: partier[19] (\"P19\").mandat: "
                                                     "ska vara ett heltal 0–255"));
    QCOMPARE(read.problems.at(20), QStringLiteral("plan.nplan: ... och 10 fel till"));
}

void PlanFileTest::readAndWriteThroughTheFileLayer()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kommunen.nplan"));
    writePlanFile(path, fullPlan());
    QCOMPARE(fileBytes(path), QByteArray(FullPlanText));
    const PlanFileResult read = readPlanFile(path);
    QVERIFY(read.plan && *read.plan == fullPlan());

    // The path names the file in the problems.
    writeFile(path, changed({{"\"ledamoter\": 9", "\"ledamoter\": 120"}}));
    QCOMPARE(problemsText(readPlanFile(path)),
             path + QString::fromUtf8(": namnder[0] (\"Socialnämnden\").ledamoter: ska vara ett "
                                      "heltal 0–99"));

    // Errors of the file layer pass to the caller; an earlier file stays as it was.
    writePlanFile(path, fullPlan());
    QVERIFY_THROWS_EXCEPTION(FileError, readPlanFile(dir.filePath(QStringLiteral("saknas.nplan"))));
    QVERIFY_THROWS_EXCEPTION(
        FileError, writePlanFile(dir.filePath(QStringLiteral("saknas/plan.nplan")), fullPlan()));
    QVERIFY_THROWS_EXCEPTION(FileError, writePlanFile(dir.path(), fullPlan()));
    QCOMPARE(fileBytes(path), QByteArray(FullPlanText));
}

void PlanFileTest::readIsBounded()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("stor.nplan"));
    // Blanks after the plan are JSON's: a plan of exactly the bound reads.
    QByteArray bytes(FullPlanText);
    bytes += QByteArray(MaxPlanFileBytes - bytes.size(), ' ');
    writeFile(path, bytes);
    const PlanFileResult read = readPlanFile(path);
    QVERIFY(read.plan && *read.plan == fullPlan());

    writeFile(path, bytes + ' ');
    try {
        readPlanFile(path);
        QFAIL("a plan file over the bound was read");
    } catch (const FileError& error) {
        QCOMPARE(error.sizeLimit(), MaxPlanFileBytes);
    }
}

QTEST_GUILESS_MAIN(PlanFileTest)
#include "tst_plan_file.moc"
