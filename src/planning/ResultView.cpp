#include "ResultView.h"

#include "ReportTableModel.h"
#include "ResultTables.h"

#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Planning;

namespace {

QTableView* makeTable(QWidget* parent, ReportTableModel* model, const QString& name)
{
    auto* table = new QTableView(parent);
    table->setModel(model);
    table->setAccessibleName(name);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table; the arrow keys move within it.
    table->setTabKeyNavigation(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // As tall as its rows, so that a committee's tables show whole where there is room.
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    table->setWordWrap(false);
    return table;
}

QString paragraphs(const QString& heading, const QStringList& sentences)
{
    QString html = QStringLiteral("<h4>%1</h4>").arg(heading.toHtmlEscaped());
    for (const QString& sentence : sentences)
        html += QStringLiteral("<p>%1</p>").arg(sentence.toHtmlEscaped());
    return html;
}

} // namespace

ResultView::ResultView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    heading = new QLabel(this);
    heading->setWordWrap(true);
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    notices = new QLabel(this);
    notices->setWordWrap(true);
    notices->setTextFormat(Qt::PlainText);
    elections = new QTabWidget(this);
    members = makePage(QStringLiteral("Ledamö&ter"));
    substitutes = makePage(QStringLiteral("Er&sättare"));
    layout->addWidget(heading);
    layout->addWidget(notices);
    layout->addWidget(elections, 1);
}

ResultView::ElectionPage ResultView::makePage(const QString& name)
{
    ElectionPage page;
    page.page = new QWidget(elections);
    auto* layout = new QVBoxLayout(page.page);
    page.demand = new QLabel(page.page);
    page.demand->setWordWrap(true);
    page.demand->setTextFormat(Qt::PlainText);
    page.groupsModel = new ReportTableModel(page.page);
    page.seatOrderModel = new ReportTableModel(page.page);
    page.groups = makeTable(page.page, page.groupsModel, QStringLiteral("Grupperna"));
    page.seatOrder =
        makeTable(page.page, page.seatOrderModel, QStringLiteral("Platsernas ordning"));
    page.sentences = new QTextBrowser(page.page);
    page.sentences->setAccessibleName(QStringLiteral("Förklaring"));
    page.sentences->setOpenLinks(false);
    page.sentences->setTabChangesFocus(true);
    page.sentences->document()->setDefaultStyleSheet(
        QStringLiteral("h4 { margin-top: 2px; margin-bottom: 2px; }"
                       "p { margin-top: 0px; margin-bottom: 4px; }"));
    layout->addWidget(page.demand);
    layout->addWidget(page.groups);
    layout->addWidget(page.seatOrder);
    layout->addWidget(page.sentences, 1);
    elections->addTab(page.page, name);
    return page;
}

void ResultView::fill(ElectionPage& page, const ElectionOutcome& outcome,
                      const ReportElection& report)
{
    page.demand->setText(report.demandSentence);
    page.groupsModel->setTable(sideBySideGroupsTable(outcome));
    page.seatOrderModel->setTable(sideBySideSeatOrderTable(report));
    QString html;
    for (const ReportScenario& scenario : report.scenarios)
        html += paragraphs(scenario.heading, scenario.sentences);
    // Only when the text changes: the reader keeps the place scrolled to.
    if (page.sentences->property("shownHtml").toString() != html) {
        page.sentences->setHtml(html);
        page.sentences->setProperty("shownHtml", html);
    }
}

void ResultView::showCommittee(const CommitteeResult& result, const ReportCommittee& report)
{
    heading->setText(QStringLiteral("%1: %2").arg(report.name, report.summary));
    notices->setText(report.notices.join(u'\n'));
    notices->setVisible(!report.notices.isEmpty());
    elections->setVisible(!result.elections.isEmpty());
    ElectionPage* pages[] = {&members, &substitutes};
    for (ElectionPage* page : pages)
        elections->setTabVisible(elections->indexOf(page->page), false);
    for (qsizetype e = 0; e < result.elections.size(); ++e) {
        const ElectionOutcome& outcome = result.elections.at(e);
        ElectionPage& page = outcome.election == Election::Members ? members : substitutes;
        fill(page, outcome, report.elections.at(e));
        elections->setTabVisible(elections->indexOf(page.page), true);
    }
}

void ResultView::showNothing(const QString& text, const QStringList& reasons)
{
    heading->setText(text);
    notices->setText(reasons.join(u'\n'));
    notices->setVisible(!reasons.isEmpty());
    elections->setVisible(false);
}
