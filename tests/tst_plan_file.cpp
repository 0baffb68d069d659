// The plan file: its bytes for a plan, a plan read back from them, and every problem of a file
// that is no plan, named by its place.

#include "Errors.h"
#include "LargestPlan.h"
#include "PlanCalculation.h"
#include "PlanFile.h"
#include "PlanningFixtures.h"
#include "TestFiles.h"
#include "WorkedExampleParties.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

using namespace Planning;

namespace {

// The label that parsePlanFile puts before every problem, so each expected text below begins with
// "plan.nplan: ". When readPlanFile reads from disk, the path takes this place instead, as
// readAndWriteThroughTheFileLayer shows.
const QString Source = QStringLiteral("plan.nplan");

// The worked example with what a plan file can say: a committee with the members present and
// draws of both origins, and one that takes the council's mandates.
Plan fullPlan()
{
    // The worked example gives the parties and the cooperation G of D, E and F. The changes below
    // add what the example itself leaves out.
    Plan plan = workedExamplePlan();
    // Written as "narvarande": 29. The second committee leaves it as std::nullopt, so its text has
    // no such key at all.
    plan.committees.first().present = 29;
    // The draw made without an origin is written with "av": "sammantradet". The one given
    // DrawOrigin::Program is written with "av": "programmet". Both use the substitutes election,
    // under different scenarios, so they are not two draws of one election.
    plan.committees.first().draws = {
        recordedDraw(Election::Substitutes, Scenario::Alone, {"C"}),
        recordedDraw(Election::Substitutes, Scenario::Cooperation, {"B"}, DrawOrigin::Program)};
    // The fields are the name, 9 members, 5 substitutes, no members present and no draws.
    // FullPlanText shows that an empty draw list is still written, as "lottningar": [].
    plan.committees.append({QStringLiteral("Socialnämnden"), 9, 5, std::nullopt, {}});
    return plan;
}

// The exact bytes that planFileBytes(fullPlan()) must give: keys in a fixed order, two-space
// indentation, one draw per line and a final newline. The party lines come from the same fixture
// as workedExamplePlan, so the two cannot drift apart. It is version 1 because it uses no version
// 2 field. exampleOfTheReadme and readAndWriteThroughTheFileLayer compare other bytes against it.
const QByteArray FullPlanText = R"({
  "format": "orvanda-namndplan",
  "version": 1,
  "kommun": "Exempelby",
  "valar": 2026,
  "partier": [
)" + workedExamplePartyLines() + R"(  ],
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
    return withReplacements(SmallPlanText, replacements);
}

QString problemsText(const PlanFileResult& result)
{
    // The problems are joined one per line, in the order the reader reports them, so a row can
    // list several. An empty string means the file read without problems.
    return result.problems.join(u'\n');
}

// The full plan with what the minutes need: the meeting's date and paragraph, the program's
// time of drawing and seed.
Plan recordedPlan()
{
    // Adds the fields that make a draw record version 2. The meeting's draw gets a date and a
    // paragraph. The program's draw gets a date, a time and a seed.
    Plan plan = fullPlan();
    RecordedDraw& meeting = plan.committees[0].draws[0];
    meeting.date = QDate(2026, 12, 10);
    meeting.paragraph = QStringLiteral("§ 112");
    RecordedDraw& program = plan.committees[0].draws[1];
    program.date = QDate(2026, 12, 10);
    // The time is not a key of its own. RecordedDrawsText shows it joined to the date as
    // "2026-12-10T14:05:09".
    program.time = QTime(14, 5, 9);
    // The largest quint64. The file writes it as a text of decimal digits, and
    // drawRecordsAreChecked_data refuses a value one higher.
    program.seed = std::numeric_limits<quint64>::max();
    return plan;
}

// These replace the two draw lines of FullPlanText in drawRecordsAreWrittenAsVersion2. The
// meeting's draw has a date only. The program's draw has a date with its time and the seed written
// as text.
const char* const RecordedDrawsText =
    R"(        {"val": "ersattare", "scenario": "ensam", "vinnare": ["C"], "av": "sammantradet", "datum": "2026-12-10", "paragraf": "§ 112"},
        {"val": "ersattare", "scenario": "samverkan", "vinnare": ["B"], "av": "programmet", "datum": "2026-12-10T14:05:09", "seed": "18446744073709551615"}
)";

// The full plan with the persons: the term, the names nominated to the first committee with its
// chair and vice-chair, and the second committee without the cooperation and with the persons
// elected at the meeting.
Plan personsPlan()
{
    // The term becomes "mandatperiod" with "fran" and "till". The nominations, the chair and the
    // vice-chairs come after "lottningar" in the first committee.
    Plan plan = fullPlan();
    plan.term = TermOfOffice{QDate(2027, 1, 1), QDate(2030, 12, 31)};
    Committee& first = plan.committees[0];
    // Group A nominates members and G, the cooperation, nominates substitutes. The chair and the
    // vice-chair below are both among A's nominated members, which personsAreChecked_data
    // requires.
    first.nominations = {{QStringLiteral("A"), Election::Members, {"Anna Ek", "Bo Berg"}},
                         {QStringLiteral("G"), Election::Substitutes, {"Dag Al"}}};
    first.chair = QStringLiteral("Anna Ek");
    first.viceChairs = {QStringLiteral("Bo Berg")};
    Committee& second = plan.committees[1];
    // Written as "samverkan": false. A committee that keeps the default writes no such key, as the
    // first committee shows.
    second.cooperation = false;
    // Written as "vald", holding the count file's name, the date and, for each group, its vote
    // total ("roster") and its elected names.
    MeetingElection elected;
    elected.countFile = QStringLiteral("socialnamnden.nval");
    elected.date = QDate(2026, 12, 10);
    elected.members = {{QStringLiteral("A"), 17, {"Eva Ny", "Ola Ek"}},
                       {QStringLiteral("B"), 5, {"Per Ås"}}};
    elected.substitutes = {{QStringLiteral("A"), 16, {"Siv Berg"}}};
    second.elected = elected;
    // Per Ås is among the persons elected at the meeting, as a chair of a committee with "vald"
    // must be ("a chair not elected at the meeting" is refused).
    second.chair = QStringLiteral("Per Ås");
    return plan;
}

// The exact version 2 text of personsPlan(). Within the second committee, "samverkan" comes before
// "lottningar" and "ordforande" before "vald". personsAreWrittenAsVersion2 compares against it
// byte for byte, so the writer's key order is fixed here.
const QByteArray PersonsPlanText = R"({
  "format": "orvanda-namndplan",
  "version": 2,
  "kommun": "Exempelby",
  "valar": 2026,
  "mandatperiod": {"fran": "2027-01-01", "till": "2030-12-31"},
  "partier": [
)" + workedExamplePartyLines() + R"(  ],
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
      ],
      "nomineringar": [
        {"grupp": "A", "val": "ledamoter", "namn": ["Anna Ek", "Bo Berg"]},
        {"grupp": "G", "val": "ersattare", "namn": ["Dag Al"]}
      ],
      "ordforande": "Anna Ek",
      "vice_ordforande": ["Bo Berg"]
    },
    {
      "namn": "Socialnämnden",
      "ledamoter": 9,
      "ersattare": 5,
      "samverkan": false,
      "lottningar": [],
      "ordforande": "Per Ås",
      "vald": {
        "fil": "socialnamnden.nval",
        "datum": "2026-12-10",
        "ledamoter": [
          {"grupp": "A", "roster": 17, "namn": ["Eva Ny", "Ola Ek"]},
          {"grupp": "B", "roster": 5, "namn": ["Per Ås"]}
        ],
        "ersattare": [
          {"grupp": "A", "roster": 16, "namn": ["Siv Berg"]}
        ]
      }
    }
  ]
}
)";

} // namespace

// Lets QTest::addColumn<Plan> and QFETCH carry a whole Plan in a data row, as roundTrip_data does.
Q_DECLARE_METATYPE(Planning::Plan)

class PlanFileTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs each private slot as a test. A slot ending in _data supplies the rows for the
    // slot of the same name, which then runs once per row.
    void bytesOfAPlan();
    void exampleOfTheReadme();
    void roundTrip_data();
    void roundTrip();
    void handWrittenFileReads();
    void byteOrderMarkIsSkipped();
    void badFiles_data();
    void badFiles();
    void problemsAreCounted();
    void jsonFaults_data();
    void jsonFaults();
    void namesKeepTheRule_data();
    void namesKeepTheRule();
    void namesAreReadInOneForm_data();
    void namesAreReadInOneForm();
    void invisibleCharactersAreWrittenAsEscapes();
    void planIsBounded_data();
    void planIsBounded();
    void drawRecordsAreWrittenAsVersion2();
    void drawRecordsAreChecked_data();
    void drawRecordsAreChecked();
    void personsAreWrittenAsVersion2();
    void personsAreChecked_data();
    void personsAreChecked();
    void termIsChecked_data();
    void termIsChecked();
    void readAndWriteThroughTheFileLayer();
    void readIsBounded();
};

void PlanFileTest::bytesOfAPlan()
{
    // The comparison is made as QString so that a failure prints readable text. The same bytes
    // must then read back with no problems to a plan equal to fullPlan().
    QCOMPARE(QString::fromUtf8(planFileBytes(fullPlan())), QString::fromUtf8(FullPlanText));
    const PlanFileResult read = parsePlanFile(FullPlanText, Source);
    QCOMPARE(problemsText(read), QString());
    QVERIFY(read.plan);
    QVERIFY(*read.plan == fullPlan());
}

// ULVRIK_DOCS_DIR must expand to a string literal so that it joins the literal after it. Any
// change in the writer's output therefore also means rewriting the documentation's example file.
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
    // The state of a plan that has just been started. Its cooperations are emptied along with its
    // committees, and empty lists must still round-trip.
    Plan noCommittees = workedExamplePlan();
    noCommittees.cooperations.clear();
    noCommittees.committees.clear();
    QTest::newRow("a new plan") << noCommittees;

    // Texts that JSON must escape, and characters beyond ASCII and beyond the Basic
    // Multilingual Plane. (Control characters and halves of surrogate pairs are no name's:
    // namesKeepTheRule.)
    Plan texts = fullPlan();
    // A quote and a backslash, which the writer must escape and the reader must undo.
    texts.municipality = QStringLiteral("Åsby \"gamla\" \\ kommun");
    texts.parties[0].fullName = QString::fromUtf8("Partiet \xf0\x9f\x8c\xb3 för alla");
    // Exactly MaxNameLength repetitions, one more than planIsBounded's name row would refuse. For
    // this row to read, the bound must count each repetition as one character, not as two UTF-16
    // units.
    texts.parties[1].fullName = QString::fromUtf8("\xf0\x9d\x94\xb8").repeated(MaxNameLength);
    texts.parties[2].abbreviation = QStringLiteral("Ö/ä");
    texts.cooperations[0].parties = {"D", "E", "F"};
    texts.committees[0].name = QStringLiteral("Nämnden för \u00e5, \u00e4 och \u00f6; \"x\"");
    // The first draw's winner becomes the new abbreviation given to parties[2] above.
    texts.committees[0].draws[0].winners = {QStringLiteral("Ö/ä")};
    QTest::newRow("texts") << texts;
    // The round trip must also hold at the size that largestPlan builds.
    QTest::newRow("largest") << largestPlan();
}

void PlanFileTest::roundTrip()
{
    QFETCH(Plan, plan);
    const QByteArray bytes = planFileBytes(plan);
    const PlanFileResult read = parsePlanFile(bytes, Source);
    QCOMPARE(problemsText(read), QString());
    QVERIFY(read.plan);
    QVERIFY(*read.plan == plan);
    // Writing the plan that was read must give the same bytes again, so the writer's output reads
    // back to itself exactly.
    QCOMPARE(planFileBytes(*read.plan), bytes);
    QVERIFY(bytes.endsWith("}\n"));
    // Lines end with LF only.
    QVERIFY(!bytes.contains('\r'));
    // The writer never puts a byte-order mark first, although the reader accepts one
    // (byteOrderMarkIsSkipped).
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    // Decoding replaces any invalid UTF-8 sequence, so re-encoding gives the same bytes only if
    // every byte sequence was valid.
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
    // Two parties give no "beteckning" and read with an empty full name. The draw gives no "av"
    // and reads as the meeting's.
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
    // The same text with the three-byte mark first must read to the same plan.
    const PlanFileResult read = parsePlanFile("\xEF\xBB\xBF" + QByteArray(FullPlanText), Source);
    QCOMPARE(problemsText(read), QString());
    QVERIFY(read.plan && *read.plan == fullPlan());

    // The mark is no character of the text: the place of a fault is counted without it.
    const QByteArray fault = changed({{"\"kommun\": \"Exempelby\",", "\"kommun\" \"Exempelby\","}});
    const QString expected = QString::fromUtf8("plan.nplan: rad 4, kolumn 11: filen är inte giltig "
                                               "JSON: kolon saknas efter en nyckel");
    QCOMPARE(problemsText(parsePlanFile(fault, Source)), expected);
    QCOMPARE(problemsText(parsePlanFile("\xEF\xBB\xBF" + fault, Source)), expected);
    // A fault in the very first object gives the same line and column with or without the mark.
    QCOMPARE(problemsText(parsePlanFile("\xEF\xBB\xBF{\"a\" 1}", Source)),
             problemsText(parsePlanFile("{\"a\" 1}", Source)));
}

void PlanFileTest::badFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problems");

    // What is no JSON, with the line and column of the fault.
    QTest::newRow("empty") << QByteArray()
                           << QString::fromUtf8("plan.nplan: rad 1, kolumn 1: filen är inte giltig "
                                                "JSON: filen är tom");
    // The text that is not ended, where it starts.
    QTest::newRow("cut short") << QByteArray(SmallPlanText).left(120)
                               << QString::fromUtf8("plan.nplan: rad 7, kolumn 6: filen är inte "
                                                    "giltig JSON: en text slutar inte med \"");
    QTest::newRow("comma missing")
        << changed({{"\"version\": 1,", "\"version\": 1"}})
        << QString::fromUtf8("plan.nplan: rad 3, kolumn 15: filen är inte giltig JSON: kommatecken "
                             "saknas mellan två värden");
    QTest::newRow("comma after the last member")
        << changed({{"\"lottningar\": []\n", "\"lottningar\": [],\n"}})
        << QString::fromUtf8("plan.nplan: rad 16, kolumn 24: filen är inte giltig JSON: en nyckel "
                             "saknas efter ett kommatecken");
    // A lone byte after "Exempelby " is no UTF-8. Unlike the unfinished text above, this fault is
    // placed at the bad byte itself, column 24.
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
    // The second change adds an unknown key, yet only the format is reported. This shows that no
    // other key is read once the format is wrong.
    QTest::newRow("another format")
        << changed({{"orvanda-namndplan", "orvanda-platsfil"}, {"\"partier\": [", "\"x\": ["}})
        << QString::fromUtf8("plan.nplan: format: filen är ingen nämndplan (formatet ska vara "
                             "\"orvanda-namndplan\")");
    // In the same way, the unknown "grupper" goes unreported once the version is above the highest
    // one read, which is 2.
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
    // A value of the wrong kind is named by the kind expected. For whole numbers with a range, the
    // range is given too.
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
    // The problems come in the file's order, not in the order of the changes: valar, changed last,
    // comes first. 20260000000 is reported only as "no whole number", with no range, while 1e300
    // for a count is held to 0–99.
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
    // A party without its abbreviation has no name for its place, so partier[0] has no
    // parentheses. Within one object, the unknown key is reported before the missing one.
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
    // The draw list holds three items. Each item's faults are reported at their own place, and the
    // number 7 is refused because it is not an object.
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
    // "x" comes after "partier" in the file but is reported first. As in the "missing" row, an
    // object's unknown keys come before the faults of its known keys.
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
    // Both parties at 0 gives a total of 0, which is reported once at "partier".
    QTest::newRow("no mandates")
        << changed({{"\"mandat\": 17", "\"mandat\": 0"}, {"\"mandat\": 5", "\"mandat\": 0"}})
        << QString::fromUtf8("plan.nplan: partier: Partierna har sammanlagt 0 mandat; då kan ingen "
                             "nämnd beräknas.");
    // A file without "samverkan" and "namnder" reads that far, so only the empty party list is
    // reported.
    QTest::newRow("no parties")
        << QByteArray(R"({"format": "orvanda-namndplan", "version": 1, "kommun": "X",
"valar": 2026, "partier": []})")
        << QString::fromUtf8("plan.nplan: partier: Planen har inga partier.");
}

void PlanFileTest::badFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problems);
    // Whenever there are problems, no plan is returned, not even a partial one.
    const PlanFileResult read = parsePlanFile(bytes, Source);
    QVERIFY(!read.plan);
    QCOMPARE(problemsText(read), problems);
}

void PlanFileTest::drawRecordsAreWrittenAsVersion2()
{
    // A plan that uses nothing new is version 1, byte for byte as before.
    QVERIFY(planFileBytes(fullPlan()).contains("\"version\": 1,\n"));
    // The version is chosen from the plan's content: fullPlan uses no version 2 field.
    QCOMPARE(planFileVersion(fullPlan()), 1);

    QByteArray expected(FullPlanText);
    expected.replace("\"version\": 1,", "\"version\": 2,");
    // The expected text replaces everything from the first draw line up to, but not including, the
    // line that closes "lottningar" with RecordedDrawsText.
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
    // The common start of every date format fault. The value read follows it in quotes.
    const QString date = QStringLiteral("datum: ska vara ett datum ÅÅÅÅ-MM-DD, för programmets "
                                        "lottning med tiden ÅÅÅÅ-MM-DDTtt:mm:ss, inte ");
    // 2026 is no leap year, so the 29th of February does not exist.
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
    // The first digit is not an ASCII digit, so the text is refused as a date.
    QTest::newRow("other digits") << QByteArray("\"datum\": \"\u0662026-12-10\"")
                                  << date + QStringLiteral("\"\u0662026-12-10\"");
    QTest::newRow("date as a number")
        << QByteArray(R"("datum": 20261210)") << QStringLiteral("datum: ska vara en text");
    // 0999 passes the format. It is the plan's rules that refuse it, which is why the message
    // reads as a rule's sentence.
    QTest::newRow("year of three digits")
        << QByteArray(R"("datum": "0999-12-10")")
        << QStringLiteral("datum: Nämnden ”Socialnämnden”: lottningen 1 (ledamöterna, varje parti "
                          "för sig) har datumet 0999-12-10, vars år inte har fyra siffror.");
    // The reader refuses an empty paragraph, while the blank one in the next row passes the reader
    // and is refused by the rules.
    QTest::newRow("empty paragraph") << QByteArray(R"("paragraf": "")")
                                     << QStringLiteral("paragraf: ska inte vara tom; utelämna den "
                                                       "hellre");
    QTest::newRow("blank paragraph")
        << QByteArray(R"("paragraf": "  ")")
        << QStringLiteral("paragraf: Nämnden ”Socialnämnden”: lottningen 1 (ledamöterna, varje "
                          "parti för sig) har en tom paragraf.");
    // 41 characters, one over the limit of 40.
    QTest::newRow("long paragraph")
        << QByteArray("\"paragraf\": \"") + QByteArray(41, 'x') + '"'
        << QStringLiteral("paragraf: Nämnden ”Socialnämnden”: lottningen 1 (ledamöterna, varje "
                          "parti för sig) har en paragraf på 41 tecken; den får ha högst 40.");
    QTest::newRow("paragraph of two lines")
        << QByteArray(R"("paragraf": "§ 1\n§ 2")")
        << QStringLiteral("paragraf: Nämnden ”Socialnämnden”: lottningen 1 (ledamöterna, varje "
                          "parti för sig) har en paragraf med ett styrtecken.");
    QTest::newRow("paragraph as a number")
        << QByteArray(R"("paragraf": 112)") << QStringLiteral("paragraf: ska vara en text");
    // The common start of every seed format fault: digits only, no sign, no leading zero, at most
    // the largest 64-bit value.
    const QString seed = QStringLiteral("seed: ska vara ett heltal 0–18446744073709551615 skrivet "
                                        "med siffror som text, utan inledande nollor, inte ");
    QTest::newRow("seed as a number")
        << QByteArray(R"("seed": 12)") << QStringLiteral("seed: ska vara en text");
    QTest::newRow("seed with a sign") << QByteArray(R"("seed": "-1")") << seed + "\"-1\"";
    QTest::newRow("seed with a leading zero") << QByteArray(R"("seed": "012")") << seed + "\"012\"";
    // One more than 18446744073709551615, the value recordedPlan writes, so it no longer fits in
    // 64 bits.
    QTest::newRow("seed beyond 64 bits")
        << QByteArray(R"("seed": "18446744073709551616")") << seed + "\"18446744073709551616\"";
    QTest::newRow("empty seed") << QByteArray(R"("seed": "")") << seed + "\"\"";
    // A well-formed seed on a draw by the meeting is refused by the rules, because only the
    // program's draw has one.
    QTest::newRow("seed of the meeting")
        << QByteArray(R"("seed": "12")")
        << QStringLiteral("seed: Nämnden ”Socialnämnden”: lottningen 1 (ledamöterna, varje parti "
                          "för sig) har ett frö, men bara programmets lottning har ett.");
}

void PlanFileTest::drawRecordsAreChecked()
{
    QFETCH(QByteArray, draw);
    QFETCH(QString, problem);
    // Each row's key follows "av": "sammantradet", so every row's draw is the meeting's. That is
    // why a valid seed fails only in the last seed row.
    const QByteArray draws = "\"lottningar\": [{\"val\": \"ledamoter\", \"scenario\": \"ensam\", "
                             "\"vinnare\": [\"A\"], \"av\": \"sammantradet\", " +
                             draw + "}]";
    // The version is raised to 2, otherwise each row's key would be refused as unknown before its
    // value is checked.
    const QByteArray bytes = changed(
        {{"\"version\": 1,", "\"version\": 2,"}, {"\"lottningar\": []", draws.constData()}});
    const PlanFileResult read = parsePlanFile(bytes, Source);
    QVERIFY(!read.plan);
    QCOMPARE(problemsText(read),
             QStringLiteral("plan.nplan: namnder[0] (\"Socialnämnden\").lottningar[0].") + problem);
}

void PlanFileTest::personsAreWrittenAsVersion2()
{
    QCOMPARE(QString::fromUtf8(planFileBytes(personsPlan())), QString::fromUtf8(PersonsPlanText));
    const PlanFileResult read = parsePlanFile(PersonsPlanText, Source);
    QCOMPARE(problemsText(read), QString());
    QVERIFY(read.plan && *read.plan == personsPlan());

    // Each alone makes the plan version 2, and reads back as it was.
    for (int field = 0; field < 6; ++field) {
        Plan plan = fullPlan();
        Committee& committee = plan.committees[0];
        if (field == 0)
            plan.term = personsPlan().term;
        else if (field == 1)
            committee.cooperation = false;
        else if (field == 2)
            committee.nominations = personsPlan().committees[0].nominations;
        else if (field == 3)
            committee.elected = personsPlan().committees[1].elected;
        else if (field == 4)
            committee.elected = MeetingElection{QStringLiteral("tom.nval"), {}, {}, {}};
        else
            plan.committees[1] = personsPlan().committees[1];
        QCOMPARE(planFileVersion(plan), 2);
        const PlanFileResult back = parsePlanFile(planFileBytes(plan), Source);
        QCOMPARE(problemsText(back), QString());
        QVERIFY(back.plan && *back.plan == plan);
    }

    // Version 1 knows none of the keys.
    QByteArray older = PersonsPlanText;
    older.replace("\"version\": 2,", "\"version\": 1,");
    const QString unknown = QStringLiteral(
        ": okänd nyckel; en plan av version 1 har ingen sådan (är filen skriven av en nyare "
        "version av programmet?)");
    const QString first = QStringLiteral("plan.nplan: namnder[0] (\"Byggnadsnämnden\").");
    const QString second = QStringLiteral("plan.nplan: namnder[1] (\"Socialnämnden\").");
    QCOMPARE(problemsText(parsePlanFile(older, Source)),
             QStringList({"plan.nplan: mandatperiod" + unknown, first + "nomineringar" + unknown,
                          first + "ordforande" + unknown, first + "vice_ordforande" + unknown,
                          second + "ordforande" + unknown, second + "samverkan" + unknown,
                          second + "vald" + unknown})
                 .join(u'\n'));
}

void PlanFileTest::personsAreChecked_data()
{
    QTest::addColumn<QByteArray>("persons"); // after the small plan's "lottningar": []
    QTest::addColumn<QString>("problems");
    const QString at = QStringLiteral("plan.nplan: namnder[0] (\"Socialnämnden\").");
    const QString soc = QStringLiteral("Nämnden ”Socialnämnden”: ");
    // Builds one nomination from a group, an election and the inner text of the name list.
    const auto list = [](const char* group, const char* election, const char* names) {
        return QByteArray(R"("nomineringar": [{"grupp": ")") + group + R"(", "val": ")" + election +
               R"(", "namn": [)" + names + "]}]";
    };
    QTest::newRow("a name twice")
        << list("A", "ledamoter", R"("Anna Ek", "Bo Berg", "Anna Ek")")
        << at + "nomineringar[0] (\"A\").namn: " + soc +
               "nomineringen från ”A” till ledamöterna har ”Anna Ek” två gånger (namn 1 och 3).";
    // The second name is the first one decomposed. Names are compared in one normal form, so this
    // is the same name given twice.
    QTest::newRow("a name twice, once decomposed")
        << list("B", "ersattare", "\"\u00c5sa Lind\", \"A\u030asa Lind\"")
        << at + "nomineringar[0] (\"B\").namn: " + soc +
               "nomineringen från ”B” till ersättarna har ”Åsa Lind” två gånger (namn 1 och 2).";
    QTest::newRow("a name with a control character")
        << list("A", "ledamoter", R"("Anna\u001bEk")")
        << at + "nomineringar[0] (\"A\").namn[0]: namnet har ett styrtecken (U+001B)";
    QTest::newRow("an empty list") << list("A", "ledamoter", "")
                                   << at + "nomineringar[0] (\"A\").namn: " + soc +
                                          "nomineringen från ”A” till ledamöterna har inga namn.";
    QTest::newRow("an empty name") << list("A", "ledamoter", R"("Anna Ek", " ")")
                                   << at + "nomineringar[0] (\"A\").namn: " + soc +
                                          "nomineringen från ”A” till ledamöterna: namn 2 är tomt.";
    // The small plan has no cooperation, so when each party stands alone the only groups are A and
    // B.
    QTest::newRow("an unknown group")
        << list("G", "ledamoter", R"("Anna Ek")")
        << at + "nomineringar[0] (\"G\").grupp: " + soc +
               "nomineringen från ”G” till ledamöterna: ”G” är ingen grupp när varje parti väljs "
               "för sig; grupperna är A, B.";
    QTest::newRow("a group twice")
        << QByteArray(R"("nomineringar": [{"grupp": "A", "val": "ledamoter", "namn": ["X Y"]}, )"
                      R"({"grupp": "A", "val": "ledamoter", "namn": ["Z Y"]}])")
        << at + "nomineringar[1] (\"A\").grupp: " + soc +
               "nomineringen från ”A” till ledamöterna finns två gånger (nominering 1 och 2).";
    QTest::newRow("an unknown election")
        << list("A", "suppleanter", R"("Anna Ek")")
        << at + "nomineringar[0] (\"A\").val: ska vara \"ledamoter\" eller \"ersattare\", inte "
                "\"suppleanter\"";
    // Builds 100 quoted names, "N 0" to "N 99", separated by commas.
    QByteArray hundred;
    for (int i = 0; i < 100; ++i)
        hundred += (i ? ", \"N " : "\"N ") + QByteArray::number(i) + '"';
    QTest::newRow("a hundred names")
        << list("A", "ledamoter", hundred.constData())
        << at + "nomineringar[0] (\"A\").namn: listan har 100 namn; en lista har högst 99";
    const QByteArray nominated = list("A", "ledamoter", R"("Anna Ek", "Bo Berg")");
    // Anna Ek and Bo Berg are nominated as members of A. The rows below use them as chair and
    // vice-chairs.
    QTest::newRow("a chair who is no member")
        << nominated + R"(, "ordforande": "Bo Ek")"
        << at + "ordforande: " + soc +
               "ordföranden ”Bo Ek” finns inte bland de nominerade ledamöterna.";
    // Anna Ek is nominated as a substitute only, so she cannot be a vice-chair.
    QTest::newRow("a substitute as vice-chair")
        << list("A", "ersattare", R"("Anna Ek")") + R"(, "vice_ordforande": ["Anna Ek"])"
        << at + "vice_ordforande[0]: " + soc +
               "vice ordförande 1 ”Anna Ek” finns inte bland de nominerade ledamöterna.";
    // The vice-chair list is checked against the chair, and the second entry is the one refused.
    QTest::newRow("the chair as vice-chair")
        << nominated + R"(, "ordforande": "Bo Berg", "vice_ordforande": ["Anna Ek", "Bo Berg"])"
        << at + "vice_ordforande[1]: " + soc +
               "vice ordförande 2 ”Bo Berg” har redan ett ordförandeuppdrag.";
    QTest::newRow("cooperation as a text")
        << QByteArray(R"("samverkan": "nej")") << at + "samverkan: ska vara true eller false";
    // Opens a "vald" with one member group A, leaving the vote total and the rest to each row.
    const QByteArray vald = R"("vald": {"fil": "s.nval", "ledamoter": [{"grupp": "A", "roster": )";
    // Once the meeting has elected, the chair is checked against the persons elected, not against
    // the nominations.
    QTest::newRow("a chair not elected at the meeting")
        << nominated + ", " + vald + R"(17, "namn": ["Eva Ny"]}], "ersattare": []}, )" +
               R"("ordforande": "Anna Ek")"
        << at + "ordforande: " + soc +
               "ordföranden ”Anna Ek” finns inte bland de ledamöter som valdes vid sammanträdet.";
    // A vote total of 0 is outside 1–1000000.
    QTest::newRow("no vote total")
        << vald + R"(0, "namn": ["Eva Ny"]}], "ersattare": []})"
        << at + "vald.ledamoter[0] (\"A\").roster: ska vara ett heltal 1–1000000";
    // Ten elected members against the committee's 9 seats. chopped(2) removes the ": " after the
    // committee's name, because this sentence goes on directly.
    QTest::newRow("more elected than seats")
        << vald + R"(17, "namn": ["A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "A10"]}], )"
                  R"("ersattare": []})"
        << at + "vald.ledamoter: " + soc.chopped(2) + " har 10 valda ledamöter men 9 platser.";
    // A person counts for the group that gave a seat first, so the second occurrence, from B, is
    // the one refused.
    QTest::newRow("a person elected by two groups")
        << vald + R"(17, "namn": ["Eva Ny"]}, {"grupp": "B", "roster": 5, "namn": ["Eva Ny"]}], )"
                  R"("ersattare": []})"
        << at + "vald.ledamoter[1] (\"B\").namn: " + soc +
               "de valda ledamöterna från ”B”: ”Eva Ny” är redan vald från ”A”; en person "
               "räknas för den grupp som först gav en plats.";
    QTest::newRow("no count file")
        << QByteArray(R"("vald": {"ledamoter": [], "ersattare": []})") << at + "vald.fil: saknas";
}

void PlanFileTest::personsAreChecked()
{
    QFETCH(QByteArray, persons);
    QFETCH(QString, problems);
    const QByteArray bytes =
        changed({{"\"version\": 1,", "\"version\": 2,"},
                 {"\"lottningar\": []", ("\"lottningar\": [], " + persons).constData()}});
    const PlanFileResult read = parsePlanFile(bytes, Source);
    QVERIFY(!read.plan);
    QCOMPARE(problemsText(read), problems);
}

void PlanFileTest::termIsChecked_data()
{
    QTest::addColumn<QByteArray>("term");
    QTest::addColumn<QString>("problems");
    // The end, 2026-12-31, lies before the start, 2027-01-01. This is a rule's problem, placed at
    // "mandatperiod" itself.
    QTest::newRow("ends before it starts")
        << QByteArray(R"({"fran": "2027-01-01", "till": "2026-12-31"})")
        << QStringLiteral("plan.nplan: mandatperiod: Mandatperioden slutar 2026-12-31, före sin "
                          "början 2027-01-01.");
    QTest::newRow("no such day") << QByteArray(R"({"fran": "2027-02-29", "till": "2030-12-31"})")
                                 << QStringLiteral("plan.nplan: mandatperiod.fran: ska vara ett "
                                                   "datum ÅÅÅÅ-MM-DD, inte \"2027-02-29\"");
    // A term's dates take no time of day, unlike the date of the program's draw.
    QTest::newRow("a time of day")
        << QByteArray(R"({"fran": "2027-01-01T00:00:00", "till": "2030-12-31"})")
        << QStringLiteral("plan.nplan: mandatperiod.fran: ska vara ett datum ÅÅÅÅ-MM-DD, inte "
                          "\"2027-01-01T00:00:00\"");
    QTest::newRow("no end") << QByteArray(R"({"fran": "2027-01-01"})")
                            << QStringLiteral("plan.nplan: mandatperiod.till: saknas");
    // A five-digit year does not fit the format ÅÅÅÅ-MM-DD.
    QTest::newRow("a year of five digits")
        << QByteArray(R"({"fran": "2027-01-01", "till": "12030-12-31"})")
        << QStringLiteral("plan.nplan: mandatperiod.till: ska vara ett datum ÅÅÅÅ-MM-DD, inte "
                          "\"12030-12-31\"");
}

void PlanFileTest::termIsChecked()
{
    QFETCH(QByteArray, term);
    QFETCH(QString, problems);
    // The term goes right after "valar", and the version is raised so the key is known.
    const QByteArray bytes = changed(
        {{"\"version\": 1,", "\"version\": 2,"},
         {"\"valar\": 2026,", ("\"valar\": 2026, \"mandatperiod\": " + term + ',').constData()}});
    const PlanFileResult read = parsePlanFile(bytes, Source);
    QVERIFY(!read.plan);
    QCOMPARE(problemsText(read), problems);
}

void PlanFileTest::problemsAreCounted()
{
    // Thirty faults within the plan's bounds: eighteen parties and twelve committees.
    QByteArray parties;
    // 18 parties added to the small plan's 2 make 20, the most a plan may hold, so the count bound
    // does not hide the faults.
    for (int i = 0; i < 18; ++i)
        parties += QByteArrayLiteral("{\"forkortning\": \"P") + QByteArray::number(i) +
                   "\", \"mandat\": \"många\"},";
    QByteArray committees;
    for (int i = 0; i < 12; ++i)
        committees += QByteArrayLiteral("{\"namn\": \"N") + QByteArray::number(i) +
                      "\", \"ledamoter\": \"många\", \"ersattare\": 0},";
    const PlanFileResult read =
        parsePlanFile(changed({{"\"partier\": [", "\"partier\": [" + parties},
                               {"\"namnder\": [", "\"namnder\": [" + committees}}),
                      Source);
    QVERIFY(!read.plan);
    // 18 + 12 = 30 faults. Only the first 20 are listed, followed by one line that counts the
    // other 10, which makes 21 lines.
    QCOMPARE(read.problems.size(), 21);
    QCOMPARE(
        read.problems.at(0),
        QString::fromUtf8("plan.nplan: partier[0] (\"P0\").mandat: ska vara ett heltal 0–255"));
    // Indices 0 to 17 are the parties, so the committees N0 and N1 fall at 18 and 19.
    QCOMPARE(read.problems.at(19), QString::fromUtf8("plan.nplan: namnder[1] (\"N1\").ledamoter: "
                                                     "ska vara ett heltal 0–99"));
    QCOMPARE(read.problems.at(20), QStringLiteral("plan.nplan: ... och 10 fel till"));
}

// What is not JSON is named for what it is, at the place where the writer went wrong: Qt's
// reader says "an object does not end with }" for most of these.
void PlanFileTest::jsonFaults_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Each reason starts with "rad L, kolumn C: ". jsonFaults splits it at its first ": " to build
    // the full message.
    QTest::addColumn<QString>("reason"); // "rad L, kolumn C: reason"

    QTest::newRow("comma missing between items")
        << changed({{"\"mandat\": 17},", "\"mandat\": 17}"}})
        << QString::fromUtf8("rad 7, kolumn 57: kommatecken saknas mellan två värden");
    QTest::newRow("comma missing before a list")
        << changed({{"\"samverkan\": [],", "\"samverkan\": []"}})
        << QString::fromUtf8("rad 10, kolumn 18: kommatecken saknas mellan två värden");
    QTest::newRow("comment") << changed({{"\"valar\": 2026,", "\"valar\": 2026, // valåret"}})
                             << QString::fromUtf8(
                                    "rad 5, kolumn 18: JSON har inga kommentarer (// eller /* */)");
    QTest::newRow("block comment")
        << changed({{"\"partier\": [", "/* partierna */ \"partier\": ["}})
        << QString::fromUtf8("rad 6, kolumn 3: JSON har inga kommentarer (// eller /* */)");
    QTest::newRow("single quotes")
        << changed({{"\"kommun\": \"Exempelby\"", "\"kommun\": 'Exempelby'"}})
        << QString::fromUtf8("rad 4, kolumn 13: en text står inom ' ; JSON skriver texter inom \"");
    QTest::newRow("single quotes of a key")
        << changed({{"\"kommun\": \"Exempelby\"", "'kommun': \"Exempelby\""}})
        << QString::fromUtf8(
               "rad 4, kolumn 3: en nyckel står inom ' ; JSON skriver nycklar inom \"");
    QTest::newRow("key without quotes")
        << changed({{"\"kommun\": \"Exempelby\"", "kommun: \"Exempelby\""}})
        << QString::fromUtf8(
               "rad 4, kolumn 3: en nyckel står utan citattecken; JSON skriver nycklar inom \"");
    QTest::newRow("typographic quotes")
        << changed({{"\"kommun\": \"Exempelby\"", "\"kommun\": ”Exempelby”"}})
        << QString::fromUtf8(
               "rad 4, kolumn 13: ett typografiskt citattecken (U+201D) står där JSON skriver \"");
    QTest::newRow("leading zero")
        << changed({{"\"mandat\": 5}", "\"mandat\": 05}"}})
        << QString::fromUtf8("rad 8, kolumn 54: ett tal börjar med 0 och en siffra till; JSON "
                             "skriver tal utan nollor före");
    QTest::newRow("number nearer 0 than a double")
        << changed({{"\"mandat\": 5}", "\"mandat\": 1e-400}"}})
        << QString::fromUtf8(
               "rad 8, kolumn 54: talet 1e-400 är för stort eller för nära 0 för att läsas");
    QTest::newRow("number beyond a double")
        << changed({{"\"valar\": 2026", "\"valar\": -2.5E+999"}})
        << QString::fromUtf8(
               "rad 5, kolumn 12: talet -2.5E+999 är för stort eller för nära 0 för att läsas");
    QTest::newRow("number without digits")
        << changed({{"\"ledamoter\": 9", "\"ledamoter\": 9."}})
        << QString::fromUtf8("rad 14, kolumn 20: ett tal är inte skrivet som JSON skriver tal");
    QTest::newRow("plus sign") << changed({{"\"ledamoter\": 9", "\"ledamoter\": +9"}})
                               << QString::fromUtf8("rad 14, kolumn 20: ett tal är inte skrivet "
                                                    "som JSON skriver tal");
    QTest::newRow("capital True")
        << changed({{"\"ersattare\": 5", "\"ersattare\": True"}})
        << QString::fromUtf8("rad 15, kolumn 20: ordet True är inget värde i JSON (true, false "
                             "och null skrivs med små bokstäver, en text inom \")");
    // The brace at column 55 and the comma at 56 put the missing value at column 57, just after
    // the comma.
    QTest::newRow("comma after the last item")
        << changed({{"\"mandat\": 5}", "\"mandat\": 5},"}})
        << QString::fromUtf8("rad 8, kolumn 57: ett värde saknas efter ett kommatecken");
    QTest::newRow("no value after a colon")
        << changed({{"\"ersattare\": 5,\n      \"lottningar\": []", "\"ersattare\": 5,\n      "
                                                                    "\"lottningar\":"}})
        << QString::fromUtf8("rad 16, kolumn 20: ett värde saknas efter ett kolon");
    QTest::newRow("object closed as a list")
        << changed({{"\"lottningar\": []\n    }", "\"lottningar\": []\n    ]"}})
        << QString::fromUtf8("rad 17, kolumn 5: ett objekt slutar med ] i stället för }");
    QTest::newRow("quote missing at the end of a text")
        << changed({{"\"kommun\": \"Exempelby\",", "\"kommun\": \"Exempelby,"}})
        << QString::fromUtf8("rad 4, kolumn 24: en text fortsätter över radslutet (saknas \" där "
                             "texten slutar?); ett radbyte i en text skrivs \\n");
    QTest::newRow("raw tab in a text")
        << changed({{"Exempelby", "Exempel\tby"}})
        << QString::fromUtf8("rad 4, kolumn 21: en text har styrtecknet U+0009, som JSON bara tar "
                             "som \\-följd (som \\u0009)");
    QTest::newRow("raw ESC in a text")
        << changed({{"Socialnämnden", "Social\x1b[2Jnämnden"}})
        << QString::fromUtf8("rad 13, kolumn 22: en text har styrtecknet U+001B, som JSON bara "
                             "tar som \\-följd (som \\u001b)");
    QTest::newRow("no-break space outside a text")
        << changed({{"\"valar\": 2026", "\"valar\":\xc2\xa0"
                                        "2026"}})
        << QString::fromUtf8("rad 5, kolumn 11: tecknet U+00A0 hör inte till JSON utanför en text");
    QTest::newRow("overlong UTF-8")
        << changed({{"Exempelby", "Exempel\xc0\xaf"
                                  "by"}})
        << QString::fromUtf8("rad 4, kolumn 21: en text är inte giltig UTF-8");
    QTest::newRow("surrogate in UTF-8")
        << changed({{"Exempelby", "Exempel\xed\xa0\x80"
                                  "by"}})
        << QString::fromUtf8("rad 4, kolumn 21: en text är inte giltig UTF-8");
    QTest::newRow("escape") << changed({{"Exempelby", "Exempel\\xby"}})
                            << QString::fromUtf8(
                                   "rad 4, kolumn 21: en text har en ogiltig \\-följd");
    QTest::newRow("escape cut short")
        << changed({{"Exempelby", "Exempel\\u00e"}})
        << QString::fromUtf8("rad 4, kolumn 21: en text har en ogiltig \\-följd");
    QTest::newRow("more after the object")
        << QByteArray(SmallPlanText) + "{}"
        << QString::fromUtf8("rad 20, kolumn 1: det står mer efter filens "
                             "objekt");
    QTest::newRow("object not ended")
        << QByteArray(SmallPlanText).chopped(2)
        << QString::fromUtf8("rad 19, kolumn 1: ett objekt slutar inte med }");
    QTest::newRow("only blanks") << QByteArray(" \r\n\t")
                                 << QString::fromUtf8("rad 2, kolumn 2: filen är tom");
    // 1025 opening brackets, one more than the 1024 levels allowed. The level that goes past is
    // reported at column 1025.
    QTest::newRow("nested too deep")
        << QByteArray(1025, '[')
        << QString::fromUtf8("rad 1, kolumn 1025: objekt och listor ligger i "
                             "fler än 1024 nivåer i varandra");
}

void PlanFileTest::jsonFaults()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const PlanFileResult read = parsePlanFile(bytes, Source);
    QVERIFY(!read.plan);
    // The reason is split into "rad L, kolumn C" and the rest. Both are placed into the full
    // message between the label and the JSON prefix.
    const qsizetype colon = reason.indexOf(QStringLiteral(": "));
    QCOMPARE(problemsText(read), QStringLiteral("plan.nplan: %1: filen är inte giltig JSON: %2")
                                     .arg(reason.left(colon), reason.mid(colon + 2)));
}

// Names that are not what they seem are refused, each at its place, the place showing what
// the name holds; the raw character never reaches the line.
void PlanFileTest::namesKeepTheRule_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problems");

    // A party's place shows its abbreviation with each such character written as <U+XXXX>, so the
    // raw character never appears in the problem.
    QTest::newRow("ESC")
        << changed({{"\"forkortning\": \"A\"", "\"forkortning\": \"A\\u001b[31m\""}})
        << QString::fromUtf8("plan.nplan: partier[0] (\"A<U+001B>[31m\").forkortning: namnet har "
                             "ett styrtecken (U+001B)");
    QTest::newRow("newline")
        << changed({{"Socialnämnden", "Social\\nnämnden"}})
        << QString::fromUtf8("plan.nplan: namnder[0] (\"Social<U+000A>nämnden\").namn: namnet har "
                             "ett styrtecken (U+000A)");
    // The label drops the trailing pair, yet the name is refused, naming U+000D, the first of the
    // two.
    QTest::newRow("newline at the end")
        << changed({{"Socialnämnden", "Socialnämnden\\r\\n"}})
        << QString::fromUtf8("plan.nplan: namnder[0] (\"Socialnämnden\").namn: namnet har ett "
                             "styrtecken (U+000D)");
    // DEL comes from a JSON escape and the other from raw UTF-8 bytes, and both are refused alike.
    QTest::newRow("DEL and C1") << changed({{"\"beteckning\": \"\", \"mandat\": 17",
                                             "\"beteckning\": \"x\\u007f\", \"mandat\": 17"},
                                            {"\"beteckning\": \"\", \"mandat\": 5",
                                             "\"beteckning\": \"y\xc2\x85\", \"mandat\": 5"}})
                                << QString::fromUtf8(
                                       "plan.nplan: partier[0] (\"A\").beteckning: namnet har ett "
                                       "styrtecken (U+007F)\n"
                                       "plan.nplan: partier[1] (\"B\").beteckning: namnet har ett "
                                       "styrtecken (U+0085)");
    QTest::newRow("line separator")
        << changed({{"Exempelby", "Exempel\xe2\x80\xa8"
                                  "by"}})
        << QString::fromUtf8("plan.nplan: kommun: namnet har ett styrtecken (U+2028)");
    QTest::newRow("right-to-left override")
        << changed({{"Exempelby", "Exempelby \xe2\x80\xae"
                                  "12"}})
        << QString::fromUtf8("plan.nplan: kommun: namnet har ett tecken som ändrar skriftens "
                             "riktning (U+202E)");
    // The problems come in the file's order: partier[0]'s abbreviation, then its full name, whose
    // place also shows the abbreviation's <U+2066>, then partier[1], then the committee.
    QTest::newRow("bidi controls")
        << changed({{"\"forkortning\": \"A\"", "\"forkortning\": \"A\\u2066\""},
                    {"\"forkortning\": \"B\"", "\"forkortning\": \"\\u200fB\""},
                    {"Socialnämnden", "Social\\u061cnämnden"},
                    {"\"beteckning\": \"\", \"mandat\": 17",
                     "\"beteckning\": \"\\u202a\", \"mandat\": 17"}})
        << QString::fromUtf8(
               "plan.nplan: partier[0] (\"A<U+2066>\").forkortning: namnet har ett tecken som "
               "ändrar skriftens riktning (U+2066)\n"
               "plan.nplan: partier[0] (\"A<U+2066>\").beteckning: namnet har ett tecken som "
               "ändrar skriftens riktning (U+202A)\n"
               "plan.nplan: partier[1] (\"<U+200F>B\").forkortning: namnet har ett tecken som "
               "ändrar skriftens riktning (U+200F)\n"
               "plan.nplan: namnder[0] (\"Social<U+061C>nämnden\").namn: namnet har ett tecken som "
               "ändrar skriftens riktning (U+061C)");
    // "kommun" is changed last but reported first, because it comes first in the file.
    QTest::newRow("zero-width")
        << changed({{"\"forkortning\": \"A\"", "\"forkortning\": \"A\\u200b\""},
                    {"\"forkortning\": \"B\"", "\"forkortning\": \"B\\u2060\""},
                    {"Socialnämnden", "Social\xef\xbb\xbfnämnden"},
                    {"Exempelby", "Exempel\\u200dby"}})
        << QString::fromUtf8(
               "plan.nplan: kommun: namnet har ett osynligt tecken (U+200D)\n"
               "plan.nplan: partier[0] (\"A<U+200B>\").forkortning: namnet har ett osynligt tecken "
               "(U+200B)\n"
               "plan.nplan: partier[1] (\"B<U+2060>\").forkortning: namnet har ett osynligt tecken "
               "(U+2060)\n"
               "plan.nplan: namnder[0] (\"Social<U+FEFF>nämnden\").namn: namnet har ett osynligt "
               "tecken (U+FEFF)");
    QTest::newRow("half of a surrogate pair")
        << changed({{"\"beteckning\": \"\", \"mandat\": 5",
                     "\"beteckning\": \"x\\ud800\", \"mandat\": 5"}})
        << QString::fromUtf8("plan.nplan: partier[1] (\"B\").beteckning: namnet har ett halvt "
                             "tecken (U+D800) utan sin andra halva");
    QTest::newRow("in a cooperation and a draw")
        << changed({{"\"samverkan\": []",
                     "\"samverkan\": [{\"namn\": \"AB\", \"partier\": [\"A\", \"B\\t\"]}]"},
                    {"\"lottningar\": []",
                     "\"lottningar\": [{\"val\": \"ledamoter\", \"scenario\": \"ensam\", "
                     "\"vinnare\": [\"\\u202eA\"]}]"}})
        << QString::fromUtf8("plan.nplan: samverkan[0] (\"AB\").partier[1]: namnet har ett "
                             "styrtecken (U+0009)\n"
                             "plan.nplan: namnder[0] (\"Socialnämnden\").lottningar[0].vinnare[0]: "
                             "namnet har ett tecken som ändrar skriftens riktning (U+202E)");

    // One name typed two ways is one name: a second is refused.
    QTest::newRow("blank after")
        << changed({{"\"forkortning\": \"B\"", "\"forkortning\": \"A \""}})
        << QString::fromUtf8("plan.nplan: partier[1] (\"A\").forkortning: Partiet ”A” finns två "
                             "gånger (parti 1 och 2).");
    QTest::newRow("no-break space before")
        << changed({{"\"forkortning\": \"B\"", "\"forkortning\": \"\xc2\xa0"
                                               "A\""}})
        << QString::fromUtf8("plan.nplan: partier[1] (\"A\").forkortning: Partiet ”A” finns två "
                             "gånger (parti 1 och 2).");
    QTest::newRow("composed and decomposed")
        << changed({{"\"forkortning\": \"A\"", "\"forkortning\": \"\xc3\x84\""},
                    {"\"forkortning\": \"B\"", "\"forkortning\": \"A\\u0308\""}})
        << QString::fromUtf8("plan.nplan: partier[1] (\"Ä\").forkortning: Partiet ”Ä” finns två "
                             "gånger (parti 1 och 2).");
    // The added committee's name is the first one decomposed, with a trailing space. It has no
    // "lottningar" and reads without it, so that key may be left out.
    QTest::newRow("committee twice")
        << changed({{"\"lottningar\": []\n    }", "\"lottningar\": []\n    },\n    {\"namn\": "
                                                  "\"Socialna\\u0308mnden \", \"ledamoter\": 5, "
                                                  "\"ersattare\": 3}"}})
        << QString::fromUtf8("plan.nplan: namnder[1] (\"Socialnämnden\").namn: Nämnden "
                             "”Socialnämnden” finns två gånger.");
    QTest::newRow("cooperation named as a party")
        << changed({{"\"samverkan\": []",
                     "\"samverkan\": [{\"namn\": \" A\", \"partier\": [\"A\", \"B\"]}]"}})
        << QString::fromUtf8("plan.nplan: samverkan[0] (\"A\").namn: Samverkan ”A” har samma namn "
                             "som ett parti.");
    // Only the first of the two marks is dropped as a leading byte-order mark. The second stays
    // inside the name and is refused, and the label shows it once.
    QTest::newRow("a mark inside")
        << changed({{"\"forkortning\": \"B\"", "\"forkortning\": \"\\ufeff\\ufeffB\""}})
        << QString::fromUtf8("plan.nplan: partier[1] (\"<U+FEFF>B\").forkortning: namnet har ett "
                             "osynligt tecken (U+FEFF)");
}

void PlanFileTest::namesKeepTheRule()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problems);
    const PlanFileResult read = parsePlanFile(bytes, Source);
    QVERIFY(!read.plan);
    QCOMPARE(problemsText(read), problems);
}

// Names are read in Unicode NFC without the blanks around them and without a byte-order mark
// at their start: a cooperation or a draw finds its party however it was typed, and the plan
// read writes back to the same plan.
void PlanFileTest::namesAreReadInOneForm_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("names"); // municipality, parties, cooperation and its parties,
                                            // committee, winners
    const QString composed = QString::fromUtf8("\xc3\x96");

    // The small plan as written reads to its own names, with no cooperation and no draw.
    QTest::newRow("as written") << QByteArray(SmallPlanText)
                                << QStringList{"Exempelby", "A", "B", "Socialnämnden"};
    QTest::newRow("decomposed and blanks")
        << changed({{"\"forkortning\": \"A\"", "\"forkortning\": \" O\\u0308 \""},
                    {"\"Exempelby\"", "\"\xe2\x80\xaf"
                                      "Exempelby\xc2\xa0\""},
                    {"\"samverkan\": []", "\"samverkan\": [{\"namn\": \"G\\u00a0\", \"partier\": "
                                          "[\"O\xcc\x88\", \"B\"]}]"},
                    {"Socialnämnden", "Socialna\xcc\x88mnden"},
                    {"\"lottningar\": []",
                     "\"lottningar\": [{\"val\": \"ledamoter\", \"scenario\": \"samverkan\", "
                     "\"vinnare\": [\" G\"]}]"}})
        << QStringList{"Exempelby", composed, "B", "G", composed, "B", "Socialnämnden", "G"};
    // One byte-order mark is written as an escape and one as raw bytes. Both are dropped from the
    // start of their names.
    QTest::newRow("byte-order marks")
        << changed({{"\"Exempelby\"", "\"\\ufeffExempelby\""},
                    {"\"forkortning\": \"B\"", "\"forkortning\": \"\xef\xbb\xbf"
                                               "B\""}})
        << QStringList{"Exempelby", "A", "B", "Socialnämnden"};
}

void PlanFileTest::namesAreReadInOneForm()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, names);
    const PlanFileResult read = parsePlanFile(bytes, Source);
    QCOMPARE(problemsText(read), QString());
    QVERIFY(read.plan);
    const Plan& plan = *read.plan;
    // Gathers the names in the column's order: municipality, parties, each cooperation's name and
    // parties, then each committee's name followed by its draws' winners.
    QStringList found{plan.municipality};
    for (const PlanParty& party : plan.parties)
        found << party.abbreviation;
    for (const Cooperation& cooperation : plan.cooperations)
        found << cooperation.name << cooperation.parties;
    for (const Committee& committee : plan.committees) {
        found << committee.name;
        for (const RecordedDraw& draw : committee.draws)
            found << draw.winners;
    }
    QCOMPARE(found, names);
    // The names read in their one form must write and read back to the same plan.
    const PlanFileResult back = parsePlanFile(planFileBytes(plan), Source);
    QVERIFY(back.plan && *back.plan == plan);
    // The cooperation is a group of the calculation, with its parties' mandates.
    const PlanResult result = calculatePlan(plan);
    if (!plan.cooperations.isEmpty()) {
        QCOMPARE(result.groupsTogether.size(), 1);
        QCOMPARE(result.groupsTogether.at(0).mandates, 22);
    }
}

// What is not seen is written as an escape: a name that starts with a byte-order mark (as a
// plan started from a mandate file with one could hold) reads back, and a bidi control shows
// in the file as what it is.
void PlanFileTest::invisibleCharactersAreWrittenAsEscapes()
{
    Plan plan = workedExamplePlan();
    plan.municipality = QStringLiteral("\uFEFFExempelby");
    plan.parties[0].abbreviation = QStringLiteral("\uFEFFA");
    plan.cooperations[0].name = QStringLiteral("G\u200B");
    const QByteArray bytes = planFileBytes(plan);
    QVERIFY(bytes.contains("\"kommun\": \"\\ufeffExempelby\""));
    QVERIFY(bytes.contains("\"forkortning\": \"\\ufeffA\""));
    QVERIFY(bytes.contains("\"namn\": \"G\\u200b\""));
    // Only the zero-width character at the end of the cooperation's name is refused. The leading
    // marks of the municipality and the abbreviation are dropped on reading.
    QCOMPARE(problemsText(parsePlanFile(bytes, Source)),
             QString::fromUtf8("plan.nplan: samverkan[0] (\"G<U+200B>\").namn: namnet har ett "
                               "osynligt tecken (U+200B)"));

    plan.cooperations[0].name = QStringLiteral("G");
    const PlanFileResult read = parsePlanFile(planFileBytes(plan), Source);
    QCOMPARE(problemsText(read), QString());
    // With the leading marks dropped, the plan read equals the worked example itself.
    QVERIFY(read.plan && *read.plan == workedExamplePlan());
}

// A plan holds at most what the largest council needs, many times over; more is refused at
// its place, before the items are read.
void PlanFileTest::planIsBounded_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problems");

    // Builds count copies of item, each with # replaced by its index, separated by ", ".
    auto items = [](int count, const QByteArray& item) {
        QByteArrayList list;
        for (int i = 0; i < count; ++i)
            list << QByteArray(item).replace("#", QByteArray::number(i));
        return list.join(", ");
    };
    const QByteArray parties =
        items(MaxPlanParties + 1, "{\"forkortning\": \"P#\", \"mandat\": 1}");
    // MaxPlanParties + 1 new parties plus the small plan's 2 give the 23 reported. Only the count
    // is reported, not the faults of the items.
    QTest::newRow("parties")
        << changed({{"\"partier\": [", "\"partier\": [" + parties + ","}})
        << QStringLiteral("plan.nplan: partier: planen har 23 partier; en plan har högst 20");
    QTest::newRow("cooperations")
        << changed(
               {{"\"samverkan\": []", "\"samverkan\": [" +
                                          items(MaxPlanCooperations + 1,
                                                "{\"namn\": \"G#\", \"partier\": [\"A\", \"B\"]}") +
                                          "]"}})
        << QStringLiteral("plan.nplan: samverkan: planen har 11 samverkansgrupper; en plan har "
                          "högst 10");
    // MaxPlanCommittees added to the small plan's one committee gives 41.
    QTest::newRow("committees")
        << changed({{"\"namnder\": [",
                     "\"namnder\": [" +
                         items(MaxPlanCommittees, "{\"namn\": \"N#\", \"ledamoter\": 1, "
                                                  "\"ersattare\": 1}") +
                         ","}})
        << QString::fromUtf8("plan.nplan: namnder: planen har 41 nämnder; en plan har högst 40");
    // Each committee is within 0–99, but 14 × (71 + 71) = 1988, plus the small plan's 9 + 5, makes
    // 2002 seats against the bound of 1200.
    QTest::newRow("seats of the committees together")
        << changed({{"\"namnder\": [", "\"namnder\": [" +
                                           items(14, "{\"namn\": \"N#\", \"ledamoter\": 71, "
                                                     "\"ersattare\": 71}") +
                                           ","}})
        << QString::fromUtf8("plan.nplan: namnder: Planen har 2002 platser i sina nämnder, "
                             "ledamöter och ersättare tillsammans; en plan har högst 1200.");
    // The list's length is refused before its names are looked up, although no party P# exists.
    QTest::newRow("parties of a cooperation")
        << changed({{"\"samverkan\": []", "\"samverkan\": [{\"namn\": \"G\", \"partier\": [" +
                                              items(MaxPlanParties + 1, "\"P#\"") + "]}]"}})
        << QString::fromUtf8("plan.nplan: samverkan[0] (\"G\").partier: samverkan nämner 21 "
                             "partier; en plan har högst 20");
    QTest::newRow("draws")
        << changed({{"\"lottningar\": []",
                     "\"lottningar\": [" +
                         items(MaxCommitteeDraws + 1, "{\"val\": \"ledamoter\", \"scenario\": "
                                                      "\"ensam\", \"vinnare\": [\"A\"]}") +
                         "]"}})
        << QString::fromUtf8("plan.nplan: namnder[0] (\"Socialnämnden\").lottningar: nämnden har 5 "
                             "lottningar; en nämnd har högst 4, en för varje val och scenario");
    // One winner more than the MaxCommitteeSeats a committee can have.
    QTest::newRow("winners")
        << changed({{"\"lottningar\": []",
                     "\"lottningar\": [{\"val\": \"ledamoter\", \"scenario\": \"ensam\", "
                     "\"vinnare\": [" +
                         items(MaxCommitteeSeats + 1, "\"A\"") + "]}]"}})
        << QString::fromUtf8("plan.nplan: namnder[0] (\"Socialnämnden\").lottningar[0].vinnare: "
                             "lottningen har 100 vinnare; en nämnd har högst 99 platser");
    const QByteArray longName = QString(MaxNameLength + 1, u'Ö').toUtf8();
    // A place label shows at most 60 characters of a name, followed by QChar(0x2026).
    const QString shown = QString(60, u'Ö') + QChar(0x2026);
    // One over MaxNameLength in each of four names. These are rule problems, so they read as
    // sentences naming the party or committee by number.
    QTest::newRow("names")
        << changed({{"\"Exempelby\"", "\"" + longName + "\""},
                    {"\"forkortning\": \"A\"", "\"forkortning\": \"" + longName + "\""},
                    {"\"beteckning\": \"\", \"mandat\": 5",
                     "\"beteckning\": \"" + longName + "\", \"mandat\": 5"},
                    {"Socialnämnden", longName}})
        << QString::fromUtf8("plan.nplan: kommun: Kommunens namn har 121 tecken; ett namn får ha "
                             "högst 120.\n"
                             "plan.nplan: partier[0] (\"%1\").forkortning: Parti 1: förkortningen "
                             "har 121 tecken; ett namn får ha högst 120.\n"
                             "plan.nplan: partier[1] (\"B\").beteckning: Parti 2: beteckningen har "
                             "121 tecken; ett namn får ha högst 120.\n"
                             "plan.nplan: namnder[0] (\"%1\").namn: Nämnd 1: namnet har 121 "
                             "tecken; ett namn får ha högst 120.")
               .arg(shown);
}

void PlanFileTest::planIsBounded()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problems);
    const PlanFileResult read = parsePlanFile(bytes, Source);
    QVERIFY(!read.plan);
    QCOMPARE(problemsText(read), problems);
}

void PlanFileTest::readAndWriteThroughTheFileLayer()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kommunen.nplan"));
    // Writing through the file layer gives exactly FullPlanText on disk, and reading it back gives
    // fullPlan().
    writePlanFile(path, fullPlan());
    QCOMPARE(fileBytes(path), QByteArray(FullPlanText));
    const PlanFileResult read = readPlanFile(path);
    QVERIFY(read.plan && *read.plan == fullPlan());

    // The path names the file in the problems.
    writeFile(path, changed({{"\"ledamoter\": 9", "\"ledamoter\": 120"}}));
    // The problem is the reader's "0–99" fault, placed after the file's path instead of after
    // Source.
    QCOMPARE(problemsText(readPlanFile(path)),
             path + QString::fromUtf8(": namnder[0] (\"Socialnämnden\").ledamoter: ska vara ett "
                                      "heltal 0–99"));

    // Errors of the file layer pass to the caller; an earlier file stays as it was.
    writePlanFile(path, fullPlan());
    QVERIFY_THROWS_EXCEPTION(FileError, readPlanFile(dir.filePath(QStringLiteral("saknas.nplan"))));
    QVERIFY_THROWS_EXCEPTION(
        FileError, writePlanFile(dir.filePath(QStringLiteral("saknas/plan.nplan")), fullPlan()));
    // The directory's own path cannot be written as a file.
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
    // Pads the text with spaces to exactly MaxPlanFileBytes. Spaces after the object are allowed
    // in JSON, so the plan still reads.
    bytes += QByteArray(MaxPlanFileBytes - bytes.size(), ' ');
    writeFile(path, bytes);
    const PlanFileResult read = readPlanFile(path);
    QVERIFY(read.plan && *read.plan == fullPlan());

    // One byte over the bound is refused by readPlanFile with a FileError that carries the bound,
    // not with a problem in the result.
    writeFile(path, bytes + ' ');
    try {
        readPlanFile(path);
        QFAIL("a plan file over the bound was read");
    } catch (const FileError& error) {
        QCOMPARE(error.sizeLimit(), MaxPlanFileBytes);
    }
}

// Runs the slots with a QCoreApplication and no GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(PlanFileTest)
#include "tst_plan_file.moc"
