// The windows' saves and printouts on a full disk and into a FIFO, inputs too large for their
// formats or that are FIFOs, and data files left by an interrupted write, driven through the real
// windows. The full disk is a child run of this program that sets up the main window, bounds its
// files below the new file's size and saves or prints; a FIFO is opened in a child run too, so
// that a window that waits for a writer is ended rather than the test.

#include "Application.h"
#include "ChildRun.h"
#include "MunicipalityData.h"
#include "ScriptedDialogs.h"
#include "SeatFile.h"
#include "TestCommitSteps.h"
#include "TestFifo.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace {

using Kind = ScriptedDialogs::Shown::Kind;

void fillPartyTable(TForm1& form)
{
    form.Edit1->setText(QStringLiteral("2"));
    form.Button1->click();
    form.StringGrid1->setCell(1, 1, QStringLiteral("Socialdemokraterna"));
    form.StringGrid1->setCell(2, 1, QStringLiteral("20"));
    form.StringGrid1->setCell(1, 2, QStringLiteral("Moderaterna"));
    form.StringGrid1->setCell(2, 2, QStringLiteral("11"));
    form.Edit2->setText(QStringLiteral("7"));
}

// The child run: the windows over an empty data folder, a party table, then the save or
// printout with files bounded as on a full disk. Writes the texts of the message boxes the
// command showed, one a line.
int runChild()
{
    QApplication::setApplicationName(ApplicationTitle);
    QTemporaryDir dataFolder;
    ScriptedDialogs dialogs;
    ApplicationWindows windows(dialogs, dataFolder.path());
    fillPartyTable(windows.Form1);
    dialogs.clear();

    if (!ChildRun::boundFileSize())
        return 3;

    // What the child run does: "save", "print", "print-overview" or "print-pdf", and to which
    // file.
    const QByteArray action = qgetenv(ChildRun::Action);
    const QString target = qEnvironmentVariable(ChildRun::Target);
    if (action == "save") {
        dialogs.answerFile(target);
        windows.Form1.Sparasom1->trigger();
    } else if (action == "print-pdf") {
        dialogs.answerPrintToPdf();
        dialogs.answerFile(target);
        windows.Form1.Skrivut1->trigger();
    } else {
        dialogs.answerPrint(true);
        dialogs.answerFile(target);
        (action == "print" ? windows.Form1.Skrivut1 : windows.TillForm.Skrivut1)->trigger();
    }
    return ChildRun::tellParent(dialogs.messages().join(u'\n').toUtf8() + '\n');
}

// The child run that meets a FIFO with no writer: "open-fifo" opens the seat file at the target
// with "Öppna platsfil", "start-with-fifo" starts the windows over the data folder at the target.
// Writes the texts of the message boxes shown, then the party count and the municipalities.
int runFifoChild(const QByteArray& action)
{
    QApplication::setApplicationName(ApplicationTitle);
    const QString target = qEnvironmentVariable(ChildRun::Target);
    ScriptedDialogs dialogs;
    QTemporaryDir emptyFolder;
    ApplicationWindows windows(dialogs, action == "start-with-fifo" ? target : emptyFolder.path());
    if (action == "open-fifo") {
        fillPartyTable(windows.Form1);
        dialogs.clear();
        dialogs.answerFile(target);
        windows.Form1.ppna1->trigger();
    }
    const QString shown = dialogs.messages().join(u'\n') + u'\n' + windows.Form1.Edit1->text() +
                          u'\n' + QString::number(windows.Form1.ComboBox1->count()) + u'\n';
    return ChildRun::tellParent(shown.toUtf8());
}

// A data folder with one municipality and the year.
void writeMunicipalityFiles(const QString& folder)
{
    MunicipalityRecord first;
    first.partyCount = 1;
    first.names[1] = QStringLiteral("S");
    first.mandates[1] = 20;
    first.names[30] = QStringLiteral("1998");
    writeFile(QDir(folder).filePath(MunicipalityFiles::Data),
              encodeMunicipalityRecord(MunicipalityRecord()) + encodeMunicipalityRecord(first));
    writeFile(QDir(folder).filePath(MunicipalityFiles::NameList), "Ale\r\n");
}

} // namespace

class FileSafetyWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void fullDiskKeepsTheEarlierFile_data();
    void fullDiskKeepsTheEarlierFile();
    void savesAndPrintsIntoAFifo_data();
    void savesAndPrintsIntoAFifo();
    void tooLargeInputGoesToTheErrorBox_data();
    void tooLargeInputGoesToTheErrorBox();
    void systemErrorsInTheErrorBoxNameTheFile_data();
    void systemErrorsInTheErrorBoxNameTheFile();
    void fifoNeverHoldsTheWindow_data();
    void fifoNeverHoldsTheWindow();
    void programIgnoresTheFileSizeSignal();
    void startUpCompletesAnInterruptedWrite_data();
    void startUpCompletesAnInterruptedWrite();

private:
    QString startFolder_;
    QTemporaryDir files_;
};

void FileSafetyWindowTest::initTestCase()
{
    QApplication::setApplicationName(ApplicationTitle);
    startFolder_ = QDir::currentPath();
    QVERIFY(files_.isValid());
}

void FileSafetyWindowTest::cleanup()
{
    QDir::setCurrent(startFolder_);
    QDir(files_.path()).removeRecursively();
    QDir().mkpath(files_.path());
}

void FileSafetyWindowTest::fullDiskKeepsTheEarlierFile_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("earlier");
    QTest::addColumn<int>("limit");

    // The seat file is 43 bytes, a printout about 1.2 KB.
    QTest::newRow("seat file") << "save"
                               << "val.pls" << QByteArray("1\r\n7\r\nS\r\n20\r\n") << 30;
    QTest::newRow("seat file, none before") << "save"
                                            << "val.pls" << QByteArray() << 30;
    QTest::newRow("result printout")
        << "print"
        << "utskrift.txt" << QByteArray("an earlier printout\r\n") << 600;
    QTest::newRow("overview printout")
        << "print-overview"
        << "oversikt.txt" << QByteArray("an earlier overview\r\n") << 600;
    // The PDF is cut short where the program makes it, in the temporary folder.
    QTest::newRow("result on PDF-fil")
        << "print-pdf"
        << "utskrift.pdf" << QByteArray("%PDF-1.4 an earlier printout\n") << 4000;
}

void FileSafetyWindowTest::fullDiskKeepsTheEarlierFile()
{
    QFETCH(QString, action);
    QFETCH(QString, name);
    QFETCH(QByteArray, earlier);
    QFETCH(int, limit);

    const QString target = files_.filePath(name);
    if (!earlier.isEmpty())
        writeFile(target, earlier);

    QProcess child;
    QProcessEnvironment environment = ChildRun::environment(action, target, limit);
    // The child's temporary folder, to see that nothing is left in it.
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);

    // The error as the general error handler shows it, and the earlier file as it was.
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), QStringLiteral("File too large.\n"));
    QCOMPARE(fileBytes(target), earlier.isEmpty() ? QByteArray("<missing>") : earlier);
    QCOMPARE(QDir(files_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             earlier.isEmpty() ? QStringList() : QStringList{name});
    QDirIterator left(temporary.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QVERIFY2(!left.hasNext(), qPrintable(left.hasNext() ? left.next() : QString()));
}

void FileSafetyWindowTest::savesAndPrintsIntoAFifo_data()
{
    QTest::addColumn<bool>("print");
    QTest::newRow("seat file") << false;
    QTest::newRow("printout") << true;
}

void FileSafetyWindowTest::savesAndPrintsIntoAFifo()
{
    QFETCH(bool, print);

    ScriptedDialogs dialogs;
    QTemporaryDir dataFolder;
    ApplicationWindows windows(dialogs, dataFolder.path());
    fillPartyTable(windows.Form1);
    dialogs.clear();

    // The same command to a regular file gives the bytes the FIFO must carry.
    const QString regular = files_.filePath(print ? "utskrift.txt" : "val.pls");
    const QString fifo = files_.filePath(print ? "skrivare.txt" : "fifo.pls");
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const auto run = [&](const QString& target) {
        if (print)
            dialogs.answerPrint(true);
        dialogs.answerFile(target);
        (print ? windows.Form1.Skrivut1 : windows.Form1.Sparasom1)->trigger();
    };
    run(regular);
    const QByteArray expected = fileBytes(regular);
    QVERIFY(expected.size() > 20);

    FifoHeldOpen heldEnd(fifo);
    QVERIFY(heldEnd.isOpen());
    FifoReader reader(fifo);
    reader.waitUntilOpen();
    run(fifo);
    heldEnd.release();
    const QByteArray received = reader.finish();

    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(received, expected);
    QVERIFY(isFifo(fifo));
}

void FileSafetyWindowTest::tooLargeInputGoesToTheErrorBox_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("bound");

    QTest::newRow("name list at start-up") << MunicipalityFiles::NameList << MaxNameListBytes;
    QTest::newRow("data file at start-up") << MunicipalityFiles::Data << MaxMunicipalityDataBytes;
    QTest::newRow("seat file opened") << "val.pls" << MaxSeatFileBytes;
}

void FileSafetyWindowTest::tooLargeInputGoesToTheErrorBox()
{
    QFETCH(QString, name);
    QFETCH(qint64, bound);

    QTemporaryDir dataFolder;
    writeMunicipalityFiles(dataFolder.path());
    const bool seatFile = name == "val.pls";
    const QString path = seatFile ? files_.filePath(name) : dataFolder.filePath(name);
    // 100 MB: reading it whole took minutes before it was refused by its size.
    makeSparseFile(path, 100'000'000);

    ScriptedDialogs dialogs;
    ApplicationWindows windows(dialogs, dataFolder.path());
    TForm1& form = windows.Form1;
    if (seatFile) {
        QCOMPARE(dialogs.messages(), QStringList());
        QCOMPARE(form.ComboBox1->count(), 1);
        QCOMPARE(form.ElectionYear, QStringLiteral("1998"));
        fillPartyTable(form);
        dialogs.answerFile(path);
        form.ppna1->trigger();
        QCOMPARE(form.Edit1->text(), QStringLiteral("2"));
        QCOMPARE(form.StringGrid1->cell(1, 1), QStringLiteral("Socialdemokraterna"));
    }
    const QString message = QStringLiteral("Filen %1 är större än %2 byte och har inte lästs.")
                                .arg(QFileInfo(path).fileName())
                                .arg(bound);
    QCOMPARE(dialogs.messages(), QStringList{message});
    QCOMPARE(dialogs.shown.last().kind, Kind::Error);
    // The refused file's set-up step and the ones after it were skipped (the year is read
    // after the names), and the window is up.
    QCOMPARE(form.ComboBox1->count(), name == MunicipalityFiles::NameList ? 0 : 1);
    QCOMPARE(form.ElectionYear, seatFile ? QStringLiteral("1998") : QString());
    QVERIFY(form.Button1->isEnabled());
}

void FileSafetyWindowTest::systemErrorsInTheErrorBoxNameTheFile_data()
{
    QTest::addColumn<QString>("command"); // "open", "save", "print" or "start"
    QTest::addColumn<QString>("name");    // below the test's folder, or of the data folder
    QTest::addColumn<QString>("fault");   // "folder", "link loop" or "none"
    QTest::addColumn<QString>("message");

    const QString longName = QString(300, u'x') + ".pls";
    QTest::newRow("seat file that is a folder") << "open"
                                                << "mapp.pls"
                                                << "folder"
                                                << "Filen mapp.pls kan inte läsas: det är en mapp.";
    QTest::newRow("seat file that is a loop of links")
        << "open"
        << "slinga.pls"
        << "link loop"
        << "Filen slinga.pls kan inte läsas: för många nivåer av symboliska länkar.";
    QTest::newRow("seat file saved under a name too long")
        << "save" << longName << "none"
        << "Filen " + longName + " kan inte sparas: filnamnet är för långt.";
    QTest::newRow("printout into a missing folder")
        << "print"
        << "saknas/utskrift.txt"
        << "none"
        << "Filen utskrift.txt kan inte sparas: filen eller mappen finns inte.";
    QTest::newRow("data file that is a folder at start-up")
        << "start" << MunicipalityFiles::Data << "folder"
        << "Filen Kommundta.sav kan inte läsas: det är en mapp.";
    QTest::newRow("name list that is a folder at start-up")
        << "start" << MunicipalityFiles::NameList << "folder"
        << "Filen KommunNamn.txt kan inte läsas: det är en mapp.";
}

void FileSafetyWindowTest::systemErrorsInTheErrorBoxNameTheFile()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(QString, fault);
    QFETCH(QString, message);

    QTemporaryDir dataFolder;
    writeMunicipalityFiles(dataFolder.path());
    const QString path = (command == "start" ? dataFolder.path() : files_.path()) + "/" + name;
    if (fault == "folder") {
        QFile::remove(path);
        QVERIFY(QDir().mkpath(path));
    } else if (fault == "link loop") {
        QVERIFY(QFile::link(path, path));
    }

    ScriptedDialogs dialogs;
    ApplicationWindows windows(dialogs, dataFolder.path());
    TForm1& form = windows.Form1;
    if (command != "start") {
        QCOMPARE(dialogs.messages(), QStringList());
        fillPartyTable(form);
        if (command == "print")
            dialogs.answerPrint(true);
        dialogs.answerFile(path);
        (command == "open"   ? form.ppna1
         : command == "save" ? form.Sparasom1
                             : form.Skrivut1)
            ->trigger();
    }
    QCOMPARE(dialogs.messages(), QStringList{message});
    QCOMPARE(dialogs.shown.last().kind, Kind::Error);
    QVERIFY(form.Button1->isEnabled());
}

void FileSafetyWindowTest::fifoNeverHoldsTheWindow_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("partyCount"); // after the step
    QTest::addColumn<int>("municipalities");

    QTest::newRow("Öppna platsfil on a FIFO") << "open-fifo"
                                              << "fifo.pls"
                                              << "2" << 0;
    QTest::newRow("KommunNamn.txt a FIFO at start-up") << "start-with-fifo"
                                                       << "KommunNamn.txt"
                                                       << "10" << 0;
}

void FileSafetyWindowTest::fifoNeverHoldsTheWindow()
{
    QFETCH(QString, action);
    QFETCH(QString, name);
    QFETCH(QString, partyCount);
    QFETCH(int, municipalities);

    // No writer ever opens the FIFO.
    const bool startUp = action == "start-with-fifo";
    if (startUp)
        writeMunicipalityFiles(files_.path());
    const QString fifo = files_.filePath(name);
    QFile::remove(fifo);
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChildRun::Action), action);
    environment.insert(QString::fromLatin1(ChildRun::Target), startUp ? files_.path() : fifo);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    const bool finished = child.waitForFinished(30000);
    if (!finished) {
        child.kill();
        child.waitForFinished();
    }
    QVERIFY2(finished, "the window waited for the FIFO's writer");
    QCOMPARE(child.exitCode(), 0);
    const QString message = QStringLiteral("Filen %1 är ingen vanlig fil (utan till exempel en "
                                           "FIFO eller en enhet) och har inte lästs.")
                                .arg(name);
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()),
             message + u'\n' + partyCount + u'\n' + QString::number(municipalities) + u'\n');
}

void FileSafetyWindowTest::programIgnoresTheFileSizeSignal()
{
    // The program itself, started with the signal at its default as a shell under `ulimit -f`
    // leaves it, must ignore it (its status lists the ignored signals) before anything writes.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(files_.path());
    program.setChildProcessModifier([] { std::signal(SIGXFSZ, SIG_DFL); });
    program.start(QStringLiteral(ULVRIK_APP), {});
    QVERIFY(program.waitForStarted());
    const auto ignored = [&program] {
        std::ifstream status("/proc/" + std::to_string(program.processId()) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigIgn:", 0) == 0)
                return (std::stoull(line.substr(7), nullptr, 16) >> (SIGXFSZ - 1) & 1) == 1;
        return false;
    };
    QElapsedTimer waited;
    waited.start();
    bool ignores = false;
    while (!(ignores = ignored()) && waited.elapsed() < 10000 &&
           program.state() == QProcess::Running)
        QTest::qWait(20);
    program.kill();
    program.waitForFinished();
    QVERIFY(ignores);
}

void FileSafetyWindowTest::startUpCompletesAnInterruptedWrite_data()
{
    QTest::addColumn<QString>("stoppedAfter"); // the writer's last step
    QTest::addColumn<bool>("forward");         // the window starts with the new set

    QTest::newRow("journal written") << "journal" << true;
    QTest::newRow("one file renamed") << "rename" << false;
    QTest::newRow("temporary files written") << "temporary" << false;
}

void FileSafetyWindowTest::startUpCompletesAnInterruptedWrite()
{
    QFETCH(QString, stoppedAfter);
    QFETCH(bool, forward);

    // The earlier set: one municipality of 1998; the new: two of 2022. Names and records tie by
    // position, so a mixed set would show one municipality's parties for another's name.
    writeMunicipalityFiles(files_.path());
    MunicipalityRecord first;
    first.partyCount = 1;
    first.names[1] = QStringLiteral("M");
    first.mandates[1] = 9;
    first.names[30] = QStringLiteral("2022");
    MunicipalityRecord second = first;
    second.names[30].clear();
    const QList<FileContent> newSet{
        {files_.filePath(MunicipalityFiles::NameList), "Bjuv\r\nAle\r\n"},
        {files_.filePath(MunicipalityFiles::Data), encodeMunicipalityRecord(MunicipalityRecord()) +
                                                       encodeMunicipalityRecord(first) +
                                                       encodeMunicipalityRecord(second)}};
    // The steps of such a write, where two earlier files get their backups.
    QTemporaryDir scratch;
    writeFile(scratch.filePath("a"), "earlier");
    writeFile(scratch.filePath("b"), "earlier");
    const QStringList steps =
        commitSteps({{scratch.filePath("a"), "a"}, {scratch.filePath("b"), "b"}});
    QVERIFY(steps.contains(stoppedAfter));
    QVERIFY(writeKilledAfterStep(newSet, int(steps.indexOf(stoppedAfter)) + 1));

    ScriptedDialogs dialogs;
    ApplicationWindows windows(dialogs, files_.path());
    QCOMPARE(dialogs.messages(), QStringList());
    TForm1& form = windows.Form1;
    QCOMPARE(form.ComboBox1->count(), forward ? 2 : 1);
    QCOMPARE(form.ElectionYear, forward ? QStringLiteral("2022") : QStringLiteral("1998"));
    form.ComboBox1->setCurrentIndex(0);
    form.ComboBox1Change();
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("Ale"));
    QCOMPARE(form.StringGrid1->cell(1, 1), forward ? QStringLiteral("M") : QStringLiteral("S"));
}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (const QByteArray action = qgetenv(ChildRun::Action);
        action == "open-fifo" || action == "start-with-fifo")
        return runFifoChild(action);
    if (qEnvironmentVariableIsSet(ChildRun::Action))
        return runChild();
    FileSafetyWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_file_safety_window.moc"
