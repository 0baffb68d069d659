#include "PlanReportPdf.h"

#include "PlanReportTables.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace Planning {

namespace {

constexpr qreal MarginMillimetres = 18;
constexpr int BodyPointSize = 9;
constexpr int FooterPointSize = 8;
// Committees, elections and scenarios are the document's headings of levels 2, 3 and 4; the
// page breaks go before them.
constexpr int CommitteeHeadingLevel = 2;
constexpr int ElectionHeadingLevel = 3;
constexpr int ScenarioHeadingLevel = 4;

const QString Style =
    QStringLiteral("h1 { font-size: 16pt; margin-bottom: 4px; }"
                   "h2 { font-size: 13pt; margin-top: 14px; margin-bottom: 4px; }"
                   "h3 { font-size: 11pt; margin-top: 10px; margin-bottom: 2px; }"
                   "h4 { font-size: 9pt; font-weight: bold; margin-top: 8px; margin-bottom: 3px; }"
                   "p { margin-top: 2px; margin-bottom: 2px; }"
                   "table { border-collapse: collapse; border-color: #a0a0a0; border-style: solid; "
                   "margin-top: 2px; margin-bottom: 4px; }"
                   "th { font-weight: bold; background-color: #e8e8e8; }");

QFont bodyFont(int pointSize)
{
    // DejaVu Sans covers å, ä, ö and the dashes; the style hint picks a sans-serif elsewhere.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize);
    return font;
}

QString paragraph(const QString& text)
{
    return QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped());
}

QString heading(int level, const QString& text)
{
    return QStringLiteral("<h%1>%2</h%1>").arg(level).arg(text.toHtmlEscaped());
}

QString cell(const QString& tag, const QString& text, bool right)
{
    return QStringLiteral("<%1 align=\"%2\">%3</%1>")
        .arg(tag, right ? QStringLiteral("right") : QStringLiteral("left"), text.toHtmlEscaped());
}

QString tableHtml(const ReportTable& table)
{
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
                                  "<thead><tr>");
    for (qsizetype c = 0; c < table.headings.size(); ++c)
        html += cell(QStringLiteral("th"), table.headings.at(c), table.rightAligned.at(c));
    html += QStringLiteral("</tr></thead>");
    for (const QStringList& row : table.rows) {
        html += QStringLiteral("<tr>");
        for (qsizetype c = 0; c < row.size(); ++c)
            html += cell(QStringLiteral("td"), row.at(c), table.rightAligned.at(c));
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

QString committeeHtml(const ReportCommittee& committee)
{
    QString html = heading(CommitteeHeadingLevel, committee.name) + paragraph(committee.summary);
    for (const QString& notice : committee.notices)
        html += paragraph(notice);
    for (const ReportElection& election : committee.elections) {
        html +=
            heading(ElectionHeadingLevel, election.heading) + paragraph(election.demandSentence);
        for (const ReportScenario& scenario : election.scenarios) {
            html +=
                heading(ScenarioHeadingLevel, scenario.heading) + tableHtml(groupsTable(scenario));
            if (!scenario.noMandates)
                html += tableHtml(seatOrderTable(scenario.seatOrder));
            for (const QString& sentence : scenario.sentences)
                html += paragraph(sentence);
        }
        if (!election.comparison.isEmpty())
            html += heading(ScenarioHeadingLevel,
                            QStringLiteral("Varje parti för sig och med samverkan")) +
                    tableHtml(comparisonTable(election));
    }
    return html;
}

QString documentHtml(const PlanReportDocument& document)
{
    QString html = QStringLiteral("<html><head><style>") + Style +
                   QStringLiteral("</style></head><body>") + heading(1, document.title) +
                   paragraph(document.subtitle) + paragraph(document.method) +
                   heading(ScenarioHeadingLevel, QStringLiteral("Partier i fullmäktige")) +
                   tableHtml(partiesTable(document)) +
                   heading(ScenarioHeadingLevel, QStringLiteral("Samverkan"));
    for (const QString& cooperation : document.cooperations)
        html += paragraph(cooperation);
    for (const ReportCommittee& committee : document.committees)
        html += committeeHtml(committee);
    return html + QStringLiteral("</body></html>");
}

void setPageBreakBefore(QTextDocument& text, const QTextBlock& block,
                        QTextFormat::PageBreakFlags policy)
{
    QTextCursor cursor(block);
    QTextBlockFormat format = cursor.blockFormat();
    format.setPageBreakPolicy(policy);
    cursor.setBlockFormat(format);
    // The layout would only shift the blocks after this one, leaving them where the pages
    // were before: lay them out anew.
    text.markContentsDirty(block.position(), text.characterCount() - block.position());
}

// Whether the blocks from `first` up to the position `end` lie on more than one page.
bool split(const QTextDocument& text, const QTextBlock& first, int end, qreal pageHeight)
{
    const QAbstractTextDocumentLayout* layout = text.documentLayout();
    const qreal top = layout->blockBoundingRect(first).top();
    qreal bottom = top;
    for (QTextBlock block = first; block.isValid() && block.position() < end; block = block.next())
        bottom = std::max(bottom, layout->blockBoundingRect(block).bottom());
    return std::floor(top / pageHeight) != std::floor(std::max(top, bottom - 1) / pageHeight);
}

// A section (a committee, an election, a scenario) that would be split across pages starts on
// a new page when it fits on one; one that does not fit leaves its parts to the same rule. A
// section runs from its heading to the next heading of its level or above. Decided in document
// order, so each decision sees the page breaks before it.
void keepSectionsTogether(QTextDocument& text, qreal pageHeight)
{
    struct Section
    {
        QTextBlock heading;
        int level;
    };
    QList<Section> sections;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level >= CommitteeHeadingLevel && level <= ScenarioHeadingLevel)
            sections.append({block, level});
    }
    for (qsizetype k = 0; k < sections.size(); ++k) {
        int end = text.characterCount();
        for (qsizetype next = k + 1; next < sections.size(); ++next) {
            if (sections.at(next).level <= sections.at(k).level) {
                end = sections.at(next).heading.position();
                break;
            }
        }
        const QTextBlock& heading = sections.at(k).heading;
        if (!split(text, heading, end, pageHeight))
            continue;
        setPageBreakBefore(text, heading, QTextFormat::PageBreak_AlwaysBefore);
        if (split(text, heading, end, pageHeight))
            setPageBreakBefore(text, heading, QTextFormat::PageBreak_Auto);
    }
}

// A paragraph split across a page end would be painted whole on both pages, clipped, and read
// twice by anyone copying the text: such a paragraph starts on the next page.
void keepParagraphsWhole(QTextDocument& text, qreal pageHeight)
{
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        if (!QTextCursor(block).currentTable() &&
            split(text, block, block.position() + 1, pageHeight))
            setPageBreakBefore(text, block, QTextFormat::PageBreak_AlwaysBefore);
    }
}

} // namespace

QByteArray planReportPdf(const PlanReportDocument& document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(MarginMillimetres, MarginMillimetres, MarginMillimetres, MarginMillimetres),
        QPageLayout::Millimeter));
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("Orvanda"));
    if (!paintPlanReport(document, writer))
        return {};
    return buffer.data();
}

bool paintPlanReport(const PlanReportDocument& document, QPagedPaintDevice& device)
{
    // Laid out at the device's resolution, so the glyphs measured are the glyphs printed.
    QTextDocument text;
    text.documentLayout()->setPaintDevice(&device);
    text.setDefaultFont(bodyFont(BodyPointSize));
    text.setDocumentMargin(0);
    const QFont footerFont = bodyFont(FooterPointSize);
    const qreal footerHeight = 2 * QFontMetricsF(footerFont, &device).height();
    const qreal width = device.width();
    const qreal pageHeight = device.height() - footerHeight;
    text.setPageSize(QSizeF(width, pageHeight));
    text.setHtml(documentHtml(document));
    keepSectionsTogether(text, pageHeight);
    keepParagraphsWhole(text, pageHeight);

    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const int pages = text.pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            device.newPage();
        const QRectF area(0, page * pageHeight, width, pageHeight);
        painter.save();
        painter.translate(0, -area.top());
        painter.setClipRect(area);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = area;
        context.palette.setColor(QPalette::Text, Qt::black);
        text.documentLayout()->draw(&painter, context);
        painter.restore();

        painter.setFont(footerFont);
        const QRectF footer(0, pageHeight, width, footerHeight);
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom, document.title);
        painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("Sida %1 av %2").arg(page + 1).arg(pages));
    }
    return painter.end();
}

} // namespace Planning
