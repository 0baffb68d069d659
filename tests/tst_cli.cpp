// ulvrik-cli, run as the user runs it: the table to the two data files and back, every refusal
// with its line, and the bundled example data.

#include "CliOutput.h"
#include "CliProcess.h"
#include "MunicipalityData.h"
#include "MunicipalityTable.h"
#include "ResultAllocation.h"
#include "SeatFile.h"
#include "TestFiles.h"
#include "Windows1252.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Run = CliRun;

Run runCli(const QStringList& arguments)
{
    return runCliProcess(QStringLiteral(ULVRIK_CLI), arguments);
}

Run runCliIn(const QString& folder, const QStringList& arguments,
             const std::function<void(QProcess&)>& setUp = {})
{
    return runCliProcess(QStringLiteral(ULVRIK_CLI), arguments, folder, setUp);
}

// What the tool said on standard error, line by line.
QStringList errorLines(const Run& run)
{
    return run.err.split(u'\n', Qt::SkipEmptyParts);
}

// Every file of the folder with its bytes.
QMap<QString, QByteArray> folderBytes(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
        files.insert(file.fileName(), fileBytes(file.filePath()));
    return files;
}

// A folder "d" holding the data files of two municipalities, A and B, and a seat file.
void makeDataFolder(const QString& root)
{
    QVERIFY(QDir(root).mkpath(QStringLiteral("d")));
    writeFile(root + "/t.txt", "valår;2022\nA;s;10\nA;v;6\nA;mp;3\nB;m;4\n");
    QCOMPARE(runCliIn(root, {"build", "t.txt", "d"}).exitCode, 0);
    CellStore table(5, 40);
    table.setText(PartyColumn::Name, 1, "s");
    table.setText(PartyColumn::Mandates, 1, "10");
    table.setText(PartyColumn::Name, 2, "v");
    table.setText(PartyColumn::Mandates, 2, "6");
    writeFile(root + "/d/val.pls", seatFileBytes("2", "3", table).bytes);
}

// Makes `path` a sparse file one byte larger than the tool reads of any input.
void makeOversizedFile(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.resize(MaxInputBytes + 1));
}

// Runs the tool with its standard output on a pseudo-terminal in raw mode, so that the bytes
// the terminal receives come back unchanged. Nothing when no pseudo-terminal can be had.
std::optional<QByteArray> runOnTerminal(const QString& folder, const QStringList& arguments)
{
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return std::nullopt;
    termios mode;
    ::tcgetattr(slave, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(slave, TCSANOW, &mode);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    ::fcntl(master, F_SETFL, O_NONBLOCK);

    QProcess process;
    process.setWorkingDirectory(folder);
    process.setChildProcessModifier([slave] { ::dup2(slave, STDOUT_FILENO); });
    process.start(QStringLiteral(ULVRIK_CLI), arguments);
    ::close(slave); // the terminal ends when the tool's copy closes

    QByteArray bytes;
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        char buffer[4096];
        const ssize_t count = ::read(master, buffer, sizeof buffer);
        if (count > 0)
            bytes.append(buffer, count);
        else if (count < 0 && errno == EAGAIN)
            process.waitForFinished(20);
        else
            break; // EIO: the tool has closed the terminal and everything is read
    }
    ::close(master);
    process.waitForFinished(60000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray("<failed>");
    return bytes;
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

ResultOutcome allocate(const MunicipalityRecord& record, int seats, CellStore& table)
{
    for (int k = 1; k <= record.partyCount; ++k) {
        table.setText(PartyColumn::Name, k, record.names[k]);
        table.setText(PartyColumn::Mandates, k, QString::number(record.mandates[k]));
    }
    CellStore totals(6, 1);
    ResultCalculation calculation;
    return allocateResult(table, record.partyCount, totals, QString::number(seats), calculation);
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
    void buildWritesOnlyWhatTheReadersRead_data();
    void buildWritesOnlyWhatTheReadersRead();

    void dumpRefusesWhatNoTableSays_data();
    void dumpRefusesWhatNoTableSays();
    void dumpWarnsOfBytesAfterTheLastRecord();
    void dumpWarnsOfARecordZeroWithoutParties();
    void missingTable();

    void commandLine_data();
    void commandLine();
    void outputThatIsAnInputIsRefused_data();
    void outputThatIsAnInputIsRefused();
    void oversizedInputIsRefused_data();
    void oversizedInputIsRefused();
    void unwritableStandardOutputIsReported_data();
    void unwritableStandardOutputIsReported();
    void messagesKeepTheirNulCharacters();
    void terminalGetsUtf8_data();
    void terminalGetsUtf8();

    void tablesFromWindowsTools_data();
    void tablesFromWindowsTools();
    void tableNotInUtf8IsOneMessage();
    void repeatedProblemIsReportedOnce_data();
    void repeatedProblemIsReportedOnce();
    void countsTakeTheirNumber_data();
    void countsTakeTheirNumber();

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
                                           << 3 << "partinamnet \"sexbok\" är längre än 5 tecken";
    QTest::newRow("Swedish letters count one byte each, six is too many")
        << year + "A;åäöåäö;2\n"
        << 2 << "partinamnet \"åäöåäö\" är längre än 5 tecken";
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
        << QByteArray("valår;199800\nA;s;1\n") << 1 << "valåret \"199800\" är längre än 5 tecken";
    QTest::newRow("CR inside a line") << year + "A;s;1\nA;m\r;1\n" << 3 << "CR inne i raden";
    // A CR alone ends no line: dump could not give it back.
    QTest::newRow("CR alone after the last line")
        << year + "A;s;1\r" << 2 << "raden slutar med CR utan LF";
    QTest::newRow("CR alone after the last line, CR LF before")
        << QByteArray("valår;2022\r\nA;s;1\r\nA;m;1\r") << 3 << "raden slutar med CR utan LF";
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

void CliTest::buildWritesOnlyWhatTheReadersRead_data()
{
    QTest::addColumn<int>("municipalities");
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<QString>("refusal"); // empty: built, and `result` reads the last one

    QTest::newRow("9,999 municipalities") << 9999 << 6 << QString();
    QTest::newRow("10,000 municipalities")
        << 10000 << 6
        << ", rad 10001: tabellen har 10000 kommuner; Kommundta.sav rymmer högst 9999 (10000 "
           "poster med post 0), och fler läser programmet inte";
    QTest::newRow("10,001 municipalities")
        << 10001 << 6 << ", rad 10001: tabellen har 10001 kommuner";
    QTest::newRow("a name list of 521,400 bytes") << 7900 << 64 << QString();
    QTest::newRow("a name list of 528,000 bytes")
        << 8000 << 64
        << ": kommunernas namn blir 528000 byte i KommunNamn.txt, mer än de 524288 byte "
           "programmet läser; korta namnen eller ta med färre kommuner";
}

void CliTest::buildWritesOnlyWhatTheReadersRead()
{
    QFETCH(int, municipalities);
    QFETCH(int, nameLength);
    QFETCH(QString, refusal);

    QTemporaryDir dir;
    QByteArray table = "valår;2026\n";
    QString last;
    for (int k = 1; k <= municipalities; ++k) {
        last = QStringLiteral("K%1").arg(k, 5, 10, QLatin1Char('0')).leftJustified(nameLength, 'x');
        table += last.toUtf8() + ";s;" + QByteArray::number(k % 100 + 1) + "\n";
    }
    writeFile(dir.filePath("t.txt"), table);
    const Run built = runCliIn(dir.path(), {"build", "t.txt"});
    if (!refusal.isEmpty()) {
        QCOMPARE(built.exitCode, 1);
        QVERIFY2(built.err.contains("ulvrik-cli: t.txt" + refusal), qPrintable(built.err));
        QVERIFY(built.err.endsWith("inga filer skrivna\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"t.txt"});
        return;
    }
    QCOMPARE(built.err, QString());
    QCOMPARE(built.exitCode, 0);
    QVERIFY(fileBytes(dir.filePath("KommunNamn.txt")).size() <= MaxNameListBytes);
    QVERIFY(fileBytes(dir.filePath("Kommundta.sav")).size() <= MaxMunicipalityDataBytes);
    // The last municipality, in the last record, is read as the window reads it.
    const Run result = runCliIn(dir.path(), {"result", "--platser", "7", "--kommun", last});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readNameList(dir.filePath("KommunNamn.txt"))->size(), municipalities);
    QCOMPARE(readMunicipalityRecord(dir.filePath("Kommundta.sav"), municipalities).mandates[1],
             municipalities % 100 + 1);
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
    QTest::newRow("one whole record") << QByteArray("A\r\n") << zero + good.left(100)
                                      << "Kommundta.sav har 1 hel post, men 1 namn";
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

void CliTest::missingTable()
{
    QTemporaryDir dir;
    const Run missing = runCli({"build", dir.filePath("finns-inte.txt"), dir.path()});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY2(missing.err.contains("filen finns inte"), qPrintable(missing.err));
}

void CliTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // how standard output begins
    QTest::addColumn<QString>("err"); // what the one line on standard error says; empty: none

    const QString version = QStringLiteral("ulvrik-cli " ULVRIK_VERSION "\n");
    QTest::newRow("the tool's help")
        << QStringList{"--help"} << 0 << "Användning: ulvrik-cli KOMMANDO"
        << "";
    QTest::newRow("build --help") << QStringList{"build", "--help"} << 0
                                  << "Användning: ulvrik-cli build TABELL [MAPP]\n\n"
                                  << "";
    QTest::newRow("build -h after a table")
        << QStringList{"build", "t.txt", "-h"} << 0 << "Användning: ulvrik-cli build"
        << "";
    QTest::newRow("dump --help") << QStringList{"dump", "--help"} << 0
                                 << "Användning: ulvrik-cli dump [MAPP] [TABELL]\n\n"
                                 << "";
    QTest::newRow("import --help")
        << QStringList{"import", "--help"} << 0 << "Användning: ulvrik-cli import"
        << "";
    QTest::newRow("result --help")
        << QStringList{"result", "--help"} << 0 << "Användning: ulvrik-cli result --platser N"
        << "";
    QTest::newRow("overview -h") << QStringList{"overview", "-h"} << 0
                                 << "Användning: ulvrik-cli overview --max N"
                                 << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << "";
    QTest::newRow("build --version") << QStringList{"build", "--version"} << 0 << version << "";
    QTest::newRow("result --version")
        << QStringList{"result", "--platser", "3", "--version"} << 0 << version << "";
    QTest::newRow("a table named --help after --")
        << QStringList{"build", "--", "--help"} << 1 << ""
        << "kan inte läsa tabellen --help: filen finns inte";

    QTest::newRow("no command") << QStringList{} << 2 << ""
                                << "inget kommando";
    QTest::newRow("unknown command") << QStringList{"bygg", "x"} << 2 << ""
                                     << "okänt kommando bygg (se ulvrik-cli --help)";
    QTest::newRow("unknown option of the tool") << QStringList{"--färg"} << 2 << ""
                                                << "okänd flagga --färg";
    QTest::newRow("build without a table")
        << QStringList{"build"} << 2 << ""
        << "build behöver tabellen: ulvrik-cli build TABELL [MAPP] (se ulvrik-cli build --help)";
    QTest::newRow("build with three arguments")
        << QStringList{"build", "a", "b", "c"} << 2 << ""
        << "för många argument: ulvrik-cli build TABELL [MAPP]";
    QTest::newRow("build with an unknown short option")
        << QStringList{"build", "-x", "t.txt"} << 2 << ""
        << "okänd flagga -x";
    QTest::newRow("dump with three arguments")
        << QStringList{"dump", "a", "b", "c"} << 2 << ""
        << "för många argument: ulvrik-cli dump [MAPP] [TABELL] (se ulvrik-cli dump --help)";
    QTest::newRow("dump with an unknown option")
        << QStringList{"dump", "--färg"} << 2 << ""
        << "okänd flagga --färg (se ulvrik-cli dump --help)";
    QTest::newRow("value given to a switch")
        << QStringList{"result", "--platser", "3", "--csv=ja", "val.pls"} << 2 << ""
        << "flaggan --csv tar inget värde";
    QTest::newRow("result's option given to overview")
        << QStringList{"overview", "--max", "3", "--platser", "3", "val.pls"} << 2 << ""
        << "okänd flagga --platser (se ulvrik-cli overview --help)";
}

void CliTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QTemporaryDir dir;
    writeFile(dir.filePath("t.txt"), "valår;2022\nA;s;1\n");
    const Run run = runCliIn(dir.path(), arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.out.startsWith(out.toUtf8()), run.out.constData());
    if (out.startsWith(QLatin1String("ulvrik-cli ")))
        QCOMPARE(run.out, out.toUtf8());
    if (err.isEmpty()) {
        QCOMPARE(run.err, QString());
        return;
    }
    QVERIFY2(run.err.startsWith("ulvrik-cli: ") && run.err.count(u'\n') == 1 &&
                 run.err.endsWith(u'\n') && run.err.contains(err),
             qPrintable(run.err));
    if (exitCode == 2)
        QVERIFY2(run.err.contains("--help)"), qPrintable(run.err));
    // Nothing is written on a failure.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"t.txt"});
}

void CliTest::outputThatIsAnInputIsRefused_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("result over its seat file")
        << QStringList{"result", "--platser", "3", "d/val.pls", "-o", "d/val.pls"};
    QTest::newRow("result over its seat file by another name")
        << QStringList{"result", "--platser", "3", "d/val.pls", "-o", "d/../d/val.pls"};
    QTest::newRow("result over its seat file through a symbolic link")
        << QStringList{"result", "--platser", "3", "d/val.pls", "-o", "d/lank.pls"};
    QTest::newRow("result over its seat file through a hard link")
        << QStringList{"result", "--platser", "3", "d/val.pls", "-o", "d/hard.pls"};
    QTest::newRow("result over the data file it reads") << QStringList{
        "result", "--platser", "3", "--kommun", "A", "--mapp", "d", "-o", "d/Kommundta.sav"};
    QTest::newRow("overview over the name list through a link") << QStringList{
        "overview", "--max", "3", "d/val.pls", "--mapp", "d", "-o", "d/namnlank.txt"};
    QTest::newRow("dump over the name list") << QStringList{"dump", "d", "d/KommunNamn.txt"};
    QTest::newRow("dump over the data file through a hard link")
        << QStringList{"dump", "d", "d/hard.sav"};
    QTest::newRow("build from the name list over it")
        << QStringList{"build", "d/KommunNamn.txt", "d"};
    QTest::newRow("import over its election file")
        << QStringList{"import", "--mapp", "d", "--tabell", "d/x.json", "d/x.json"};
    QTest::newRow("import over its short names")
        << QStringList{"import", "--mapp", "d", "--kortnamn", "d/Kommundta.sav", "d/x.json"};
}

void CliTest::outputThatIsAnInputIsRefused()
{
    QFETCH(QStringList, arguments);

    QTemporaryDir dir;
    makeDataFolder(dir.path());
    const QString d = dir.filePath("d");
    writeFile(d + "/x.json", "{}");
    QVERIFY(QFile::link("val.pls", d + "/lank.pls"));
    QVERIFY(QFile::link("KommunNamn.txt", d + "/namnlank.txt"));
    QCOMPARE(::link(QFile::encodeName(d + "/val.pls").constData(),
                    QFile::encodeName(d + "/hard.pls").constData()),
             0);
    QCOMPARE(::link(QFile::encodeName(d + "/Kommundta.sav").constData(),
                    QFile::encodeName(d + "/hard.sav").constData()),
             0);
    const QMap<QString, QByteArray> before = folderBytes(d);

    const Run run = runCliIn(dir.path(), arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(errorLines(run).size(), 1);
    QVERIFY2(run.err.contains("välj en annan utfil"), qPrintable(run.err));
    QCOMPARE(folderBytes(d), before);
}

void CliTest::oversizedInputIsRefused_data()
{
    QTest::addColumn<QString>("oversized");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("table") << "stor.txt" << QStringList{"build", "stor.txt", "d"};
    QTest::newRow("name list") << "d/KommunNamn.txt" << QStringList{"dump", "d", "ut.txt"};
    QTest::newRow("data file") << "d/Kommundta.sav" << QStringList{"dump", "d", "ut.txt"};
    QTest::newRow("seat file") << "stor.pls" << QStringList{"result", "--platser", "3", "stor.pls"};
    QTest::newRow("name list of a municipality's result")
        << "d/KommunNamn.txt"
        << QStringList{"result", "--platser", "3", "--kommun", "A", "--mapp", "d"};
    QTest::newRow("election file")
        << "stor.json" << QStringList{"import", "--mapp", "d", "stor.json"};
    QTest::newRow("short names") << "stor.txt"
                                 << QStringList{"import",     "--mapp",   "d",
                                                "--kortnamn", "stor.txt", "d/val.pls"};
}

void CliTest::oversizedInputIsRefused()
{
    QFETCH(QString, oversized);
    QFETCH(QStringList, arguments);

    QTemporaryDir dir;
    makeDataFolder(dir.path());
    makeOversizedFile(dir.filePath(oversized));
    const QMap<QString, QByteArray> before = folderBytes(dir.filePath("d"));

    const Run run = runCliIn(dir.path(), arguments);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.contains(QStringLiteral("filen är större än 8 MiB")), qPrintable(run.err));
    QCOMPARE(folderBytes(dir.filePath("d")), before);
    QVERIFY(!QFile::exists(dir.filePath("ut.txt")));
}

void CliTest::unwritableStandardOutputIsReported_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("closedPipe"); // else a file on a full disk
    QTest::addColumn<QString>("reason");

    const QString closed = QStringLiteral("mottagaren har slutat läsa");
    const QString full = QStringLiteral("filen blir större än systemet tillåter (disken eller "
                                        "gränsen för filstorlek är nådd)");
    const QStringList result{"result", "--platser", "3", "d/val.pls"};
    const QStringList overview{"overview", "--max", "4", "d/val.pls", "--csv", "--seed", "1"};
    const QStringList dump{"dump", "d"};
    QTest::newRow("result to a closed pipe") << result << true << closed;
    QTest::newRow("result to a full disk") << result << false << full;
    QTest::newRow("overview to a closed pipe") << overview << true << closed;
    QTest::newRow("overview to a full disk") << overview << false << full;
    QTest::newRow("dump to a closed pipe") << dump << true << closed;
    QTest::newRow("dump to a full disk") << dump << false << full;
    QTest::newRow("build's count to a closed pipe")
        << QStringList{"build", "t.txt", "d"} << true << closed;
}

void CliTest::unwritableStandardOutputIsReported()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, closedPipe);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    makeDataFolder(dir.path());
    int pipe[2] = {-1, -1};
    QCOMPARE(::pipe2(pipe, O_CLOEXEC), 0);
    ::close(pipe[0]); // nobody reads
    const int writeEnd = pipe[1];
    const Run run = runCliIn(dir.path(), arguments, [&](QProcess& process) {
        if (closedPipe) {
            process.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); });
            return;
        }
        // The disk is full after 16 bytes.
        process.setStandardOutputFile(dir.filePath("ut.txt"));
        process.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{16, 16};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    });
    ::close(writeEnd);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err,
             QStringLiteral("ulvrik-cli: kan inte skriva till standard ut: %1\n").arg(reason));
}

void CliTest::messagesKeepTheirNulCharacters()
{
    QTemporaryDir dir;
    static const char table[] = "valår;2022\nA\0by;s;1\nB\0by;s;1\n";
    writeFile(dir.filePath("t.txt"), QByteArray(table, sizeof table - 1));
    const Run run = runCliIn(dir.path(), {"build", "t.txt"});
    QCOMPARE(run.exitCode, 1);
    const QString nul(QChar(0));
    QCOMPARE(run.err, "ulvrik-cli: t.txt, rad 2: kommunnamnet \"A" + nul +
                          "by\" innehåller ett styrtecken\n"
                          "ulvrik-cli: t.txt, rad 3: kommunnamnet \"B" +
                          nul +
                          "by\" innehåller ett styrtecken\n"
                          "ulvrik-cli: inga filer skrivna\n");
}

void CliTest::terminalGetsUtf8_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("printout"); // Windows-1252 with CR LF in a file or a pipe

    QTest::newRow("result") << QStringList{"result", "--platser", "3", "d/val.pls"} << true;
    QTest::newRow("result as CSV")
        << QStringList{"result", "--platser", "3", "--kommun", "A", "--mapp", "d", "--csv"} << true;
    QTest::newRow("overview") << QStringList{"overview", "--max", "5", "d/val.pls", "--seed", "7"}
                              << true;
    QTest::newRow("overview, windows-1252 chosen for files and pipes")
        << QStringList{"overview", "--max", "5",         "d/val.pls",
                       "--seed",   "7",     "--kodning", "windows-1252"}
        << true;
    QTest::newRow("dump: the table is UTF-8 already") << QStringList{"dump", "d"} << false;
}

void CliTest::terminalGetsUtf8()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, printout);

    QTemporaryDir dir;
    makeDataFolder(dir.path());
    // Names with Swedish letters, so that the encoding shows.
    writeFile(dir.filePath("t.txt"), "valår;2022\nA;sä;10\nA;vö;6\nA;å;3\n");
    QCOMPARE(runCliIn(dir.path(), {"build", "t.txt", "d"}).exitCode, 0);

    const Run piped = runCliIn(dir.path(), arguments);
    QCOMPARE(piped.exitCode, 0);
    const std::optional<QByteArray> terminal = runOnTerminal(dir.path(), arguments);
    if (!terminal)
        QSKIP("no pseudo-terminal on this machine");

    QByteArray expected = piped.out;
    if (printout) {
        // The pipe has the printout's exact bytes; the terminal its text.
        QVERIFY(piped.out.contains("\r\n"));
        QVERIFY(!piped.out.contains("ä"));
        expected = Windows1252::decode(piped.out).replace("\r\n", "\n").toUtf8();
    }
    QVERIFY(expected.contains("ä") && expected.contains("ö") && expected.contains("å"));
    QCOMPARE(*terminal, expected);
}

void CliTest::tablesFromWindowsTools_data()
{
    QTest::addColumn<QByteArray>("windows");
    QTest::addColumn<QByteArray>("table"); // the same table as dump writes it

    const QByteArray table = "valår;2022\n;;0\nÅby;s;3\nÅby;m;2\nÖby;c;1\n";
    QByteArray crlf = table;
    crlf.replace("\n", "\r\n");
    const QByteArray mark = "\xef\xbb\xbf";
    QTest::newRow("CR LF line ends") << crlf << table;
    QTest::newRow("byte-order mark") << mark + table << table;
    QTest::newRow("byte-order mark and CR LF, as Excel's CSV UTF-8") << mark + crlf << table;
    QTest::newRow("no line end after the last line, as Notepad saves")
        << mark + crlf.chopped(2) << table;
    QTest::newRow("some lines CR LF") << QByteArray("valår;2022\r\nÅby;s;3\nÖby;c;1\r\n")
                                      << QByteArray("valår;2022\nÅby;s;3\nÖby;c;1\n");
}

void CliTest::tablesFromWindowsTools()
{
    QFETCH(QByteArray, windows);
    QFETCH(QByteArray, table);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("w") && QDir(dir.path()).mkpath("u"));
    writeFile(dir.filePath("w.txt"), windows);
    writeFile(dir.filePath("u.txt"), table);
    const Run built = runCliIn(dir.path(), {"build", "w.txt", "w"});
    QCOMPARE(built.err, QString());
    QCOMPARE(built.exitCode, 0);
    QCOMPARE(runCliIn(dir.path(), {"build", "u.txt", "u"}).exitCode, 0);
    QCOMPARE(folderBytes(dir.filePath("w")), folderBytes(dir.filePath("u")));

    const Run dumped = runCliIn(dir.path(), {"dump", "w"});
    QCOMPARE(dumped.exitCode, 0);
    QCOMPARE(dumped.out, table);
}

void CliTest::tableNotInUtf8IsOneMessage()
{
    QTemporaryDir dir;
    // Saved as Windows-1252 ("ANSI"): every line with å, ä or ö is no UTF-8.
    writeFile(dir.filePath("t.txt"), Windows1252::encode("valår;2022\r\nÅby;s;3\r\nÄby;m;2\r\n"
                                                         "Öby;c;1\r\nÖby;kd;1\r\n"));
    const Run run = runCliIn(dir.path(), {"build", "t.txt"});
    QCOMPARE(run.exitCode, 1);
    const QStringList lines = errorLines(run);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith("ulvrik-cli: t.txt, rad 1: tabellen är inte UTF-8-text") &&
                 lines[0].contains("spara den som UTF-8"),
             qPrintable(run.err));
    QCOMPARE(lines[1], QStringLiteral("ulvrik-cli: inga filer skrivna"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"t.txt"});
}

void CliTest::repeatedProblemIsReportedOnce_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("err");

    const QString fields =
        QStringLiteral("raden ska ha tre fält åtskilda av semikolon: kommun;parti;mandat");
    QTest::newRow("commas on every line")
        << QByteArray("valår;2022\nA,s,1\nA,m,2\nB,c,3\nB,v,4\n")
        << "ulvrik-cli: t.txt, rad 2: " + fields +
               " (samma fel på 3 rader till)\nulvrik-cli: inga filer skrivna\n";
    QTest::newRow("twice, among other problems")
        << QByteArray("valår;2022\nA;s\nA;m;300\nB;c\n")
        << "ulvrik-cli: t.txt, rad 2: " + fields +
               " (samma fel på 1 rad till)\nulvrik-cli: t.txt, rad 3: mandatantalet 300 är större "
               "än 255\nulvrik-cli: inga filer skrivna\n";
}

void CliTest::repeatedProblemIsReportedOnce()
{
    QFETCH(QByteArray, table);
    QFETCH(QString, err);

    QTemporaryDir dir;
    writeFile(dir.filePath("t.txt"), table);
    const Run run = runCliIn(dir.path(), {"build", "t.txt"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, err);
}

void CliTest::countsTakeTheirNumber_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QByteArray>("out");

    QTest::newRow("one") << QByteArray("valår;2022\nA;s;1\n")
                         << QByteArray("1 kommun skriven till d/KommunNamn.txt och "
                                       "d/Kommundta.sav\n");
    QTest::newRow("two") << QByteArray("valår;2022\nA;s;1\nB;s;1\n")
                         << QByteArray("2 kommuner skrivna till d/KommunNamn.txt och "
                                       "d/Kommundta.sav\n");
}

void CliTest::countsTakeTheirNumber()
{
    QFETCH(QByteArray, table);
    QFETCH(QByteArray, out);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("d"));
    writeFile(dir.filePath("t.txt"), table);
    const Run run = runCliIn(dir.path(), {"build", "t.txt", "d"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, out);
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
    QCOMPARE(allocate(tie, 7, tieTable), ResultOutcome::Completed);
    QStringList seats;
    for (int k = 1; k <= 4; ++k)
        seats << tieTable.text(PartyColumn::Name, k) + "=" + tieTable.text(PartyColumn::Seats, k);
    QCOMPARE(seats, (QStringList{"A=4", "B=1", "C=1", "G=1"}));

    // The seventh seat is drawn by lot; six seats need no drawing.
    const MunicipalityRecord lot = bundledRecord(QStringLiteral("Lottorp"));
    CellStore lotTable(5, 40);
    QCOMPARE(allocate(lot, 7, lotTable), ResultOutcome::StoppedForLots);
    CellStore sixTable(5, 40);
    QCOMPARE(allocate(lot, 6, sixTable), ResultOutcome::Completed);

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
