// The count file: its bytes for a count, a count read back from them, and every problem of a
// file that is no count, named by its place.

#include "CountFile.h"
#include "Errors.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Count;

namespace {

// Tests how a count is written to bytes and read back, and every problem a bad count file must
// report. countFileBytes turns a Meeting into bytes, parseCountFile turns bytes into a
// CountFileResult, and readCountFile does the same from a path. In every case here, a clean read
// has an empty problem list and a meeting, and a bad one has problems and no meeting. Most bad
// files are the small count's text with parts replaced. All problems are compared as one joined
// text, so their order and each path are checked, and each starts with Source, the name passed to
// the reader.
const QString Source = QStringLiteral("val.nval");

// Builds a ballot name. With no reason it is written as a plain string; with a reason it is
// written as an object holding the name and its reason, as the second name of the first ballot
// line in FullCountText shows.
BallotName name(const char* text, std::optional<NameReason> reason = std::nullopt)
{
    return {QString::fromUtf8(text), reason};
}

// A meeting with everything a count file can say: both elections, a name not counted, invalid
// ballots of two kinds, a draw at the meeting and one by the program.
Meeting fullMeeting()
{
    Meeting meeting;
    meeting.body = QStringLiteral("Kommunfullmäktige");
    meeting.committee = QStringLiteral("Socialnämnden");
    meeting.date = QStringLiteral("2026-12-14");
    meeting.present = 51;
    meeting.returningOfficer = QStringLiteral("Eva Ek");
    // Counted is written as "beaktade". The small count's "skrivna" reads as Written.
    meeting.surplus = SurplusReading::Counted;
    Election members;
    members.seats = 5;
    // Two lines carry the label "S". The same label may stand on several lines, since the file is
    // still clean.
    members.ballots = {
        {QStringLiteral("S"),
         17,
         {name("Anna Ek"), name("Bo Berg", NameReason::Struck), name("Cia Dahl")}},
        {QStringLiteral("M"), 12, {name("Dag Ås"), name("Eva Ström", NameReason::NotEligible)}},
        {QStringLiteral("S"), 3, {name("Anna Ek")}},
        {QStringLiteral("V"), 12, {name("Fia Lund", NameReason::UnclearWho), name("Gun Berg")}}};
    // There are 3 invalid ballots beside 17+12+3+12 = 44 valid ones. The total of 47 stays within
    // the 51 present, so no problem is raised.
    members.invalid = {{InvalidReason::NoLabel, 1}, {InvalidReason::NotClosed, 2}};
    RecordedDraw atMeeting;
    atMeeting.round = 2;
    atMeeting.between = {QStringLiteral("M"), QStringLiteral("V")};
    atMeeting.winner = QStringLiteral("V");
    // A whole Ratio is written without a denominator, as "12".
    atMeeting.number = Ratio(12);
    // This draw's origin is left at its default, which is written as "av": "sammantradet" with no
    // seed.
    members.draws = {atMeeting};
    meeting.members = members;

    Election substitutes;
    substitutes.seats = 3;
    substitutes.ballots = {{QStringLiteral("S"), 20, {name("Sara Sten"), name("Sven Sand")}},
                           {QStringLiteral("M"), 20, {name("Mats Mo", NameReason::UnclearOrder)}}};
    RecordedDraw byProgram;
    byProgram.round = 1;
    byProgram.between = {QStringLiteral("S"), QStringLiteral("M")};
    byProgram.winner = QStringLiteral("M");
    byProgram.number = Ratio(Natural(7), Natural(2));
    byProgram.origin = DrawOrigin::Program;
    // 3·2^32 + 1234 = 12884901888 + 1234 = 12884903122, the "slumpfro" in FullCountText. Only a
    // draw by the program carries a seed.
    byProgram.seed = (quint64(3) << 32) | 1234;
    substitutes.draws = {byProgram};
    meeting.substitutes = substitutes;
    return meeting;
}

// These are the exact bytes expected for fullMeeting(). They use two-space indentation, fixed key
// order, and one line per ballot line, invalid group and draw. An empty invalid list is still
// written as []. The text ends in a newline.
const char* const FullCountText = R"({
  "format": "orvanda-valrakning",
  "version": 1,
  "organ": "Kommunfullmäktige",
  "namnd": "Socialnämnden",
  "datum": "2026-12-14",
  "narvarande": 51,
  "valforrattare": "Eva Ek",
  "overskjutande": "beaktade",
  "ledamoter": {
    "platser": 5,
    "valsedlar": [
      {"beteckning": "S", "antal": 17, "namn": ["Anna Ek", {"namn": "Bo Berg", "skal": "struket"}, "Cia Dahl"]},
      {"beteckning": "M", "antal": 12, "namn": ["Dag Ås", {"namn": "Eva Ström", "skal": "ej valbar"}]},
      {"beteckning": "S", "antal": 3, "namn": ["Anna Ek"]},
      {"beteckning": "V", "antal": 12, "namn": [{"namn": "Fia Lund", "skal": "oklart vem"}, "Gun Berg"]}
    ],
    "ogiltiga": [
      {"antal": 1, "skal": "saknar gruppbeteckning"},
      {"antal": 2, "skal": "ej sluten"}
    ],
    "lottningar": [
      {"omgang": 2, "mellan": ["M", "V"], "vinnare": "V", "jamforelsetal": "12", "av": "sammantradet"}
    ]
  },
  "ersattare": {
    "platser": 3,
    "valsedlar": [
      {"beteckning": "S", "antal": 20, "namn": ["Sara Sten", "Sven Sand"]},
      {"beteckning": "M", "antal": 20, "namn": [{"namn": "Mats Mo", "skal": "oklar ordning"}]}
    ],
    "ogiltiga": [],
    "lottningar": [
      {"omgang": 1, "mellan": ["S", "M"], "vinnare": "M", "jamforelsetal": "7/2", "av": "programmet", "slumpfro": 12884903122}
    ]
  }
}
)";

// A small count's file, for the bad files to change.
const char* const SmallCountText = R"({
  "format": "orvanda-valrakning",
  "version": 1,
  "organ": "Kommunfullmäktige",
  "namnd": "Socialnämnden",
  "datum": "2026-12-14",
  "narvarande": 51,
  "overskjutande": "skrivna",
  "ledamoter": {
    "platser": 9,
    "valsedlar": [
      {"beteckning": "S", "antal": 17, "namn": ["Anna Ek", "Cia Dahl"]},
      {"beteckning": "M", "antal": 12, "namn": ["Dag Ås"]}
    ],
    "ogiltiga": [],
    "lottningar": []
  }
}
)";

// The small count with `from` replaced by `to` (each must occur).
QByteArray changed(const QList<std::pair<const char*, const char*>>& replacements)
{
    return withReplacements(SmallCountText, replacements);
}

// The small count with its members' ballot lines replaced by `lines`.
QByteArray withBallots(const QByteArray& lines)
{
    QByteArray text(SmallCountText);
    // The first match is the members' list, because the small count has no substitutes. The cut
    // runs from that list's key up to the invalid-ballot key.
    const qsizetype start = text.indexOf("\"valsedlar\": [");
    const qsizetype end = text.indexOf("\"ogiltiga\"");
    // The tail restores the closing bracket, comma and indentation that the cut removed, so
    // `lines` only needs to be comma-separated objects.
    return text.left(start) + "\"valsedlar\": [" + lines + "],\n    " + text.mid(end);
}

QString problemsText(const CountFileResult& result)
{
    // An empty QString means no problems, which is how the tests check for a clean read.
    return result.problems.join(u'\n');
}

// This is the text of every unknown-key problem. It follows the key's full path, as the "unknown
// keys" row shows.
const QString UnknownKey = QStringLiteral(
    "okänd nyckel; en valräkning av version 1 har ingen sådan (är filen skriven av en nyare "
    "version av programmet?)");

} // namespace

// This lets Meeting serve as a QTest data column in roundTrip_data and be fetched with QFETCH.
Q_DECLARE_METATYPE(Count::Meeting)

class CountFileTest : public QObject
{
    Q_OBJECT

private slots:
    void bytesOfACount();
    void exampleOfTheReadme();
    void roundTrip_data();
    void roundTrip();
    void handWrittenFileReads();
    void byteOrderMarkIsSkipped();
    void badFiles_data();
    void badFiles();
    void problemsAreCounted();
    void labelsThatCouldNameAnotherGroup_data();
    void labelsThatCouldNameAnotherGroup();
    void readIsBounded();
};

// Checks the writer byte for byte against FullCountText. It then checks that reading that same
// text gives a Meeting equal to fullMeeting(), covering both directions for one set of data.
void CountFileTest::bytesOfACount()
{
    QCOMPARE(QString::fromUtf8(countFileBytes(fullMeeting())), QString::fromUtf8(FullCountText));
    const CountFileResult read = parseCountFile(FullCountText, Source);
    QCOMPARE(problemsText(read), QString());
    QVERIFY(read.meeting);
    QVERIFY(*read.meeting == fullMeeting());
}

void CountFileTest::exampleOfTheReadme()
{
    // The README's example count is written as the program writes it, and reads.
    const QByteArray bytes = fileBytes(QStringLiteral(ULVRIK_DOCS_DIR "/exempel.nval"));
    const CountFileResult read = parseCountFile(bytes, Source);
    QCOMPARE(problemsText(read), QString());
    QVERIFY(read.meeting);
    // Writing what was read must reproduce the example exactly, so the example has to keep the
    // writer's layout and key order.
    QCOMPARE(countFileBytes(*read.meeting), bytes);
}

void CountFileTest::roundTrip_data()
{
    QTest::addColumn<Meeting>("meeting");
    QTest::newRow("full") << fullMeeting();

    // This is the smallest meeting. The present count, officer and substitutes are absent, and the
    // invalid, draw and ballot lists are empty. All of them must survive the round trip unchanged.
    Meeting least = fullMeeting();
    least.present.reset();
    least.returningOfficer.clear();
    least.surplus = SurplusReading::Written;
    least.substitutes.reset();
    least.members->invalid.clear();
    least.members->draws.clear();
    least.members->ballots = {};
    QTest::newRow("no ballots, nothing optional") << least;

    // Texts that JSON must escape, characters beyond ASCII and beyond the Basic Multilingual
    // Plane, the largest seed, and a number that is a fraction.
    Meeting texts = fullMeeting();
    texts.body = QStringLiteral("Fullmäktige \"gamla\" \\ Åsby");
    // The label mixes a character outside the Basic Multilingual Plane with quotes and a slash,
    // which JSON must escape.
    texts.members->ballots[0].label = QString::fromUtf8("Gröna \xf0\x9f\x8c\xb3 / \"S\"");
    texts.members->ballots[1].names[0].name = QStringLiteral("Örjan d'Ek-Åström");
    // MaxDrawSeed is the largest seed a file may carry.
    texts.substitutes->draws[0].seed = MaxDrawSeed;
    // 34/3 is already in lowest terms, so it must come back as that fraction.
    texts.members->draws[0].number = Ratio(Natural(34), Natural(3));
    QTest::newRow("texts") << texts;

    // The bounds: 99 seats, 99 names on a line.
    Meeting largest = fullMeeting();
    largest.members->seats = MaxSeats;
    // Adding MaxNamesOnBallot − 3 names to the line's 3 gives exactly MaxNamesOnBallot names, the
    // most allowed. The "too many names" row adds one more and is refused.
    for (int i = 0; i < MaxNamesOnBallot - 3; ++i)
        largest.members->ballots[0].names.append({QStringLiteral("Person %1").arg(i), {}});
    QTest::newRow("bounds") << largest;
}

// Each meeting is written, read and written again. The read meeting must equal the original, and
// the second write must equal the first.
void CountFileTest::roundTrip()
{
    QFETCH(Meeting, meeting);
    const QByteArray bytes = countFileBytes(meeting);
    const CountFileResult read = parseCountFile(bytes, Source);
    QCOMPARE(problemsText(read), QString());
    QVERIFY(read.meeting);
    QVERIFY(*read.meeting == meeting);
    QCOMPARE(countFileBytes(*read.meeting), bytes);
    // Every written file ends in a closing brace and a single newline, with no carriage returns.
    QVERIFY(bytes.endsWith("}\n"));
    QVERIFY(!bytes.contains('\r'));
    // Decoding replaces invalid UTF-8 sequences, so the re-encoded bytes would differ from the
    // originals if the writer produced any.
    QVERIFY(QString::fromUtf8(bytes).toUtf8() == bytes); // valid UTF-8
}

void CountFileTest::handWrittenFileReads()
{
    // Written by hand: keys in another order on few lines, no reading (the names as written),
    // no draw origin (the meeting's), a name in decomposed form and with blanks around it, a
    // fraction not in lowest terms.
    // "@" stands for the combining diaeresis that follows the "A".
    const QByteArray text = QByteArray(R"json({"version": 1, "format": "orvanda-valrakning",
  "datum": "2026-12-14", "namnd": " Socialnämnden ", "organ": "Kommunfullmäktige",
  "ledamoter": {"valsedlar": [{"namn": ["A@sa Berg ", "Bo"], "antal": 2, "beteckning": "S"}],
                "platser": 1,
                "lottningar": [{"vinnare": "S", "mellan": ["S", "S (2)"], "omgang": 1,
                                "jamforelsetal": "4/2"}]}
})json")
                                .replace("@", "\xcc\x88");
    const CountFileResult read = parseCountFile(text, Source);
    QCOMPARE(problemsText(read), QString());
    QVERIFY(read.meeting);
    Meeting expected;
    expected.body = QStringLiteral("Kommunfullmäktige");
    // The blanks around the committee's name in the file are trimmed on reading.
    expected.committee = QStringLiteral("Socialnämnden");
    expected.date = QStringLiteral("2026-12-14");
    Election members;
    members.seats = 1;
    // The decomposed A and diaeresis must read as the single composed letter, and the trailing
    // blank is dropped.
    members.ballots = {{QStringLiteral("S"), 2, {name("Äsa Berg"), name("Bo")}}};
    RecordedDraw draw;
    draw.round = 1;
    // "S (2)" is accepted in a draw's list of groups, though the label rule refuses it on a ballot
    // line.
    draw.between = {QStringLiteral("S"), QStringLiteral("S (2)")};
    draw.winner = QStringLiteral("S");
    // "4/2" is reduced on reading and compares equal to Ratio(2).
    draw.number = Ratio(2);
    members.draws = {draw};
    expected.members = members;
    QVERIFY(*read.meeting == expected);
    // On writing, the number is back in lowest terms, and the meeting origin is stated explicitly.
    QVERIFY(countFileBytes(*read.meeting)
                .contains("\"jamforelsetal\": \"2\", \"av\": "
                          "\"sammantradet\"}"));
}

void CountFileTest::byteOrderMarkIsSkipped()
{
    // A UTF-8 byte order mark before the JSON is skipped, and the count reads as if the mark were
    // absent.
    const CountFileResult read = parseCountFile("\xEF\xBB\xBF" + QByteArray(FullCountText), Source);
    QCOMPARE(problemsText(read), QString());
    QVERIFY(read.meeting && *read.meeting == fullMeeting());
    const QByteArray fault = changed({{"\"organ\": \"Kommunfullmäktige\",", "\"organ\" \"x\","}});
    const QString expected = QString::fromUtf8(
        "val.nval: rad 4, kolumn 10: filen är inte giltig JSON: kolon saknas efter en nyckel");
    QCOMPARE(problemsText(parseCountFile(fault, Source)), expected);
    // The same line and column with a byte order mark show that the mark does not shift column
    // counting.
    QCOMPARE(problemsText(parseCountFile("\xEF\xBB\xBF" + fault, Source)), expected);
}

void CountFileTest::badFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problems");

    // What is no JSON, or no count of this version: nothing more is read.
    QTest::newRow("empty")
        << QByteArray()
        << QString::fromUtf8("val.nval: rad 1, kolumn 1: filen är inte giltig JSON: filen är tom");
    QTest::newRow("a list")
        << QByteArray("[1]")
        << QString::fromUtf8("val.nval: filen är ingen valräkning: den är inte ett JSON-objekt");
    QTest::newRow("key twice")
        << changed({{"\"narvarande\": 51,", "\"narvarande\": 51, \"narvarande\": 50,"}})
        << QString::fromUtf8("val.nval: rad 7, kolumn 21: nyckeln \"narvarande\" står två gånger "
                             "i filens objekt; varje nyckel får stå en gång i ett objekt");
    QTest::newRow("no format") << changed({{"\"format\": \"orvanda-valrakning\",", ""}})
                               << QString::fromUtf8(
                                      "val.nval: format: saknas; filen är ingen valräkning (en "
                                      "valräkning har \"format\": \"orvanda-valrakning\")");
    QTest::newRow("a plan") << changed({{"orvanda-valrakning", "orvanda-namndplan"}})
                            << QString::fromUtf8(
                                   "val.nval: format: filen är ingen valräkning (formatet ska vara "
                                   "\"orvanda-valrakning\")");
    // The second change makes an unknown key, "kommun", yet only the version problem is reported.
    // Nothing past a wrong version is read.
    QTest::newRow("newer version")
        << changed({{"\"version\": 1,", "\"version\": 2,"}, {"\"organ\"", "\"kommun\""}})
        << QString::fromUtf8("val.nval: version: valräkningen är av version 2, men det här "
                             "programmet läser bara version 1; öppna den med en nyare version av "
                             "programmet");
    // The version must be a JSON number; the text "1" is refused.
    QTest::newRow("version as text") << changed({{"\"version\": 1,", "\"version\": \"1\","}})
                                     << QString::fromUtf8("val.nval: version: ska vara ett heltal "
                                                          "från 1");

    // Every fault of the values, each at its place.
    QTest::newRow("unknown keys")
        << changed({{"\"narvarande\": 51,", "\"narvarande\": 51, \"tid\": \"19.00\","},
                    {"\"platser\": 9,", "\"platser\": 9, \"suppleanter\": 2,"},
                    {"\"antal\": 12,", "\"antal\": 12, \"farg\": \"blå\","},
                    {"\"Dag Ås\"", "{\"namn\": \"Dag Ås\", \"skal\": \"struket\", \"not\": 1}"}})
        << (QStringLiteral("val.nval: tid: ") + UnknownKey + u'\n' +
            QStringLiteral("val.nval: ledamoter.suppleanter: ") + UnknownKey + u'\n' +
            QStringLiteral("val.nval: ledamoter.valsedlar[1] (\"M\").farg: ") + UnknownKey + u'\n' +
            QStringLiteral("val.nval: ledamoter.valsedlar[1] (\"M\").namn[0].not: ") + UnknownKey);
    // These nine faults are all reported in file order, so reading goes on past a faulty value.
    // Replacing the first "antal": 17 and the first "antal": 12 hits the two ballot lines in turn.
    QTest::newRow("kinds and ranges")
        << changed({{"\"organ\": \"Kommunfullmäktige\"", "\"organ\": 7"},
                    {"\"datum\": \"2026-12-14\"", "\"datum\": \"14/12 2026\""},
                    {"\"narvarande\": 51", "\"narvarande\": 0"},
                    {"\"overskjutande\": \"skrivna\"", "\"overskjutande\": \"alla\""},
                    {"\"platser\": 9", "\"platser\": 100"},
                    {"\"antal\": 17", "\"antal\": 1.5"},
                    {"\"antal\": 12", "\"antal\": 0"},
                    {"\"ogiltiga\": []", "\"ogiltiga\": {}"},
                    {"\"lottningar\": []", "\"lottningar\": [3]"}})
        << QString::fromUtf8(
               "val.nval: organ: ska vara en text\n"
               "val.nval: datum: ska vara ett datum ÅÅÅÅ-MM-DD, inte \"14/12 2026\"\n"
               "val.nval: narvarande: ska vara ett heltal 1–100000\n"
               "val.nval: overskjutande: ska vara \"skrivna\" eller \"beaktade\", inte \"alla\"\n"
               "val.nval: ledamoter.platser: ska vara ett heltal 1–99\n"
               "val.nval: ledamoter.valsedlar[0] (\"S\").antal: ska vara ett heltal 1–100000\n"
               "val.nval: ledamoter.valsedlar[1] (\"M\").antal: ska vara ett heltal 1–100000\n"
               "val.nval: ledamoter.ogiltiga: ska vara en lista\n"
               "val.nval: ledamoter.lottningar[0]: ska vara ett objekt");
    // A blank-only name counts as empty. A name object without a reason is refused. A ballot line
    // with an empty label shows no label in its path.
    QTest::newRow("names")
        << changed({{"[\"Anna Ek\", \"Cia Dahl\"]",
                     "[\"Anna\\u0007Ek\", 5, {\"namn\": \"Bo\"}, {\"namn\": \"Cia\", \"skal\": "
                     "\"ogiltig\"}, \"\\u202eEk\", \"Dag\\u200bÅs\", \" \"]"},
                    {"\"beteckning\": \"M\"", "\"beteckning\": \"\""}})
        << QString::fromUtf8(
               "val.nval: ledamoter.valsedlar[0] (\"S\").namn[0]: har ett styrtecken (U+0007)\n"
               "val.nval: ledamoter.valsedlar[0] (\"S\").namn[1]: ska vara en text, eller ett "
               "objekt med namn och skäl\n"
               "val.nval: ledamoter.valsedlar[0] (\"S\").namn[2].skal: saknas\n"
               "val.nval: ledamoter.valsedlar[0] (\"S\").namn[3].skal: ska vara \"struket\", "
               "\"ej valbar\", \"oklart vem\" eller \"oklar ordning\", inte \"ogiltig\"\n"
               "val.nval: ledamoter.valsedlar[0] (\"S\").namn[4]: har ett tecken som ändrar "
               "skriftens riktning (U+202E)\n"
               "val.nval: ledamoter.valsedlar[0] (\"S\").namn[5]: har ett osynligt tecken "
               "(U+200B)\n"
               "val.nval: ledamoter.valsedlar[0] (\"S\").namn[6]: är tom\n"
               "val.nval: ledamoter.valsedlar[1].beteckning: är tom");
    // A label ending in a blank and a number in parentheses is refused on a ballot line.
    QTest::newRow("a label like a numbered group's name")
        << changed({{"\"beteckning\": \"M\"", "\"beteckning\": \"M (2)\""}})
        << QString::fromUtf8("val.nval: ledamoter.valsedlar[1] (\"M (2)\").beteckning: slutar med "
                             "ett tal inom parentes, men så skiljer programmet grupper med samma "
                             "beteckning åt (\"S (1)\", \"S (2)\"); skriv beteckningen utan "
                             "talet inom parentes");
    QTest::newRow("invalid ballots")
        << changed({{"\"ogiltiga\": []",
                     "\"ogiltiga\": [{\"antal\": 2, \"skal\": \"blank\"}, {\"skal\": \"ej "
                     "sluten\"}]"}})
        << QString::fromUtf8(
               "val.nval: ledamoter.ogiltiga[0].skal: ska vara \"ej sluten\", \"ej enkelsidig, "
               "omärkt och lik de andra\" eller \"saknar gruppbeteckning\", inte \"blank\"\n"
               "val.nval: ledamoter.ogiltiga[1].antal: saknas");
    // The second draw gives no "jamforelsetal", and no problem is reported for it. The last seed
    // is above the upper bound named in the message.
    QTest::newRow("draws")
        << changed({{"\"lottningar\": []",
                     "\"lottningar\": [{\"omgang\": 0, \"mellan\": [\"S\"], \"vinnare\": \"M\", "
                     "\"jamforelsetal\": \"7/0\"}, {\"omgang\": 2, \"mellan\": [\"S\", \"S\", "
                     "4], \"vinnare\": \"S\", \"av\": \"programmet\"}, {\"omgang\": 3, "
                     "\"mellan\": [\"S\", \"M\"], \"vinnare\": \"M\", \"slumpfro\": 5}, "
                     "{\"omgang\": 4, \"mellan\": [\"S\", \"M\"], \"vinnare\": \"M\", \"av\": "
                     "\"programmet\", \"slumpfro\": 9007199254740993}]"}})
        << QString::fromUtf8(
               "val.nval: ledamoter.lottningar[0].omgang: ska vara ett heltal 1–1000000\n"
               "val.nval: ledamoter.lottningar[0].mellan: en lottning står mellan minst två "
               "grupper\n"
               "val.nval: ledamoter.lottningar[0].vinnare: vinnaren \"M\" är ingen av grupperna i "
               "lottningen\n"
               "val.nval: ledamoter.lottningar[0].jamforelsetal: ska vara ett tal som \"5\" eller "
               "ett bråk som \"7/2\", inte \"7/0\"\n"
               "val.nval: ledamoter.lottningar[1].mellan[1]: gruppen \"S\" står två gånger\n"
               "val.nval: ledamoter.lottningar[1].mellan[2]: ska vara en text\n"
               "val.nval: ledamoter.lottningar[1].slumpfro: saknas; en lottning av programmet "
               "anger sitt slumpfrö\n"
               "val.nval: ledamoter.lottningar[2].slumpfro: bara en lottning av programmet har "
               "ett slumpfrö\n"
               "val.nval: ledamoter.lottningar[3].slumpfro: ska vara ett heltal "
               "0–9007199254740991");

    // The bounds of the format.
    QByteArray names;
    // Running i from 0 through MaxNamesOnBallot gives one name more than allowed, which is 100 per
    // the expected message.
    for (int i = 0; i <= MaxNamesOnBallot; ++i)
        names += QByteArray(i == 0 ? "" : ", ") + "\"N" + QByteArray::number(i) + '"';
    QTest::newRow("too many names")
        << withBallots("{\"beteckning\": \"S\", \"antal\": 1, \"namn\": [" + names + "]}")
        << QString::fromUtf8("val.nval: ledamoter.valsedlar[0] (\"S\").namn: har 100 poster; "
                             "högst 99 får stå här");
    // The two lines hold 17 + 12 = 29 valid ballots. With 23 invalid ones that makes 52, one more
    // than the 51 present.
    QTest::newRow("more ballots than present")
        << changed({{"\"ogiltiga\": []", "\"ogiltiga\": [{\"antal\": 23, \"skal\": \"ej "
                                         "sluten\"}]"}})
        << QString::fromUtf8("val.nval: ledamoter: 52 valsedlar (giltiga och ogiltiga) är fler än "
                             "de 51 närvarande ledamöterna");

    // 3 §: no substitutes' election without the members'.
    QByteArray substitutesOnly = changed({{"\"ledamoter\"", "\"ersattare\""}});
    // Renaming the members' key leaves only a substitutes election, which is refused with the
    // members' key reported missing.
    QTest::newRow("substitutes without members")
        << substitutesOnly
        << QString::fromUtf8("val.nval: ledamoter: saknas; ersättare får väljas proportionellt "
                             "bara om ledamöterna har valts proportionellt (3 § lagen (2022:629) "
                             "om proportionella val i kommuner och regioner)");
    QTest::newRow("no election")
        << QByteArray(R"({"format": "orvanda-valrakning", "version": 1, "organ": "KF",
            "namnd": "Valnämnden", "datum": "2026-12-14"})")
        << QString::fromUtf8("val.nval: ledamoter: saknas");
}

void CountFileTest::badFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problems);
    const CountFileResult read = parseCountFile(bytes, Source);
    QCOMPARE(problemsText(read), problems);
    // Every bad file yields no meeting at all, not a partial one.
    QVERIFY(!read.meeting);
}

void CountFileTest::labelsThatCouldNameAnotherGroup_data()
{
    // Each label is tested directly through countLabelFault and also by reading a whole count with
    // that label.
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("refused");

    // The form the count names groups that share a label by: refused.
    QTest::newRow("one digit") << QStringLiteral("S (1)") << true;
    QTest::newRow("two digits") << QStringLiteral("Lista (12)") << true;
    QTest::newRow("after other parentheses") << QStringLiteral("S (lokal) (3)") << true;
    // No group's name can read so: taken.
    QTest::newRow("no blank") << QStringLiteral("S(1)") << false;
    QTest::newRow("not only digits") << QStringLiteral("S (1a)") << false;
    QTest::newRow("empty parentheses") << QStringLiteral("S ()") << false;
    QTest::newRow("number first") << QStringLiteral("(1) S") << false;
    QTest::newRow("text after") << QStringLiteral("S (1) x") << false;
    QTest::newRow("words in parentheses") << QStringLiteral("S (lokal)") << false;
}

void CountFileTest::labelsThatCouldNameAnotherGroup()
{
    QFETCH(QString, label);
    QFETCH(bool, refused);
    // countLabelFault returns empty text for a label it accepts.
    QCOMPARE(!countLabelFault(label).isEmpty(), refused);
    // The file's reader applies the rule to every ballot line's label.
    const QByteArray bytes =
        QByteArray(SmallCountText)
            .replace("\"beteckning\": \"M\"", "\"beteckning\": \"" + label.toUtf8() + '"');
    const CountFileResult read = parseCountFile(bytes, Source);
    QCOMPARE(!read.meeting, refused);
    if (!refused)
        QCOMPARE(read.meeting->members->ballots[1].label, label);
}

void CountFileTest::problemsAreCounted()
{
    // 1,001 ballot lines are refused unread; 30 faulty ones give 20 lines and a count.
    QByteArray lines;
    // Running i from 0 through MaxBallotLines gives 1001 lines, one more than allowed.
    for (int i = 0; i <= MaxBallotLines; ++i)
        lines += QByteArray(i == 0 ? "" : ", ") + "{\"beteckning\": \"S\", \"antal\": 1, "
                                                  "\"namn\": []}";
    const CountFileResult tooMany =
        parseCountFile(withBallots(lines).replace("\"narvarande\": 51,", ""), Source);
    QCOMPARE(problemsText(tooMany),
             QString::fromUtf8("val.nval: ledamoter.valsedlar: har 1001 poster; högst 1000 får "
                               "stå här"));

    QByteArray faulty;
    // Each of the 30 lines has a count of 0, so each brings one problem.
    for (int i = 0; i < 30; ++i)
        faulty += QByteArray(i == 0 ? "" : ", ") + "{\"beteckning\": \"S\", \"antal\": 0, "
                                                   "\"namn\": []}";
    const CountFileResult read = parseCountFile(withBallots(faulty), Source);
    // Twenty problems are listed in full, then one closing line counts the rest, giving 21
    // entries.
    QCOMPARE(read.problems.size(), 21);
    QCOMPARE(read.problems.first(),
             QString::fromUtf8("val.nval: ledamoter.valsedlar[0] (\"S\").antal: ska vara ett "
                               "heltal 1–100000"));
    // The closing line names the 10 problems not listed, since 30 − 20 = 10.
    QVERIFY2(read.problems.last().contains(QStringLiteral("10")), qPrintable(read.problems.last()));
}

void CountFileTest::readIsBounded()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("val.nval"));
    writeFile(path, FullCountText);
    // Reading from disk gives the same meeting as parsing the same bytes.
    const CountFileResult read = readCountFile(path);
    QCOMPARE(problemsText(read), QString());
    QVERIFY(read.meeting && *read.meeting == fullMeeting());

    QByteArray large(SmallCountText);
    // The inserted key's value alone is MaxCountFileBytes bytes long, so the file passes the size
    // limit.
    large.insert(large.indexOf("\"organ\""),
                 "\"x\": \"" + QByteArray(MaxCountFileBytes, 'x') + "\", ");
    writeFile(path, large);
    // A file over the limit throws FileError instead of returning problems, so its unknown key is
    // never reported.
    QVERIFY_THROWS_EXCEPTION(FileError, readCountFile(path));
}

// QTEST_GUILESS_MAIN runs the tests with a QCoreApplication. The included moc file supplies the
// meta-object code for the Q_OBJECT class declared in this source file.
QTEST_GUILESS_MAIN(CountFileTest)
#include "tst_count_file.moc"
