/*
 * Builds and shows a committee's drawings of lots. drawEntries turns a committee's result and
 * report into one DrawEntry per election and scenario that has a tie waiting, a deciding draw or
 * an unused recorded draw, and attaches the plan's draw for each. DrawPanel takes such a list
 * through showEntries, which keeps the same drawing chosen across reloads. showChosen rebuilds the
 * winners' boxes for the chosen entry, placeWinners arranges them in a grid as wide as the panel
 * allows, and updateRecord decides whether the record button is enabled. The panel changes no plan
 * itself: its buttons emit signals carrying the election, the scenario or a RecordedDraw.
 */
#include "DrawPanel.h"

#include "JoinedNames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSet>
#include <QVBoxLayout>

using namespace Planning;

namespace {

// The text shown in the choice box; for example, Substitutes alone gives "Ersättare, varje parti
// för sig".
QString titleOf(Election election, Scenario scenario)
{
    return QStringLiteral("%1, %2").arg(
        election == Election::Members ? QStringLiteral("Ledamöter") : QStringLiteral("Ersättare"),
        scenario == Scenario::Alone ? QStringLiteral("varje parti för sig")
                                    : QStringLiteral("med samverkan"));
}

// Returns the entry already made for this election and scenario, so that every sentence for one
// drawing lands in one entry, or appends a new titled one. The reference points into the list, so
// it is used at once, before the next call can append.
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

// Sort key, election first and scenario second; for example, election cast to 1 and scenario cast
// to 0 give 2. showEntries also uses it to find the same drawing again after a reload.
int order(const DrawEntry& entry)
{
    return 2 * static_cast<int>(entry.election) + static_cast<int>(entry.scenario);
}

// What a recorded draw keeps for the minutes, as a sentence; empty when it keeps nothing more
// than the sentence of the draw says. The sentence of a draw held at the meeting that decides
// the seats names the meeting's date and paragraph itself.
QString recordSentence(const RecordedDraw& draw, bool decides)
{
    // A draw held at the meeting that decides the seats already has its date and paragraph in the
    // draw's own sentence, so they are left out here rather than said twice.
    const bool meetingNamed = draw.origin == DrawOrigin::Meeting && decides;
    QStringList parts;
    // A draw made by the program names its date, and its time when one is kept, for example
    // "Programmet lottade <date> kl. 14:05:09".
    if (draw.origin == DrawOrigin::Program && !draw.date.isNull()) {
        QString when = drawDateKey(draw.date);
        if (!draw.time.isNull())
            when += QStringLiteral(" kl. ") + draw.time.toString(QStringLiteral("HH:mm:ss"));
        parts.append(QStringLiteral("Programmet lottade %1").arg(when));
    } else if (!draw.date.isNull() && !meetingNamed) {
        parts.append(QStringLiteral("Sammanträdet %1").arg(drawDateKey(draw.date)));
    }
    if (!draw.paragraph.isEmpty() && !meetingNamed)
        parts.append(QStringLiteral("protokollets paragraf %1").arg(draw.paragraph));
    // The seed is added whatever the origin of the draw.
    if (draw.seed)
        parts.append(QStringLiteral("slumptalsfröet %1").arg(*draw.seed));
    if (parts.isEmpty())
        return {};
    // Parts joined by commas and ended with a full stop, then capitalised. A meeting draw that
    // does not decide, with a date and paragraph "§ 3", gives "Sammanträdet <date>, protokollets
    // paragraf § 3."
    QString sentence = parts.join(QStringLiteral(", ")) + u'.';
    sentence[0] = sentence.at(0).toUpper();
    return sentence;
}

// Why the winners chosen cannot be recorded, or nothing when they can.
QString recordProblem(const QStringList& names, int firstSeat)
{
    // Seats without a winner are listed by seat number. With firstSeat 5 and names "A", "", "",
    // seats 6 and 7 are listed.
    QStringList open;
    for (qsizetype k = 0; k < names.size(); ++k)
        if (names.at(k).isEmpty())
            open.append(QString::number(firstSeat + k));
    if (!open.isEmpty()) {
        return QStringLiteral("Välj vem som vann plats %1.").arg(joinedNames(open));
    }
    // This check is reached only when every name is filled. indexOf finds the first occurrence, so
    // a name chosen twice is caught at its second place; for "A", "B", "A" it reports A at k = 2.
    // Only the first repeat is named.
    for (qsizetype k = 0; k < names.size(); ++k)
        if (names.indexOf(names.at(k)) != k)
            return QStringLiteral("%1 är vald för två platser; en grupp kan vinna högst en "
                                  "plats i lottningen.")
                .arg(names.at(k));
    return {};
}

} // namespace

// Reads result.elections and report.elections side by side by the same index, and each election's
// report scenarios in the order built here: alone first, then together when it exists. The report
// must have matching counts.
QList<DrawEntry> drawEntries(const Committee& committee, const CommitteeResult& result,
                             const ReportCommittee& report)
{
    QList<DrawEntry> entries;
    for (qsizetype e = 0; e < result.elections.size(); ++e) {
        const ElectionOutcome& outcome = result.elections.at(e);
        const ReportElection& reportElection = report.elections.at(e);
        QList<const ElectionResult*> results{&outcome.alone};
        // The together scenario is present only when the outcome has one.
        if (outcome.together)
            results.append(&*outcome.together);
        for (qsizetype s = 0; s < results.size(); ++s) {
            const ElectionResult& scenario = *results.at(s);
            const ExactDHondt& allocation = scenario.allocation;
            const bool waiting = allocation.status == AllocationStatus::AwaitingDraw;
            // A scenario gets an entry only when its seats wait for a drawing or a recorded draw
            // decided them.
            if (!waiting && !scenario.decidedBy)
                continue;
            DrawEntry& entry = entryFor(entries, outcome.election, scenario.scenario);
            // Sentences accumulate, because a notice about an ignored draw may later be appended
            // to the same entry.
            entry.text.append(reportElection.scenarios.at(s).drawSentence);
            entry.recorded = scenario.decidedBy.has_value();
            entry.decided = entry.recorded;
            if (waiting) {
                // Contenders name their groups by index into this scenario's groups. The tied
                // names fill the winners' boxes, and the seat numbers label them.
                for (const Contender& contender : allocation.tie->contenders)
                    entry.tied.append(scenario.groups.at(contender.group).name);
                entry.firstSeat = allocation.tie->firstSeat;
                entry.seatsToDraw = allocation.tie->seatsToDraw;
            }
        }
    }
    // The notices of the report come in the order of the draws left unused.
    for (qsizetype i = 0; i < result.ignoredDraws.size(); ++i) {
        // The notices are matched to ignored draws by position. value() gives an empty string when
        // there is no notice at that index. Such an entry counts as recorded, which enables
        // removing the draw, but not as decided.
        const RecordedDraw& draw = result.ignoredDraws.at(i).draw;
        DrawEntry& entry = entryFor(entries, draw.election, draw.scenario);
        entry.text.append(report.notices.value(i));
        entry.recorded = true;
    }
    // Entries are unique per election and scenario after entryFor, so the sort only puts them in
    // key order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DrawEntry& a, const DrawEntry& b) { return order(a) < order(b); });
    // Attaches the first of the committee's draws for the same election and scenario, whether the
    // calculation used it or not. Its date, paragraph and seed then appear through recordSentence.
    for (DrawEntry& entry : entries)
        for (const RecordedDraw& draw : committee.draws)
            if (draw.election == entry.election && draw.scenario == entry.scenario) {
                entry.draw = draw;
                break;
            }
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
    winnersLayout_ = new QGridLayout;
    auto* minutes = new QHBoxLayout;
    date = new QLineEdit(this);
    date->setPlaceholderText(QStringLiteral("ÅÅÅÅ-MM-DD"));
    date->setMaxLength(10);
    date->setAccessibleName(QStringLiteral("Mötesdatum"));
    dateLabel = new QLabel(QStringLiteral("M&ötesdatum:"), this);
    dateLabel->setBuddy(date);
    paragraph = new QLineEdit(this);
    paragraph->setMaxLength(MaxParagraphLength);
    paragraph->setPlaceholderText(QStringLiteral("§ 1"));
    paragraph->setAccessibleName(QStringLiteral("Paragraf"));
    paragraphLabel = new QLabel(QStringLiteral("Paragra&f:"), this);
    paragraphLabel->setBuddy(paragraph);
    // As wide as a date, or its pattern shown while it is empty; the paragraph a little less.
    const QFontMetrics metrics = date->fontMetrics();
    // Wide enough for a full date or the placeholder, whichever is wider, plus 12 pixels; it may
    // grow to one and a half times that.
    date->setMinimumWidth(std::max(metrics.horizontalAdvance(QStringLiteral("0000-00-00")),
                                   metrics.horizontalAdvance(date->placeholderText())) +
                          12);
    date->setMaximumWidth(date->minimumWidth() * 3 / 2);
    paragraph->setMaximumWidth(date->maximumWidth());
    minutes->addWidget(dateLabel);
    minutes->addWidget(date, 1);
    minutes->addWidget(paragraphLabel);
    minutes->addWidget(paragraph, 1);
    minutes->addStretch(1);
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
    recordReason = new QLabel(this);
    recordReason->setWordWrap(true);
    recordReason->setTextFormat(Qt::PlainText);
    layout->addLayout(choiceRow);
    layout->addWidget(sentence);
    layout->addLayout(winnersLayout_);
    layout->addLayout(minutes);
    layout->addLayout(buttons);
    layout->addWidget(recordReason);

    // Choosing another drawing rebuilds the winners' boxes and reports the drawing's election.
    // Reloads in showEntries block this signal, so the signal is sent only for the user's choice.
    connect(choice, &QComboBox::currentIndexChanged, this, [this] {
        showChosen();
        if (const DrawEntry* entry = chosen())
            emit electionChosen(entry->election);
    });
    connect(date, &QLineEdit::textChanged, this, &DrawPanel::updateRecord);
    // Records only when updateRecord has enabled the button. The date is included only when it
    // parses; an empty or unreadable date leaves the draw without one.
    connect(record, &QPushButton::clicked, this, [this] {
        const DrawEntry* entry = chosen();
        if (!entry || !record->isEnabled())
            return;
        RecordedDraw draw;
        draw.election = entry->election;
        draw.scenario = entry->scenario;
        for (const QComboBox* winner : winners)
            draw.winners.append(winner->currentText());
        if (const auto day = drawDateFromKey(date->text().trimmed()))
            draw.date = day->first;
        draw.paragraph = paragraph->text().trimmed();
        emit recordRequested(draw);
        // Recorded: the next drawing starts empty.
        date->clear();
        paragraph->clear();
    });
    connect(drawLots, &QPushButton::clicked, this, [this] {
        if (const DrawEntry* entry = chosen())
            emit drawRequested(entry->election, entry->scenario);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (const DrawEntry* entry = chosen())
            emit removeRequested(entry->election, entry->scenario);
    });
    // As wide as its widest drawing from the start (a seat to draw, the longest choice, every
    // button), so that the council's side of the window keeps its width, and the committees
    // their columns, whichever committee is chosen.
    DrawEntry widest;
    // A sample drawing chosen to make the panel wide: one seat with the highest seat number, a
    // long group name, and a waiting drawing so that the date, paragraph and "(väntar)" are shown.
    // Its size hint becomes the minimum width, then the panel is emptied again.
    widest.title = titleOf(Election::Substitutes, Scenario::Alone);
    widest.text = {QStringLiteral("M")};
    widest.tied = {QStringLiteral("MMMMMMMM")};
    widest.firstSeat = MaxCommitteeSeats;
    widest.seatsToDraw = 1;
    showEntries(QStringLiteral("M"), {widest});
    setMinimumWidth(sizeHint().width());
    showEntries(QString(), {});
}

// As many winners' boxes to a row as the panel's width holds, each with its label: a drawing
// of several seats takes fewer rows where the council's side of the window is wide.
void DrawPanel::placeWinners()
{
    // The widest label-and-box pair, with spacing on both sides, sets the column width. perRow is
    // the usable width plus one spacing, divided by that pair width, and at least 1. For example,
    // width 400, margins 20, spacing 6 and pair 150 give (400 - 20 + 6) / 150 = 2.
    const int spacing = std::max(0, winnersLayout_->horizontalSpacing());
    int pair = 0;
    for (qsizetype k = 0; k < winners.size(); ++k)
        pair = std::max(pair, winnerLabels.at(k)->sizeHint().width() +
                                  winners.at(k)->sizeHint().width() + 2 * spacing);
    const QMargins margins = contentsMargins() + layout()->contentsMargins();
    const int perRow =
        pair > 0 ? std::max(1, (width() - margins.left() - margins.right() + spacing) / pair) : 1;
    // Nothing to redo when the count per row is unchanged and every label and box is already in
    // the layout, two items per seat.
    if (perRow == winnersPerRow_ && winnersLayout_->count() == 2 * winners.size())
        return;
    winnersPerRow_ = perRow;
    for (qsizetype k = 0; k < winners.size(); ++k) {
        winnersLayout_->removeWidget(winnerLabels.at(k));
        winnersLayout_->removeWidget(winners.at(k));
    }
    for (qsizetype k = 0; k < winners.size(); ++k) {
        // Seat k goes to row k / perRow, with its label and box in columns 2 × (k % perRow) and
        // the next one. For k = 3 and perRow = 2 that is row 1, columns 2 and 3.
        const int row = static_cast<int>(k) / perRow;
        const int column = 2 * (static_cast<int>(k) % perRow);
        winnersLayout_->addWidget(winnerLabels.at(k), row, column);
        winnersLayout_->addWidget(winners.at(k), row, column + 1);
    }
    // The boxes keep to the left, however many columns the layout had before.
    for (int column = 0; column < winnersLayout_->columnCount(); ++column)
        winnersLayout_->setColumnStretch(column, 0);
    // The column just after the last pair takes all the spare width.
    winnersLayout_->setColumnStretch(2 * perRow, 1);
}

void DrawPanel::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    placeWinners();
}

const DrawEntry* DrawPanel::chosen() const
{
    const int index = choice->currentIndex();
    // Null when the choice is empty (index -1), so callers treat "no drawing" and "no committee"
    // alike.
    return index >= 0 && index < entries_.size() ? &entries_.at(index) : nullptr;
}

void DrawPanel::showEntries(const QString& committee, const QList<DrawEntry>& entries)
{
    setTitle(committee.isEmpty() ? QStringLiteral("Lottning")
                                 : QStringLiteral("Lottning i %1").arg(committee));
    // The same drawing stays chosen while the plan changes around it.
    const DrawEntry* before = chosen();
    // The chosen drawing is copied before entries_ is replaced, because before points into the old
    // list.
    const int wanted = before ? order(*before) : -1;
    const QStringList chosenWinners = [this] {
        QStringList names;
        for (const QComboBox* winner : winners)
            names.append(winner->currentText());
        return names;
    }();
    const DrawEntry previous = before ? *before : DrawEntry{};
    entries_ = entries;

    // Blocks currentIndexChanged while the list is refilled, so showChosen runs once below and no
    // electionChosen is emitted for a reload.
    QSignalBlocker blocker(choice);
    choice->clear();
    // Without the earlier drawing, the first entry is chosen.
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
    // Earlier winners are put back only when the drawing is the same: the same key, the same tied
    // groups and the same number of seats. Otherwise the new boxes start empty.
    if (now && before && order(*now) == wanted && now->tied == previous.tied &&
        now->seatsToDraw == previous.seatsToDraw)
        for (qsizetype k = 0; k < winners.size() && k < chosenWinners.size(); ++k)
            winners.at(k)->setCurrentText(chosenWinners.at(k));
    updateRecord();
}

void DrawPanel::showChosen()
{
    // Boxes are rebuilt on every change of the chosen drawing, because each entry has its own
    // seats and names.
    qDeleteAll(winnerLabels);
    qDeleteAll(winners);
    winnerLabels.clear();
    winners.clear();

    const DrawEntry* entry = chosen();
    const bool any = entry != nullptr;
    const bool waiting = any && entry->seatsToDraw > 0;
    choiceLabel->setVisible(any);
    choice->setVisible(any);
    // The date and paragraph matter only for a drawing that still waits.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{dateLabel, date, paragraphLabel, paragraph})
        widget->setVisible(waiting);
    // With nothing chosen, the choice is hidden, both action buttons are disabled, and
    // updateRecord disables recording because there is no entry.
    if (!entry) {
        drawLots->setEnabled(false);
        remove->setEnabled(false);
        sentence->setText(QStringLiteral("Ingen plats i nämnden väntar på lottning."));
        updateRecord();
        return;
    }
    QStringList text = entry->text;
    if (entry->draw) {
        const QString kept = recordSentence(*entry->draw, entry->decided);
        if (!kept.isEmpty())
            text.append(kept);
    }
    sentence->setText(text.join(u'\n'));
    QWidget* previous = choice;
    for (int k = 0; k < entry->seatsToDraw; ++k) {
        auto* label =
            new QLabel(QStringLiteral("Plats %1 vanns av:").arg(entry->firstSeat + k), this);
        auto* winner = new QComboBox(this);
        // The empty first item means no winner is chosen until the user picks one, which keeps
        // recording disabled.
        winner->addItem(QString());
        winner->addItems(entry->tied);
        // Room for an abbreviation; a longer name widens its box.
        winner->setMinimumContentsLength(5);
        winner->setAccessibleName(label->text());
        label->setBuddy(winner);
        winnerLabels.append(label);
        winners.append(winner);
        // Tab moves from the choice through each winner's box in seat order, and then through the
        // date, paragraph and buttons.
        setTabOrder(previous, winner);
        previous = winner;
        connect(winner, &QComboBox::currentIndexChanged, this, &DrawPanel::updateRecord);
    }
    placeWinners();
    // The tab chain to the minutes fields is set only when there are boxes to come from.
    if (previous != choice) {
        setTabOrder(previous, date);
        setTabOrder(date, paragraph);
        setTabOrder(paragraph, record);
        setTabOrder(record, drawLots);
        setTabOrder(drawLots, remove);
    }
    drawLots->setEnabled(waiting);
    // Only a recorded drawing can be taken back.
    remove->setEnabled(entry->recorded);
    updateRecord();
}

// A drawing can be recorded once every seat has a winner, each a different group, and the
// date, when given, is a date; otherwise the panel says why not.
void DrawPanel::updateRecord()
{
    // One reason is given at a time: winners first, and the date only once the winners are
    // acceptable.
    const DrawEntry* entry = chosen();
    QString problem;
    if (!entry) {
        problem.clear();
    } else if (winners.isEmpty()) {
        problem = QStringLiteral("Ingen plats väntar på lottning.");
    } else {
        QStringList names;
        for (const QComboBox* winner : winners)
            names.append(winner->currentText());
        problem = recordProblem(names, entry->firstSeat);
        const QString day = date->text().trimmed();
        const auto parsed = drawDateFromKey(day);
        // An empty date is allowed. Otherwise it must be exactly ten characters, parse, and have a
        // four-digit year; for example, "2026-2-1" is refused for its length.
        if (problem.isEmpty() && !day.isEmpty() &&
            (day.size() != 10 || !parsed || parsed->first.year() < 1000))
            problem = QStringLiteral("Mötesdatumet %1 är inget datum; skriv det ÅÅÅÅ-MM-DD, "
                                     "till exempel 2026-12-10, eller lämna det tomt.")
                          .arg(day);
    }
    record->setEnabled(entry && problem.isEmpty());
    recordReason->setText(problem);
    recordReason->setVisible(!problem.isEmpty());
}
