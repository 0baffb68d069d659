// Saving and reading files when things go wrong: a full disk, a FIFO as the target, files that
// belong together (a crash at any step, two writers, a rename refused), a folder that takes no
// new file, a replaced file's owner and mode, long names and links to missing files, and inputs
// larger than their formats can hold or that are no regular files.

#include "Errors.h"
#include "MunicipalityData.h"
#include "SafeFiles.h"
#include "SeatFile.h"
#include "TestCommitSteps.h"
#include "TestFifo.h"
#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The unprivileged user a test runs as when the suite runs as root, who may write anything.
constexpr uid_t NobodyId = 65534;

// How a step run in a child process ended.
enum ChildExit { Succeeded = 0, FailedTooLarge = 1, FailedOtherwise = 2, ChildLost = 3 };

// Runs `step` in a forked child, as the user `asUser` when the test runs as root, with files
// bounded to `fileSizeLimit` bytes (0: no bound) and SIGXFSZ ignored, so a write beyond the
// bound fails as on a full disk. The child's exit tells how the step ended.
int runInChild(const std::function<void()>& step, rlim_t fileSizeLimit = 0, bool asUser = false)
{
    const pid_t child = fork();
    if (child == 0) {
        if (asUser && geteuid() == 0 && (setgid(NobodyId) != 0 || setuid(NobodyId) != 0))
            _exit(ChildLost);
        if (fileSizeLimit > 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(ChildLost);
        }
        try {
            step();
        } catch (const FileError& error) {
            _exit(error.systemError() == EFBIG ? FailedTooLarge : FailedOtherwise);
        } catch (...) {
            _exit(FailedOtherwise);
        }
        _exit(Succeeded);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return ChildLost;
    return WEXITSTATUS(status);
}

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class FileSafetyTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void fullDiskLeavesTheEarlierFile_data();
    void fullDiskLeavesTheEarlierFile();
    void filesTogetherAllOrNone_data();
    void filesTogetherAllOrNone();
    void fifoIsWrittenIntoNotReplaced();
    void readOnlyFolderWritesInPlace_data();
    void readOnlyFolderWritesInPlace();
    void replacedFileKeepsModeAndOwner_data();
    void replacedFileKeepsModeAndOwner();
    void newFileTakesTheUsualMode();
    void linkIsFollowed();
    void failuresCarryTheSystemError_data();
    void failuresCarryTheSystemError();

    void commitSyncsTheFolderAfterTheRenames_data();
    void commitSyncsTheFolderAfterTheRenames();
    void killedWriterLeavesAllOldOrAllNew_data();
    void killedWriterLeavesAllOldOrAllNew();
    void twoWritersAndAReaderAtOnce();
    void refusedRenameRollsTheSetBack();
    void readerThatMayNotCompleteAWriteRefuses();
    void longNamesAndDeepFolders_data();
    void longNamesAndDeepFolders();
    void linkToAMissingFileWritesItsDestination_data();
    void linkToAMissingFileWritesItsDestination();

    void readsUpToTheBound_data();
    void readsUpToTheBound();
    void fifoIsReadNoFurtherThanTheBound();
    void windowReadersHaveTheirFormatsBounds_data();
    void windowReadersHaveTheirFormatsBounds();
    void windowReadersRefuseAFifoAtOnce_data();
    void windowReadersRefuseAFifoAtOnce();

private:
    QTemporaryDir dir_;
};

void FileSafetyTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    // A reader that stops early must not end the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    // The unprivileged user of some tests must reach the temporary folder.
    QVERIFY(QFile::setPermissions(
        dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                         QFile::ExeOther | QFile::ExeGroup | QFile::ReadGroup));
}

void FileSafetyTest::fullDiskLeavesTheEarlierFile_data()
{
    QTest::addColumn<QByteArray>("earlier"); // "<missing>": no file before
    QTest::addColumn<int>("newSize");
    QTest::addColumn<int>("limit");

    QTest::newRow("no earlier file") << QByteArray("<missing>") << 5000 << 4096;
    QTest::newRow("smaller earlier file") << QByteArray("7\r\n7\r\n") << 5000 << 4096;
    QTest::newRow("larger earlier file") << QByteArray(6000, 'e') << 5000 << 4096;
    QTest::newRow("limit far below") << QByteArray("old") << 300000 << 1000;
}

void FileSafetyTest::fullDiskLeavesTheEarlierFile()
{
    QFETCH(QByteArray, earlier);
    QFETCH(int, newSize);
    QFETCH(int, limit);

    const QString folder = dir_.filePath(QStringLiteral("full"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("val.pls"));
    QFile::remove(path);
    if (earlier != "<missing>")
        writeFile(path, earlier);

    const QByteArray bytes(newSize, 'n');
    QCOMPARE(runInChild([&] { writeFileAtomically(path, bytes); }, rlim_t(limit)),
             int(FailedTooLarge));
    QCOMPARE(fileBytes(path), earlier);
    // Nothing else is left behind.
    QCOMPARE(folderEntries(folder),
             earlier == "<missing>" ? QStringList() : QStringList{QStringLiteral("val.pls")});

    // Without the bound the same save goes through.
    QCOMPARE(runInChild([&] { writeFileAtomically(path, bytes); }), int(Succeeded));
    QCOMPARE(fileBytes(path), bytes);
    QVERIFY(QDir(folder).removeRecursively());
}

void FileSafetyTest::filesTogetherAllOrNone_data()
{
    QTest::addColumn<QList<int>>("newSizes");
    QTest::addColumn<int>("limit");

    // The bound is per file, so the larger new content fails wherever it stands in the set.
    QTest::newRow("first fails") << QList<int>{3000, 100, 100} << 2048;
    QTest::newRow("second fails") << QList<int>{100, 3000, 100} << 2048;
    QTest::newRow("last fails") << QList<int>{100, 100, 3000} << 2048;
    QTest::newRow("all fit") << QList<int>{100, 200, 300} << 2048;
}

void FileSafetyTest::filesTogetherAllOrNone()
{
    QFETCH(QList<int>, newSizes);
    QFETCH(int, limit);

    const QString folder = dir_.filePath(QStringLiteral("together"));
    QVERIFY(QDir().mkpath(folder));
    QList<FileContent> files;
    QList<QByteArray> earlier;
    for (int i = 0; i < newSizes.size(); ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("f%1").arg(i));
        earlier << QByteArray("earlier ") + QByteArray::number(i);
        writeFile(path, earlier.last());
        files.append({path, QByteArray(newSizes[i], char('a' + i))});
    }

    const bool fits =
        std::all_of(newSizes.begin(), newSizes.end(), [limit](int size) { return size <= limit; });
    QCOMPARE(runInChild([&] { writeFilesTogether(files); }, rlim_t(limit)),
             int(fits ? Succeeded : FailedTooLarge));
    for (int i = 0; i < files.size(); ++i)
        QCOMPARE(fileBytes(files[i].path), fits ? files[i].bytes : earlier[i]);
    QCOMPARE(folderEntries(folder).size(), files.size());
    QVERIFY(QDir(folder).removeRecursively());
}

void FileSafetyTest::fifoIsWrittenIntoNotReplaced()
{
    const QString fifo = dir_.filePath(QStringLiteral("utskrift.txt"));
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    // Larger than a pipe holds, so the writer must wait for the reader more than once.
    const QByteArray bytes = QByteArray("Parti\r\n").repeated(40000);
    FifoHeldOpen heldEnd(fifo);
    QVERIFY(heldEnd.isOpen());
    FifoReader reader(fifo);
    reader.waitUntilOpen();
    writeFileAtomically(fifo, bytes);
    heldEnd.release();
    QCOMPARE(reader.finish(), bytes);
    QVERIFY(isFifo(fifo));
    QCOMPARE(folderEntries(dir_.path()).filter(QStringLiteral("utskrift")),
             QStringList{QStringLiteral("utskrift.txt")});

    // A reader that goes away early is an error to report, not the end of the program by
    // SIGPIPE (which the child takes as it comes).
    FifoReader quitter(fifo, 16);
    QCOMPARE(runInChild([&] {
                 std::signal(SIGPIPE, SIG_DFL);
                 writeFileAtomically(fifo, bytes);
             }),
             int(FailedOtherwise));
    QCOMPARE(quitter.finish().left(16), bytes.left(16));
    QVERIFY(isFifo(fifo));
    QFile::remove(fifo);
}

void FileSafetyTest::readOnlyFolderWritesInPlace_data()
{
    QTest::addColumn<QByteArray>("newBytes");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("outcome");

    const QByteArray earlier("3\r\n7\r\nS\r\n20\r\nM\r\n11\r\nC\r\n6\r\n");
    QTest::newRow("longer") << earlier + earlier << 0 << int(Succeeded);
    QTest::newRow("shorter") << QByteArray("1\r\n7\r\nS\r\n20\r\n") << 0 << int(Succeeded);
    QTest::newRow("full disk") << QByteArray(5000, 'x') << 4096 << int(FailedTooLarge);
}

void FileSafetyTest::readOnlyFolderWritesInPlace()
{
    QFETCH(QByteArray, newBytes);
    QFETCH(int, limit);
    QFETCH(int, outcome);

    const QByteArray earlier("3\r\n7\r\nS\r\n20\r\nM\r\n11\r\nC\r\n6\r\n");
    const QString folder = dir_.filePath(QStringLiteral("readonly"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("val.pls"));
    writeFile(path, earlier);
    // The file is the writer's (the unprivileged user's when we are root) and writable; the
    // folder is not.
    if (geteuid() == 0)
        QCOMPARE(chown(QFile::encodeName(path).constData(), NobodyId, NobodyId), 0);
    QCOMPARE(chmod(QFile::encodeName(path).constData(), 0644), 0);
    QCOMPARE(chmod(QFile::encodeName(folder).constData(), 0555), 0);

    // The folder takes no new file, so a replacing save would fail.
    QCOMPARE(runInChild(
                 [&] {
                     QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
                     if (!probe.open(QIODevice::WriteOnly))
                         throw FileError(probe.errorString());
                 },
                 0, true),
             int(FailedOtherwise));

    QCOMPARE(runInChild([&] { writeFileAtomically(path, newBytes); }, rlim_t(limit), true),
             outcome);
    QCOMPARE(fileBytes(path), outcome == Succeeded ? newBytes : earlier);
    QCOMPARE(folderEntries(folder), QStringList{QStringLiteral("val.pls")});

    QCOMPARE(chmod(QFile::encodeName(folder).constData(), 0755), 0);
    QVERIFY(QDir(folder).removeRecursively());
}

void FileSafetyTest::replacedFileKeepsModeAndOwner_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("owner only") << 0600;
    QTest::newRow("group reads") << 0640;
    QTest::newRow("executable for all") << 0755;
    QTest::newRow("everyone writes") << 0666;
}

void FileSafetyTest::replacedFileKeepsModeAndOwner()
{
    QFETCH(int, mode);

    const QString path = dir_.filePath(QStringLiteral("owned.txt"));
    const QByteArray name = QFile::encodeName(path);
    writeFile(path, "earlier");
    QCOMPARE(chmod(name.constData(), mode_t(mode)), 0);
    // As root, a file of another user stays that user's.
    const uid_t owner = geteuid() == 0 ? NobodyId : geteuid();
    const gid_t group = geteuid() == 0 ? NobodyId : getegid();
    QCOMPARE(chown(name.constData(), owner, group), 0);

    writeFileAtomically(path, "new");
    QCOMPARE(fileBytes(path), QByteArray("new"));
    struct stat status;
    QCOMPARE(stat(name.constData(), &status), 0);
    QCOMPARE(int(status.st_mode & 07777), mode);
    QCOMPARE(status.st_uid, owner);
    QCOMPARE(status.st_gid, group);
    QFile::remove(path);
}

void FileSafetyTest::newFileTakesTheUsualMode()
{
    const QString path = dir_.filePath(QStringLiteral("new.txt"));
    const mode_t previous = umask(027);
    writeFileAtomically(path, "new");
    umask(previous);
    struct stat status;
    QCOMPARE(stat(QFile::encodeName(path).constData(), &status), 0);
    QCOMPARE(int(status.st_mode & 07777), 0640);
    QFile::remove(path);
}

void FileSafetyTest::linkIsFollowed()
{
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("real")));
    const QString file = dir_.filePath(QStringLiteral("real/val.pls"));
    const QString link = dir_.filePath(QStringLiteral("link.pls"));
    writeFile(file, "earlier");
    QVERIFY(QFile::link(file, link));

    writeFileAtomically(link, "new");
    QCOMPARE(fileBytes(file), QByteArray("new"));
    QCOMPARE(QFileInfo(link).symLinkTarget(), file);
    QCOMPARE(folderEntries(dir_.filePath(QStringLiteral("real"))),
             QStringList{QStringLiteral("val.pls")});
    QFile::remove(link);
    QVERIFY(QDir(dir_.filePath(QStringLiteral("real"))).removeRecursively());
}

void FileSafetyTest::failuresCarryTheSystemError_data()
{
    QTest::addColumn<QString>("target"); // below the temporary folder
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");

    QTest::newRow("missing folder") << "no/such/a.txt" << ENOENT << "No such file or directory";
    QTest::newRow("a folder") << "folder" << EISDIR << "Is a directory";
    QTest::newRow("through a file") << "plain/a.txt" << ENOTDIR << "Not a directory";
}

void FileSafetyTest::failuresCarryTheSystemError()
{
    QFETCH(QString, target);
    QFETCH(int, error);
    QFETCH(QString, text);

    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("folder")));
    writeFile(dir_.filePath(QStringLiteral("plain")), "x");
    try {
        writeFileAtomically(dir_.filePath(target), "x");
        QFAIL("no error");
    } catch (const FileError& raised) {
        QCOMPARE(raised.systemError(), error);
        QCOMPARE(raised.text(), text);
        QCOMPARE(raised.sizeLimit(), 0);
    }
    QVERIFY(QFileInfo(dir_.filePath(QStringLiteral("folder"))).isDir());
    QCOMPARE(fileBytes(dir_.filePath(QStringLiteral("plain"))), QByteArray("x"));
}

void FileSafetyTest::commitSyncsTheFolderAfterTheRenames_data()
{
    QTest::addColumn<QStringList>("names"); // below the test's folder
    QTest::addColumn<bool>("earlier");      // the targets exist before
    QTest::addColumn<QStringList>("steps");

    const QStringList one{"temporary", "rename", "folder synced"};
    QTest::newRow("one new file") << QStringList{"a/f"} << false << one;
    QTest::newRow("one file replaced") << QStringList{"a/f"} << true << one;
    QTest::newRow("two files replaced")
        << QStringList{"a/f", "a/g"} << true
        << QStringList{"temporary",       "temporary",      "backup", "backup",
                       "journal",         "rename",         "rename", "folder synced",
                       "journal removed", "backups removed"};
    QTest::newRow("two new files")
        << QStringList{"a/f", "a/g"} << false
        << QStringList{"temporary", "temporary",     "journal",         "rename",
                       "rename",    "folder synced", "journal removed", "backups removed"};
    // Each folder of the set is marked before its temporary files are made.
    QTest::newRow("two folders") << QStringList{"a/f", "b/g"} << false
                                 << QStringList{"pointer",         "pointer",
                                                "temporary",       "temporary",
                                                "journal",         "rename",
                                                "rename",          "folder synced",
                                                "journal removed", "backups removed"};
}

void FileSafetyTest::commitSyncsTheFolderAfterTheRenames()
{
    QFETCH(QStringList, names);
    QFETCH(bool, earlier);
    QFETCH(QStringList, steps);

    const QString root = dir_.filePath(QStringLiteral("steps"));
    QList<FileContent> files;
    for (const QString& name : names) {
        const QString path = QDir(root).filePath(name);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        if (earlier)
            writeFile(path, "earlier");
        files.append({path, "new " + name.toUtf8()});
    }
    QCOMPARE(commitSteps(files), steps);
    for (const FileContent& file : files)
        QCOMPARE(fileBytes(file.path), file.bytes);
    QVERIFY(QDir(root).removeRecursively());
}

void FileSafetyTest::killedWriterLeavesAllOldOrAllNew_data()
{
    QTest::addColumn<QStringList>("names"); // below the test's folder; the reader reads "data"
    QTest::addColumn<QList<bool>>("earlier");
    QTest::addColumn<bool>("reported"); // the writer says what it wrote, as the tool does

    const QStringList three{"data/KommunNamn.txt", "data/Kommundta.sav", "data/kommuntabell.txt"};
    QTest::newRow("three files replaced") << three << QList<bool>{true, true, true} << false;
    QTest::newRow("three new files") << three << QList<bool>{false, false, false} << false;
    QTest::newRow("replaced and new") << QStringList{"data/KommunNamn.txt", "data/Kommundta.sav"}
                                      << QList<bool>{true, false} << false;
    // As import --tabell writes: the table in a folder of its own.
    const QStringList twoFolders{"table/kommuntabell.txt", "data/Kommundta.sav",
                                 "data/KommunNamn.txt"};
    QTest::newRow("two folders") << twoFolders << QList<bool>{true, true, true} << false;
    // Killed between its line and the clean-up, a writer that said what it wrote leaves the
    // new set.
    QTest::newRow("three files replaced, reported")
        << three << QList<bool>{true, true, true} << true;
    QTest::newRow("two folders, reported") << twoFolders << QList<bool>{true, true, true} << true;
}

void FileSafetyTest::killedWriterLeavesAllOldOrAllNew()
{
    QFETCH(QStringList, names);
    QFETCH(QList<bool>, earlier);
    QFETCH(bool, reported);

    const QString root = dir_.filePath(QStringLiteral("killed"));
    const auto setOf = [&](const QByteArray& tag) {
        QList<FileContent> files;
        for (const QString& name : names)
            files.append({QDir(root).filePath(name), tag + ' ' + name.toUtf8()});
        return files;
    };
    const QList<FileContent> newSet = setOf("new");
    const QList<FileContent> laterSet = setOf("later");
    const auto state = [&] {
        QList<QByteArray> bytes;
        for (const FileContent& file : newSet)
            bytes << fileBytes(file.path);
        return bytes;
    };
    const auto bytesOf = [](const QList<FileContent>& files) {
        QList<QByteArray> bytes;
        for (const FileContent& file : files)
            bytes << file.bytes;
        return bytes;
    };
    const auto reset = [&] {
        QDir(root).removeRecursively();
        QVERIFY(QDir().mkpath(QDir(root).filePath(QStringLiteral("data"))));
        QVERIFY(QDir().mkpath(QDir(root).filePath(QStringLiteral("table"))));
        for (int i = 0; i < names.size(); ++i)
            if (earlier[i])
                writeFile(newSet[i].path, "old " + names[i].toUtf8());
    };
    // Exactly the targets, nothing of the writer's own left.
    const auto entries = [&] {
        QStringList found;
        for (const QString& folder : {QStringLiteral("data"), QStringLiteral("table")})
            for (const QString& name : folderEntries(QDir(root).filePath(folder)))
                found << folder + u'/' + name;
        found.sort();
        return found;
    };
    QStringList targets = names;
    targets.sort();

    reset();
    const QList<QByteArray> before = state();
    const QStringList steps = commitSteps(newSet, reported);
    QCOMPARE(state(), bytesOf(newSet));
    QVERIFY2(steps.contains(QStringLiteral("journal")), qPrintable(steps.join(u',')));
    QCOMPARE(steps.contains(QStringLiteral("reported")), reported);
    const qsizetype committed = steps.indexOf(QStringLiteral("committed"));
    QCOMPARE(committed >= 0, reported);
    QCOMPARE(steps.indexOf(QStringLiteral("reported")), reported ? committed + 1 : -1);

    for (int stop = 1; stop <= steps.size(); ++stop) {
        // The renames go forward once the journal names every temporary file and back once
        // one has been renamed; once the journal marks the set committed (before its writer
        // says so) or is gone, the set is in place.
        const QString step = steps[stop - 1];
        const bool forward = step == "journal" || (committed >= 0 && stop > committed) ||
                             step == "journal removed" || step == "backups removed";
        const QString where = QStringLiteral("killed after step %1 (%2)").arg(stop).arg(step);
        for (const bool readerFirst : {true, false}) {
            reset();
            QVERIFY2(writeKilledAfterStep(newSet, stop, reported), qPrintable(where));
            if (readerFirst) {
                const FileSetReading reading(QDir(root).filePath(QStringLiteral("data")));
                QVERIFY2(state() == (forward ? bytesOf(newSet) : before), qPrintable(where));
            }
            writeFilesTogether(laterSet);
            QVERIFY2(state() == bytesOf(laterSet), qPrintable(where));
            QVERIFY2(entries() == targets, qPrintable(where + u' ' + entries().join(u',')));
        }
    }
    QVERIFY(QDir(root).removeRecursively());
}

void FileSafetyTest::twoWritersAndAReaderAtOnce()
{
    const QString root = dir_.filePath(QStringLiteral("writers"));
    QVERIFY(QDir().mkpath(root));
    const QStringList names{"KommunNamn.txt", "Kommundta.sav", "kommuntabell.txt"};
    const auto setOf = [&](const QByteArray& tag) {
        QList<FileContent> files;
        for (const QString& name : names)
            files.append({QDir(root).filePath(name), tag + ' ' + name.toUtf8()});
        return files;
    };
    const QList<FileContent> first = setOf("first");
    const QList<FileContent> second = setOf("second");
    for (const FileContent& file : first)
        writeFile(file.path, "earlier");
    // Which set a reader sees: 0 the first, 1 the second, 2 anything else.
    const auto seen = [&] {
        bool isFirst = true;
        bool isSecond = true;
        for (int i = 0; i < names.size(); ++i) {
            const QByteArray bytes = fileBytes(first[i].path);
            isFirst = isFirst && bytes == first[i].bytes;
            isSecond = isSecond && bytes == second[i].bytes;
        }
        return isFirst ? 0 : isSecond ? 1 : 2;
    };

    // The first writer stops for half a second after its first rename, holding the folder.
    int paused[2];
    QCOMPARE(pipe(paused), 0);
    const pid_t firstWriter = fork();
    if (firstWriter == 0) {
        bool once = true;
        platform::testing::setCommitStepHook([&](std::string_view step) {
            if (step == "rename" && std::exchange(once, false)) {
                (void)!write(paused[1], "p", 1);
                usleep(500'000);
            }
        });
        try {
            writeFilesTogether(first);
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    char signal = 0;
    QCOMPARE(read(paused[0], &signal, 1), ssize_t(1));
    const pid_t secondWriter = fork();
    if (secondWriter == 0) {
        try {
            writeFilesTogether(second);
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    const pid_t reader = fork();
    if (reader == 0) {
        try {
            const FileSetReading reading(root);
            _exit(seen());
        } catch (...) {
            _exit(3);
        }
    }
    const auto exitOf = [](pid_t child) {
        int status = 0;
        return waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    QCOMPARE(exitOf(firstWriter), 0);
    QCOMPARE(exitOf(secondWriter), 0);
    const int readerSaw = exitOf(reader);
    QVERIFY2(readerSaw == 0 || readerSaw == 1, qPrintable(QString::number(readerSaw)));
    // The second writer waited for the first: its set is whole and last.
    QCOMPARE(seen(), 1);
    QCOMPARE(folderEntries(root).size(), names.size());
    close(paused[0]);
    close(paused[1]);
    QVERIFY(QDir(root).removeRecursively());
}

void FileSafetyTest::refusedRenameRollsTheSetBack()
{
    if (geteuid() != 0)
        QSKIP("needs root to give a file to another user");
    // A sticky folder, as /tmp is: a user may not replace another user's file there, though
    // the file lets them write it.
    const QString folder = dir_.filePath(QStringLiteral("sticky"));
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(chmod(QFile::encodeName(folder).constData(), 01777), 0);
    QList<FileContent> files;
    QList<QByteArray> earlier;
    for (const char* name : {"kommuntabell.txt", "Kommundta.sav", "KommunNamn.txt"}) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(name));
        earlier << QByteArray("earlier ") + name;
        writeFile(path, earlier.last());
        files.append({path, QByteArray("new ") + name});
    }
    for (int i = 0; i < 2; ++i)
        QCOMPARE(chown(QFile::encodeName(files[i].path).constData(), NobodyId, NobodyId), 0);
    QCOMPARE(chmod(QFile::encodeName(files[2].path).constData(), 0666), 0);

    QCOMPARE(runInChild([&] { writeFilesTogether(files); }, 0, true), int(FailedOtherwise));
    for (int i = 0; i < files.size(); ++i)
        QCOMPARE(fileBytes(files[i].path), earlier[i]);
    QCOMPARE(folderEntries(folder).size(), files.size());
    QVERIFY(QDir(folder).removeRecursively());
}

void FileSafetyTest::readerThatMayNotCompleteAWriteRefuses()
{
    if (geteuid() != 0)
        QSKIP("needs root to read as another user");
    const QString folder = dir_.filePath(QStringLiteral("unfinished"));
    QVERIFY(QDir().mkpath(folder));
    const QList<FileContent> files{{QDir(folder).filePath(QStringLiteral("KommunNamn.txt")), "new"},
                                   {QDir(folder).filePath(QStringLiteral("Kommundta.sav")), "new"}};
    for (const FileContent& file : files)
        writeFile(file.path, "old");
    // Stopped with its journal written, before any rename.
    const QStringList steps = commitSteps(files);
    for (const FileContent& file : files)
        writeFile(file.path, "old");
    QVERIFY(writeKilledAfterStep(files, int(steps.indexOf(QStringLiteral("journal"))) + 1));

    // The unprivileged user may read the folder, not write in it.
    QCOMPARE(runInChild(
                 [&] {
                     try {
                         const FileSetReading reading(folder);
                     } catch (const FileError& error) {
                         if (error.text() !=
                             QStringLiteral("En skrivning av filer som hör ihop avbröts i "
                                            "mappen %1, och bara den som får skriva i "
                                            "mappen kan göra den färdig; filerna har inte "
                                            "lästs")
                                 .arg(folder))
                             _exit(4);
                         throw;
                     }
                 },
                 0, true),
             int(FailedOtherwise));
    for (const FileContent& file : files)
        QCOMPARE(fileBytes(file.path), QByteArray("old"));
    // One who may completes it.
    {
        const FileSetReading reading(folder);
        for (const FileContent& file : files)
            QCOMPARE(fileBytes(file.path), QByteArray("new"));
    }
    QCOMPARE(folderEntries(folder).size(), files.size());
    QVERIFY(QDir(folder).removeRecursively());
}

void FileSafetyTest::longNamesAndDeepFolders_data()
{
    QTest::addColumn<bool>("deep"); // else a 255-byte name in a short folder
    QTest::newRow("255-byte name") << false;
    QTest::newRow("folder at the longest path") << true;
}

void FileSafetyTest::longNamesAndDeepFolders()
{
    QFETCH(bool, deep);

    const QString top = dir_.filePath(QStringLiteral("long"));
    QVERIFY(QDir().mkpath(top));
    QByteArray folder = QFile::encodeName(top);
    QByteArray name(255, 'n');
    QByteArray other(255, 'o');
    if (deep) {
        // Folders made one inside the other until the path of a file in the innermost one,
        // "/val.pls" included, is as long as the system takes (PATH_MAX less its zero byte).
        name = "val.pls";
        other = "val.sav";
        const qsizetype longest = PATH_MAX - 1 - 1 - name.size();
        int at = open(folder.constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(at >= 0);
        while (folder.size() < longest) {
            const qsizetype room = longest - folder.size() - 1;
            // Never leave a last step too short to make.
            const QByteArray part(room > 255 + 2 ? std::min<qsizetype>(200, room) : room, 'd');
            QCOMPARE(mkdirat(at, part.constData(), 0755), 0);
            const int inner = openat(at, part.constData(), O_RDONLY | O_DIRECTORY);
            close(at);
            QVERIFY(inner >= 0);
            at = inner;
            folder += '/' + part;
        }
        close(at);
        QCOMPARE(folder.size(), longest);
    }
    const QString path = QFile::decodeName(folder + '/' + name);
    const QString otherPath = QFile::decodeName(folder + '/' + other);

    // Made, replaced, and replaced again as a set with a second file.
    writeFileAtomically(path, "first");
    QCOMPARE(readWholeFile(path), QByteArray("first"));
    writeFileAtomically(path, "second");
    QCOMPARE(readWholeFile(path), QByteArray("second"));
    writeFilesTogether({{path, "third"}, {otherPath, "other"}});
    writeFilesTogether({{path, "fourth"}, {otherPath, "other again"}});
    QCOMPARE(readWholeFile(path), QByteArray("fourth"));
    QCOMPARE(readWholeFile(otherPath), QByteArray("other again"));
    QStringList expected{QFile::decodeName(name), QFile::decodeName(other)};
    expected.sort();
    QCOMPARE(folderEntries(QFile::decodeName(folder)), expected);
    QVERIFY(QDir(top).removeRecursively());
}

void FileSafetyTest::linkToAMissingFileWritesItsDestination_data()
{
    QTest::addColumn<QStringList>("links"); // "link name -> link text", the first one written to
    QTest::addColumn<QString>("destination");

    QTest::newRow("relative link") << QStringList{"val.pls -> real/val.pls"} << "real/val.pls";
    QTest::newRow("absolute link")
        << QStringList{"val.pls -> ABSOLUTE/real/new.pls"} << "real/new.pls";
    // Each relative link from its own folder.
    QTest::newRow("chain of links")
        << QStringList{"val.pls -> real/step.pls", "real/step.pls -> ../other/val.pls"}
        << "other/val.pls";
}

void FileSafetyTest::linkToAMissingFileWritesItsDestination()
{
    QFETCH(QStringList, links);
    QFETCH(QString, destination);

    const QString root = dir_.filePath(QStringLiteral("links"));
    for (const char* folder : {"real", "other"})
        QVERIFY(QDir(root).mkpath(QString::fromLatin1(folder)));
    for (const QString& link : links) {
        const QStringList parts = link.split(QStringLiteral(" -> "));
        const QByteArray text =
            QFile::encodeName(QString(parts[1]).replace(QStringLiteral("ABSOLUTE"), root));
        QCOMPARE(symlink(text.constData(), QFile::encodeName(QDir(root).filePath(parts[0]))), 0);
    }
    const QString written =
        QDir(root).filePath(links.first().section(QStringLiteral(" -> "), 0, 0));
    const QString target = QDir(root).filePath(destination);

    writeFileAtomically(written, "first");
    QCOMPARE(fileBytes(target), QByteArray("first"));
    QVERIFY(QFileInfo(written).isSymLink());
    writeFileAtomically(written, "second");
    QCOMPARE(fileBytes(target), QByteArray("second"));
    // A set through the link, with a file beside the link.
    writeFilesTogether({{written, "third"}, {QDir(root).filePath(QStringLiteral("beside")), "b"}});
    QCOMPARE(fileBytes(target), QByteArray("third"));
    for (const QString& link : links)
        QVERIFY(
            QFileInfo(QDir(root).filePath(link.section(QStringLiteral(" -> "), 0, 0))).isSymLink());
    QCOMPARE(folderEntries(QFileInfo(target).path()).filter(QStringLiteral(".ulvrik")),
             QStringList());
    QVERIFY(QDir(root).removeRecursively());
}

void FileSafetyTest::readsUpToTheBound_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("sparse");
    QTest::addColumn<qint64>("bound");
    QTest::addColumn<bool>("read");

    QTest::newRow("empty") << qint64(0) << false << qint64(10) << true;
    QTest::newRow("at the bound") << qint64(1000) << false << qint64(1000) << true;
    QTest::newRow("one byte over") << qint64(1001) << false << qint64(1000) << false;
    // Reading it would take minutes and all the memory: it is refused by its size.
    QTest::newRow("64 GiB") << (qint64(64) << 30) << true << qint64(1) << false;
}

void FileSafetyTest::readsUpToTheBound()
{
    QFETCH(qint64, size);
    QFETCH(bool, sparse);
    QFETCH(qint64, bound);
    QFETCH(bool, read);

    const QString path = dir_.filePath(QStringLiteral("KommunNamn.txt"));
    const QByteArray bytes(sparse ? 0 : size, 'a');
    if (sparse)
        makeSparseFile(path, size);
    else
        writeFile(path, bytes);
    try {
        QCOMPARE(readWholeFile(path, bound), bytes);
        QVERIFY(read);
    } catch (const FileError& error) {
        QVERIFY(!read);
        QCOMPARE(error.sizeLimit(), bound);
        QCOMPARE(error.text(), QStringLiteral("Filen KommunNamn.txt är större än %1 byte och "
                                              "har inte lästs")
                                   .arg(bound));
    }
    QFile::remove(path);
}

void FileSafetyTest::fifoIsReadNoFurtherThanTheBound()
{
    const QString fifo = dir_.filePath(QStringLiteral("endless"));
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A writer that never ends by itself, as a device would give bytes.
    std::thread writer([name = QFile::encodeName(fifo)] {
        const int fd = open(name.constData(), O_WRONLY);
        const QByteArray chunk(65536, 'z');
        while (fd >= 0 && write(fd, chunk.constData(), size_t(chunk.size())) > 0) {
        }
        if (fd >= 0)
            close(fd);
    });
    try {
        readWholeFile(fifo, 1 << 20);
        QFAIL("no error");
    } catch (const FileError& error) {
        QCOMPARE(error.sizeLimit(), 1 << 20);
    }
    writer.join();

    // A FIFO within the bound reads whole.
    std::thread shortWriter([name = QFile::encodeName(fifo)] {
        const int fd = open(name.constData(), O_WRONLY);
        if (fd >= 0) {
            (void)!write(fd, "Ale\r\nBjuv\r\n", 11);
            close(fd);
        }
    });
    QCOMPARE(readWholeFile(fifo, 11), QByteArray("Ale\r\nBjuv\r\n"));
    shortWriter.join();
    QFile::remove(fifo);
}

void FileSafetyTest::windowReadersHaveTheirFormatsBounds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("bound");

    QTest::newRow("seat file") << "val.pls" << MaxSeatFileBytes;
    QTest::newRow("name list") << "KommunNamn.txt" << MaxNameListBytes;
    QTest::newRow("data file") << "Kommundta.sav" << MaxMunicipalityDataBytes;
}

void FileSafetyTest::windowReadersHaveTheirFormatsBounds()
{
    QFETCH(QString, name);
    QFETCH(qint64, bound);

    const QString path = dir_.filePath(name);
    const std::function<void()> read = [&] {
        if (name == "val.pls")
            readWholeFile(path, MaxSeatFileBytes);
        else if (name == "KommunNamn.txt")
            readNameList(path);
        else
            readMunicipalityRecord(path, 1);
    };

    // At the bound: read (a data file of whole zero records).
    makeSparseFile(path, bound);
    read();
    // One byte over: refused, by the size alone.
    makeSparseFile(path, bound + 1);
    try {
        read();
        QFAIL("no error");
    } catch (const FileError& error) {
        QCOMPARE(error.sizeLimit(), bound);
        QCOMPARE(error.text(), inputTooLargeText(path, bound));
    }
    QFile::remove(path);
}

void FileSafetyTest::windowReadersRefuseAFifoAtOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("seat file") << "val.pls";
    QTest::newRow("name list") << "KommunNamn.txt";
    QTest::newRow("data file") << "Kommundta.sav";
}

void FileSafetyTest::windowReadersRefuseAFifoAtOnce()
{
    QFETCH(QString, name);

    // No writer ever opens it: a reader that waits for one waits for good.
    const QString fifo = dir_.filePath(name);
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QCOMPARE(runInChild([&] {
                 alarm(20); // a reader that waits is ended, and the test fails
                 try {
                     if (name == "val.pls")
                         readWholeFile(fifo, MaxSeatFileBytes, InputKind::RegularFile);
                     else if (name == "KommunNamn.txt")
                         readNameList(fifo);
                     else
                         readMunicipalityRecord(fifo, 1);
                 } catch (const FileError& error) {
                     if (error.text() != QStringLiteral("Filen %1 är ingen vanlig fil (utan till "
                                                        "exempel en FIFO eller en enhet) och har "
                                                        "inte lästs")
                                             .arg(name))
                         _exit(4);
                     throw;
                 }
             }),
             int(FailedOtherwise));
    QFile::remove(fifo);
}

QTEST_GUILESS_MAIN(FileSafetyTest)
#include "tst_file_safety.moc"
