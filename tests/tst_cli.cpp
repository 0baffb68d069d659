// ulvrik-cli, run as the user runs it: the table to the two data files and back, every refusal
// with its line, and the bundled example data.

#include "Allocation.h"
#include "CliProcess.h"
#include "MunicipalityData.h"
#include "MunicipalityTable.h"
#include "TestFiles.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Run = CliRun;

Run runCli(const QStringList& arguments)
{
    return runCliProcess(QStringLiteral(ULVRIK_CLI), arguments);
}

QByteArray manyParties(const QByteArray& municipality, int count)
{
    QByteArray lines;
    for (int k = 1; k <= count; ++k)
        lines += municipality + ";p" + QByteArray::number(k) + ";" + QByteArray::number(k) + "\n";
    return lines;
}

// The example municipality's parties from the bundled table, as the program reads them when
// the municipality is chosen in the box.
MunicipalityRecord bundledRecord(const QString& name)
{
    const QString folder = QStringLiteral(ULVRIK_DATA_DIR);
    const auto list = readNameList(QDir(folder).filePath(MunicipalityFiles::NameList));
    if (!list)
        return {};
    const auto item = sortedMunicipalityNames(*list).indexOf(name);
    if (item < 0)
        return {};
    return readMunicipalityRecord(QDir(folder).filePath(MunicipalityFiles::Data),
                                  static_cast<int>(item) + 1);
}

AllocationOutcome allocate(const MunicipalityRecord& record, int seats, CellStore& table)
{
    for (int k = 1; k <= record.partyCount; ++k) {
        table.setText(PartyColumn::Name, k, record.names[k]);
        table.setText(PartyColumn::Mandates, k, QString::number(record.mandates[k]));
    }
    CellStore totals(6, 1);
    MainCalculation calculation;
    return allocateSeats(table, record.partyCount, totals, QString::number(seats), calculation);
}

} // namespace

class CliTest : public QObject
{
    Q_OBJECT

private slots:
    void buildThenDumpGivesBackTheTable_data();
    void buildThenDumpGivesBackTheTable();
    void recordsStandInTheBoxOrder();
    void recordZeroIsWhatTypedTextReads_data();
    void recordZeroIsWhatTypedTextReads();

    void buildRefusesEachBadLine_data();
    void buildRefusesEachBadLine();
    void buildReportsEveryBadLine();

    void dumpRefusesWhatNoTableSays_data();
    void dumpRefusesWhatNoTableSays();
    void dumpWarnsOfBytesAfterTheLastRecord();
    void dumpWarnsOfARecordZeroWithoutParties();
    void usageErrors();

    void bundledFilesAreBuiltFromTheBundledTable();
    void bundledExamplesTeachTheTool();
};

void CliTest::buildThenDumpGivesBackTheTable_data()
{
    QTest::addColumn<QByteArray>("table");

    QTest::newRow("bundled table")
        << fileBytes(QStringLiteral(ULVRIK_DATA_DIR "/kommuntabell.txt"));
    QTest::newRow("one municipality") << QByteArray("valår;1998\nExempelby;s;20\n");
    QTest::newRow("unsorted, Swedish letters, equal names in other case")
        << QByteArray("valår;2026\nÖdeby;s;3\nZeta;m;1\nabc;x;0\nÄby;v;255\nABC;y;1\n"
                      "Åby;€;7\n");
    QTest::newRow("record 0 lines, empty party names, blanks kept")
        << QByteArray("valår;\n;;0\n; a ;5\n Mby ;;1\nMby;c d;2\n");
    QTest::newRow("29 parties first, 30 after")
        << "valår;2022\n" + manyParties("Aby", 29) + manyParties("Bby", 30);
    QTest::newRow("30 parties in record 0") << "valår;1\n" + manyParties("", 30) + "X;a;1\n";
}

void CliTest::buildThenDumpGivesBackTheTable()
{
    QFETCH(QByteArray, table);
    QVERIFY(!table.isEmpty() && table != "<missing>");

    QTemporaryDir dir;
    writeFile(dir.filePath("tabell.txt"), table);
    const Run built = runCli({"build", dir.filePath("tabell.txt"), dir.path()});
    QCOMPARE(built.err, QString());
    QCOMPARE(built.exitCode, 0);

    const Run dumped = runCli({"dump", dir.path()});
    QCOMPARE(dumped.err, QString());
    QCOMPARE(dumped.exitCode, 0);
    QCOMPARE(dumped.out, table);

    const Run toFile = runCli({"dump", dir.path(), dir.filePath("tillbaka.txt")});
    QCOMPARE(toFile.exitCode, 0);
    QCOMPARE(fileBytes(dir.filePath("tillbaka.txt")), table);
}

void CliTest::recordsStandInTheBoxOrder()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("t.txt"), "valår;2026\n;nolla;1\nÖdeby;ö;3\nZeta;z;1\nabc;a;0\n"
                                     "Åby;å;7\nÄby;ä;255\n");
    QCOMPARE(runCli({"build", dir.filePath("t.txt"), dir.path()}).exitCode, 0);

    // The name list keeps the table's order, in Windows-1252 with CR LF.
    QCOMPARE(fileBytes(dir.filePath("KommunNamn.txt")), QByteArray("\xd6"
                                                                   "deby\r\nZeta\r\nabc\r\n\xc5"
                                                                   "by\r\n\xc4"
                                                                   "by\r\n"));

    const QString data = dir.filePath("Kommundta.sav");
    QCOMPARE(fileBytes(data).size(), 6 * MunicipalityRecordSize);
    const QStringList party{"nolla", "a", "z", "å", "ä", "ö"};
    for (int index = 0; index < party.size(); ++index) {
        const MunicipalityRecord record = readMunicipalityRecord(data, index);
        QCOMPARE(record.partyCount, 1);
        QCOMPARE(record.names[1], party[index]);
    }
    QCOMPARE(readMunicipalityRecord(data, 5).mandates[1], 3);
    QCOMPARE(readMunicipalityRecord(data, 4).mandates[1], 255);
    QCOMPARE(readElectionYear(data), QStringLiteral("2026"));
}

void CliTest::recordZeroIsWhatTypedTextReads_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("mandates");

    QTest::newRow("no lines: ten empty parties, as in the bundled data")
        << QByteArray("valår;2026\nA;s;1\n") << QStringList(10, QString()) << QList<int>(10, 0);
    QTest::newRow("lines of its own")
        << QByteArray("valår;2026\n;x;1\n;;0\nA;s;1\n") << QStringList{"x", ""} << QList<int>{1, 0};
    QTest::newRow("nine empty parties")
        << "valår;2026\n" + QByteArray(";;0\n").repeated(9) + "A;s;1\n"
        << QStringList(9, QString()) << QList<int>(9, 0);
}

void CliTest::recordZeroIsWhatTypedTextReads()
{
    QFETCH(QByteArray, table);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, mandates);

    QTemporaryDir dir;
    writeFile(dir.filePath("t.txt"), table);
    QCOMPARE(runCli({"build", dir.filePath("t.txt"), dir.path()}).exitCode, 0);
    const MunicipalityRecord record = readMunicipalityRecord(dir.filePath("Kommundta.sav"), 0);
    QCOMPARE(record.partyCount, names.size());
    for (int k = 1; k <= record.partyCount; ++k) {
        QCOMPARE(record.names[k], names[k - 1]);
        QCOMPARE(record.mandates[k], mandates[k - 1]);
    }
    const Run dumped = runCli({"dump", dir.path()});
    QCOMPARE(dumped.err, QString());
    QCOMPARE(dumped.out, table);
}

void CliTest::buildRefusesEachBadLine_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");

    const QByteArray year = "valår;2022\n";
    QTest::newRow("party name of 6 bytes") << year + "A;s;1\nA;sexbok;2\n"
                                           << 3 << "partinamnet \"sexbok\" är längre än 5 byte";
    QTest::newRow("Swedish letters count one byte each, six is too many")
        << year + "A;åäöåäö;2\n"
        << 2 << "partinamnet \"åäöåäö\" är längre än 5 byte";
    QTest::newRow("mandates over 255") << year + "A;s;256\n"
                                       << 2 << "mandatantalet 256 är större än 255";
    QTest::newRow("mandates with a leading zero") << year + "A;s;07\n"
                                                  << 2 << "mandatantalet \"07\"";
    QTest::newRow("negative mandates") << year + "A;s;-1\n" << 2 << "mandatantalet \"-1\"";
    QTest::newRow("mandates not a number") << year + "A;s;tio\n" << 2 << "mandatantalet \"tio\"";
    QTest::newRow("31 parties") << year + "Aby;x;1\n" + manyParties("Bby", 31) << 33
                                << "kommunen \"Bby\" har fler än 30 partier";
    QTest::newRow("30 parties where the year lives")
        << year + manyParties("Bby", 1) + manyParties("Aby", 30) << 32
        << "kommunen \"Aby\" sorteras först och blir post 1";
    QTest::newRow("31 parties in record 0") << year + manyParties("", 31) + "A;s;1\n"
                                            << 32 << "post 0";
    QTest::newRow("two fields") << year + "A;s\n" << 2 << "tre fält";
    QTest::newRow("four fields") << year + "A;s;1;2\n" << 2 << "tre fält";
    QTest::newRow("empty line") << year + "A;s;1\n\nB;m;2\n" << 3 << "tom rad";
    QTest::newRow("municipality split") << year + "A;s;1\nB;m;2\nA;c;3\n"
                                        << 4 << "kommunen \"A\" står redan på rad 2";
    QTest::newRow("record 0 after a municipality") << year + "A;s;1\n;;0\n" << 3 << "post 0";
    QTest::newRow("record 0 spelt out as the ten empty parties it has without lines")
        << year + QByteArray(";;0\n").repeated(10) + "A;s;1\n"
        << 2 << "post 0 med tio tomma partier är vad en tabell utan rader för post 0 ger";
    QTest::newRow("no year line") << QByteArray("A;s;1\n") << 1 << "valår";
    QTest::newRow("year of 6 bytes")
        << QByteArray("valår;199800\nA;s;1\n") << 1 << "valåret \"199800\" är längre än 5 byte";
    QTest::newRow("CR LF line ends") << QByteArray("valår;2022\r\nA;s;1\r\n") << 1 << "CR";
    QTest::newRow("no line end after the last line") << year + "A;s;1\nB;m;2" << 3 << "radslut";
    QTest::newRow("not UTF-8") << year + "A;\xe5;1\n" << 2 << "UTF-8";
    QTest::newRow("character missing from Windows-1252") << year + "A;✓;1\n" << 2 << "Windows-1252";
    QTest::newRow("control character in a name") << year + "A\tby;s;1\n" << 2 << "styrtecken";
}

void CliTest::buildRefusesEachBadLine()
{
    QFETCH(QByteArray, table);
    QFETCH(int, line);
    QFETCH(QString, message);

    QTemporaryDir dir;
    writeFile(dir.filePath("tabell.txt"), table);
    // Earlier files in the folder stay as they were.
    writeFile(dir.filePath("Kommundta.sav"), "earlier data");
    writeFile(dir.filePath("KommunNamn.txt"), "earlier names");

    const Run run = runCli({"build", dir.filePath("tabell.txt"), dir.path()});
    QCOMPARE(run.exitCode, 1);
    const QString where = QStringLiteral("tabell.txt, rad %1: ").arg(line);
    QVERIFY2(run.err.contains(where + message) ||
                 (run.err.contains(where) && run.err.contains(message)),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("inga filer skrivna")), qPrintable(run.err));
    QCOMPARE(fileBytes(dir.filePath("Kommundta.sav")), QByteArray("earlier data"));
    QCOMPARE(fileBytes(dir.filePath("KommunNamn.txt")), QByteArray("earlier names"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

void CliTest::buildReportsEveryBadLine()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("t.txt"), "valår;2022\nA;långtnamn;1\nA;s;300\nB;m;1\n\n");
    const Run run = runCli({"build", dir.filePath("t.txt"), dir.path()});
    QCOMPARE(run.exitCode, 1);
    const QStringList lines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[0].contains("rad 2: partinamnet"));
    QVERIFY(lines[1].contains("rad 3: mandatantalet 300"));
    QVERIFY(lines[2].contains("rad 5: tom rad"));
    QVERIFY(!QFile::exists(dir.filePath("Kommundta.sav")));
    QVERIFY(!QFile::exists(dir.filePath("KommunNamn.txt")));

    writeFile(dir.filePath("tom.txt"), "");
    QCOMPARE(runCli({"build", dir.filePath("tom.txt"), dir.path()}).exitCode, 1);
    writeFile(dir.filePath("utan.txt"), "valår;2022\n");
    const Run none = runCli({"build", dir.filePath("utan.txt"), dir.path()});
    QCOMPARE(none.exitCode, 1);
    QVERIFY(none.err.contains("ingen kommun"));
    QVERIFY(!QFile::exists(dir.filePath("Kommundta.sav")));
}

void CliTest::dumpRefusesWhatNoTableSays_data()
{
    QTest::addColumn<QByteArray>("names");
    QTest::addColumn<QByteArray>("data"); // "<none>": no data file
    QTest::addColumn<QString>("message");

    MunicipalityRecord empty;
    MunicipalityRecord one;
    one.partyCount = 1;
    one.names[1] = "s";
    one.mandates[1] = 3;
    const QByteArray zero = encodeMunicipalityRecord(empty);
    const QByteArray good = encodeMunicipalityRecord(one);

    QTest::newRow("no data file") << QByteArray("A\r\n") << QByteArray("<none>")
                                  << "Kommundta.sav: filen finns inte";
    QTest::newRow("short last record")
        << QByteArray("A\r\nB\r\n") << zero + good + good.left(210) << "har 2 hela poster";
    QTest::newRow("municipality without parties")
        << QByteArray("A\r\nB\r\n") << zero + good + zero << "post 2 (B): inga partier";
    QByteArray thirtyOne = good;
    thirtyOne[0] = 31;
    QTest::newRow("party count above 30")
        << QByteArray("A\r\n") << zero + thirtyOne << "partiantalet 31 är större än 30";
    QByteArray longName = good;
    longName[1] = 6;
    QTest::newRow("name length above 5")
        << QByteArray("A\r\n") << zero + longName << "namnfält 1 har längden 6";
    QTest::newRow("empty name") << QByteArray("A\r\n\r\nB\r\n") << zero + good + good + good
                                << "KommunNamn.txt, rad 2: tomt namn";
    QTest::newRow("a name twice") << QByteArray("A\r\nB\r\nA\r\n") << zero + good + good + good
                                  << "KommunNamn.txt, rad 3: namnet \"A\" står redan på rad 1";
    QTest::newRow("semicolon in a name") << QByteArray("A;B\r\n") << zero + good << "semikolon";
}

void CliTest::dumpRefusesWhatNoTableSays()
{
    QFETCH(QByteArray, names);
    QFETCH(QByteArray, data);
    QFETCH(QString, message);

    QTemporaryDir dir;
    writeFile(dir.filePath("KommunNamn.txt"), names);
    if (data != "<none>")
        writeFile(dir.filePath("Kommundta.sav"), data);
    writeFile(dir.filePath("tabell.txt"), "earlier table");
    const Run run = runCli({"dump", dir.path(), dir.filePath("tabell.txt")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(fileBytes(dir.filePath("tabell.txt")), QByteArray("earlier table"));
}

void CliTest::dumpWarnsOfBytesAfterTheLastRecord()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("t.txt"), "valår;2022\nA;s;1\n");
    QCOMPARE(runCli({"build", dir.filePath("t.txt"), dir.path()}).exitCode, 0);
    QFile data(dir.filePath("Kommundta.sav"));
    QVERIFY(data.open(QIODevice::Append));
    data.write("extra");
    data.close();

    const Run run = runCli({"dump", dir.path()});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("valår;2022\nA;s;1\n"));
    QVERIFY2(run.err.contains("varning: Kommundta.sav har 5 byte efter post 1"),
             qPrintable(run.err));
}

void CliTest::dumpWarnsOfARecordZeroWithoutParties()
{
    // As files made before record 0 got its ten empty parties: the table cannot say "no
    // parties", so it leaves record 0 out and a build gives it the ten.
    MunicipalityRecord one;
    one.partyCount = 1;
    one.names[1] = "s";
    one.mandates[1] = 3;
    QTemporaryDir dir;
    writeFile(dir.filePath("KommunNamn.txt"), "A\r\n");
    writeFile(dir.filePath("Kommundta.sav"),
              encodeMunicipalityRecord(MunicipalityRecord()) + encodeMunicipalityRecord(one));

    const Run run = runCli({"dump", dir.path()});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("valår;\nA;s;3\n"));
    QVERIFY2(run.err.contains("varning: post 0 har inga partier"), qPrintable(run.err));
}

void CliTest::usageErrors()
{
    QCOMPARE(runCli({}).exitCode, 2);
    QCOMPARE(runCli({"bygg", "x"}).exitCode, 2);
    QCOMPARE(runCli({"build"}).exitCode, 2);
    QCOMPARE(runCli({"dump", "a", "b", "c"}).exitCode, 2);
    const Run help = runCli({"--help"});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains("ulvrik-cli build TABELL"));

    QTemporaryDir dir;
    const Run missing = runCli({"build", dir.filePath("finns-inte.txt"), dir.path()});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY2(missing.err.contains("filen finns inte"), qPrintable(missing.err));
}

void CliTest::bundledFilesAreBuiltFromTheBundledTable()
{
    const QDir data(QStringLiteral(ULVRIK_DATA_DIR));
    QTemporaryDir dir;
    QCOMPARE(runCli({"build", data.filePath("kommuntabell.txt"), dir.path()}).exitCode, 0);
    for (const QString& name : {MunicipalityFiles::NameList, MunicipalityFiles::Data})
        QVERIFY2(fileBytes(dir.filePath(name)) == fileBytes(data.filePath(name)),
                 qPrintable(name + " differs from what the table builds"));
}

void CliTest::bundledExamplesTeachTheTool()
{
    // The printout example.
    const MunicipalityRecord exempelby = bundledRecord(QStringLiteral("Exempelby"));
    QCOMPARE(exempelby.partyCount, 3);
    QCOMPARE((QStringList{exempelby.names[1], exempelby.names[2], exempelby.names[3]}),
             (QStringList{"s", "m", "c"}));
    QCOMPARE((QList<int>{exempelby.mandates[1], exempelby.mandates[2], exempelby.mandates[3]}),
             (QList<int>{20, 15, 6}));

    // A council of 31 whose committee of 7 ties two parties for seats 4 and 5: no drawing,
    // each of them gets one seat.
    const MunicipalityRecord tie = bundledRecord(QStringLiteral("Jämnvik"));
    QCOMPARE(tie.partyCount, 4);
    int council = 0;
    for (int k = 1; k <= tie.partyCount; ++k)
        council += tie.mandates[k];
    QCOMPARE(council, 31);
    CellStore tieTable(5, 40);
    QCOMPARE(allocate(tie, 7, tieTable), AllocationOutcome::Completed);
    QStringList seats;
    for (int k = 1; k <= 4; ++k)
        seats << tieTable.text(PartyColumn::Name, k) + "=" + tieTable.text(PartyColumn::Seats, k);
    QCOMPARE(seats, (QStringList{"A=4", "B=1", "C=1", "G=1"}));

    // The seventh seat is drawn by lot; six seats need no drawing.
    const MunicipalityRecord lot = bundledRecord(QStringLiteral("Lottorp"));
    CellStore lotTable(5, 40);
    QCOMPARE(allocate(lot, 7, lotTable), AllocationOutcome::StoppedForLots);
    CellStore sixTable(5, 40);
    QCOMPARE(allocate(lot, 6, sixTable), AllocationOutcome::Completed);

    QCOMPARE(bundledRecord(QStringLiteral("Tolvsjö")).partyCount, 12);

    // One name sorts after z, and it is the last item of the box.
    const auto list =
        readNameList(QDir(QStringLiteral(ULVRIK_DATA_DIR)).filePath(MunicipalityFiles::NameList));
    QVERIFY(list);
    const QStringList names = sortedMunicipalityNames(*list);
    QVERIFY(municipalityNameLess(QStringLiteral("z"), names.last()));
    QVERIFY(bundledRecord(names.last()).partyCount > 0);
}

QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
