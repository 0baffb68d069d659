/*
 * Lays out the report as print sections for either a PDF or a paged paint device. sectionsOf
 * builds the same section list for both entry points. The summary page comes first, then the
 * appendix, then one section per committee. Each election is a part of its committee, and each
 * scenario and the comparison are parts of their election. Heading levels step down from 1 for the
 * title to 4 for the headings of scenarios and tables.
 */
#include "PlanReportPdf.h"

#include "PdfPages.h"
#include "PlanReportTables.h"

namespace Planning {

namespace {

// The first page: the summary for the minutes.
PrintSection summarySection(const PlanReportDocument& document)
{
    PrintSection section;
    section.pieces = {headingPiece(1, document.title), paragraphPiece(document.subtitle),
                      paragraphPiece(document.method), paragraphPiece(document.caseSentence),
                      tablePiece(summaryTable(document))};
    // The draw sentences follow the summary table, so waiting or held drawings are read right
    // below the seats they concern.
    for (const QString& sentence : document.drawSentences)
        section.pieces.append(paragraphPiece(sentence));
    return section;
}

// The appendix of the calculations, from a page of its own: the parties and cooperations.
PrintSection appendixSection(const PlanReportDocument& document)
{
    PrintSection section;
    // The appendix starts a new page, which keeps the first page to the summary meant for the
    // minutes.
    section.newPage = true;
    section.pieces = {headingPiece(2, document.appendixHeading),
                      headingPiece(4, QStringLiteral("Partier i fullmäktige")),
                      tablePiece(partiesTable(document)),
                      headingPiece(4, QStringLiteral("Samverkan"))};
    for (const QString& cooperation : document.cooperations)
        section.pieces.append(paragraphPiece(cooperation));
    return section;
}

PrintSection scenarioSection(const ReportScenario& scenario)
{
    PrintSection section;
    section.pieces = {headingPiece(4, scenario.heading), tablePiece(groupsTable(scenario))};
    // A scenario where no group has mandates shows only its groups table and its sentences, with
    // no seat-order table.
    if (!scenario.noMandates)
        section.pieces.append(tablePiece(seatOrderTable(scenario.seatOrder)));
    for (const QString& sentence : scenario.sentences)
        section.pieces.append(paragraphPiece(sentence));
    return section;
}

PrintSection electionSection(const ReportElection& election)
{
    PrintSection section;
    section.pieces = {headingPiece(3, election.heading), paragraphPiece(election.demandSentence)};
    for (const ReportScenario& scenario : election.scenarios)
        section.parts.append(scenarioSection(scenario));
    // The comparison part is added only when the election has comparison rows. It comes after both
    // scenarios, so the reader sees each calculation before they are set side by side.
    if (!election.comparison.isEmpty())
        section.parts.append(
            {{headingPiece(4, QStringLiteral("Varje parti för sig och med samverkan")),
              tablePiece(comparisonTable(election))},
             {},
             false});
    return section;
}

PrintSection committeeSection(const ReportCommittee& committee)
{
    PrintSection section;
    section.pieces = {headingPiece(2, committee.name), paragraphPiece(committee.summary)};
    // The notices of recorded draws that do not hold are placed under the committee's summary,
    // before any of its elections.
    for (const QString& notice : committee.notices)
        section.pieces.append(paragraphPiece(notice));
    for (const ReportElection& election : committee.elections)
        section.parts.append(electionSection(election));
    return section;
}

QList<PrintSection> sectionsOf(const PlanReportDocument& document)
{
    // The summary and the appendix always come first, in that order. The committees follow in the
    // order the document holds them.
    QList<PrintSection> sections{summarySection(document), appendixSection(document)};
    for (const ReportCommittee& committee : document.committees)
        sections.append(committeeSection(committee));
    return sections;
}

} // namespace

QByteArray planReportPdf(const PlanReportDocument& document)
{
    // Both entry points rebuild the sections from the document, so the PDF bytes and the painted
    // pages share one layout and one title.
    return printPdf(sectionsOf(document), document.title);
}

bool paintPlanReport(const PlanReportDocument& document, QPagedPaintDevice& device)
{
    return printPages(sectionsOf(document), document.title, device);
}

} // namespace Planning
