// ulvrik-cli's files when the disk is full, the target is a FIFO or cannot be written, the
// report cannot be given, a name is not UTF-8, long or a link to a missing file, or a write of
// the data files was interrupted: every earlier file stays as it was (or the set is whole), the
// reason is said in Swedish, and the exit status says so.

#include "CliOutput.h"
#include "CliProcess.h"
#include "SeatFile.h"
#include "TestCommitSteps.h"
#include "TestFifo.h"
#include "TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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

// The names in the folder as the bytes they are.
QList<QByteArray> rawEntries(const QString& folder)
{
    QList<QByteArray> names;
    DIR* entries = opendir(QFile::encodeName(folder).constData());
    while (const dirent* entry = entries ? readdir(entries) : nullptr)
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            names << QByteArray(entry->d_name);
    if (entries)
        closedir(entries);
    std::sort(names.begin(), names.end());
    return names;
}

const QString FileTooLarge = QStringLiteral("filen blir större än systemet tillåter (disken eller "
                                            "gränsen för filstorlek är nådd)");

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

    void unwritableReportPutsTheEarlierFilesBack_data();
    void unwritableReportPutsTheEarlierFilesBack();
    void ownNamesAreNotTargets_data();
    void ownNamesAreNotTargets();
    void theWorkingFolderIsNamed();
    void fifoWaitsForItsReaderWithoutTheFolderLock();
    void fileSizeLimitIsAnErrorNotTheEnd_data();
    void fileSizeLimitIsAnErrorNotTheEnd();
    void namesThatAreNotUtf8AreRefused_data();
    void namesThatAreNotUtf8AreRefused();
    void longNamesAndLinksToMissingFiles_data();
    void longNamesAndLinksToMissingFiles();
    void refusedRenameLeavesEveryFile();
    void readersCompleteAnInterruptedWrite_data();
    void readersCompleteAnInterruptedWrite();
    void readerThatMayNotCompleteAWriteRefuses();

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

void CliFilesTest::unwritableReportPutsTheEarlierFilesBack_data()
{
    // Every command that writes files and says so on standard output.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("written"); // a file the command writes
    QTest::addColumn<bool>("closedPipe"); // else a file on a full disk
    const QList<std::pair<const char*, QStringList>> commands{
        {"import", {"import", "lillby.json"}},
        {"build", {"build", "tabell.txt"}},
        {"plan --ny", {"plan", "--ny", "lillby.json", "-o", "q.nplan"}}};
    for (const auto& [name, arguments] : commands) {
        const QString written = arguments.first() == "plan" ? "q.nplan" : "Kommundta.sav";
        QTest::addRow("%s, full disk", name) << arguments << written << false;
        QTest::addRow("%s, closed pipe", name) << arguments << written << true;
    }
}

void CliFilesTest::unwritableReportPutsTheEarlierFilesBack()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, written);
    QFETCH(bool, closedPipe);

    writeFile(path("lillby.json"), councilFile("Lillby"));
    writeFile(path("tabell.txt"), "valår;2026\nLillby;C;7\nLillby;KD;2\n");
    for (const char* name : {"KommunNamn.txt", "Kommundta.sav", "kommuntabell.txt"})
        writeFile(path(QString::fromLatin1(name)), QByteArray("an earlier ") + name);
    const Files before = filesIn(dir_->path());

    // Standard output is a file on a disk that is full: the bound lies at its end, while the
    // command's own files (under 1,000 bytes) fit. Or it is a pipe whose reader has gone.
    QTemporaryDir elsewhere;
    const QString report = elsewhere.filePath(QStringLiteral("rapport.txt"));
    const QByteArray earlierReport(1000, 'r');
    writeFile(report, earlierReport);
    const std::function<void(QProcess&)> fullReport = [&](QProcess& process) {
        process.setStandardOutputFile(report, QIODevice::Append);
        process.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1000, 1000};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(99);
        });
    };
    const std::function<void(QProcess&)> closedReport = [](QProcess& process) {
        process.setChildProcessModifier([] {
            int ends[2];
            if (pipe(ends) != 0 || close(ends[0]) != 0 || dup2(ends[1], STDOUT_FILENO) < 0)
                _exit(99);
        });
    };
    const CliRun run = runCliProcess(QStringLiteral(ULVRIK_CLI), arguments, dir_->path(),
                                     closedPipe ? closedReport : fullReport);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err,
             "ulvrik-cli: kan inte skriva till standard ut: " +
                 (closedPipe ? QStringLiteral("mottagaren har slutat läsa") : FileTooLarge) + "\n");
    QCOMPARE(filesIn(dir_->path()), before);
    QCOMPARE(fileBytes(report), earlierReport);

    // With room for the report the same command writes its files and says so.
    const CliRun done = runCli(dir_->path(), arguments);
    QCOMPARE(done.exitCode, 0);
    QVERIFY(!done.out.isEmpty());
    QVERIFY(QFile::exists(path(written)));
    QVERIFY(fileBytes(path(written)) != before.value(written));
}

void CliFilesTest::ownNamesAreNotTargets_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("the journal") << ".ulvrik-journal";
    QTest::newRow("a temporary file") << ".ulvrik-report";
    QTest::newRow("the lock") << ".ulvrik-lock";
}

void CliFilesTest::ownNamesAreNotTargets()
{
    QFETCH(QString, name);

    writeFile(path("val.pls"), seatFile());
    const Files before = filesIn(dir_->path());
    const CliRun run = runCli(dir_->path(), {"result", "--platser", "3", "val.pls", "-o", name});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("ulvrik-cli: kan inte skriva %1: Namnet %1 använder "
                                     "programmet för sina egna arbetsfiler; välj ett annat "
                                     "filnamn\n")
                          .arg(name));
    QCOMPARE(filesIn(dir_->path()), before);
}

void CliFilesTest::theWorkingFolderIsNamed()
{
    writeFile(path("tabell.txt"), "valår;2026\nLillby;C;7\nLillby;KD;2\n");
    writeFile(path(".ulvrik-journal"), "not a journal");
    const Files before = filesIn(dir_->path());
    const CliRun run = runCli(dir_->path(), {"build", "tabell.txt"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("ulvrik-cli: kan inte skriva .: Förteckningen .ulvrik-journal "
                                     "över en avbruten skrivning i mappen . kan inte läsas; ta "
                                     "bort den och skriv filerna på nytt\n"));
    QCOMPARE(filesIn(dir_->path()), before);
}

void CliFilesTest::fifoWaitsForItsReaderWithoutTheFolderLock()
{
    writeFile(path("val.pls"), seatFile());
    const CliRun printed = runCli(dir_->path(), {"result", "--platser", "3", "val.pls"});
    QCOMPARE(printed.exitCode, 0);
    const QString fifo = path("skrivare");
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    // Another writer holds the folder all along: the FIFO's writer neither waits for its
    // lock nor takes it, so that it waits for its reader alone.
    const int folder = open(QFile::encodeName(dir_->path()).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(folder >= 0);
    QCOMPARE(flock(folder, LOCK_EX | LOCK_NB), 0);
    QProcess writer;
    writer.setWorkingDirectory(dir_->path());
    writer.start(QStringLiteral(ULVRIK_CLI),
                 {"result", "--platser", "3", "val.pls", "-o", "skrivare"});
    QVERIFY(writer.waitForStarted());
    FifoReader reader(fifo);
    const QByteArray received = reader.finish();
    QVERIFY(writer.waitForFinished(60000));
    close(folder);

    QCOMPARE(writer.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(writer.readAllStandardError()), QString());
    QCOMPARE(received, printed.out);
    QVERIFY(isFifo(fifo));
}

void CliFilesTest::fileSizeLimitIsAnErrorNotTheEnd_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("failing");

    QTest::newRow("result -o") << QStringList{"result", "--platser", "3", "val.pls", "-o", "ut.txt"}
                               << "ut.txt";
    QTest::newRow("build") << QStringList{"build", "lang.txt"} << "./KommunNamn.txt";
}

void CliFilesTest::fileSizeLimitIsAnErrorNotTheEnd()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, failing);

    writeFile(path("val.pls"), seatFile());
    writeFile(path("lang.txt"), "valår;2026\n" + QByteArray(600, 'x') + ";C;7\n");
    writeFile(path("ut.txt"), "an earlier printout\r\n");
    writeFile(path("KommunNamn.txt"), "an earlier name list\r\n");
    const Files before = filesIn(dir_->path());

    // The signal at its default, as a shell under `ulimit -f` leaves it: the tool must ignore
    // it itself.
    const CliRun run =
        runCliProcess(QStringLiteral(ULVRIK_CLI), arguments, dir_->path(), [](QProcess& process) {
            process.setChildProcessModifier([] {
                std::signal(SIGXFSZ, SIG_DFL);
                const rlimit limit{500, 500};
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    _exit(99);
            });
        });
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "ulvrik-cli: kan inte skriva " + failing + ": " + FileTooLarge + "\n");
    QCOMPARE(filesIn(dir_->path()), before);
}

void CliFilesTest::namesThatAreNotUtf8AreRefused_data()
{
    QTest::addColumn<QString>("arguments"); // for the shell; $NAME is the name's bytes
    QTest::addColumn<QByteArray>("name");

    QTest::newRow("output") << "result --platser 3 val.pls -o \"$NAME\""
                            << QByteArray("R\xe4tt.txt");
    QTest::newRow("input") << "result --platser 3 \"$NAME\"" << QByteArray("R\xe4tt.pls");
    QTest::newRow("folder") << "build tabell.txt \"$NAME\"" << QByteArray("Mapp\xe5");
}

void CliFilesTest::namesThatAreNotUtf8AreRefused()
{
    QFETCH(QString, arguments);
    QFETCH(QByteArray, name);

    writeFile(path("val.pls"), seatFile());
    writeFile(path("tabell.txt"), "valår;2026\nLillby;C;7\n");
    // The input exists under its very bytes; so does the folder.
    const QByteArray bytesPath = QFile::encodeName(dir_->path()) + '/' + name;
    if (name.endsWith(".pls")) {
        const int fd = open(bytesPath.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        const QByteArray bytes = seatFile();
        QCOMPARE(write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        close(fd);
    } else if (!name.contains('.')) {
        QCOMPARE(mkdir(bytesPath.constData(), 0755), 0);
    }
    const QList<QByteArray> before = rawEntries(dir_->path());

    // The name's bytes reach the tool through the shell, as a user's would.
    QString octal;
    for (const char c : name)
        octal += QStringLiteral("\\%1").arg(uint(static_cast<unsigned char>(c)), 3, 8, QChar(u'0'));
    const QString script =
        QStringLiteral("NAME=$(printf '%1'); exec \"$0\" %2").arg(octal, arguments);
    const CliRun run =
        runCliProcess(QStringLiteral("/bin/sh"), {"-c", script, ULVRIK_CLI}, dir_->path());
    QCOMPARE(run.exitCode, 2);
    QString shown = QString::fromLatin1(name);
    shown.replace(QChar(0xe4), QStringLiteral("\\xe4"))
        .replace(QChar(0xe5), QStringLiteral("\\xe5"));
    QCOMPARE(run.err, QStringLiteral("ulvrik-cli: argumentet \"%1\" är inte giltig UTF-8, och ett "
                                     "filnamn som inte är det kan inte läsas eller skrivas under "
                                     "exakt sitt namn; byt namn på filen\n")
                          .arg(shown));
    QCOMPARE(run.out, QByteArray());
    // Nothing written anywhere, under no other name.
    QCOMPARE(rawEntries(dir_->path()), before);
    if (!name.contains('.'))
        QCOMPARE(rawEntries(QFile::decodeName(bytesPath)), QList<QByteArray>());
    // Qt could not remove it by its name.
    if (name.endsWith(".pls"))
        QCOMPARE(unlink(bytesPath.constData()), 0);
    else if (!name.contains('.'))
        QCOMPARE(rmdir(bytesPath.constData()), 0);
}

void CliFilesTest::longNamesAndLinksToMissingFiles_data()
{
    QTest::addColumn<QString>("output");      // what -o names
    QTest::addColumn<QString>("destination"); // the file written
    QTest::addColumn<QString>("link");        // the link's text, or empty

    const QString longName(255, u'n');
    QTest::newRow("255-byte name") << longName << longName << QString();
    QTest::newRow("link to a missing file") << "ut.txt"
                                            << "utskrifter/ny.txt"
                                            << "utskrifter/ny.txt";
}

void CliFilesTest::longNamesAndLinksToMissingFiles()
{
    QFETCH(QString, output);
    QFETCH(QString, destination);
    QFETCH(QString, link);

    writeFile(path("val.pls"), seatFile());
    QVERIFY(QDir(dir_->path()).mkdir("utskrifter"));
    if (!link.isEmpty())
        QCOMPARE(symlink(QFile::encodeName(link).constData(), QFile::encodeName(path(output))), 0);
    const QByteArray printout = runCli(dir_->path(), {"result", "--platser", "3", "val.pls"}).out;
    QVERIFY(printout.size() > 100);

    // Written, then replaced.
    for (int time = 0; time < 2; ++time) {
        const CliRun run =
            runCli(dir_->path(), {"result", "--platser", "3", "val.pls", "-o", output});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(fileBytes(path(destination)), printout);
    }
    if (!link.isEmpty())
        QCOMPARE(QFileInfo(path(output)).symLinkTarget(), path(destination));
    QCOMPARE(
        QDir(path("utskrifter")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        link.isEmpty() ? QStringList() : QStringList{"ny.txt"});
}

void CliFilesTest::refusedRenameLeavesEveryFile()
{
    if (geteuid() != 0)
        QSKIP("needs root to give a file to another user");
    // A folder shared as /tmp is (sticky): the unprivileged user may write the name list, owned
    // by another user, but not replace it.
    writeFile(path("lillby.json"), councilFile("Lillby"));
    const QString shared = path("delad");
    QVERIFY(QDir(dir_->path()).mkdir("delad"));
    QCOMPARE(chmod(QFile::encodeName(shared).constData(), 01777), 0);
    for (const char* name : {"kommuntabell.txt", "Kommundta.sav", "KommunNamn.txt"}) {
        const QString file = QDir(shared).filePath(QString::fromLatin1(name));
        writeFile(file, QByteArray("an earlier ") + name);
        if (qstrcmp(name, "KommunNamn.txt") != 0)
            QCOMPARE(chown(QFile::encodeName(file).constData(), NobodyId, NobodyId), 0);
    }
    QCOMPARE(chmod(QFile::encodeName(QDir(shared).filePath("KommunNamn.txt")).constData(), 0666),
             0);
    const Files before = filesIn(shared);

    const CliRun run = runCli(dir_->path(), {"import", "--mapp", "delad", "lillby.json"}, 0, true);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err,
             QStringLiteral("ulvrik-cli: kan inte skriva delad/KommunNamn.txt: åtkomst nekas\n"));
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(filesIn(shared), before);
}

void CliFilesTest::readersCompleteAnInterruptedWrite_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("stoppedAfter"); // the step of the writer's last breath
    QTest::addColumn<bool>("forward");         // the reader finds the new set

    const QStringList dump{"dump", "d"};
    // Lillby's C and KD tie for the fifth seat: the seed makes the drawing repeatable.
    const QStringList result{"result", "--platser", "5",     "--kommun", "Lillby",
                             "--mapp", "d",         "--csv", "--seed",   "1"};
    QTest::newRow("dump, journal written") << dump << "journal" << true;
    QTest::newRow("dump, one file renamed") << dump << "rename" << false;
    QTest::newRow("result --kommun, journal written") << result << "journal" << true;
    QTest::newRow("result --kommun, one file renamed") << result << "rename" << false;
}

void CliFilesTest::readersCompleteAnInterruptedWrite()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, stoppedAfter);
    QFETCH(bool, forward);

    // The earlier and the new data files, each made by build in a folder of its own.
    const auto built = [&](const QString& folder, const QByteArray& table) {
        QDir(dir_->path()).mkdir(folder);
        writeFile(path(folder + "/t.txt"), table);
        QCOMPARE(runCli(path(folder), {"build", "t.txt"}).exitCode, 0);
        QFile::remove(path(folder + "/t.txt"));
    };
    built("d", "valår;2022\nLillby;C;7\nLillby;KD;2\nÖsby;S;9\n");
    built("ny", "valår;2026\nLillby;C;3\nLillby;KD;6\n");
    built("gammal", "valår;2022\nLillby;C;7\nLillby;KD;2\nÖsby;S;9\n");
    const QStringList names{"KommunNamn.txt", "Kommundta.sav"};
    QList<FileContent> newSet;
    for (const QString& name : names)
        newSet.append({path("d/" + name), fileBytes(path("ny/" + name))});

    // What the command says of either whole set.
    const auto saidOf = [&](const QString& folder) {
        QStringList said = arguments;
        said.replace(said.indexOf("d", 1), folder);
        return runCli(dir_->path(), said).out;
    };
    const QByteArray oldSaid = saidOf("gammal");
    const QByteArray newSaid = saidOf("ny");
    QVERIFY(oldSaid != newSaid);

    const QStringList steps =
        commitSteps({{path("gammal/" + names[0]), "x"}, {path("gammal/" + names[1]), "y"}});
    QVERIFY(writeKilledAfterStep(newSet, int(steps.indexOf(stoppedAfter)) + 1));
    QVERIFY(QFile::exists(path("d/.ulvrik-journal")));

    const CliRun run = runCli(dir_->path(), arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, forward ? newSaid : oldSaid);
    QCOMPARE(filesIn(path("d")).keys(), (QStringList{"KommunNamn.txt", "Kommundta.sav"}));
}

void CliFilesTest::readerThatMayNotCompleteAWriteRefuses()
{
    if (geteuid() != 0)
        QSKIP("needs root to read as another user");
    QVERIFY(QDir(dir_->path()).mkdir("d"));
    writeFile(path("d/t.txt"), "valår;2022\nLillby;C;7\n");
    QCOMPARE(runCli(path("d"), {"build", "t.txt"}).exitCode, 0);
    QList<FileContent> newSet;
    for (const char* name : {"KommunNamn.txt", "Kommundta.sav"})
        newSet.append({path("d/" + QString::fromLatin1(name)),
                       fileBytes(path("d/" + QString::fromLatin1(name)))});
    QVERIFY(writeKilledAfterStep(newSet, 2 + 2 + 1)); // two temporary files, two backups, journal
    QVERIFY(QFile::exists(path("d/.ulvrik-journal")));
    const Files before = filesIn(path("d"));

    const CliRun run = runCli(dir_->path(), {"dump", "d"}, 0, true);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("ulvrik-cli: kan inte läsa d: En skrivning av filer som hör "
                                     "ihop avbröts i mappen d, och bara den som får skriva i "
                                     "mappen kan göra den färdig; filerna har inte lästs\n"));
    QCOMPARE(filesIn(path("d")), before);
}

QTEST_GUILESS_MAIN(CliFilesTest)
#include "tst_cli_files.moc"
