#include "ResultView.h"

#include "ReportTableModel.h"
#include "ResultTables.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace Planning;

namespace {

// A read-only table on one line a row, its columns as wide as their texts, the last taking
// what is left; as tall as its rows, so that a committee's tables show whole where there is
// room.
QTableView* makeTable(QTableView* table, ReportTableModel* model, const QString& name)
{
    showReadOnly(table, model, name);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setWordWrap(false);
    return table;
}

// The seat order's view, its columns fitted to the page's width: each column as wide as its
// texts where there is room; where there is not, the texts of several words (the groups of a
// drawing, the notes) wrap onto more lines, no column narrower than its heading or its longest
// word, and each row as high as its lines. Every different text is measured once while the
// table shows it, and its height once for each width it gets: the groups of a drawing stand on
// every seat it decides, and their names may be long.
class SeatOrderView : public QTableView
{
public:
    using QTableView::QTableView;

    // The table shows other texts.
    void contentChanged()
    {
        widths_.clear();
        heights_.clear();
        fit();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QTableView::resizeEvent(event);
        fit();
    }

    void changeEvent(QEvent* event) override
    {
        QTableView::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            contentChanged();
    }

private:
    struct Width
    {
        int cell = 0; // what the delegate asks for the text on one line
        int text = 0;
        int word = 0; // the longest word
    };

    const Width& widthOf(const QModelIndex& index)
    {
        const QString text = index.data().toString();
        auto found = widths_.constFind(text);
        if (found != widths_.cend())
            return *found;
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QFontMetrics metrics(font());
        Width width;
        width.cell = itemDelegateForIndex(index)->sizeHint(option, index).width();
        width.text = metrics.horizontalAdvance(text);
        for (const QString& part : text.split(u' '))
            width.word = std::max(width.word, metrics.horizontalAdvance(part));
        return *widths_.insert(text, width);
    }

    // The height of the cell's text wrapped in its column's width, as the table itself would
    // measure it.
    int heightOf(const QModelIndex& index, int columnWidth)
    {
        const std::pair<QString, int> key{index.data().toString(), columnWidth};
        auto found = heights_.constFind(key);
        if (found != heights_.cend())
            return *found;
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = QRect(0, 0, showGrid() ? columnWidth - 1 : columnWidth, 1);
        const int height = itemDelegateForIndex(index)->sizeHint(option, index).height();
        return *heights_.insert(key, height);
    }

    void fit()
    {
        const QAbstractItemModel* table = model();
        if (!table)
            return;
        QHeaderView* header = horizontalHeader();
        const int columns = header->count();
        const int rows = table->rowCount();
        const int grid = showGrid() ? 1 : 0;
        QList<int> natural(columns);
        QList<int> least(columns);
        int total = 0;
        int slack = 0;
        for (int c = 0; c < columns; ++c) {
            int cells = 0;
            int text = 0;
            int word = 0;
            for (int r = 0; r < rows; ++r) {
                const Width& width = widthOf(table->index(r, c));
                cells = std::max(cells, width.cell);
                text = std::max(text, width.text);
                word = std::max(word, width.word);
            }
            if (rows > 0)
                cells += grid;
            natural[c] = std::max(cells, header->sectionSizeHint(c));
            least[c] = std::max(header->sectionSizeHint(c), cells - text + word);
            total += natural.at(c);
            slack += natural.at(c) - least.at(c);
        }
        // Room kept for the vertical scroll bar, which a taller seat order may bring.
        const int width = contentsRect().width() - verticalScrollBar()->sizeHint().width();
        const int excess = std::max(0, total - width);
        for (int c = 0; c < columns; ++c) {
            const int give =
                slack > 0
                    ? std::min(
                          natural.at(c) - least.at(c),
                          static_cast<int>(
                              (qint64(excess) * (natural.at(c) - least.at(c)) + slack - 1) / slack))
                    : 0;
            if (header->sectionSize(c) != natural.at(c) - give)
                header->resizeSection(c, natural.at(c) - give);
        }
        QHeaderView* lines = verticalHeader();
        for (int r = 0; r < rows; ++r) {
            int height = 0;
            for (int c = 0; c < columns; ++c)
                height = std::max(height, heightOf(table->index(r, c), columnWidth(c)));
            height = std::max(height + grid, lines->sectionSizeHint(r));
            if (lines->sectionSize(r) != height)
                lines->resizeSection(r, height);
        }
    }

    QHash<QString, Width> widths_;
    QHash<std::pair<QString, int>, int> heights_;
};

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
    page.groups =
        makeTable(new QTableView(page.page), page.groupsModel, QStringLiteral("Grupperna"));
    page.seatOrder = makeTable(new SeatOrderView(page.page), page.seatOrderModel,
                               QStringLiteral("Platsernas ordning"));
    page.seatOrder->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    page.seatOrder->horizontalHeader()->setStretchLastSection(false);
    page.seatOrder->setWordWrap(true);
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

void ResultView::fill(ElectionPage& page, const ReportElection& report)
{
    page.demand->setText(report.demandSentence);
    page.groupsModel->setTable(sideBySideGroupsTable(report));
    page.seatOrderModel->setTable(sideBySideSeatOrderTable(report));
    static_cast<SeatOrderView*>(page.seatOrder)->contentChanged();
    QString html;
    for (const ReportScenario& scenario : report.scenarios)
        html += paragraphs(scenario.heading, scenario.sentences);
    // Only when the text changes: the reader keeps the place scrolled to.
    if (page.sentences->property("shownHtml").toString() != html) {
        page.sentences->setHtml(html);
        page.sentences->setProperty("shownHtml", html);
    }
}

void ResultView::showCommittee(const ReportCommittee& report, const QStringList& problems)
{
    heading->setText(QStringLiteral("%1: %2").arg(report.name, report.summary));
    const QStringList shown = problems + report.notices;
    notices->setText(shown.join(u'\n'));
    notices->setVisible(!shown.isEmpty());
    elections->setVisible(!report.elections.isEmpty());
    // Each page shown or hidden once, so that the page in view stays in view while it is shown.
    bool shows[2] = {false, false};
    for (const ReportElection& election : report.elections) {
        const bool ofMembers = election.election == Election::Members;
        fill(ofMembers ? members : substitutes, election);
        shows[ofMembers ? 0 : 1] = true;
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

void ResultView::showNothing(const QString& text, const QStringList& reasons)
{
    heading->setText(text);
    notices->setText(reasons.join(u'\n'));
    notices->setVisible(!reasons.isEmpty());
    elections->setVisible(false);
}
