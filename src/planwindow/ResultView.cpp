#include "ResultView.h"

#include "ReportTableModel.h"
#include "ResultTables.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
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

// The seat order within the page's width: each column as wide as its texts where there is
// room; where there is not, the texts of several words (the groups of a drawing, the notes)
// wrap onto more lines, no column narrower than its heading or its longest word.
void fitColumns(QTableView* table)
{
    QHeaderView* header = table->horizontalHeader();
    const int columns = header->count();
    const QFontMetrics metrics(table->font());
    QList<int> natural(columns);
    QList<int> least(columns);
    int total = 0;
    int slack = 0;
    for (int c = 0; c < columns; ++c) {
        int text = 0;
        int word = 0;
        for (int r = 0; r < table->model()->rowCount(); ++r) {
            const QString cell = table->model()->index(r, c).data().toString();
            text = std::max(text, metrics.horizontalAdvance(cell));
            for (const QString& part : cell.split(u' '))
                word = std::max(word, metrics.horizontalAdvance(part));
        }
        const int cells = static_cast<const QAbstractItemView*>(table)->sizeHintForColumn(c);
        natural[c] = std::max(cells, header->sectionSizeHint(c));
        least[c] = std::max(header->sectionSizeHint(c), cells - text + word);
        total += natural.at(c);
        slack += natural.at(c) - least.at(c);
    }
    // Room kept for the vertical scroll bar, which a taller seat order may bring.
    const int width =
        table->contentsRect().width() - table->verticalScrollBar()->sizeHint().width();
    const int excess = std::max(0, total - width);
    for (int c = 0; c < columns; ++c) {
        const int give =
            slack > 0 ? std::min(natural.at(c) - least.at(c),
                                 static_cast<int>(
                                     (qint64(excess) * (natural.at(c) - least.at(c)) + slack - 1) /
                                     slack))
                      : 0;
        header->resizeSection(c, natural.at(c) - give);
    }
    table->resizeRowsToContents();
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
    page.seatOrder->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    page.seatOrder->horizontalHeader()->setStretchLastSection(false);
    page.seatOrder->setWordWrap(true);
    page.seatOrder->installEventFilter(this);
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
    fitColumns(page.seatOrder);
    QString html;
    for (const ReportScenario& scenario : report.scenarios)
        html += paragraphs(scenario.heading, scenario.sentences);
    // Only when the text changes: the reader keeps the place scrolled to.
    if (page.sentences->property("shownHtml").toString() != html) {
        page.sentences->setHtml(html);
        page.sentences->setProperty("shownHtml", html);
    }
}

void ResultView::showCommittee(const CommitteeResult& result, const ReportCommittee& report,
                               const QStringList& problems)
{
    heading->setText(QStringLiteral("%1: %2").arg(report.name, report.summary));
    const QStringList shown = problems + report.notices;
    notices->setText(shown.join(u'\n'));
    notices->setVisible(!shown.isEmpty());
    elections->setVisible(!result.elections.isEmpty());
    // Each page shown or hidden once, so that the page in view stays in view while it is shown.
    bool shows[2] = {false, false};
    for (qsizetype e = 0; e < result.elections.size(); ++e) {
        const ElectionOutcome& outcome = result.elections.at(e);
        ElectionPage& page = outcome.election == Election::Members ? members : substitutes;
        fill(page, outcome, report.elections.at(e));
        shows[outcome.election == Election::Members ? 0 : 1] = true;
    }
    elections->setTabVisible(elections->indexOf(members.page), shows[0]);
    elections->setTabVisible(elections->indexOf(substitutes.page), shows[1]);
}

void ResultView::showElection(Election election)
{
    const int tab =
        elections->indexOf(election == Election::Members ? members.page : substitutes.page);
    if (elections->isTabVisible(tab))
        elections->setCurrentIndex(tab);
}

bool ResultView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        for (const ElectionPage* page : {&members, &substitutes})
            if (watched == page->seatOrder)
                fitColumns(page->seatOrder);
    return QWidget::eventFilter(watched, event);
}

void ResultView::showNothing(const QString& text, const QStringList& reasons)
{
    heading->setText(text);
    notices->setText(reasons.join(u'\n'));
    notices->setVisible(!reasons.isEmpty());
    elections->setVisible(false);
}
