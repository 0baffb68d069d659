#include "PlanReportText.h"

#include "PlanReportTables.h"

#include <algorithm>

namespace Planning {

namespace {

constexpr int LineWidth = 80;

// Columns sized to their widest cell, two blanks apart; numbers to the right. A table wider
// than a line wraps its names, a row then taking several lines.
QString tableText(const ReportTable& table)
{
    QList<qreal> natural;
    QList<qreal> least;
    for (const QString& heading : table.headings) {
        natural.append(static_cast<qreal>(heading.size()));
        least.append(static_cast<qreal>(heading.size()));
    }
    for (const QStringList& row : table.rows)
        for (qsizetype c = 0; c < row.size(); ++c)
            natural[c] = std::max(natural.at(c), static_cast<qreal>(row.at(c).size()));
    const qreal blanks = 2 * static_cast<qreal>(std::max<qsizetype>(0, natural.size() - 1));
    QList<int> widths;
    for (qreal width : fittedWidths(natural, least, table.wraps, LineWidth - blanks))
        widths.append(static_cast<int>(width));
    const auto length = [](const QString& text) { return static_cast<qreal>(text.size()); };
    const auto oneLine = [&](const QStringList& cells) {
        QString line;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (c > 0)
                line += QStringLiteral("  ");
            line += table.rightAligned.at(c) ? cells.at(c).rightJustified(widths.at(c))
                                             : cells.at(c).leftJustified(widths.at(c));
        }
        while (line.endsWith(u' '))
            line.chop(1);
        return line + u'\n';
    };
    const auto line = [&](const QStringList& cells) {
        bool fits = true;
        for (qsizetype c = 0; c < cells.size() && fits; ++c)
            fits = cells.at(c).size() <= widths.at(c);
        if (fits)
            return oneLine(cells);
        QList<QStringList> wrapped;
        qsizetype lines = 1;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            wrapped.append(cells.at(c).size() > widths.at(c)
                               ? wrappedCell(cells.at(c), widths.at(c), length)
                               : QStringList{cells.at(c)});
            lines = std::max(lines, wrapped.last().size());
        }
        QString text;
        for (qsizetype l = 0; l < lines; ++l) {
            QStringList lineCells;
            for (const QStringList& cell : wrapped)
                lineCells.append(l < cell.size() ? cell.at(l) : QString());
            text += oneLine(lineCells);
        }
        return text;
    };
    QString text = line(table.headings);
    for (const QStringList& row : table.rows)
        text += line(row);
    return text;
}

// Wrapped at blanks, never at the no-break spaces that hold a number expression together.
QString wrapped(const QString& paragraph)
{
    QString text;
    QString line;
    for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > LineWidth) {
            text += line + u'\n';
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    text += line + u'\n';
    // The no-break spaces of number expressions have done their work.
    return text.replace(QChar::Nbsp, u' ');
}

QString underlined(const QString& heading, QChar mark)
{
    return heading + u'\n' + QString(heading.size(), mark) + u'\n';
}

QString scenarioText(const ReportScenario& scenario)
{
    QString text = scenario.heading + u'\n' + tableText(groupsTable(scenario));
    if (!scenario.noMandates)
        text += u'\n' + tableText(seatOrderTable(scenario.seatOrder));
    text += u'\n';
    for (const QString& sentence : scenario.sentences)
        text += wrapped(sentence);
    return text;
}

QString electionText(const ReportElection& election)
{
    QString text = underlined(election.heading, u'-') + wrapped(election.demandSentence);
    for (const ReportScenario& scenario : election.scenarios)
        text += u'\n' + scenarioText(scenario);
    if (!election.comparison.isEmpty())
        text += QStringLiteral("\nVarje parti för sig och med samverkan\n") +
                tableText(comparisonTable(election));
    return text;
}

QString committeeText(const ReportCommittee& committee)
{
    QString text = underlined(committee.name, u'=') + wrapped(committee.summary);
    for (const QString& notice : committee.notices)
        text += wrapped(notice);
    for (const ReportElection& election : committee.elections)
        text += u'\n' + electionText(election);
    return text;
}

} // namespace

QString planReportText(const PlanReportDocument& document)
{
    QString text = underlined(document.title, u'=') + wrapped(document.subtitle) + u'\n' +
                   wrapped(document.method) + u'\n' + wrapped(document.caseSentence) + u'\n' +
                   tableText(summaryTable(document));
    if (!document.drawSentences.isEmpty())
        text += u'\n';
    for (const QString& sentence : document.drawSentences)
        text += wrapped(sentence);
    text += QStringLiteral("\n\n") + underlined(document.appendixHeading, u'=') +
            QStringLiteral("\nPartier i fullmäktige\n") + tableText(partiesTable(document)) +
            QStringLiteral("\nSamverkan\n");
    for (const QString& cooperation : document.cooperations)
        text += wrapped(cooperation);
    for (const ReportCommittee& committee : document.committees)
        text += QStringLiteral("\n\n") + committeeText(committee);
    return text;
}

QString seatOrderText(const ReportCommittee& committee)
{
    QString text = underlined(committee.name, u'=');
    for (const ReportElection& election : committee.elections) {
        text += u'\n' + underlined(election.heading, u'-');
        for (const ReportScenario& scenario : election.scenarios) {
            text += u'\n' + scenario.heading + u'\n';
            if (!scenario.noMandates)
                text += tableText(seatOrderTable(scenario.seatOrder)) + u'\n';
            for (const QString& sentence : scenario.sentences)
                text += wrapped(sentence);
        }
    }
    return text;
}

QString seatOrderTableText(const ReportSeatOrder& order)
{
    ReportTable table = seatOrderTable(order);
    QString label = QStringLiteral("nästa");
    for (const ReportClaim& claim : order.next.claims) {
        table.rows.append({label, claim.group, QString::number(claim.mandates),
                           QString::number(claim.divisor), claim.number().fullText(), QString()});
        label.clear();
    }
    return tableText(table);
}

} // namespace Planning
