#include "PlanReportPdf.h"

#include "PdfPages.h"
#include "PlanReportTables.h"

namespace Planning {

namespace {

PrintPiece heading(int level, const QString& text)
{
    return {PrintPiece::Kind::Heading, level, text, {}};
}

PrintPiece paragraph(const QString& text)
{
    return {PrintPiece::Kind::Paragraph, 0, text, {}};
}

PrintPiece table(const ReportTable& table)
{
    return {PrintPiece::Kind::Table, 0, {}, table};
}

// The first page: the summary for the minutes.
PrintSection summarySection(const PlanReportDocument& document)
{
    PrintSection section;
    section.pieces = {heading(1, document.title), paragraph(document.subtitle),
                      paragraph(document.method), paragraph(document.caseSentence),
                      table(summaryTable(document))};
    for (const QString& sentence : document.drawSentences)
        section.pieces.append(paragraph(sentence));
    return section;
}

// The appendix of the calculations, from a page of its own: the parties and cooperations.
PrintSection appendixSection(const PlanReportDocument& document)
{
    PrintSection section;
    section.newPage = true;
    section.pieces = {heading(2, document.appendixHeading),
                      heading(4, QStringLiteral("Partier i fullmäktige")),
                      table(partiesTable(document)), heading(4, QStringLiteral("Samverkan"))};
    for (const QString& cooperation : document.cooperations)
        section.pieces.append(paragraph(cooperation));
    return section;
}

PrintSection scenarioSection(const ReportScenario& scenario)
{
    PrintSection section;
    section.pieces = {heading(4, scenario.heading), table(groupsTable(scenario))};
    if (!scenario.noMandates)
        section.pieces.append(table(seatOrderTable(scenario.seatOrder)));
    for (const QString& sentence : scenario.sentences)
        section.pieces.append(paragraph(sentence));
    return section;
}

PrintSection electionSection(const ReportElection& election)
{
    PrintSection section;
    section.pieces = {heading(3, election.heading), paragraph(election.demandSentence)};
    for (const ReportScenario& scenario : election.scenarios)
        section.parts.append(scenarioSection(scenario));
    if (!election.comparison.isEmpty())
        section.parts.append({{heading(4, QStringLiteral("Varje parti för sig och med samverkan")),
                               table(comparisonTable(election))},
                              {},
                              false});
    return section;
}

PrintSection committeeSection(const ReportCommittee& committee)
{
    PrintSection section;
    section.pieces = {heading(2, committee.name), paragraph(committee.summary)};
    for (const QString& notice : committee.notices)
        section.pieces.append(paragraph(notice));
    for (const ReportElection& election : committee.elections)
        section.parts.append(electionSection(election));
    return section;
}

QList<PrintSection> sectionsOf(const PlanReportDocument& document)
{
    QList<PrintSection> sections{summarySection(document), appendixSection(document)};
    for (const ReportCommittee& committee : document.committees)
        sections.append(committeeSection(committee));
    return sections;
}

} // namespace

QByteArray planReportPdf(const PlanReportDocument& document)
{
    return printPdf(sectionsOf(document), document.title);
}

bool paintPlanReport(const PlanReportDocument& document, QPagedPaintDevice& device)
{
    return printPages(sectionsOf(document), document.title, device);
}

} // namespace Planning
