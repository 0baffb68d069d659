// ulvrik-cli's files when the disk is full, the target is a FIFO or cannot be written: every
// earlier file stays as it was, the reason is said in Swedish, and the exit status says so.

#include "CliOutput.h"
#include "CliProcess.h"
#include "SeatFile.h"
#include "TestFifo.h"
#include "TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Files = QMap<QString, QByteArray>; // file name in the folder, bytes

constexpr uid_t NobodyId = 65534;

// ulvrik-cli in `folder` with its files bounded to `fileSizeLimit` bytes (0: no bound) and
// SIGXFSZ ignored, so that a write beyond the bound fails as on a full disk; as the
// unprivileged user when `asNobody` and the test runs as root.
CliRun runCli(const QString& folder, const QStringList& arguments, rlim_t fileSizeLimit = 0,
              bool asNobody = false)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setChildProcessModifier([fileSizeLimit, asNobody] {
        if (asNobody && geteuid() == 0 && (setgid(NobodyId) != 0 || setuid(NobodyId) != 0))
            _exit(99);
        if (fileSizeLimit > 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(99);
        }
    });
    process.start(QStringLiteral(ULVRIK_CLI), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(),
            QString::fromUtf8(process.readAllStandardError())};
}

Files filesIn(const QString& folder)
{
    Files files;
    const QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names)
        files.insert(name, fileBytes(QDir(folder).filePath(name)));
    return files;
}

QByteArray seatFile()
{
    CellStore table(5, 31);
    table.setText(1, 1, QStringLiteral("S"));
    table.setText(2, 1, QStringLiteral("20"));
    table.setText(1, 2, QStringLiteral("M"));
    table.setText(2, 2, QStringLiteral("11"));
    return seatFileBytes(QStringLiteral("2"), QStringLiteral("7"), table).bytes;
}

// A final mandate file of a municipal council, as the election authority publishes it.
QByteArray councilFile(const QString& municipality)
{
    QJsonArray parties;
    for (const auto& [abbreviation, mandates] : {std::pair{"C", 7}, std::pair{"KD", 2}})
        parties.append(
            QJsonObject{{"partibeteckning", QStringLiteral("%1 partiet").arg(abbreviation)},
                        {"partikod", "9"},
                        {"partiforkortning", abbreviation},
                        {"antalMandat", mandates},
                        {"antalFastaMandat", mandates},
                        {"antalUtjamningsmandat", 0},
                        {"antalMandatForegaendeVal", 1}});
    const QJsonObject area{
        {"namn", municipality},   {"kod", "9999"},
        {"totaltAntalMandat", 9}, {"mandatfordelning", QJsonObject{{"partiLista", parties}}},
        {"valda", QJsonArray{}},  {"valkretsLista", QJsonArray{}}};
    return QJsonDocument(QJsonObject{{"valtillfalle", "Val_2026"},
                                     {"valklass", "val"},
                                     {"rakningstillfalle", "slutlig"},
                                     {"valtyp", "KF"},
                                     {"valdatum", "2026-09-13"},
                                     {"senasteUppdateringstid", "2026-09-17T14:02:11"},
                                     {"antalUppdateringar", 3},
                                     {"valomrade", area}})
        .toJson();
}

} // namespace

class CliFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void fullDiskKeepsEveryEarlierFile_data();
    void fullDiskKeepsEveryEarlierFile();
    void writesIntoAFifo();
    void saysTheReasonInSwedish_data();
    void saysTheReasonInSwedish();
    void commonSystemErrorsInSwedish_data();
    void commonSystemErrorsInSwedish();
    void refusesATooLargeInput();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }

    std::unique_ptr<QTemporaryDir> dir_;
};

void CliFilesTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // The unprivileged user of some tests must reach the folder.
    QVERIFY(QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ExeOwner | QFile::ReadOther |
                                                    QFile::ExeOther));
}

void CliFilesTest::fullDiskKeepsEveryEarlierFile_data()
{
    QTest::addColumn<Files>("inputs");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("failing"); // the file the message names

    const Files earlier{{"KommunNamn.txt", "an earlier name list\r\n"},
                        {"Kommundta.sav", QByteArray(2 * 211, 'e')},
                        {"kommuntabell.txt", "an earlier table\n"},
                        {"ut.txt", "an earlier printout\r\n"}};
    Files withInputs = earlier;
    withInputs.insert("val.pls", seatFile());
    withInputs.insert("lillby.json", councilFile("Lillby"));
    // The name list is longer than the data file (two records, 422 bytes) when the name is.
    const QByteArray longName(600, 'x');
    withInputs.insert("tabell.txt", "valår;2026\nLillby;C;7\nLillby;KD;2\n");
    withInputs.insert("lang.txt", "valår;2026\n" + longName + ";C;7\n");

    // A printout is about 1.2 KB.
    QTest::newRow("result -o") << withInputs
                               << QStringList{"result", "--platser", "3", "val.pls", "-o", "ut.txt"}
                               << 500 << "ut.txt";
    QTest::newRow("overview -o") << withInputs
                                 << QStringList{"overview", "--max", "5", "val.pls", "-o", "ut.txt"}
                                 << 500 << "ut.txt";
    // The data file, written first, fails.
    QTest::newRow("build, data file")
        << withInputs << QStringList{"build", "tabell.txt"} << 300 << "Kommundta.sav";
    // The data file would fit, the name list after it not.
    QTest::newRow("build, name list")
        << withInputs << QStringList{"build", "lang.txt"} << 500 << "KommunNamn.txt";
    // The table (about 40 bytes) would fit, the data file after it not.
    QTest::newRow("import") << withInputs << QStringList{"import", "lillby.json"} << 300
                            << "Kommundta.sav";
    QTest::newRow("dump TABLE") << withInputs << QStringList{"dump", ".", "kommuntabell.txt"} << 10
                                << "kommuntabell.txt";
}

void CliFilesTest::fullDiskKeepsEveryEarlierFile()
{
    QFETCH(Files, inputs);
    QFETCH(QStringList, arguments);
    QFETCH(int, limit);
    QFETCH(QString, failing);

    for (auto file = inputs.cbegin(); file != inputs.cend(); ++file)
        writeFile(path(file.key()), file.value());
    if (arguments.first() == "dump") {
        // Files that dump can read, made without a bound.
        QCOMPARE(runCli(dir_->path(), {"build", "tabell.txt"}).exitCode, 0);
        inputs = filesIn(dir_->path());
    }

    const CliRun run = runCli(dir_->path(), arguments, rlim_t(limit));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.count(u'\n') == 1, qPrintable(run.err));
    QVERIFY2(run.err.startsWith("ulvrik-cli: kan inte skriva ") &&
                 run.err.endsWith(failing + ": filen blir större än systemet tillåter (disken "
                                            "eller gränsen för filstorlek är nådd)\n"),
             qPrintable(run.err));
    QCOMPARE(filesIn(dir_->path()), inputs);

    // Without the bound the same command writes.
    QCOMPARE(runCli(dir_->path(), arguments).exitCode, 0);
    QVERIFY(filesIn(dir_->path()) != inputs);
}

void CliFilesTest::writesIntoAFifo()
{
    writeFile(path("val.pls"), seatFile());
    const CliRun printed = runCli(dir_->path(), {"result", "--platser", "3", "val.pls"});
    QCOMPARE(printed.exitCode, 0);
    QVERIFY(printed.out.size() > 100);

    const QString fifo = path("skrivare");
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    FifoHeldOpen heldEnd(fifo);
    QVERIFY(heldEnd.isOpen());
    FifoReader reader(fifo);
    reader.waitUntilOpen();
    const CliRun run =
        runCli(dir_->path(), {"result", "--platser", "3", "val.pls", "-o", "skrivare"});
    heldEnd.release();
    const QByteArray received = reader.finish();

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(received, printed.out);
    QVERIFY(isFifo(fifo));
}

void CliFilesTest::saysTheReasonInSwedish_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no such folder") << "saknas/ut.txt" << false << "filen eller mappen finns inte";
    QTest::newRow("a folder") << "mapp" << false << "det är en mapp";
    QTest::newRow("read-only folder") << "skyddad/ut.txt" << true << "åtkomst nekas";
}

void CliFilesTest::saysTheReasonInSwedish()
{
    QFETCH(QString, target);
    QFETCH(bool, readOnlyFolder);
    QFETCH(QString, reason);

    writeFile(path("val.pls"), seatFile());
    QVERIFY(QDir(dir_->path()).mkdir("mapp"));
    QVERIFY(QDir(dir_->path()).mkdir("skyddad"));
    QCOMPARE(chmod(QFile::encodeName(path("skyddad")).constData(), 0555), 0);
    const Files before = filesIn(dir_->path());

    const CliRun run = runCli(dir_->path(), {"result", "--platser", "3", "val.pls", "-o", target},
                              0, readOnlyFolder);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.count(u'\n') == 1, qPrintable(run.err));
    QVERIFY2(run.err.startsWith("ulvrik-cli: ") && run.err.endsWith(": " + reason + "\n"),
             qPrintable(run.err));
    QCOMPARE(filesIn(dir_->path()), before);
    QVERIFY(QDir(path("skyddad")).isEmpty());
    QCOMPARE(chmod(QFile::encodeName(path("skyddad")).constData(), 0755), 0);
}

void CliFilesTest::commonSystemErrorsInSwedish_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no space") << ENOSPC << "disken är full";
    QTest::newRow("quota") << EDQUOT << "disken är full";
    QTest::newRow("permission") << EACCES << "åtkomst nekas";
    QTest::newRow("read-only file system") << EROFS << "filsystemet är skrivskyddat";
    QTest::newRow("missing") << ENOENT << "filen eller mappen finns inte";
    QTest::newRow("folder") << EISDIR << "det är en mapp";
    QTest::newRow("a loop of links") << ELOOP << "för många nivåer av symboliska länkar";
    QTest::newRow("name too long") << ENAMETOOLONG << "filnamnet är för långt";
    QTest::newRow("rename across file systems")
        << EXDEV << "filen och målet ligger på olika filsystem";
    QTest::newRow("anything else") << ECHILD << "systemfel 10 (No child processes)";
}

void CliFilesTest::commonSystemErrorsInSwedish()
{
    QFETCH(int, error);
    QFETCH(QString, reason);
    QCOMPARE(fileErrorReason(FileError(qt_error_string(error), error)), reason);
}

void CliFilesTest::refusesATooLargeInput()
{
    // 100 MB that would be read whole, and more for a table that is not one.
    QFile table(path("tabell.txt"));
    QVERIFY(table.open(QIODevice::WriteOnly));
    QVERIFY(table.resize(100'000'000));
    table.close();

    const CliRun run = runCli(dir_->path(), {"build", "tabell.txt"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("filen är större än")), qPrintable(run.err));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"tabell.txt"});
}

QTEST_GUILESS_MAIN(CliFilesTest)
#include "tst_cli_files.moc"
