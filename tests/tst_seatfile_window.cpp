/*
 * Drives the main window's Open, Save and Save As actions on .pls seat files through scripted
 * dialogs, and checks both the bytes on disk and what the window shows after a read. initTestCase
 * writes a data folder of municipality files once, and every test shares it. init builds fresh
 * windows over that folder and the recorder `dialogs`. cleanup destroys the windows, restores the
 * working folder and empties the folder of seat files, so no test sees another's files or window
 * state. Helpers fill the party table through the count field and Button1, read grid cells back,
 * and open a file by queuing a dialog answer before triggering the Open action. `dialogs.shown`
 * records each dialog in order for the assertions.
 */
#include "Application.h"
#include "MunicipalityData.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The text the tests expect when the party count falls outside 1 to 30. It is expected both when a
// file is opened and when a save is refused.
const QString partyCountMessage =
    QStringLiteral("Antal Partier måste vara ett tal mellan 1 och 30");

using Kind = ScriptedDialogs::Shown::Kind;

// A data folder with two municipalities, so that a choice can be made.
void writeMunicipalityFiles(const QString& folder)
{
    // A default record goes first in the data file, ahead of the two records that carry parties.
    MunicipalityRecord typed;
    MunicipalityRecord first;
    // The first municipality gets two parties, S with 20 and M with 11;
    // saveAsksAgainAfterAMunicipalityChoice expects to see S and M after choosing it.
    first.partyCount = 2;
    first.names[1] = QStringLiteral("S");
    first.mandates[1] = 20;
    first.names[2] = QStringLiteral("M");
    first.mandates[2] = 11;
    first.names[30] = QStringLiteral("1998");
    MunicipalityRecord second = first;
    // The second record differs from the first only in slot 30 of the names, which is cleared.
    second.names[30].clear();
    // The encoded records are joined back to back, so their order in the file follows the order of
    // this sum.
    QByteArray data = encodeMunicipalityRecord(typed) + encodeMunicipalityRecord(first) +
                      encodeMunicipalityRecord(second);
    writeFile(QDir(folder).filePath(MunicipalityFiles::Data), data);
    // Two CRLF-separated names give the municipality combo box exactly two entries.
    writeFile(QDir(folder).filePath(MunicipalityFiles::NameList), "Ale\r\nBjuv\r\n");
}

} // namespace

// Opening and saving seat files from the main window.
class SeatFileWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once, and runs init and cleanup around every test function and
    // every data row.
    void initTestCase();
    void init();
    void cleanup();

    void setsUpBothDialogs();
    void roundTripThroughTheWindow();
    void theCountFieldDecidesTheRowsWritten();
    void opensByTheReadingRules_data();
    void opensByTheReadingRules();
    void opensAMissingFile();
    void cancellingTheOpenDialogChangesNothing();
    void refusedSaveKeepsTheEarlierFile_data();
    void refusedSaveKeepsTheEarlierFile();
    void reportsAFileThatCannotBeWritten();

    void saveAsksForANameAfterStart();
    void saveWritesTheOpenedFileWithoutAsking();
    void saveAsDoesNotMoveWhereSaveWrites();
    void saveAsksAgainAfterAMunicipalityChoice();

private:
    void setPartyTable(const QStringList& names, const QStringList& mandates);
    QStringList column(int column, int firstRow, int lastRow) const;
    QStringList totals() const;
    // Builds a path inside the temporary folder of seat files. A name given without .pls lets a
    // test check that saving adds the extension.
    QString path(const QString& name) const { return files.filePath(name); }
    void open(const QString& name);

    // The working folder at start, restored after each test in case the test changed it.
    QString startFolder;
    // Holds the municipality data and the name list; it is written once and shared by all tests.
    QTemporaryDir dataFolder;
    // Seat files are opened and saved here; the folder is emptied and made again after each test.
    QTemporaryDir files;
    // Queues the answers for file dialogs and records every dialog shown. It outlives the windows,
    // which are built over it.
    ScriptedDialogs dialogs;
    // Rebuilt in init for each test, so no window state carries over between tests.
    std::unique_ptr<ApplicationWindows> windows;
    // Points into `windows`, so it is valid only between init and cleanup.
    TForm1* form = nullptr;
};

void SeatFileWindowTest::initTestCase()
{
    startFolder = QDir::currentPath();
    writeMunicipalityFiles(dataFolder.path());
}

void SeatFileWindowTest::init()
{
    QApplication::setApplicationName(ApplicationTitle);
    dialogs.clear();
    // The windows read municipality data from dataFolder and show every dialog through `dialogs`.
    windows = std::make_unique<ApplicationWindows>(dialogs, dataFolder.path());
    form = &windows->Form1;
    // Building the windows must show no dialog, so the counts of `dialogs.shown` in each test
    // start from zero.
    QVERIFY(dialogs.shown.isEmpty());
}

void SeatFileWindowTest::cleanup()
{
    // The windows are destroyed first, then the folder is emptied, so the next init starts fresh.
    windows.reset();
    form = nullptr;
    QDir::setCurrent(startFolder);
    QDir(files.path()).removeRecursively();
    // removeRecursively deletes the folder itself, so the folder is made again for the next test.
    QDir().mkpath(files.path());
}

void SeatFileWindowTest::setPartyTable(const QStringList& names, const QStringList& mandates)
{
    // The count field and Button1 size the table. For example, 2 names set the count to 2, and the
    // grid then has data rows 1 and 2 below heading row 0.
    form->Edit1->setText(QString::number(names.size()));
    form->Button1->click();
    for (int row = 1; row <= names.size(); ++row) {
        // Columns 1 and 2 take the name and the mandates. Columns 3 and 4 get filler that later
        // checks expect an open to blank.
        form->StringGrid1->setCell(1, row, names.at(row - 1));
        form->StringGrid1->setCell(2, row, mandates.at(row - 1));
        form->StringGrid1->setCell(3, row, QStringLiteral("1"));
        form->StringGrid1->setCell(4, row, QStringLiteral("L"));
    }
    // Row 0 of the totals grid gets values in columns 2 to 4. A cancelled Open must keep them; a
    // real Open must clear them.
    form->StringGrid2->setCell(2, 0, QStringLiteral("90"));
    form->StringGrid2->setCell(3, 0, QStringLiteral("7"));
    form->StringGrid2->setCell(4, 0, QStringLiteral("1"));
}

// Returns the texts of rows firstRow through lastRow inclusive, in one column of the party grid.
QStringList SeatFileWindowTest::column(int column, int firstRow, int lastRow) const
{
    QStringList texts;
    for (int row = firstRow; row <= lastRow; ++row)
        texts << form->StringGrid1->cell(column, row);
    return texts;
}

// Reads columns 1 to 4 of totals row 0; the tests expect column 1 to keep the label
// "Sammanräknat".
QStringList SeatFileWindowTest::totals() const
{
    QStringList texts;
    for (int column = 1; column <= 4; ++column)
        texts << form->StringGrid2->cell(column, 0);
    return texts;
}

void SeatFileWindowTest::open(const QString& name)
{
    // The answer is queued before the action is triggered, because the Open dialog is shown while
    // the trigger runs.
    dialogs.answerFile(path(name));
    form->ppna1->trigger();
}

void SeatFileWindowTest::setsUpBothDialogs()
{
    // Both file dialogs must start with the same .pls filter, the same default extension and no
    // file name.
    for (const FileDialogState* state : {&form->OpenDialog1, &form->SaveDialog1}) {
        QCOMPARE(state->filter, QStringLiteral("Platsfil (*.pls)|*.pls"));
        QCOMPARE(state->defaultExtension, QStringLiteral("pls"));
        QCOMPARE(state->fileName, QString());
    }
}

void SeatFileWindowTest::roundTripThroughTheWindow()
{
    const QStringList names{"Socialdemokraterna", "Moderaterna",  "Vänsterpartiet", "Centerpartiet",
                            "Kristdemokraterna",  "Miljöpartiet", "Åsunda lista"};
    const QStringList mandates{"18", "12", "5", "4", "3", "2", "1"};
    setPartyTable(names, mandates);
    // Edit2 holds the seat count, which is written as the second line of the file.
    form->Edit2->setText(QStringLiteral("9"));

    // The name has no extension, so the check below also proves that .pls is added.
    dialogs.answerFile(path(QStringLiteral("val")));
    form->Sparasom1->trigger();
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.at(0).kind, Kind::Save);
    QCOMPARE(dialogs.shown.at(0).text, QStringLiteral("Spara platsfil som"));
    // Expected layout: the party count, the seat count, then a name and mandates line for each
    // party, every line ending in CRLF. Letters outside ASCII are written as one byte each.
    QCOMPARE(fileBytes(path(QStringLiteral("val.pls"))),
             QByteArray("7\r\n9\r\n"
                        "Socialdemokraterna\r\n18\r\nModeraterna\r\n12\r\n"
                        "V\xe4nsterpartiet\r\n5\r\nCenterpartiet\r\n4\r\n"
                        "Kristdemokraterna\r\n3\r\nMilj\xf6partiet\r\n2\r\n"
                        "\xc5sunda lista\r\n1\r\n"));

    // Another table, then the file again.
    setPartyTable({"X", "Y"}, {"1", "1"});
    // A different table and seat count, so the checks after opening prove that the values came
    // from the file.
    form->Edit2->setText(QStringLiteral("3"));
    // The record is cleared so that `shown` holds only the Open dialog.
    dialogs.clear();
    open(QStringLiteral("val.pls"));
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.at(0).kind, Kind::Open);
    QCOMPARE(dialogs.shown.at(0).text, QStringLiteral("Öppna platsfil"));

    QCOMPARE(form->Edit1->text(), QStringLiteral("7"));
    QCOMPARE(form->Edit2->text(), QStringLiteral("9"));
    // 7 parties plus heading row 0 gives 8 rows.
    QCOMPARE(form->StringGrid1->rowCount(), 8);
    QCOMPARE(column(1, 1, 7), names);
    QCOMPARE(column(2, 1, 7), mandates);
    // Columns 3 and 4 are not stored in the file, so they are expected blank after opening.
    QCOMPARE(column(3, 1, 7), QStringList(7, QString()));
    QCOMPARE(column(4, 1, 7), QStringList(7, QString()));
    // Opening clears the totals' values but keeps the label in column 1.
    QCOMPARE(totals(), (QStringList{"Sammanräknat", "", "", ""}));
    // The panel is expected to show the file name after a slash, not the full temporary path.
    QCOMPARE(windows->TillForm.Panel1->text(), QStringLiteral("/val.pls"));
    // Opening remembers the full path, which a later Save writes to without asking.
    QCOMPARE(form->OpenDialog1.fileName, path(QStringLiteral("val.pls")));
    QVERIFY(form->Button2->isEnabled());
}

void SeatFileWindowTest::theCountFieldDecidesTheRowsWritten()
{
    setPartyTable({"A", "B", "C", "D", "E", "F", "G"}, {"7", "6", "5", "4", "3", "2", "1"});
    // The table has 7 rows but the count says 5, so only 5 parties are written: 2 header lines
    // plus 5×2 party lines gives 12 CRLFs.
    form->Edit1->setText(QStringLiteral("5"));
    dialogs.answerFile(path(QStringLiteral("fem.pls")));
    form->Sparasom1->trigger();
    QCOMPARE(fileBytes(path(QStringLiteral("fem.pls"))).count("\r\n"), 12);

    open(QStringLiteral("fem.pls"));
    // 5 parties plus the heading row gives 6 rows.
    QCOMPARE(form->StringGrid1->rowCount(), 6);
    QCOMPARE(column(1, 1, 5), (QStringList{"A", "B", "C", "D", "E"}));
}

void SeatFileWindowTest::opensByTheReadingRules_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("partyCount");
    QTest::addColumn<QString>("seatCount");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("mandates");
    QTest::addColumn<QStringList>("seats");

    // The table before: four parties with seats.
    const QStringList before{"P1", "P2", "P3", "P4"};
    const QStringList beforeMandates{"4", "3", "2", "1"};
    const QStringList beforeSeats(4, QStringLiteral("1"));
    const QStringList noSeats(4, QString());
    // Per the rows below, the conversion message quotes the whole text that failed to parse.
    const QString conversionError = QStringLiteral("'%1' is not a valid integer value.");

    // Leading blanks are accepted, and the count field keeps the raw "  3". Three parties are
    // read, so there are 4 rows, but P4's old row stays visible beyond them with its seat value.
    QTest::newRow("leading blanks in the count")
        << QByteArray("  3\r\n9\r\nA\r\n1\r\nB\r\n2\r\nC\r\n3\r\n") << "  3"
        << "9" << QStringList() << 4 << QStringList{"A", "B", "C", "P4"}
        << QStringList{"1", "2", "3", "1"} << QStringList{"", "", "", "1"};
    // A trailing blank fails conversion, which raises two messages. The fields still show the
    // file's text, while the table keeps its 4 parties and 5 rows.
    QTest::newRow("trailing blank in the count")
        << QByteArray("3 \r\n9\r\nA\r\n1\r\n") << "3 "
        << "9" << QStringList{partyCountMessage, conversionError.arg("3 ")} << 5 << before
        << beforeMandates << beforeSeats;
    // Without CR the whole file reads as one line, so the count text holds every LF and the seat
    // count is empty.
    QTest::newRow("LF endings: one line up to the end")
        << QByteArray("3\n9\nA\n1\n") << "3\n9\nA\n1\n"
        << "" << QStringList{partyCountMessage, conversionError.arg("3\n9\nA\n1\n")} << 5 << before
        << beforeMandates << beforeSeats;
    // The 0x1A byte stops reading in the middle of B's name. B is kept, and everything after it
    // comes out blank, though the count of 4 still sizes the table to 5 rows.
    QTest::newRow("0x1A ends the data")
        << QByteArray("4\r\n9\r\nA\r\n1\r\nB\x1a\r\n2\r\nC\r\n3\r\n") << "4"
        << "9" << QStringList() << 5 << QStringList{"A", "B", "", ""}
        << QStringList{"1", "", "", ""} << noSeats;
    // Reading stops at the end of the file: C gets its name but no mandates.
    QTest::newRow("file cut short") << QByteArray("4\r\n9\r\nA\r\n1\r\nB\r\n2\r\nC") << "4"
                                    << "9" << QStringList() << 5 << QStringList{"A", "B", "C", ""}
                                    << QStringList{"1", "2", "", ""} << noSeats;
    // 0 and 31 fall outside 1 to 30; each raises one message only and leaves the table as it was.
    QTest::newRow("no party") << QByteArray("0\r\n9\r\nA\r\n1\r\n") << "0"
                              << "9" << QStringList{partyCountMessage} << 5 << before
                              << beforeMandates << beforeSeats;
    QTest::newRow("above thirty") << QByteArray("31\r\n9\r\nA\r\n1\r\n") << "31"
                                  << "9" << QStringList{partyCountMessage} << 5 << before
                                  << beforeMandates << beforeSeats;
    // The largest int still parses, so only the range message appears.
    QTest::newRow("huge count") << QByteArray("2147483647\r\n9\r\n") << "2147483647"
                                << "9" << QStringList{partyCountMessage} << 5 << before
                                << beforeMandates << beforeSeats;
}

void SeatFileWindowTest::opensByTheReadingRules()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, partyCount);
    QFETCH(QString, seatCount);
    QFETCH(QStringList, messages);
    QFETCH(int, rowCount);
    QFETCH(QStringList, names);
    QFETCH(QStringList, mandates);
    QFETCH(QStringList, seats);

    // This is the table that the rows' `before` values expect.
    setPartyTable({"P1", "P2", "P3", "P4"}, {"4", "3", "2", "1"});
    writeFile(path(QStringLiteral("f.pls")), bytes);
    open(QStringLiteral("f.pls"));

    QCOMPARE(dialogs.messages(), messages);
    QCOMPARE(form->Edit1->text(), partyCount);
    QCOMPARE(form->Edit2->text(), seatCount);
    QCOMPARE(form->StringGrid1->rowCount(), rowCount);
    QCOMPARE(column(1, 1, 4), names);
    QCOMPARE(column(2, 1, 4), mandates);
    QCOMPARE(column(3, 1, 4), seats);
    // Button2 is expected to be enabled exactly when the open raised no message.
    QCOMPARE(form->Button2->isEnabled(), messages.isEmpty());
    QCOMPARE(totals(), (QStringList{"Sammanräknat", "", "", ""}));
    // The panel names the file even when its contents were refused.
    QCOMPARE(windows->TillForm.Panel1->text(), QStringLiteral("/f.pls"));
}

void SeatFileWindowTest::opensAMissingFile()
{
    setPartyTable({"A", "B"}, {"2", "1"});
    form->Edit2->setText(QStringLiteral("5"));
    open(QStringLiteral("saknas.pls"));

    // The Open dialog comes first, then one error for the missing file.
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(dialogs.shown.at(1).kind, Kind::Error);
    QCOMPARE(dialogs.shown.at(1).text, QStringLiteral("File not found."));
    QCOMPARE(totals(), (QStringList{"Sammanräknat", "", "", ""}));
    QCOMPARE(windows->TillForm.Panel1->text(), QStringLiteral("/saknas.pls"));
    // The fields and the table keep their values, while the totals are cleared and the path is
    // still remembered.
    QCOMPARE(form->Edit1->text(), QStringLiteral("2"));
    QCOMPARE(form->Edit2->text(), QStringLiteral("5"));
    QCOMPARE(column(1, 1, 2), (QStringList{"A", "B"}));
    QCOMPARE(column(3, 1, 2), (QStringList{"1", "1"}));
    QCOMPARE(form->OpenDialog1.fileName, path(QStringLiteral("saknas.pls")));
}

void SeatFileWindowTest::cancellingTheOpenDialogChangesNothing()
{
    setPartyTable({"A", "B"}, {"2", "1"});
    // A known panel text, so the test can prove that a cancelled Open leaves it alone.
    windows->TillForm.Panel1->setText(QStringLiteral("Ale"));
    dialogs.answerFileCancel();
    form->ppna1->trigger();
    QCOMPARE(dialogs.shown.size(), 1);
    // The totals keep what setPartyTable wrote, unlike after a real Open.
    QCOMPARE(totals(), (QStringList{"Sammanräknat", "90", "7", "1"}));
    QCOMPARE(windows->TillForm.Panel1->text(), QStringLiteral("Ale"));
    QCOMPARE(form->OpenDialog1.fileName, QString());
}

void SeatFileWindowTest::refusedSaveKeepsTheEarlierFile_data()
{
    QTest::addColumn<QString>("partyCount");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("message");

    QTest::newRow("count no integer")
        << "abc" << false << Kind::Error << "'abc' is not a valid integer value.";
    QTest::newRow("count above thirty") << "31" << false << Kind::Information << partyCountMessage;
    // With no expected text, only the kind and a non-empty text are checked.
    QTest::newRow("read-only file") << "2" << true << Kind::Error << QString();
}

void SeatFileWindowTest::refusedSaveKeepsTheEarlierFile()
{
    QFETCH(QString, partyCount);
    QFETCH(bool, readOnly);
    QFETCH(Kind, kind);
    QFETCH(QString, message);

    // One party with seat count 7; a refused save must leave these bytes as they are.
    const QByteArray earlier("1\r\n7\r\nTidigare\r\n5\r\n");
    const QString target = path(QStringLiteral("a.pls"));
    writeFile(target, earlier);
    open(QStringLiteral("a.pls"));
    if (readOnly) {
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadUser));
        // A user allowed to write read-only files would make this row meaningless, so the row is
        // skipped.
        if (QFileInfo(target).isWritable())
            QSKIP("This user may write a read-only file.");
    }
    setPartyTable({"A", "B"}, {"2", "1"});
    form->Edit1->setText(partyCount);
    // Cleared so that only the dialog raised by the save is recorded.
    dialogs.clear();

    // Save targets the opened a.pls without a dialog, so the only dialog shown is the refusal.
    form->Spara1->trigger();
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.at(0).kind, kind);
    if (!message.isEmpty())
        QCOMPARE(dialogs.shown.at(0).text, message);
    QVERIFY(!dialogs.shown.at(0).text.isEmpty());
    QCOMPARE(fileBytes(target), earlier);
    // A refused save must neither change the file nor leave a second file beside it.
    QCOMPARE(QDir(files.path()).entryList(QDir::Files), QStringList{"a.pls"});
}

void SeatFileWindowTest::reportsAFileThatCannotBeWritten()
{
    setPartyTable({"A"}, {"2"});
    // A folder where the file should go.
    QVERIFY(QDir(files.path()).mkdir(QStringLiteral("b.pls")));
    dialogs.answerFile(path(QStringLiteral("b.pls")));
    form->Sparasom1->trigger();
    // The Save As dialog comes first, then an error; the folder in the way is left as it was.
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(dialogs.shown.at(1).kind, Kind::Error);
    QVERIFY(!dialogs.shown.at(1).text.isEmpty());
    QVERIFY(QFileInfo(path(QStringLiteral("b.pls"))).isDir());
}

void SeatFileWindowTest::saveAsksForANameAfterStart()
{
    setPartyTable({"A"}, {"2"});
    // Before any file is opened, Save asks for a name; cancelling it writes nothing.
    dialogs.answerFileCancel();
    form->Spara1->trigger();
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.at(0).kind, Kind::Save);
    QCOMPARE(dialogs.shown.at(0).text, QStringLiteral("Spara platsfil som"));
    QVERIFY(QDir(files.path()).entryList(QDir::Files).isEmpty());

    // The name has no extension, and the file is expected as b.pls.
    dialogs.answerFile(path(QStringLiteral("b")));
    form->Spara1->trigger();
    QCOMPARE(fileBytes(path(QStringLiteral("b.pls"))), QByteArray("1\r\n7\r\nA\r\n2\r\n"));
    // Saving names no current seat file: the next save asks again.
    QCOMPARE(form->OpenDialog1.fileName, QString());
    form->Spara1->trigger();
    // The third dialog is a new Save dialog, not a silent write to b.pls.
    QCOMPARE(dialogs.shown.size(), 3);
    QCOMPARE(dialogs.shown.at(2).kind, Kind::Save);
}

void SeatFileWindowTest::saveWritesTheOpenedFileWithoutAsking()
{
    writeFile(path(QStringLiteral("a.pls")), "1\r\n7\r\nA\r\n2\r\n");
    open(QStringLiteral("a.pls"));
    // Both the seat count and the first name change, so the rewritten bytes show both edits.
    form->Edit2->setText(QStringLiteral("11"));
    form->StringGrid1->setCell(1, 1, QStringLiteral("Ändrad"));
    dialogs.clear();
    form->Spara1->trigger();
    // No dialog is shown: Save writes to the path remembered from Open.
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(fileBytes(path(QStringLiteral("a.pls"))), QByteArray("1\r\n11\r\n\xc4ndrad\r\n2\r\n"));
}

void SeatFileWindowTest::saveAsDoesNotMoveWhereSaveWrites()
{
    writeFile(path(QStringLiteral("a.pls")), "1\r\n7\r\nA\r\n2\r\n");
    open(QStringLiteral("a.pls"));
    dialogs.answerFile(path(QStringLiteral("b.pls")));
    // Save As writes a copy to b.pls while a.pls stays the opened file.
    form->Sparasom1->trigger();
    QCOMPARE(fileBytes(path(QStringLiteral("b.pls"))), QByteArray("1\r\n7\r\nA\r\n2\r\n"));

    form->StringGrid1->setCell(2, 1, QStringLiteral("3"));
    dialogs.clear();
    // Save still writes a.pls after the edit, and b.pls keeps the bytes from before it.
    form->Spara1->trigger();
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(fileBytes(path(QStringLiteral("a.pls"))), QByteArray("1\r\n7\r\nA\r\n3\r\n"));
    QCOMPARE(fileBytes(path(QStringLiteral("b.pls"))), QByteArray("1\r\n7\r\nA\r\n2\r\n"));
    QCOMPARE(form->OpenDialog1.fileName, path(QStringLiteral("a.pls")));
}

void SeatFileWindowTest::saveAsksAgainAfterAMunicipalityChoice()
{
    writeFile(path(QStringLiteral("a.pls")), "1\r\n7\r\nA\r\n2\r\n");
    open(QStringLiteral("a.pls"));
    // The two entries come from the name list written in initTestCase.
    QCOMPARE(form->ComboBox1->count(), 2);
    form->ComboBox1->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which QComboBox emits only for a user choice, so
    // the signal is emitted by hand.
    emit form->ComboBox1->activated(0);
    // Choosing the first municipality fills the table from its record, with S and M.
    QCOMPARE(column(1, 1, 2), (QStringList{"S", "M"}));
    dialogs.clear();

    // After a municipality choice Save asks for a name again; cancelling that dialog leaves a.pls
    // untouched.
    dialogs.answerFileCancel();
    form->Spara1->trigger();
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.at(0).kind, Kind::Save);
    QCOMPARE(fileBytes(path(QStringLiteral("a.pls"))), QByteArray("1\r\n7\r\nA\r\n2\r\n"));
}

// Generates a main that builds the QApplication the widgets need and runs the private slots in
// declaration order.
QTEST_MAIN(SeatFileWindowTest)
#include "tst_seatfile_window.moc"
