// The Start menu's launcher: the user's data folder made and filled once, a user's files never
// replaced, and the program started there with its arguments.
#include "Errors.h"
#include "UserDataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The test program started as "the program": it writes the folder it started in and its
// arguments, one a line, to the file its first argument names.
const QString ReportStartOption = QStringLiteral("--report-start");

// Returns the whole file, or the marker "(missing)" when it cannot be opened. A comparison against
// expected bytes then fails with a readable value rather than an empty array, and the start test
// can poll this until the report's closing newline appears.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// QVERIFY and QCOMPARE inside a void helper record the failure and return only from this helper.
// The calling test goes on, and it still ends as failed.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every file of the folder (hidden ones too) with its bytes, names sorted.
QStringList folderContents(const QString& folder)
{
    // Each entry is "name=bytes", with the bytes taken as Latin-1 so that every byte becomes one
    // character; the data rows turn their text back into bytes with toLatin1, so both sides
    // compare byte for byte.
    QStringList contents;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
        contents << name + QLatin1Char('=') + QString::fromLatin1(readBytes(dir.filePath(name)));
    return contents;
}

// folderContents without the lock file that a set written in the folder leaves on Windows.
QStringList dataContents(const QString& folder)
{
    QStringList contents = folderContents(folder);
    // The prefix includes the '=', so only a file named exactly .ulvrik-lock is dropped, whatever
    // it holds.
    contents.removeIf([](const QString& entry) { return entry.startsWith(u".ulvrik-lock="); });
    return contents;
}

} // namespace

class LauncherTest : public QObject
{
    Q_OBJECT

private:
    // Holds the example installation and the start report for the whole run; everything in it is
    // removed when the test object is destroyed.
    QTemporaryDir scratch_;
    // Path of install/exempeldata with the two example files, written with CRLF endings; the
    // folder tests expect exactly these bytes after a fill.
    QString examples_;

private slots:
    void initTestCase()
    {
        QVERIFY(scratch_.isValid());
        examples_ = scratch_.filePath(QStringLiteral("install/exempeldata"));
        QVERIFY(QDir().mkpath(examples_));
        writeBytes(QDir(examples_).filePath(QStringLiteral("KommunNamn.txt")), "names\r\n");
        writeBytes(QDir(examples_).filePath(QStringLiteral("Kommundta.sav")), "data\r\n");
    }

    // %LOCALAPPDATA%\Orvanda on Windows (not the roaming profile: the files are this
    // machine's), $XDG_DATA_HOME/Orvanda elsewhere.
    void theFolderIsOrvandaInTheUsersLocalDataFolder()
    {
        // The Windows branch is taken only when LOCALAPPDATA is set; the expected path uses
        // forward slashes, as Qt's paths do.
        const QString localAppData = qEnvironmentVariable("LOCALAPPDATA");
        if (!localAppData.isEmpty()) {
            QCOMPARE(userDataFolder(),
                     QDir::fromNativeSeparators(localAppData) + QStringLiteral("/Orvanda"));
            return;
        }
        // The old value is saved and put back before the comparison, because a failing QCOMPARE
        // returns at once and would otherwise leave XDG_DATA_HOME pointing into the scratch folder
        // for the later tests.
        const bool wasSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        const QByteArray previous = qgetenv("XDG_DATA_HOME");
        // Pointing XDG_DATA_HOME into the scratch folder makes the expected folder known in
        // advance, whatever the machine's setting is.
        qputenv("XDG_DATA_HOME", scratch_.filePath(QStringLiteral("share")).toUtf8());
        const QString folder = userDataFolder();
        if (wasSet)
            qputenv("XDG_DATA_HOME", previous);
        else
            qunsetenv("XDG_DATA_HOME");
        QCOMPARE(folder, scratch_.filePath(QStringLiteral("share/Orvanda")));
    }

    // What the folder holds before the launcher runs, and after it.
    void fillsOnlyAFolderWithoutDataFiles_data()
    {
        // A row of "-" alone means that the folder is not made at all, which is different from an
        // empty list: an existing, empty folder.
        QTest::addColumn<QStringList>("before"); // name=bytes; "-" for no folder at all
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("filled");
        const QStringList examples{QStringLiteral("KommunNamn.txt=names\r\n"),
                                   QStringLiteral("Kommundta.sav=data\r\n")};
        QTest::newRow("no folder") << QStringList{QStringLiteral("-")} << examples << true;
        QTest::newRow("empty folder") << QStringList{} << examples << true;
        const QStringList others{QStringLiteral("egen.pls=mine"), QStringLiteral("plan.nplan=p")};
        // The user's files stay and the examples are added beside them. The expected order follows
        // QDir::Name, which is case-sensitive: 'K' sorts before 'e', and "KommunNamn" before
        // "Kommundta" because 'N' comes before 'd'.
        QTest::newRow("the user's other files")
            << others << QStringList{examples.at(0), examples.at(1), others.at(0), others.at(1)}
            << true;
        const QStringList own{QStringLiteral("KommunNamn.txt=own names"),
                              QStringLiteral("Kommundta.sav=own data")};
        QTest::newRow("the user's data files") << own << own << false;
        QTest::newRow("only the user's names")
            << QStringList{own.at(0)} << QStringList{own.at(0)} << false;
        QTest::newRow("only the user's data")
            << QStringList{own.at(1)} << QStringList{own.at(1)} << false;
        // A data file of zero bytes still counts as the user's, so it is the file's presence that
        // keeps the folder, not its content.
        QTest::newRow("an empty data file of the user's")
            << QStringList{QStringLiteral("Kommundta.sav=")}
            << QStringList{QStringLiteral("Kommundta.sav=")} << false;
    }

    void fillsOnlyAFolderWithoutDataFiles()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(bool, filled);
        // A new home for every row, so that no row sees the files of an earlier one.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // Folders above it that do not exist yet are made too.
        const QString folder = home.filePath(QStringLiteral("AppData/Local/Orvanda"));
        if (before != QStringList{QStringLiteral("-")}) {
            QVERIFY(QDir().mkpath(folder));
            // The name is the text before the first '='; the bytes are everything after it,
            // including any further '='.
            for (const QString& entry : before)
                writeBytes(QDir(folder).filePath(entry.section(u'=', 0, 0)),
                           entry.section(u'=', 1).toLatin1());
        }
        const DataFolderState state = prepareDataFolder(folder, examples_);
        QCOMPARE(state, filled ? DataFolderState::Filled : DataFolderState::Kept);
        QCOMPARE(dataContents(folder), after);
        // A second start finds the data files and changes nothing.
        QCOMPARE(prepareDataFolder(folder, examples_), DataFolderState::Kept);
        QCOMPARE(dataContents(folder), after);
        // The example folder is only read.
        QCOMPARE(folderContents(examples_),
                 (QStringList{QStringLiteral("KommunNamn.txt=names\r\n"),
                              QStringLiteral("Kommundta.sav=data\r\n")}));
    }

    // An installation without one of its example files writes none of them.
    void writesNothingWhenAnExampleFileIsMissing()
    {
        // Only KommunNamn.txt is present, so the test expects a FileError and an empty data
        // folder, even though the folder itself has been made: no example is copied unless every
        // one can be.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString partial = home.filePath(QStringLiteral("exempeldata"));
        QVERIFY(QDir().mkpath(partial));
        writeBytes(QDir(partial).filePath(QStringLiteral("KommunNamn.txt")), "names\r\n");
        const QString folder = home.filePath(QStringLiteral("Orvanda"));
        QVERIFY_THROWS_EXCEPTION(FileError, prepareDataFolder(folder, partial));
        QVERIFY(QDir(folder).exists());
        QCOMPARE(dataContents(folder), QStringList{});
    }

    // A plain file named AppData stands where a parent folder must go, so the folder below it
    // cannot be made.
    void refusesAFolderThatCannotBeMade()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // A file where a folder above it should be.
        writeBytes(home.filePath(QStringLiteral("AppData")), "a file");
        const QString folder = home.filePath(QStringLiteral("AppData/Local/Orvanda"));
        try {
            prepareDataFolder(folder, examples_);
            QFAIL("no error");
        } catch (const FileError& error) {
            QCOMPARE(
                error.text(),
                QStringLiteral("Mappen %1 kan inte skapas.").arg(QDir::toNativeSeparators(folder)));
        }
        // The blocking file is left exactly as it was.
        QCOMPARE(readBytes(home.filePath(QStringLiteral("AppData"))), QByteArray("a file"));
    }

    // The running test binary, copied as ulvrik_1, stands in the install folder. Canonical paths
    // are compared so that separators and links do not matter.
    void findsTheProgramBesideIt()
    {
        const QString self = QCoreApplication::applicationFilePath();
        QTemporaryDir install;
        QVERIFY(install.isValid());
        // The program's name with the system's suffix for programs, the suffix of this test.
        const QString suffix = self.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)
                                   ? QStringLiteral(".exe")
                                   : QString();
        // The copy gets the same suffix as this test: ".exe" on Windows and none elsewhere.
        const QString program = install.filePath(QStringLiteral("ulvrik_1") + suffix);
        QVERIFY(QFile::copy(self, program));
        QCOMPARE(QFileInfo(programPath(install.path())).canonicalFilePath(),
                 QFileInfo(program).canonicalFilePath());
    }

    // Only the existing file is made absolute. The folder "mapp", the missing "saknas.pls" and the
    // empty argument pass through unchanged, and an argument that is already absolute comes out
    // the same.
    void makesFileArgumentsAbsolute()
    {
        QTemporaryDir here;
        QVERIFY(here.isValid());
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(here.path()));
        writeBytes(QStringLiteral("Nämnder 2026.nplan"), "plan");
        QVERIFY(QDir().mkdir(QStringLiteral("mapp")));
        const QStringList arguments =
            programArguments({QStringLiteral("Nämnder 2026.nplan"), QStringLiteral("mapp"),
                              QStringLiteral("saknas.pls"), QString(),
                              here.filePath(QStringLiteral("Nämnder 2026.nplan"))});
        // The working folder is restored before the comparisons, so a failed comparison does not
        // leave later tests running in a deleted folder.
        QVERIFY(QDir::setCurrent(previous));
        const QString absolute =
            QFileInfo(here.filePath(QStringLiteral("Nämnder 2026.nplan"))).absoluteFilePath();
        QCOMPARE(arguments, (QStringList{absolute, QStringLiteral("mapp"),
                                         QStringLiteral("saknas.pls"), QString(), absolute}));
    }

    // The program started is this test binary itself; with --report-start as its first argument,
    // main below writes the report instead of running the tests.
    void startsTheProgramInTheFolderWithItsArguments()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString report = scratch_.filePath(QStringLiteral("start.txt"));
        const QString plan = QStringLiteral("C:/Användare/Åsa/Nämnder 2026.nplan");
        startProgram(QCoreApplication::applicationFilePath(), {ReportStartOption, report, plan},
                     folder.path());
        // Waits up to 60 seconds for the report's last newline. Because the report appears by
        // renaming a complete file, a partly written report is never read.
        QTRY_VERIFY_WITH_TIMEOUT(readBytes(report).endsWith('\n'), 60000);
        const QStringList lines = QString::fromUtf8(readBytes(report)).split(u'\n');
        // Two lines, plus the empty piece that split leaves after the trailing newline: three in
        // all.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(QFileInfo(lines.at(0)).canonicalFilePath(),
                 QFileInfo(folder.path()).canonicalFilePath());
        // The plan argument arrives unchanged, Swedish letters included, through the UTF-8 report.
        QCOMPARE(lines.at(1), plan);
    }

    void saysWhenTheProgramCannotBeStarted()
    {
        const QString missing = scratch_.filePath(QStringLiteral("install/ulvrik_1"));
        // A program path that does not exist must end in a FileError rather than a silent failure
        // to start.
        QVERIFY_THROWS_EXCEPTION(FileError, startProgram(missing, {}, scratch_.path()));
    }
};

// Four arguments are the program, the option, the report path and one file argument: exactly what
// startsTheProgramInTheFolderWithItsArguments passes.
int main(int argc, char* argv[])
{
    if (argc == 4 && QString::fromLocal8Bit(argv[1]) == ReportStartOption) {
        // QCoreApplication::arguments() gives the arguments decoded as the platform passed them,
        // which keeps the Swedish letters of the plan path intact.
        QCoreApplication application(argc, argv);
        const QStringList arguments = QCoreApplication::arguments();
        // Written whole and then renamed, so that the waiting test never reads half of it.
        QFile file(arguments.at(2) + QStringLiteral(".part"));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        // The first line is the folder the program was started in, and the second is the file
        // argument.
        file.write((QDir::currentPath() + u'\n' + arguments.at(3) + u'\n').toUtf8());
        file.close();
        // QFile::rename does not overwrite, so if the report already exists the rename fails and
        // the exit code is 1.
        return file.rename(arguments.at(2)) ? 0 : 1;
    }
    // Without the report option, the binary runs the test class as usual.
    QCoreApplication application(argc, argv);
    LauncherTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_launcher.moc"
