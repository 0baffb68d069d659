// Saving and reading files when things go wrong: a full disk, a FIFO as the target, files that
// belong together, a folder that takes no new file, a replaced file's owner and mode, and inputs
// larger than their formats can hold.

#include "Errors.h"
#include "MunicipalityData.h"
#include "SafeFiles.h"
#include "SeatFile.h"
#include "TestFifo.h"
#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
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

    void readsUpToTheBound_data();
    void readsUpToTheBound();
    void fifoIsReadNoFurtherThanTheBound();
    void windowReadersHaveTheirFormatsBounds_data();
    void windowReadersHaveTheirFormatsBounds();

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

QTEST_GUILESS_MAIN(FileSafetyTest)
#include "tst_file_safety.moc"
