// Plans started from the program's own files: a municipality of the data files, and the parties
// of a seat file; and the names of the election authority's file in the form a plan keeps.

#include "CellStore.h"
#include "ElectionPlan.h"
#include "Errors.h"
#include "MandateFiles.h"
#include "PartyColumns.h"
#include "PlanSources.h"
#include "SeatFile.h"
#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Planning;
using PlanParties = QList<PlanParty>;

namespace {

const QString DataDir = QStringLiteral(ULVRIK_DATA_DIR);

Plan planOf(const QString& municipality, int year, const PlanParties& parties)
{
    Plan plan;
    plan.municipality = municipality;
    plan.electionYear = year;
    plan.parties = parties;
    return plan;
}

QByteArray seatFileOf(const QString& partyCount, const QList<QStringList>& rows)
{
    CellStore table(5, 40);
    for (int row = 1; row <= rows.size(); ++row) {
        table.setText(PartyColumn::Name, row, rows[row - 1][0]);
        table.setText(PartyColumn::Mandates, row, rows[row - 1][1]);
    }
    return seatFileBytes(partyCount, QStringLiteral("7"), table).bytes;
}

MunicipalityRecord record(const QList<std::pair<QString, int>>& parties)
{
    MunicipalityRecord record;
    record.partyCount = static_cast<int>(parties.size());
    for (int slot = 1; slot <= parties.size(); ++slot) {
        record.names[slot] = parties[slot - 1].first;
        record.mandates[slot] = parties[slot - 1].second;
    }
    return record;
}

} // namespace

Q_DECLARE_METATYPE(Planning::Plan)
Q_DECLARE_METATYPE(MunicipalityRecord)
Q_DECLARE_METATYPE(PlanParties)

class PlanSourcesTest : public QObject
{
    Q_OBJECT

private slots:
    void bundledMunicipalities_data();
    void bundledMunicipalities();
    void municipalityNotThere();
    void dataFileUnreadable();
    void municipalityRecord_data();
    void municipalityRecord();
    void seatFile_data();
    void seatFile();
    void namesOfAnElectionFile_data();
    void namesOfAnElectionFile();
};

void PlanSourcesTest::bundledMunicipalities_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Plan>("plan");
    QTest::newRow("Exempelby") << QStringLiteral("Exempelby")
                               << planOf("Exempelby", 2022,
                                         {{"s", "", 20}, {"m", "", 15}, {"c", "", 6}});
    // Sorts after z: the record is the one of its place in the box, not in the name list.
    QTest::newRow("Övningsbo") << QStringLiteral("Övningsbo")
                               << planOf("Övningsbo", 2022,
                                         {{"s", "", 14},
                                          {"m", "", 10},
                                          {"sd", "", 8},
                                          {"c", "", 5},
                                          {"v", "", 4},
                                          {"l", "", 3},
                                          {"kd", "", 3},
                                          {"mp", "", 2}});
    QTest::newRow("Jämnvik") << QStringLiteral("Jämnvik")
                             << planOf("Jämnvik", 2022,
                                       {{"A", "", 17}, {"B", "", 5}, {"C", "", 5}, {"G", "", 4}});
}

void PlanSourcesTest::bundledMunicipalities()
{
    QFETCH(QString, name);
    QFETCH(Plan, plan);
    const PlanFileResult started = planFromMunicipalityData(DataDir, name);
    QCOMPARE(started.problems, QStringList());
    QVERIFY(started.plan);
    QCOMPARE(QString::fromUtf8(planFileBytes(*started.plan)),
             QString::fromUtf8(planFileBytes(plan)));
    QVERIFY(*started.plan == plan);
}

void PlanSourcesTest::municipalityNotThere()
{
    const QString nameList = QDir(DataDir).filePath(QStringLiteral("KommunNamn.txt"));
    PlanFileResult started = planFromMunicipalityData(DataDir, QStringLiteral("Exempelstad"));
    QVERIFY(!started.plan);
    QCOMPARE(started.problems,
             QStringList{nameList + QStringLiteral(": kommunen \"Exempelstad\" finns inte")});

    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    started = planFromMunicipalityData(empty.path(), QStringLiteral("Exempelby"));
    QVERIFY(!started.plan);
    QCOMPARE(started.problems,
             QStringList{QDir(empty.path()).filePath(QStringLiteral("KommunNamn.txt")) +
                         QStringLiteral(": filen finns inte")});
}

void PlanSourcesTest::dataFileUnreadable()
{
    // The name list without its data file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::copy(QDir(DataDir).filePath(QStringLiteral("KommunNamn.txt")),
                        dir.filePath(QStringLiteral("KommunNamn.txt"))));
    QVERIFY_THROWS_EXCEPTION(FileError,
                             planFromMunicipalityData(dir.path(), QStringLiteral("Exempelby")));
}

void PlanSourcesTest::municipalityRecord_data()
{
    QTest::addColumn<MunicipalityRecord>("record");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QStringList>("problems");

    QTest::newRow("whole") << record({{"S", 30}, {"Bypa", 0}, {"M", 21}}) << "2026"
                           << QStringList();
    QTest::newRow("a year that is no number")
        << record({{"S", 30}}) << "år"
        << QStringList{QString::fromUtf8("Åsby: Valåret 0 är inget årtal med fyra siffror.")};
    QTest::newRow("a party without a name and one twice")
        << record({{"S", 30}, {"", 2}, {"S", 1}}) << "2026"
        << QStringList{QString::fromUtf8("Åsby: Parti 2 saknar förkortning."),
                       QString::fromUtf8("Åsby: Partiet ”S” finns två gånger (parti 1 och 3).")};
    QTest::newRow("no mandates")
        << record({{"S", 0}}) << "2026"
        << QStringList{QString::fromUtf8(
               "Åsby: Partierna har sammanlagt 0 mandat; då kan ingen nämnd beräknas.")};
}

void PlanSourcesTest::municipalityRecord()
{
    QFETCH(MunicipalityRecord, record);
    QFETCH(QString, year);
    QFETCH(QStringList, problems);
    const PlanFileResult started = planFromMunicipality(QStringLiteral("Åsby"), record, year);
    QCOMPARE(started.problems, problems);
    QCOMPARE(started.plan.has_value(), problems.isEmpty());
    if (!started.plan)
        return;
    QCOMPARE(started.plan->municipality, QStringLiteral("Åsby"));
    QCOMPARE(started.plan->electionYear, 2026);
    QCOMPARE(started.plan->parties.size(), record.partyCount);
    for (int slot = 1; slot <= record.partyCount; ++slot) {
        QCOMPARE(started.plan->parties[slot - 1].abbreviation, record.names[slot]);
        QCOMPARE(started.plan->parties[slot - 1].mandates, record.mandates[slot]);
    }
    QVERIFY(started.plan->cooperations.isEmpty() && started.plan->committees.isEmpty());
}

void PlanSourcesTest::seatFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<PlanParties>("parties");

    QTest::newRow("parties") << seatFileOf("3",
                                           {{"S", "17"}, {"Lokal", "$A"}, {"M", " 9"}, {"X", "99"}})
                             << QStringList()
                             << PlanParties{{"S", "", 17}, {"Lokal", "", 10}, {"M", "", 9}};
    QTest::newRow("party count")
        << seatFileOf("31", {{"S", "17"}})
        << QStringList{QStringLiteral("val.pls: Antal Partier måste vara ett tal mellan 1 och 30")}
        << PlanParties();
    QTest::newRow("party count no number")
        << QByteArray("tre\r\n7\r\nS\r\n17\r\n")
        << QStringList{QStringLiteral("val.pls: Antal Partier måste vara ett tal mellan 1 och 30")}
        << PlanParties();
    QTest::newRow("mandates no number")
        << seatFileOf("2", {{"S", "17"}, {"M", "nio"}})
        << QStringList{QString::fromUtf8(
               "val.pls: parti 2 (\"M\") har mandaten \"nio\", som inte är ett heltal")}
        << PlanParties();
    QTest::newRow("mandates out of range")
        << seatFileOf("2", {{"S", "300"}, {"S", "2"}})
        << QStringList{QString::fromUtf8(
                           "val.pls: Parti 1 (”S”) har 300 mandat; mandaten ska vara 0–255."),
                       QString::fromUtf8("val.pls: Partiet ”S” finns två gånger (parti 1 och 2).")}
        << PlanParties();
}

void PlanSourcesTest::seatFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, problems);
    QFETCH(PlanParties, parties);
    const PlanFileResult started =
        planFromSeatFile(bytes, QStringLiteral("val.pls"), QStringLiteral("Åsby"), 2026);
    QCOMPARE(started.problems, problems);
    QCOMPARE(started.plan.has_value(), problems.isEmpty());
    if (started.plan)
        QVERIFY(*started.plan == planOf(QStringLiteral("Åsby"), 2026, parties));
}

void PlanSourcesTest::namesOfAnElectionFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<PlanParties>("parties");

    const QString mark(QChar(0xFEFF));
    // A byte-order mark left on the names by the program that wrote the file, blanks around
    // them: the plan keeps the names without them, and the plan written from it opens.
    QTest::newRow("marks and blanks")
        << mandateFile(
               mark + QStringLiteral("Åsby"), QStringLiteral("0999"),
               {{mark + QStringLiteral("S"), QStringLiteral("Socialdemokraterna\u00a0"), 20},
                {QStringLiteral(" M "), mark + QStringLiteral("Moderaterna"), 11},
                {QString(), QStringLiteral("A\u030Asbys va\u0308l "), 3}})
        << QStringList()
        << PlanParties{{"S", "Socialdemokraterna", 20},
                       {"M", "Moderaterna", 11},
                       {"Åsbys väl", "Åsbys väl", 3}};
    QTest::newRow("control and bidi characters")
        << mandateFile(QStringLiteral("Åsby"), QStringLiteral("0999"),
                       {{QStringLiteral("S\x1b[2J"), QStringLiteral("Socialdemokraterna"), 20},
                        {QStringLiteral("M"), QStringLiteral("Moderaterna \u202e11"), 11}})
        << QStringList{QString::fromUtf8("val.json: Parti 1: förkortningen har ett styrtecken "
                                         "(U+001B)."),
                       QString::fromUtf8("val.json: Parti 2: beteckningen har ett tecken som "
                                         "ändrar skriftens riktning (U+202E).")}
        << PlanParties();
}

void PlanSourcesTest::namesOfAnElectionFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, problems);
    QFETCH(PlanParties, parties);
    const PlanFileResult started = planFromElectionFile(QStringLiteral("val.json"), bytes, false);
    QCOMPARE(started.problems, problems);
    QCOMPARE(started.plan.has_value(), problems.isEmpty());
    if (!started.plan)
        return;
    QCOMPARE(started.plan->municipality, QStringLiteral("Åsby"));
    QStringList read;
    QStringList expected;
    for (const PlanParty& party : started.plan->parties)
        read << party.abbreviation << party.fullName << QString::number(party.mandates);
    for (const PlanParty& party : parties)
        expected << party.abbreviation << party.fullName << QString::number(party.mandates);
    QCOMPARE(read, expected);
    QVERIFY(*started.plan == planOf(QStringLiteral("Åsby"), 2026, parties));
    const PlanFileResult reopened = parsePlanFile(planFileBytes(*started.plan), "plan.nplan");
    QCOMPARE(reopened.problems, QStringList());
    QVERIFY(reopened.plan && *reopened.plan == *started.plan);
}

QTEST_GUILESS_MAIN(PlanSourcesTest)
#include "tst_plan_sources.moc"
