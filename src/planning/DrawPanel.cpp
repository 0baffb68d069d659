#include "DrawPanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

using namespace Planning;

namespace {

QString titleOf(Election election, Scenario scenario)
{
    return QStringLiteral("%1, %2").arg(
        election == Election::Members ? QStringLiteral("Ledamöter") : QStringLiteral("Ersättare"),
        scenario == Scenario::Alone ? QStringLiteral("varje parti för sig")
                                    : QStringLiteral("med samverkan"));
}

DrawEntry& entryFor(QList<DrawEntry>& entries, Election election, Scenario scenario)
{
    for (DrawEntry& entry : entries)
        if (entry.election == election && entry.scenario == scenario)
            return entry;
    DrawEntry entry;
    entry.election = election;
    entry.scenario = scenario;
    entry.title = titleOf(election, scenario);
    entries.append(entry);
    return entries.last();
}

int order(const DrawEntry& entry)
{
    return 2 * static_cast<int>(entry.election) + static_cast<int>(entry.scenario);
}

} // namespace

QList<DrawEntry> drawEntries(const CommitteeResult& result, const ReportCommittee& report)
{
    QList<DrawEntry> entries;
    for (qsizetype e = 0; e < result.elections.size(); ++e) {
        const ElectionOutcome& outcome = result.elections.at(e);
        const ReportElection& reportElection = report.elections.at(e);
        QList<const ElectionResult*> results{&outcome.alone};
        if (outcome.together)
            results.append(&*outcome.together);
        for (qsizetype s = 0; s < results.size(); ++s) {
            const ElectionResult& scenario = *results.at(s);
            const SeatAllocation& allocation = scenario.allocation;
            const bool waiting = allocation.status == AllocationStatus::AwaitingDraw;
            if (!waiting && !scenario.decidedBy)
                continue;
            DrawEntry& entry = entryFor(entries, outcome.election, scenario.scenario);
            entry.text.append(reportElection.scenarios.at(s).drawSentence);
            entry.recorded = scenario.decidedBy.has_value();
            if (waiting) {
                for (const Contender& contender : allocation.tie->contenders)
                    entry.tied.append(scenario.groups.at(contender.group).name);
                entry.firstSeat = allocation.tie->firstSeat;
                entry.seatsToDraw = allocation.tie->seatsToDraw;
            }
        }
    }
    // The notices of the report come in the order of the draws left unused.
    for (qsizetype i = 0; i < result.ignoredDraws.size(); ++i) {
        const RecordedDraw& draw = result.ignoredDraws.at(i).draw;
        DrawEntry& entry = entryFor(entries, draw.election, draw.scenario);
        entry.text.append(report.notices.value(i));
        entry.recorded = true;
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DrawEntry& a, const DrawEntry& b) { return order(a) < order(b); });
    return entries;
}

DrawPanel::DrawPanel(QWidget* parent) : QGroupBox(QStringLiteral("Lottning"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* choiceRow = new QHBoxLayout;
    choiceLabel = new QLabel(QStringLiteral("L&ottning gäller:"), this);
    choice = new QComboBox(this);
    choice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    choiceLabel->setBuddy(choice);
    choiceRow->addWidget(choiceLabel);
    choiceRow->addWidget(choice);
    choiceRow->addStretch(1);
    sentence = new QLabel(this);
    sentence->setWordWrap(true);
    sentence->setTextFormat(Qt::PlainText);
    winnersLayout_ = new QHBoxLayout;
    auto* buttons = new QHBoxLayout;
    record = new QPushButton(QStringLiteral("Re&gistrera lottningen"), this);
    record->setToolTip(QStringLiteral("Registrerar vinnaren av lottningen vid sammanträdet."));
    drawLots = new QPushButton(QStringLiteral("&Lotta"), this);
    drawLots->setToolTip(QStringLiteral("Låter programmet lotta platsen."));
    remove = new QPushButton(QStringLiteral("Ta &bort lottningen"), this);
    for (QPushButton* button : {record, drawLots, remove}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    winnersLayout_->addStretch(1);
    layout->addLayout(choiceRow);
    layout->addWidget(sentence);
    layout->addLayout(winnersLayout_);
    layout->addLayout(buttons);

    connect(choice, &QComboBox::currentIndexChanged, this, &DrawPanel::showChosen);
    connect(record, &QPushButton::clicked, this, [this] {
        const DrawEntry* entry = chosen();
        if (!entry)
            return;
        QStringList names;
        for (const QComboBox* winner : winners)
            names.append(winner->currentText());
        emit recordRequested(entry->election, entry->scenario, names);
    });
    connect(drawLots, &QPushButton::clicked, this, [this] {
        if (const DrawEntry* entry = chosen())
            emit drawRequested(entry->election, entry->scenario);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (const DrawEntry* entry = chosen())
            emit removeRequested(entry->election, entry->scenario);
    });
    showEntries(QString(), {});
}

const DrawEntry* DrawPanel::chosen() const
{
    const int index = choice->currentIndex();
    return index >= 0 && index < entries_.size() ? &entries_.at(index) : nullptr;
}

void DrawPanel::showEntries(const QString& committee, const QList<DrawEntry>& entries)
{
    setTitle(committee.isEmpty() ? QStringLiteral("Lottning")
                                 : QStringLiteral("Lottning i %1").arg(committee));
    // The same drawing stays chosen while the plan changes around it.
    const DrawEntry* before = chosen();
    const int wanted = before ? order(*before) : -1;
    const QStringList chosenWinners = [this] {
        QStringList names;
        for (const QComboBox* winner : winners)
            names.append(winner->currentText());
        return names;
    }();
    const DrawEntry previous = before ? *before : DrawEntry{};
    entries_ = entries;

    QSignalBlocker blocker(choice);
    choice->clear();
    int index = entries_.isEmpty() ? -1 : 0;
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        const DrawEntry& entry = entries_.at(i);
        choice->addItem(entry.seatsToDraw > 0 ? entry.title + QStringLiteral(" (väntar)")
                                              : entry.title);
        if (order(entry) == wanted)
            index = static_cast<int>(i);
    }
    choice->setCurrentIndex(index);
    showChosen();
    // Winners already chosen for the same drawing stay chosen.
    const DrawEntry* now = chosen();
    if (now && before && order(*now) == wanted && now->tied == previous.tied &&
        now->seatsToDraw == previous.seatsToDraw)
        for (qsizetype k = 0; k < winners.size() && k < chosenWinners.size(); ++k)
            winners.at(k)->setCurrentText(chosenWinners.at(k));
    updateRecord();
}

void DrawPanel::showChosen()
{
    qDeleteAll(winnerLabels);
    qDeleteAll(winners);
    winnerLabels.clear();
    winners.clear();

    const DrawEntry* entry = chosen();
    const bool any = entry != nullptr;
    choiceLabel->setVisible(any);
    choice->setVisible(any);
    record->setVisible(any);
    drawLots->setVisible(any);
    remove->setVisible(any);
    if (!entry) {
        sentence->setText(QStringLiteral("Ingen plats i nämnden väntar på lottning."));
        return;
    }
    sentence->setText(entry->text.join(u'\n'));
    QWidget* previous = choice;
    for (int k = 0; k < entry->seatsToDraw; ++k) {
        auto* label =
            new QLabel(QStringLiteral("Plats %1 vanns av:").arg(entry->firstSeat + k), this);
        auto* winner = new QComboBox(this);
        winner->addItem(QString());
        winner->addItems(entry->tied);
        winner->setMinimumContentsLength(8);
        winner->setAccessibleName(label->text());
        label->setBuddy(winner);
        // Before the stretch that keeps them to the left.
        const int at = winnersLayout_->count() - 1;
        winnersLayout_->insertWidget(at, label);
        winnersLayout_->insertWidget(at + 1, winner);
        winnerLabels.append(label);
        winners.append(winner);
        setTabOrder(previous, winner);
        previous = winner;
        connect(winner, &QComboBox::currentIndexChanged, this, &DrawPanel::updateRecord);
    }
    if (previous != choice) {
        setTabOrder(previous, record);
        setTabOrder(record, drawLots);
        setTabOrder(drawLots, remove);
    }
    drawLots->setEnabled(entry->seatsToDraw > 0);
    remove->setEnabled(entry->recorded);
    updateRecord();
}

// A drawing can be recorded once every seat has a winner, each a different group.
void DrawPanel::updateRecord()
{
    QStringList names;
    for (const QComboBox* winner : winners)
        names.append(winner->currentText());
    const bool complete = !winners.isEmpty() && !names.contains(QString()) &&
                          QSet<QString>(names.cbegin(), names.cend()).size() == names.size();
    record->setEnabled(complete);
}
