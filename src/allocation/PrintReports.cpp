#include "PrintReports.h"

#include "Errors.h"
#include "IntegerText.h"
#include "Windows1252.h"

#include <QStringList>
#include <algorithm>

namespace {

const QString Margin = QStringLiteral("     ");
const QString Title = QStringLiteral("Fördelning av nämndplatser");

// The explanation under the title; the first line names the kind of printout.
QStringList explanation(const QString& kindWord)
{
    return {
        Margin + QStringLiteral("Nedan visas en fördelning av platser i kommunala nämnder vid ") +
            kindWord + QStringLiteral(" antal"),
        QStringLiteral(
            "     platser i nämnden. Vid beräkningen har reglerna i lagen om proportionellt"),
        QStringLiteral(
            "     valsätt (SFS 1992:339) tillämpats. Siffrorna visar partiernas antal plat-"),
        QStringLiteral(
            "     ser, när de utfaller samt eventuella lottningar mellan partierna. En lott-"),
        QStringLiteral(
            "     ning markeras med \"L\" för alla partier som deltar i lottningen. Det parti"),
        QStringLiteral(
            "     som vunnit lottningen markeras med \"L*\". Lottningen görs slumpmässigt, var-"),
        QStringLiteral(
            "     för utfallet av lottningen kan bli ett annat nästa gång beräkningen görs."),
    };
}

// The text as the output will hold it: characters that Windows-1252 lacks become "?", so that
// the field widths count what is written.
QString asWritten(const QString& text)
{
    return Windows1252::decode(Windows1252::encode(text));
}

// Sends pieces, line ends and font changes to the output, keeping the font in force.
class ReportWriter
{
public:
    explicit ReportWriter(ReportOutput& output) : output_(output) {}

    void start()
    {
        // Each printout starts from the regular style, whatever an earlier one stopped in.
        font_ = ReportFont{};
        output_.setFont(font_);
        output_.open();
    }
    void piece(const QString& text) { output_.write(text); }
    void endLine() { output_.endLine(); }
    void line(const QString& text)
    {
        piece(text);
        endLine();
    }
    void emptyLines(int count)
    {
        for (int i = 0; i < count; ++i)
            endLine();
    }
    void setFont(int pointSize, bool bold)
    {
        font_.pointSize = pointSize;
        font_.bold = bold;
        output_.setFont(font_);
    }
    void setBold(bool bold) { setFont(font_.pointSize, bold); }
    void finish()
    {
        emptyLines(6);
        line(Margin + QStringLiteral("© ") + PublisherName);
        output_.close();
    }

private:
    ReportOutput& output_;
    ReportFont font_;
};

void writeHead(ReportWriter& writer, const ReportHead& head, const QString& kindWord)
{
    writer.line(rightField(head.date, 78));
    writer.endLine();
    writer.piece(Margin);
    writer.setFont(12, true);
    writer.line(Title);
    writer.setFont(10, false);
    writer.endLine();
    for (const QString& text : explanation(kindWord))
        writer.line(text);
    writer.line(
        QStringLiteral("     Parti och Ant Mandat visar fördelningen i fullmäktige efter ") +
        head.electionYear + QStringLiteral(" års val."));
    writer.endLine();
    writer.setBold(true);
    writer.line(Margin + head.caption);
    writer.endLine();
}

// Counts beyond the stored cells would only add lines of empty fields without end; the
// tables stop at what their stores can hold.
int lastStoredIndex(qint64 count, int capacity)
{
    return static_cast<int>(std::min<qint64>(count, capacity - 1));
}

} // namespace

QString leftField(const QString& text, int width)
{
    return asWritten(text).leftJustified(width, u' ', false);
}

QString rightField(const QString& text, int width)
{
    return asWritten(text).rightJustified(width, u' ', false);
}

QString shortDateText(const QDate& date, const QLocale& locale)
{
    // A printout is Windows-1252: a date in other digits (Arabic ones) would print as "?/?/?".
    const QString text = locale.toString(date, QLocale::ShortFormat);
    return Windows1252::fits(text) ? text : date.toString(Qt::ISODate);
}

QString tooManyPrintedPartiesText(qint64 parties)
{
    return QStringLiteral("Utskriften kan inte göras: antal partier %1 ger för många rader. En "
                          "utskrift rymmer högst %2 partier.")
        .arg(parties)
        .arg(MaxPrintedPartyRows);
}

void PrintResult(const ResultPrintout& printout, ReportOutput& output)
{
    ReportWriter writer(output);
    writer.start();
    writeHead(writer, printout.head, QStringLiteral("givet"));

    writer.piece(Margin + leftField(QString(), 15));
    writer.piece(leftField(QStringLiteral("Parti"), 15));
    writer.piece(leftField(QStringLiteral("Mandat"), 15));
    writer.piece(leftField(QStringLiteral("Platser"), 15));
    writer.piece(leftField(QStringLiteral("Lottning"), 15));
    writer.endLine();
    writer.endLine();
    writer.setBold(false);

    // A line for every party row the count gives; rows beyond the store read as empty.
    const CellStore& table = printout.partyTable;
    const qint64 parties = parseInteger(printout.partyCountText);
    if (parties > MaxPrintedPartyRows)
        throw UserVisibleError(tooManyPrintedPartiesText(parties));
    for (qint64 i = 1; i <= parties; ++i) {
        const int row = static_cast<int>(i);
        writer.piece(Margin + leftField(table.text(0, row), 15));
        for (int column = 1; column <= 4; ++column)
            writer.piece(leftField(table.text(column, row), 15));
        writer.endLine();
    }
    writer.endLine();

    const CellStore& totals = printout.totals;
    writer.piece(Margin + leftField(totals.text(1, 0), 15));
    writer.piece(leftField(QString(), 15));
    for (int column = 2; column <= 4; ++column)
        writer.piece(leftField(totals.text(column, 0), 15));
    writer.endLine();

    writer.finish();
}

void PrintOverview(const OverviewPrintout& printout, ReportOutput& output)
{
    ReportWriter writer(output);
    writer.start();
    writeHead(writer, printout.head, QStringLiteral("olika"));

    const CellStore& grid = printout.grid;
    const int lastRow =
        lastStoredIndex(parseInteger(printout.maximumText) + qint64{1}, grid.rowCapacity());
    for (int row = 0; row <= lastRow; ++row) {
        const QString label = asWritten(grid.text(0, row));
        if (row != 0 && label.size() < 10)
            writer.piece(QStringLiteral("      ") + leftField(label, 14));
        else
            writer.piece(Margin + leftField(label, 15));
        const int parties =
            lastStoredIndex(parseInteger(printout.partyCountText), grid.columnCapacity());
        for (int column = 1; column <= parties; ++column)
            writer.piece(leftField(grid.text(column, row), 6));
        writer.endLine();
        if (row == 1)
            writer.setBold(false);
    }

    writer.finish();
}
