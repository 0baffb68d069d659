/*
 * Lays the report document out as plain text. It joins headings underlined here, paragraphs from
 * wrapped, and tables built by PlanReportTables and rendered by tableText. planReportText walks
 * document, committee, election and scenario, with one helper in the anonymous namespace for each
 * level. seatOrderText keeps only the seat-order parts of one committee. Every piece ends in "\n",
 * so concatenation only has to add the blank lines between pieces.
 */
#include "PlanReportText.h"

#include "PlanReportTables.h"
#include "PrintDocument.h"

#include <algorithm>

namespace Planning {

namespace {

QString underlined(const QString& heading, QChar mark)
{
    // The underline is as long as the heading in UTF-16 units; "Val" with '=' becomes
    // "Val\n===\n".
    return heading + u'\n' + QString(heading.size(), mark) + u'\n';
}

QString scenarioText(const ReportScenario& scenario)
{
    QString text = scenario.heading + u'\n' + tableText(groupsTable(scenario));
    // A scenario with no mandates has no seat order, only its groups table and sentences.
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
    // The comparison table and its caption appear only for an election that has comparison rows.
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
    // The blank line before the draw sentences is added only when there is at least one sentence.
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
            // Only the seat-order table and the sentences are shown here; the groups table is left
            // out.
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
    // The next seat's claims follow as extra rows. "nästa" labels only the first of them, and the
    // note column stays empty.
    for (const ReportClaim& claim : order.next.claims) {
        table.rows.append({label, claim.group, QString::number(claim.mandates),
                           QString::number(claim.divisor), claim.number().fullText(), QString()});
        label.clear();
    }
    return tableText(table);
}

} // namespace Planning
