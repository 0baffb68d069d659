// The windows' saves and printouts on a full disk and into a FIFO, and inputs too large for their
// formats, driven through the real windows. The full disk is a child run of this program that
// sets up the main window, bounds its files below the new file's size and saves or prints.

#include "Application.h"
#include "MunicipalityData.h"
#include "ScriptedDialogs.h"
#include "SeatFile.h"
#include "TestFifo.h"
#include "TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Kind = ScriptedDialogs::Shown::Kind;

// What the child run does: "save", "print", "print-overview" or "print-pdf", and to which file.
const char* const ChildAction = "ULVRIK_TEST_CHILD_ACTION";
const char* const ChildTarget = "ULVRIK_TEST_CHILD_TARGET";
const char* const ChildFileLimit = "ULVRIK_TEST_CHILD_FILE_LIMIT";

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

    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t bound = qEnvironmentVariableIntValue(ChildFileLimit);
    const rlimit limit{bound, bound};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 3;

    const QByteArray action = qgetenv(ChildAction);
    const QString target = qEnvironmentVariable(ChildTarget);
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
    const QByteArray shown = dialogs.messages().join(u'\n').toUtf8() + '\n';
    return ::write(STDOUT_FILENO, shown.constData(), size_t(shown.size())) == shown.size() ? 0 : 3;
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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChildAction), action);
    environment.insert(QString::fromLatin1(ChildTarget), target);
    environment.insert(QString::fromLatin1(ChildFileLimit), QString::number(limit));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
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

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(ChildAction))
        return runChild();
    FileSafetyWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_file_safety_window.moc"
