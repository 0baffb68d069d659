#include "CellStore.h"
#include "Errors.h"
#include "PdfTextPages.h"
#include "PrintReports.h"
#include "PrinterOutput.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace PdfTextPages;

namespace {

// 12-point margins put every line two columns to the right on the page.
constexpr double MarginPoints = 12.0;

const ReportHead Head{.date = QStringLiteral("1999-03-15"),
                      .electionYear = QStringLiteral("1998"),
                      .caption = QStringLiteral("Exempelby")};

// Keeps the lines a report sends, to set them against what comes back from the paper.
class LineRecorder : public ReportOutput
{
public:
    void setFont(const ReportFont&) override {}
    void open() override {}
    void write(const QString& piece) override { current += piece; }
    void endLine() override
    {
        lines << current;
        current.clear();
    }
    void close() override {}

    QStringList lines;
    QString current;
};

void setUpPdf(QPrinter& printer, const QString& path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(MarginPoints, MarginPoints, MarginPoints, MarginPoints), QPageLayout::Point));
}

CellStore thirtyByThirtyGrid()
{
    CellStore grid(50, 50);
    grid.setText(0, 0, QStringLiteral("Parti"));
    grid.setText(0, 1, QStringLiteral("Ant Mandat"));
    grid.setText(0, 2, QStringLiteral("1 plats"));
    for (int row = 3; row <= 31; ++row)
        grid.setText(0, row, QStringLiteral("%1 platser").arg(row - 1));
    for (int party = 1; party <= 30; ++party) {
        grid.setText(party, 0, QStringLiteral("p%1").arg(party));
        for (int row = 1; row <= 31; ++row)
            grid.setText(party, row, QString::number((party * 7 + row) % 13));
    }
    return grid;
}

} // namespace

class PrinterOutputTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void resultComesBackFromThePage();
    void longOverviewBreaksPagesAndWrapsWideLines();
    void titleAndHeadingsAreBold();
    void printerThatCannotStartRaisesAndALaterJobRuns();
    void stoppedReportLeavesThePrinterUsable();

private:
    QTemporaryDir dir_;
};

void PrinterOutputTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    QVERIFY(dir_.isValid());
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
}

void PrinterOutputTest::resultComesBackFromThePage()
{
    CellStore table(5, 1000);
    const QList<QStringList> rows{
        {"1", "s", "20", "3", ""}, {"2", "m", "15", "2", "L*"}, {"3", "c", "6", "", "L"}};
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 5; ++c)
            table.setText(c, r + 1, rows[r][c]);
    CellStore totals(6, 1);
    totals.setText(1, 0, QStringLiteral("Sammanräknat"));
    totals.setText(2, 0, QStringLiteral("41"));
    const ResultPrintout printout{
        .head = Head, .partyCountText = "3", .partyTable = table, .totals = totals};

    const QString path = dir_.filePath("result.pdf");
    QPrinter printer(QPrinter::HighResolution);
    setUpPdf(printer, path);
    PrinterOutput output(printer);
    PrintResult(printout, output);
    QCOMPARE(output.pageCount(), 1);

    LineRecorder recorder;
    PrintResult(printout, recorder);
    QList<QStringList> expected = expectedPages(recorder.lines, printer.pageLayout());
    QList<QStringList> actual = pagesReadBack(path, printer.pageLayout());
    normaliseTitle(expected);
    normaliseTitle(actual);
    COMPARE_PAGES(actual, expected);
    QCOMPARE(actual.size(), 1);
    QVERIFY(actual[0].contains(
        QStringLiteral("     2              m              15             2              L*")));
    QCOMPARE(actual[0].last(), QStringLiteral("     © Orvanda"));
}

void PrinterOutputTest::longOverviewBreaksPagesAndWrapsWideLines()
{
    const CellStore grid = thirtyByThirtyGrid();
    const OverviewPrintout printout{
        .head = Head, .maximumText = "30", .partyCountText = "30", .grid = grid};

    const QString path = dir_.filePath("overview.pdf");
    QPrinter printer(QPrinter::HighResolution);
    setUpPdf(printer, path);
    PrinterOutput output(printer);
    PrintOverview(printout, output);

    LineRecorder recorder;
    PrintOverview(printout, recorder);
    QCOMPARE(recorder.lines.size(), 54);
    QList<QStringList> expected = expectedPages(recorder.lines, printer.pageLayout());
    QList<QStringList> actual = pagesReadBack(path, printer.pageLayout());
    normaliseTitle(expected);
    normaliseTitle(actual);
    COMPARE_PAGES(actual, expected);
    QCOMPARE(output.pageCount(), 2);
    QCOMPARE(actual.size(), 2);

    // The 200-character line of "10 platser" goes on over the next two lines.
    const QString row = recorder.lines[26];
    QCOMPARE(row.size(), 200);
    QVERIFY(row.startsWith(QStringLiteral("     10 platser     ")));
    const int columns = static_cast<int>(
        printer.pageLayout().paintRect(QPageLayout::Point).width() / CharacterWidth);
    QVERIFY(columns < 100);
    const qsizetype at = actual[0].indexOf(rightTrimmed(row.left(columns)));
    QVERIFY(at >= 0);
    QCOMPARE(actual[0].at(at + 1), rightTrimmed(row.mid(columns, columns)));
    QCOMPARE(actual[0].at(at + 2), rightTrimmed(row.mid(2 * columns, columns)));
    // The second page goes on where the first stopped and ends with the closing line.
    QCOMPARE(actual[1].last(), QStringLiteral("     © Orvanda"));
}

void PrinterOutputTest::titleAndHeadingsAreBold()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty())
        QSKIP("pdffonts is not installed");
    CellStore cells(50, 50);
    const QString path = dir_.filePath("fonts.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        setUpPdf(printer, path);
        PrinterOutput output(printer);
        PrintResult({.head = Head, .partyCountText = "1", .partyTable = cells, .totals = cells},
                    output);
    }
    QProcess process;
    process.start(QStringLiteral("pdffonts"), {path});
    QVERIFY(process.waitForFinished(-1));
    const QStringList fonts =
        QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).mid(2);
    QCOMPARE(fonts.size(), 2);
    QVERIFY(fonts.filter(QStringLiteral("Bold")).size() == 1);
}

void PrinterOutputTest::printerThatCannotStartRaisesAndALaterJobRuns()
{
    CellStore cells(50, 50);
    const ResultPrintout printout{
        .head = Head, .partyCountText = "1", .partyTable = cells, .totals = cells};
    {
        QPrinter printer(QPrinter::HighResolution);
        setUpPdf(printer, dir_.filePath("no such folder/x.pdf"));
        PrinterOutput output(printer);
        try {
            PrintResult(printout, output);
            QFAIL("no error");
        } catch (const FileError& error) {
            QCOMPARE(error.text(), PrinterErrorText);
        }
    }
    const QString path = dir_.filePath("later.pdf");
    QPrinter printer(QPrinter::HighResolution);
    setUpPdf(printer, path);
    PrinterOutput output(printer);
    PrintResult(printout, output);
    QVERIFY(!pagesReadBack(path, printer.pageLayout()).isEmpty());
}

void PrinterOutputTest::stoppedReportLeavesThePrinterUsable()
{
    CellStore cells(50, 50);
    {
        QPrinter printer(QPrinter::HighResolution);
        setUpPdf(printer, dir_.filePath("stopped.pdf"));
        PrinterOutput output(printer);
        QVERIFY_THROWS_EXCEPTION(
            ConversionError,
            PrintResult({.head = Head, .partyCountText = "x", .partyTable = cells, .totals = cells},
                        output));
        // The job is given up when the output goes.
    }
    const QString path = dir_.filePath("after.pdf");
    QPrinter printer(QPrinter::HighResolution);
    setUpPdf(printer, path);
    PrinterOutput output(printer);
    PrintOverview({.head = Head, .maximumText = "2", .partyCountText = "1", .grid = cells}, output);
    const QList<QStringList> pages = pagesReadBack(path, printer.pageLayout());
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0].last(), QStringLiteral("     © Orvanda"));
}

QTEST_MAIN(PrinterOutputTest)
#include "tst_print_output.moc"
