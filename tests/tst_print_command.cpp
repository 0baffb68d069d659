#include "Application.h"
#include "PdfTextPages.h"
#include "PrintCommand.h"
#include "PrintSetupDialog.h"
#include "QtDialogs.h"
#include "ScriptedDialogs.h"
#include "Windows1252.h"
#include "tst_print_expected.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace PrintExpected;
using Kind = ScriptedDialogs::Shown::Kind;

namespace {

QByteArray fileBytesAt(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Scripted message boxes and file dialogs, but the program's real print dialog.
class RealPrintDialog : public ScriptedDialogs
{
public:
    bool executePrint(QWidget* parent, PrintDialogState& state) override
    {
        shown.append({Shown::Kind::Print, QString(), {}, state});
        return real.executePrint(parent, state);
    }
    QtDialogs real;
};

// What the user sees in the print dialog and does there, once it is open.
struct PrintDialogVisit
{
    bool found = false;
    bool ticked = false;
    int copies = 0;
};

void answerPrintDialogLater(PrintDialogVisit& visit, bool tick, bool confirm)
{
    QTimer::singleShot(0, [&visit, tick, confirm] {
        auto* dialog = qobject_cast<PrintSetupDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        visit.found = true;
        visit.ticked = dialog->printToFile->isChecked();
        visit.copies = dialog->copies->value();
        // On the box itself: the check box is wider than its box and caption.
        if (tick)
            QTest::mouseClick(dialog->printToFile, Qt::LeftButton, {},
                              QPoint(6, dialog->printToFile->height() / 2));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QTest::mouseClick(
            buttons->button(confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
            Qt::LeftButton);
    });
}

} // namespace

// The print commands of both windows, driven as the user drives them.
class PrintCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void resultGoesToTheFileAsCalculated();
    void resultAfterADrawingOfLots();
    void overviewGoesToTheFileAsItsGridHolds();

    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void mainSaveDialogAddsTheExtensionFromFirstUse();
    void overviewSaveDialogAddsTheExtensionFromFirstUse();
    void printToFileIsRememberedPerWindow();

    void errorsGoToTheGeneralHandler_data();
    void errorsGoToTheGeneralHandler();

    void realPrintDialogCancelsAndConfirms();

    void pdfHoldsWhatThePrinterPrints_data();
    void pdfHoldsWhatThePrinterPrints();
    void pdfCancelledAtTheNameWritesNothing_data();
    void pdfCancelledAtTheNameWritesNothing();
    void pdfWithPrintToFileTickedWritesTheTextFile();
    void pdfErrorsKeepTheEarlierFile_data();
    void pdfErrorsKeepTheEarlierFile();
    void realPrintDialogOffersPdf();

private:
    // Types the counts, names and mandates and presses "&Välj" and "&Beräkna".
    void calculate(const QString& seats, const QList<QStringList>& parties);
    // Prints to a file through the window's menu; the name as typed, relative to the folder.
    void printToFile(QAction* command, const QString& typedName, int filterIndex = 1);
    // Prints on "PDF-fil" through the window's menu; the name as typed, relative to the folder.
    void printToPdf(QAction* command, const QString& typedName);
    // The file with today's date; the clock may pass midnight while printing.
    void compareWithToday(const QString& path, const QString& kind, const QString& yearLine,
                          const QString& captionLine, const QStringList& body);
    QStringList filesInFolder() const { return QDir(dir_->path()).entryList(QDir::Files); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<ApplicationWindows> windows_;
    QString dateBefore_;
};

void PrintCommandTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
}

void PrintCommandTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir::setCurrent(dir_->path()));
    dialogs_ = std::make_unique<ScriptedDialogs>();
    // The folder holds no municipality data; the start-up reports that, which is no concern here.
    windows_ = std::make_unique<ApplicationWindows>(*dialogs_, dir_->path());
    windows_->Form1.ElectionYear = QStringLiteral("1998");
    windows_->TillForm.Panel1->setText(QStringLiteral("Exempelby"));
    dialogs_->clear();
    dateBefore_ = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
}

void PrintCommandTest::cleanup()
{
    windows_.reset();
    dialogs_.reset();
    QDir::setCurrent(QDir::tempPath());
    dir_.reset();
}

void PrintCommandTest::calculate(const QString& seats, const QList<QStringList>& parties)
{
    TForm1& form = windows_->Form1;
    form.Edit1->setText(QString::number(parties.size()));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    for (int row = 1; row <= parties.size(); ++row) {
        form.StringGrid1->setCell(1, row, parties[row - 1][0]);
        form.StringGrid1->setCell(2, row, parties[row - 1][1]);
    }
    form.Edit2->setText(seats);
    QTest::mouseClick(form.Button2, Qt::LeftButton);
}

void PrintCommandTest::printToFile(QAction* command, const QString& typedName, int filterIndex)
{
    dialogs_->answerPrint(true);
    dialogs_->answerFile(QDir(dir_->path()).filePath(typedName), filterIndex);
    command->trigger();
}

void PrintCommandTest::printToPdf(QAction* command, const QString& typedName)
{
    dialogs_->answerPrintToPdf();
    dialogs_->answerFile(QDir(dir_->path()).filePath(typedName));
    command->trigger();
}

void PrintCommandTest::compareWithToday(const QString& path, const QString& kind,
                                        const QString& yearLine, const QString& captionLine,
                                        const QStringList& body)
{
    const QByteArray bytes = fileBytesAt(path);
    const QString dateAfter = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    const QByteArray expected =
        fileBytes(head(dateBefore_, kind, yearLine, captionLine) + body + tail());
    if (dateAfter != dateBefore_ &&
        bytes == fileBytes(head(dateAfter, kind, yearLine, captionLine) + body + tail()))
        return;
    QCOMPARE(bytes, expected);
}

void PrintCommandTest::resultGoesToTheFileAsCalculated()
{
    calculate("5", {{"s", "20"}, {"m", "15"}, {"c", "6"}});
    printToFile(windows_->Form1.Skrivut1, "resultat");

    QCOMPARE(dialogs_->messages(), QStringList());
    compareWithToday(dir_->filePath("resultat.txt"), "givet", YearLine1998, "     Exempelby",
                     ExampleResultBody);
}

void PrintCommandTest::resultAfterADrawingOfLots()
{
    // Five seats among 10, 6 and 3 mandates: the fifth seat is drawn between rows 2 and 3.
    calculate("5", {{"s", "10"}, {"v", "6"}, {"mp", "3"}});
    QVERIFY(windows_->Form1.Button3->isEnabled());
    QTest::mouseClick(windows_->Form1.Button3, Qt::LeftButton);
    const bool secondWon = windows_->Form1.StringGrid1->cell(4, 2) == "L*";
    printToFile(windows_->Form1.Skrivut1, "lottning.txt");

    QStringList rows{
        "     1              s              10             3                             "};
    if (secondWon)
        rows << "     2              v              6              2              L*             "
             << "     3              mp             3                             L              ";
    else
        rows << "     2              v              6              1              L              "
             << "     3              mp             3              1              L*             ";
    compareWithToday(
        dir_->filePath("lottning.txt"), "givet", YearLine1998, "     Exempelby",
        QStringList{ResultHeadings, ""} + rows +
            QStringList{
                "",
                "     Sammanräknat                  19             5              1              ",
            });
}

void PrintCommandTest::overviewGoesToTheFileAsItsGridHolds()
{
    TTillForm& overview = windows_->TillForm;
    const QList<QStringList> rows{
        {"Parti", "s", "m", "c"},    {"Ant Mandat", "20", "15", "6"}, {"1 plats", "1", "", ""},
        {"2 platser", "1", "1", ""}, {"3 platser", "2", "1", ""},     {"4 platser", "2", "2", ""},
        {"5 platser", "3", "2", ""}, {"6 platser", "3", "2", "1"},    {"7 platser", "4", "2", "1"},
    };
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < rows[row].size(); ++column)
            overview.StringGrid1->setCell(column, row, rows[row][column]);
    // The maximum as the edit reads now, whatever size the grid shows.
    overview.Edit2->setText("6");
    windows_->Form1.Edit1->setText("3");

    printToFile(overview.Skrivut1, "oversikt");

    QCOMPARE(dialogs_->messages(), QStringList());
    QCOMPARE(filesInFolder(), QStringList{"oversikt.txt"});
    compareWithToday(dir_->filePath("oversikt.txt"), "olika", YearLine1998, "     Exempelby",
                     {
                         "     Parti          s     m     c     ",
                         "     Ant Mandat     20    15    6     ",
                         "      1 plats       1                 ",
                         "      2 platser     1     1           ",
                         "      3 platser     2     1           ",
                         "      4 platser     2     2           ",
                         "      5 platser     3     2           ",
                         "      6 platser     3     2     1     ",
                     });
}

void PrintCommandTest::cancelWritesNothing_data()
{
    QTest::addColumn<bool>("overview");
    QTest::addColumn<bool>("atSaveDialog");

    QTest::newRow("main window, print dialog") << false << false;
    QTest::newRow("main window, save dialog") << false << true;
    QTest::newRow("overview, print dialog") << true << false;
    QTest::newRow("overview, save dialog") << true << true;
}

void PrintCommandTest::cancelWritesNothing()
{
    QFETCH(bool, overview);
    QFETCH(bool, atSaveDialog);

    QAction* command = overview ? windows_->TillForm.Skrivut1 : windows_->Form1.Skrivut1;
    FileDialogState& saveDialog =
        overview ? windows_->TillForm.SaveDialog1 : windows_->Form1.SaveDialog2;
    const QString extensionBefore = saveDialog.defaultExtension;
    const QStringList filesBefore = filesInFolder();

    if (atSaveDialog) {
        dialogs_->answerPrint(true);
        dialogs_->answerFileCancel();
    } else {
        dialogs_->answerPrintCancel();
    }
    command->trigger();

    QList<Kind> kinds;
    for (const auto& shown : dialogs_->shown)
        kinds << shown.kind;
    const QList<Kind> expected =
        atSaveDialog ? QList<Kind>{Kind::Print, Kind::Save} : QList<Kind>{Kind::Print};
    QCOMPARE(kinds, expected);
    QCOMPARE(filesInFolder(), filesBefore);
    QCOMPARE(saveDialog.defaultExtension, extensionBefore);
}

void PrintCommandTest::mainSaveDialogAddsTheExtensionFromFirstUse()
{
    TForm1& form = windows_->Form1;
    // A name typed without an extension gets the chosen type's, from the first use on.
    printToFile(form.Skrivut1, "forsta", 2);
    QCOMPARE(filesInFolder(), QStringList{"forsta.doc"});
    printToFile(form.Skrivut1, "andra", 2);
    QCOMPARE(filesInFolder(), (QStringList{"andra.doc", "forsta.doc"}));
    printToFile(form.Skrivut1, "tredje.txt", 1);
    printToFile(form.Skrivut1, "fjarde", 1);
    printToFile(form.Skrivut1, "femte", 2);
    QCOMPARE(filesInFolder(),
             (QStringList{"andra.doc", "femte.doc", "fjarde.txt", "forsta.doc", "tredje.txt"}));
    QCOMPARE(dialogs_->messages(), QStringList());

    // Each opening shows the filter, and the name and type of the use before.
    QList<FileDialogState> openings;
    for (const auto& shown : dialogs_->shown)
        if (shown.kind == Kind::Save)
            openings << shown.fileState;
    QCOMPARE(openings.size(), 5);
    for (const FileDialogState& opening : openings)
        QCOMPARE(opening.filter,
                 QStringLiteral("Platsfiler (*.txt)|*.txt|Platsfiler (*.doc)|*.doc"));
    QCOMPARE(openings[0].defaultExtension, QStringLiteral("txt"));
    QCOMPARE(openings[0].filterIndex, 1);
    QCOMPARE(openings[1].defaultExtension, QStringLiteral("doc"));
    QCOMPARE(openings[1].filterIndex, 2);
    QCOMPARE(QFileInfo(openings[1].fileName).fileName(), QStringLiteral("forsta.doc"));
    QCOMPARE(openings[3].defaultExtension, QStringLiteral("txt"));
    QCOMPARE(form.SaveDialog2.defaultExtension, QStringLiteral("doc"));

    // The overview's save dialog is another one.
    QCOMPARE(windows_->TillForm.SaveDialog1.filterIndex, 1);
    QCOMPARE(windows_->TillForm.SaveDialog1.defaultExtension, QStringLiteral("txt"));
}

void PrintCommandTest::overviewSaveDialogAddsTheExtensionFromFirstUse()
{
    TTillForm& overview = windows_->TillForm;
    printToFile(overview.Skrivut1, "forsta");
    QCOMPARE(filesInFolder(), QStringList{"forsta.txt"});
    // The chosen type decides the extension, also when the default extension is another.
    printToFile(overview.Skrivut1, "andra", 2);
    printToFile(overview.Skrivut1, "tredje", 1);
    QCOMPARE(filesInFolder(), (QStringList{"andra.doc", "forsta.txt", "tredje.txt"}));
    QCOMPARE(dialogs_->messages(), QStringList());

    const auto& first = dialogs_->shown[1];
    QCOMPARE(first.kind, Kind::Save);
    QCOMPARE(first.fileState.filter, QStringLiteral("Textfil (*.txt)|*.txt|Textfil (*.doc)|*.doc"));
    QCOMPARE(first.fileState.defaultExtension, QStringLiteral("txt"));
    QCOMPARE(overview.SaveDialog1.defaultExtension, QStringLiteral("txt"));
    QCOMPARE(windows_->Form1.SaveDialog2.defaultExtension, QStringLiteral("txt"));
}

void PrintCommandTest::printToFileIsRememberedPerWindow()
{
    dialogs_->answerPrint(true);
    dialogs_->answerFileCancel();
    windows_->Form1.Skrivut1->trigger();
    dialogs_->answerPrintCancel();
    windows_->Form1.Skrivut1->trigger();
    dialogs_->answerPrintCancel();
    windows_->TillForm.Skrivut1->trigger();

    QList<bool> ticked;
    for (const auto& shown : dialogs_->shown)
        if (shown.kind == Kind::Print)
            ticked << shown.printState.printToFile;
    QCOMPARE(ticked, (QList<bool>{false, true, false}));
    QVERIFY(windows_->Form1.PrintDialog1.printToFile);
    QVERIFY(!windows_->TillForm.PrintDialog1.printToFile);
}

void PrintCommandTest::errorsGoToTheGeneralHandler_data()
{
    QTest::addColumn<bool>("overview");
    QTest::addColumn<QString>("partyCount");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("message"); // empty: the system's text, whatever it is

    QTest::newRow("main window, party count") << false << "abc"
                                              << "6"
                                              << "r.txt"
                                              << "'abc' is not a valid integer value.";
    QTest::newRow("overview, maximum") << true << "3"
                                       << "sex"
                                       << "r.txt"
                                       << "'sex' is not a valid integer value.";
    QTest::newRow("overview, party count") << true << "3 "
                                           << "6"
                                           << "r.txt"
                                           << "'3 ' is not a valid integer value.";
    QTest::newRow("main window, no such folder") << false << "3"
                                                 << "6"
                                                 << "saknas/r.txt"
                                                 << "";
    QTest::newRow("overview, no such folder") << true << "3"
                                              << "6"
                                              << "saknas/r.txt"
                                              << "";
}

void PrintCommandTest::errorsGoToTheGeneralHandler()
{
    QFETCH(bool, overview);
    QFETCH(QString, partyCount);
    QFETCH(QString, maximum);
    QFETCH(QString, typedName);
    QFETCH(QString, message);

    const QString earlierPath = dir_->filePath("r.txt");
    {
        QFile earlier(earlierPath);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier\r\n");
    }
    windows_->Form1.Edit1->setText(partyCount);
    windows_->TillForm.Edit2->setText(maximum);
    QAction* command = overview ? windows_->TillForm.Skrivut1 : windows_->Form1.Skrivut1;

    printToFile(command, typedName);

    QList<Kind> kinds;
    for (const auto& shown : dialogs_->shown)
        kinds << shown.kind;
    QCOMPARE(kinds, (QList<Kind>{Kind::Print, Kind::Save, Kind::Error}));
    if (!message.isEmpty())
        QCOMPARE(dialogs_->messages(), QStringList{message});
    QCOMPARE(fileBytesAt(earlierPath), QByteArray("earlier\r\n"));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"r.txt"});

    // A later printout starts and replaces the earlier file whole.
    dialogs_->clear();
    windows_->Form1.Edit1->setText("3");
    windows_->TillForm.Edit2->setText("6");
    printToFile(command, "r.txt");
    QCOMPARE(dialogs_->messages(), QStringList());
    QCOMPARE(fileBytesAt(earlierPath).count("\r\n"), overview ? 30 : 29);
}

void PrintCommandTest::realPrintDialogCancelsAndConfirms()
{
    RealPrintDialog dialogs;
    ApplicationWindows windows(dialogs, dir_->path());
    TForm1& form = windows.Form1;
    dialogs.clear();
    const QStringList filesBefore = filesInFolder();

    // Ticked, then cancelled: nothing written, nothing remembered.
    PrintDialogVisit first;
    answerPrintDialogLater(first, true, false);
    form.Skrivut1->trigger();
    QVERIFY(first.found);
    QVERIFY(!first.ticked);
    QCOMPARE(first.copies, 1);
    QVERIFY(!form.PrintDialog1.printToFile);
    QCOMPARE(filesInFolder(), filesBefore);

    // Ticked and confirmed: the save dialog follows and the file is written.
    PrintDialogVisit second;
    answerPrintDialogLater(second, true, true);
    dialogs.answerFile(dir_->filePath("papper"), 1);
    form.Skrivut1->trigger();
    QVERIFY(second.found);
    QVERIFY(form.PrintDialog1.printToFile);
    QCOMPARE(dialogs.messages(), QStringList());
    QVERIFY(fileBytesAt(dir_->filePath("papper.txt")).endsWith("     \xA9 Orvanda\r\n"));

    // The next opening shows the box ticked; the overview's own dialog does not.
    PrintDialogVisit third;
    answerPrintDialogLater(third, false, false);
    form.Skrivut1->trigger();
    QVERIFY(third.found);
    QVERIFY(third.ticked);
    PrintDialogVisit overview;
    answerPrintDialogLater(overview, false, false);
    windows.TillForm.Skrivut1->trigger();
    QVERIFY(overview.found);
    QVERIFY(!overview.ticked);
}

void PrintCommandTest::pdfHoldsWhatThePrinterPrints_data()
{
    QTest::addColumn<bool>("overview");
    QTest::addColumn<int>("parties");
    QTest::addColumn<int>("maximum"); // of the overview
    QTest::addColumn<int>("pages");

    QTest::newRow("result") << false << 3 << 0 << 1;
    // A count typed without "&Välj": the printout runs on over the next page.
    QTest::newRow("result, two pages") << false << 80 << 0 << 2;
    QTest::newRow("overview") << true << 3 << 6 << 1;
    // Rows of 200 characters go on over the next lines, as on paper.
    QTest::newRow("overview, 30 by 30") << true << 30 << 30 << 2;
}

void PrintCommandTest::pdfHoldsWhatThePrinterPrints()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QFETCH(bool, overview);
    QFETCH(int, parties);
    QFETCH(int, maximum);
    QFETCH(int, pages);

    calculate("5", {{"s", "20"}, {"m", "15"}, {"c", "6"}});
    windows_->Form1.Edit1->setText(QString::number(parties));
    TTillForm& till = windows_->TillForm;
    if (overview) {
        till.Edit2->setText(QString::number(maximum));
        till.StringGrid1->setCell(0, 0, "Parti");
        till.StringGrid1->setCell(0, 1, "Ant Mandat");
        for (int row = 2; row <= maximum + 1; ++row)
            till.StringGrid1->setCell(0, row, QStringLiteral("%1 platser").arg(row - 1));
        for (int party = 1; party <= parties; ++party) {
            till.StringGrid1->setCell(party, 0, QStringLiteral("p%1").arg(party));
            for (int row = 1; row <= maximum + 1; ++row)
                till.StringGrid1->setCell(party, row, QString::number((party * 7 + row) % 13));
        }
    }
    QAction* command = overview ? till.Skrivut1 : windows_->Form1.Skrivut1;

    printToPdf(command, "utskrift");
    printToFile(command, "utskrift");

    QCOMPARE(dialogs_->messages(), QStringList());
    QCOMPARE(filesInFolder(), (QStringList{"utskrift.pdf", "utskrift.txt"}));
    QVERIFY(fileBytesAt(dir_->filePath("utskrift.pdf")).startsWith("%PDF-"));
    // The PDF dialog asked for the name, with its own filter and extension.
    const auto& pdfDialog = dialogs_->shown[1];
    QCOMPARE(pdfDialog.kind, Kind::Save);
    QCOMPARE(pdfDialog.fileState.filter, QStringLiteral("PDF-fil (*.pdf)|*.pdf"));
    QCOMPARE(pdfDialog.fileState.defaultExtension, QStringLiteral("pdf"));
    QCOMPARE(dialogs_->shown[3].fileState.filter.left(8), overview ? "Textfil " : "Platsfil");

    // Page for page what the printer sets from the text file's lines.
    QStringList lines =
        Windows1252::decode(fileBytesAt(dir_->filePath("utskrift.txt"))).split("\r\n");
    QCOMPARE(lines.takeLast(), QString());
    QList<QStringList> expected = PdfTextPages::expectedPages(lines, pdfPageLayout());
    QList<QStringList> actual =
        PdfTextPages::pagesReadBack(dir_->filePath("utskrift.pdf"), pdfPageLayout());
    PdfTextPages::normaliseTitle(expected);
    PdfTextPages::normaliseTitle(actual);
    COMPARE_PAGES(actual, expected);
    QCOMPARE(actual.size(), pages);
    QCOMPARE(actual.last().last(), Closing);
    if (!overview)
        QVERIFY(actual[0].contains(PdfTextPages::rightTrimmed(ExampleResultBody[3])));
}

void PrintCommandTest::pdfCancelledAtTheNameWritesNothing_data()
{
    QTest::addColumn<bool>("overview");
    QTest::newRow("main window") << false;
    QTest::newRow("overview") << true;
}

void PrintCommandTest::pdfCancelledAtTheNameWritesNothing()
{
    QFETCH(bool, overview);

    QAction* command = overview ? windows_->TillForm.Skrivut1 : windows_->Form1.Skrivut1;
    const QStringList filesBefore = filesInFolder();
    dialogs_->answerPrintToPdf();
    dialogs_->answerFileCancel();
    command->trigger();

    QList<Kind> kinds;
    for (const auto& shown : dialogs_->shown)
        kinds << shown.kind;
    QCOMPARE(kinds, (QList<Kind>{Kind::Print, Kind::Save}));
    QCOMPARE(dialogs_->shown[1].fileState.filter, QStringLiteral("PDF-fil (*.pdf)|*.pdf"));
    QCOMPARE(filesInFolder(), filesBefore);
    QVERIFY(QDir(dir_->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());

    // The choice of printer is kept for the next opening of the same dialog only.
    dialogs_->clear();
    dialogs_->answerPrintCancel();
    command->trigger();
    dialogs_->answerPrintCancel();
    (overview ? windows_->Form1.Skrivut1 : windows_->TillForm.Skrivut1)->trigger();
    QCOMPARE(dialogs_->shown.size(), 2);
    QVERIFY(dialogs_->shown[0].printState.pdf);
    QVERIFY(!dialogs_->shown[1].printState.pdf);
}

void PrintCommandTest::pdfWithPrintToFileTickedWritesTheTextFile()
{
    calculate("5", {{"s", "20"}, {"m", "15"}, {"c", "6"}});
    dialogs_->answerPrintToPdf(true);
    dialogs_->answerFile(dir_->filePath("resultat"));
    windows_->Form1.Skrivut1->trigger();

    QCOMPARE(dialogs_->messages(), QStringList());
    QCOMPARE(dialogs_->shown[1].fileState.filter,
             QStringLiteral("Platsfiler (*.txt)|*.txt|Platsfiler (*.doc)|*.doc"));
    QCOMPARE(filesInFolder(), QStringList{"resultat.txt"});
    compareWithToday(dir_->filePath("resultat.txt"), "givet", YearLine1998, "     Exempelby",
                     ExampleResultBody);
}

void PrintCommandTest::pdfErrorsKeepTheEarlierFile_data()
{
    QTest::addColumn<bool>("overview");
    QTest::addColumn<QString>("partyCount");
    QTest::addColumn<QString>("maximum");
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("message"); // empty: the system's text, whatever it is

    QTest::newRow("main window, party count") << false << "abc"
                                              << "6"
                                              << "r.pdf"
                                              << "'abc' is not a valid integer value.";
    QTest::newRow("overview, maximum") << true << "3"
                                       << "sex"
                                       << "r.pdf"
                                       << "'sex' is not a valid integer value.";
    QTest::newRow("main window, no such folder") << false << "3"
                                                 << "6"
                                                 << "saknas/r.pdf"
                                                 << "";
}

void PrintCommandTest::pdfErrorsKeepTheEarlierFile()
{
    QFETCH(bool, overview);
    QFETCH(QString, partyCount);
    QFETCH(QString, maximum);
    QFETCH(QString, typedName);
    QFETCH(QString, message);

    const QString earlierPath = dir_->filePath("r.pdf");
    {
        QFile earlier(earlierPath);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("%PDF-1.4 earlier\n");
    }
    windows_->Form1.Edit1->setText(partyCount);
    windows_->TillForm.Edit2->setText(maximum);
    QAction* command = overview ? windows_->TillForm.Skrivut1 : windows_->Form1.Skrivut1;

    printToPdf(command, typedName);

    QList<Kind> kinds;
    for (const auto& shown : dialogs_->shown)
        kinds << shown.kind;
    QCOMPARE(kinds, (QList<Kind>{Kind::Print, Kind::Save, Kind::Error}));
    if (!message.isEmpty())
        QCOMPARE(dialogs_->messages(), QStringList{message});
    QCOMPARE(fileBytesAt(earlierPath), QByteArray("%PDF-1.4 earlier\n"));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"r.pdf"});

    // A later printout starts and replaces the earlier file whole.
    dialogs_->clear();
    windows_->Form1.Edit1->setText("3");
    windows_->TillForm.Edit2->setText("6");
    printToPdf(command, "r.pdf");
    QCOMPARE(dialogs_->messages(), QStringList());
    const QByteArray pdf = fileBytesAt(earlierPath);
    QVERIFY(pdf.startsWith("%PDF-"));
    QVERIFY(pdf.endsWith("%%EOF\n"));
}

void PrintCommandTest::realPrintDialogOffersPdf()
{
    RealPrintDialog dialogs;
    ApplicationWindows windows(dialogs, dir_->path());
    TForm1& form = windows.Form1;
    dialogs.clear();

    // "PDF-fil" is the last printer of the list, chosen here with the keyboard.
    QStringList printers;
    QTimer::singleShot(0, [&printers] {
        auto* dialog = qobject_cast<PrintSetupDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        for (int i = 0; i < dialog->printer->count(); ++i)
            printers << dialog->printer->itemText(i);
        dialog->printer->setFocus();
        QTest::keyClick(dialog->printer, Qt::Key_End);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    });
    dialogs.answerFile(dir_->filePath("papper"));
    form.Skrivut1->trigger();
    QVERIFY(printers.size() >= 2);
    QCOMPARE(printers.first(), QStringLiteral("Standardskrivare"));
    QCOMPARE(printers.last(), QStringLiteral("PDF-fil"));
    QVERIFY(form.PrintDialog1.pdf);
    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(filesInFolder(), QStringList{"papper.pdf"});
    QVERIFY(fileBytesAt(dir_->filePath("papper.pdf")).startsWith("%PDF-"));

    // The next opening shows it chosen.
    QString chosen;
    QTimer::singleShot(0, [&chosen] {
        auto* dialog = qobject_cast<PrintSetupDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        chosen = dialog->printer->currentText();
        dialog->reject();
    });
    form.Skrivut1->trigger();
    QCOMPARE(chosen, QStringLiteral("PDF-fil"));
}

QTEST_MAIN(PrintCommandTest)
#include "tst_print_command.moc"
