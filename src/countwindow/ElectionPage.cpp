/*
 * Edits one election, either members or substitutes by `kind_`, and shows the count made from it.
 * The ballot lines live in `lines_`, and the `lines` table mirrors them row by row. The editors
 * below the table show the current row, and each edit writes back into `lines_`, redraws that row
 * and emits `changed`. `election()` builds an `Election` from the widgets, `lines_`, the invalid
 * ballots as read and `draws_`. `setElection()` loads one with signals blocked and `loading_` set,
 * so loading writes nothing back and emits no `changed`. `showCount()` draws a finished
 * `ElectionCount` and records the tie that waits, which the draw buttons turn into
 * `recordRequested`, `drawRequested` or `undoRequested`.
 */
#include "ElectionPage.h"

#include "CountFile.h"
#include "CountReport.h"
#include "JoinedNames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Count;

namespace {

// Gives each invalid-ballot reason its label, with a mnemonic; a value no case handles falls
// through to an empty label.
QString invalidReasonLabel(InvalidReason reason)
{
    switch (reason) {
    case InvalidReason::NotClosed:
        return QStringLiteral("Ej sl&uten (5 §):");
    case InvalidReason::NotAsRequired:
        return QStringLiteral("E&j enkelsidig, omärkt och lik de andra (6 §):");
    case InvalidReason::NoLabel:
        return QStringLiteral("Saknar grupp&beteckning (7 §):");
    }
    return {};
}

// A name as the list of ballot lines shows it: with its reason when it is not counted.
QString nameText(const BallotName& name)
{
    // For example, a name that is not counted shows as its name followed by `nameReasonKey` of its
    // reason in parentheses, while a counted name shows bare.
    return name.notCounted
               ? QStringLiteral("%1 (%2)").arg(name.name, nameReasonKey(*name.notCounted))
               : name.name;
}

QTableWidget* makeTable(QWidget* parent, const QStringList& headings)
{
    // The column count comes from `headings`, and rows start at zero for callers to size later;
    // `rounds` is made with no headings, so it has no columns until `showCount` sets them.
    auto* table = new QTableWidget(0, static_cast<int>(headings.size()), parent);
    // Rows as high as a line of text, so that a table shows many.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().lineSpacing() + 6);
    table->setHorizontalHeaderLabels(headings);
    // The tables only display; every change goes through the editors and spin boxes, which write
    // into `lines_` and redraw the row.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, because `currentLine()` reads only the table's current row to pick the
    // ballot line to edit.
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table, as in every list of the classic dialogs.
    table->setTabKeyNavigation(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setWordWrap(false);
    return table;
}

// Puts a new item in each cell, replacing whatever item was there; `right` holds column indexes to
// right-align, such as the ballot count in column 1.
void setRow(QTableWidget* table, int row, const QStringList& cells, const QList<int>& right = {})
{
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells.at(column));
        if (right.contains(column))
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, column, item);
    }
}

} // namespace

// The editing widgets fill the left half and the count the right half, with equal stretch. `kind_`
// only picks the accessible name of `seats` and travels in `drawRequested` and `undoRequested`.
ElectionPage::ElectionPage(ElectionKind kind, QWidget* parent) : QWidget(parent), kind_(kind)
{
    const bool members = kind == ElectionKind::Members;
    // The editing side.
    seatsLabel = new QLabel(QStringLiteral("&Platser:"), this);
    seats = new QSpinBox(this);
    // Zero shows as the special text and means the election is not held: `election()` then returns
    // nothing and `updateEnabled()` disables the editing side.
    seats->setRange(0, MaxSeats);
    seats->setSpecialValueText(QStringLiteral("inget val"));
    seats->setAccessibleName(members ? QStringLiteral("Platser för ledamöter")
                                     : QStringLiteral("Platser för ersättare"));
    seatsLabel->setBuddy(seats);

    linesLabel = new QLabel(QStringLiteral("Valsedla&r:"), this);
    lines = makeTable(
        this, {QStringLiteral("Beteckning"), QStringLiteral("Antal"), QStringLiteral("Namn")});
    linesLabel->setBuddy(lines);
    addLine = new QPushButton(QStringLiteral("N&y rad"), this);
    removeLine = new QPushButton(QStringLiteral("&Ta bort rad"), this);

    lineBox = new QGroupBox(QStringLiteral("Valsedelsraden"), this);
    labelLabel = new QLabel(QStringLiteral("Bete&ckning:"), lineBox);
    label = new QLineEdit(lineBox);
    labelLabel->setBuddy(label);
    countLabel = new QLabel(QStringLiteral("&Antal valsedlar:"), lineBox);
    count = new QSpinBox(lineBox);
    // The minimum of 1 matches new lines from `addLine`, which start at count 1, and `showLine`,
    // which resets the spin box to 1 when no line is chosen.
    count->setRange(1, MaxBallotCount);
    countLabel->setBuddy(count);
    namesLabel = new QLabel(QStringLiteral("Na&mn i valsedelns ordning, ett per rad:"), lineBox);
    names = new QPlainTextEdit(lineBox);
    names->setTabChangesFocus(true);
    names->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Six names in sight; the list of ballot lines above takes the height left.
    names->setMaximumHeight(names->fontMetrics().lineSpacing() * 6 + 12);
    namesLabel->setBuddy(names);
    markedNameLabel = new QLabel(QStringLiteral("Namn som inte rä&knas:"), lineBox);
    markedName = new QComboBox(lineBox);
    markedName->setMinimumContentsLength(16);
    markedNameLabel->setBuddy(markedName);
    reasonLabel = new QLabel(QStringLiteral("Skäl enl&igt 10 §:"), lineBox);
    reason = new QComboBox(lineBox);
    // Index 0 stands for a counted name, and index i+1 stands for `allNameReasons().at(i)`;
    // `showLine`, `markedNameChosen` and `reasonChosen` all rely on this offset of one.
    reason->addItem(QStringLiteral("räknas"));
    for (const NameReason why : allNameReasons())
        reason->addItem(nameReasonKey(why));
    reasonLabel->setBuddy(reason);
    auto* lineLayout = new QGridLayout(lineBox);
    lineLayout->addWidget(labelLabel, 0, 0);
    lineLayout->addWidget(label, 0, 1);
    lineLayout->addWidget(countLabel, 1, 0);
    lineLayout->addWidget(count, 1, 1, Qt::AlignLeft);
    lineLayout->addWidget(namesLabel, 2, 0, 1, 2);
    lineLayout->addWidget(names, 3, 0, 1, 2);
    lineLayout->addWidget(markedNameLabel, 4, 0);
    lineLayout->addWidget(markedName, 4, 1);
    lineLayout->addWidget(reasonLabel, 5, 0);
    lineLayout->addWidget(reason, 5, 1, Qt::AlignLeft);

    invalidBox = new QGroupBox(QStringLiteral("Ogiltiga valsedlar (9 §)"), this);
    auto* invalidLayout = new QGridLayout(invalidBox);
    // One spin box per reason, in the order of `allInvalidReasons()`, so `invalid.at(r)` belongs
    // to `allInvalidReasons().at(r)`; `election()` and `setElection()` pair them by that index.
    for (const InvalidReason why : allInvalidReasons()) {
        auto* reasonText = new QLabel(invalidReasonLabel(why), invalidBox);
        auto* spin = new QSpinBox(invalidBox);
        spin->setRange(0, MaxBallotCount);
        reasonText->setBuddy(spin);
        const int row = static_cast<int>(invalid.size());
        invalidLayout->addWidget(reasonText, row, 0);
        invalidLayout->addWidget(spin, row, 1);
        invalidLabels.append(reasonText);
        invalid.append(spin);
        // A change here emits `changed` directly; `setElection` blocks these boxes while it loads,
        // so loading emits nothing.
        connect(spin, &QSpinBox::valueChanged, this, &ElectionPage::changed);
    }

    // The count as it stands.
    roundsLabel = new QLabel(QStringLiteral("Jäm&förelsetal i varje omgång (16–18 §§):"), this);
    rounds = makeTable(this, {});
    roundsLabel->setBuddy(rounds);
    electedLabel = new QLabel(QStringLiteral("&Hur valet utföll:"), this);
    elected = makeTable(this, {QStringLiteral("Ordning"), QStringLiteral("Namn"),
                               QStringLiteral("Första grupp"), QStringLiteral("Också från"),
                               QStringLiteral("Omgång")});
    electedLabel->setBuddy(elected);
    summaryLabel = new QLabel(QStringLiteral("&Övrigt om räkningen:"), this);
    summary = new QPlainTextEdit(this);
    summary->setReadOnly(true);
    summary->setTabChangesFocus(true);
    summary->setMaximumHeight(summary->fontMetrics().lineSpacing() * 5 + 12);
    summaryLabel->setBuddy(summary);

    drawBox = new QGroupBox(QStringLiteral("Lottning (21 §)"), this);
    drawText = new QLabel(drawBox);
    drawText->setWordWrap(true);
    drawText->setTextFormat(Qt::PlainText);
    winnerLabel = new QLabel(QStringLiteral("&Vinnare vid sammanträdet:"), drawBox);
    winner = new QComboBox(drawBox);
    winner->setMinimumContentsLength(8);
    winnerLabel->setBuddy(winner);
    record = new QPushButton(QStringLiteral("Re&gistrera lottningen"), drawBox);
    record->setToolTip(QStringLiteral("Registrerar vinnaren av lottningen vid sammanträdet."));
    drawLots = new QPushButton(QStringLiteral("Låt programmet lotta (2&1 §)..."), drawBox);
    drawLots->setToolTip(QStringLiteral("Låter programmet lotta platsen."));
    undoDraw = new QPushButton(QStringLiteral("&Ångra senaste lottningen..."), drawBox);
    undoDraw->setToolTip(QStringLiteral("Tar bort den senast registrerade lottningen ur "
                                        "valräkningen."));
    // Without auto-default these buttons do not take the Enter key from the dialog's default
    // button when they get focus.
    for (QPushButton* button : {addLine, removeLine, record, drawLots, undoDraw})
        button->setAutoDefault(false);
    auto* drawLayout = new QGridLayout(drawBox);
    drawLayout->addWidget(drawText, 0, 0, 1, 5);
    drawLayout->addWidget(winnerLabel, 1, 0);
    drawLayout->addWidget(winner, 1, 1);
    drawLayout->addWidget(record, 1, 2);
    drawLayout->addWidget(drawLots, 2, 1, 1, 2, Qt::AlignLeft);
    drawLayout->addWidget(undoDraw, 2, 3);
    drawLayout->setColumnStretch(4, 1);

    auto* seatsRow = new QHBoxLayout;
    seatsRow->addWidget(seatsLabel);
    seatsRow->addWidget(seats);
    seatsRow->addStretch(1);
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(addLine);
    lineButtons->addWidget(removeLine);
    lineButtons->addStretch(1);
    auto* editing = new QVBoxLayout;
    editing->addLayout(seatsRow);
    editing->addWidget(linesLabel);
    editing->addWidget(lines, 1);
    editing->addLayout(lineButtons);
    editing->addWidget(lineBox);
    editing->addWidget(invalidBox);
    auto* result = new QVBoxLayout;
    result->addWidget(roundsLabel);
    result->addWidget(rounds, 1);
    result->addWidget(electedLabel);
    result->addWidget(elected, 1);
    result->addWidget(summaryLabel);
    result->addWidget(summary);
    result->addWidget(drawBox);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(editing, 1);
    layout->addLayout(result, 1);

    // `updateEnabled` runs first because moving to or from zero seats turns the whole editing side
    // on or off.
    connect(seats, &QSpinBox::valueChanged, this, [this] {
        updateEnabled();
        emit changed();
    });
    // Choosing another row refills the editors from that row of `lines_`.
    connect(lines, &QTableWidget::currentCellChanged, this, [this] { showLine(); });
    connect(addLine, &QPushButton::clicked, this, [this] {
        // Caps the number of ballot lines; `updateEnabled` also disables the button at the cap.
        if (lines_.size() >= MaxBallotLines)
            return;
        lines_.append(BallotLine{QString(), 1, {}});
        const int row = static_cast<int>(lines_.size()) - 1;
        lines->setRowCount(row + 1);
        updateLineRow(row);
        // Makes the new row current so that the editors show it; focus then moves to its label for
        // typing.
        lines->setCurrentCell(row, 0);
        showLine();
        label->setFocus();
        emit changed();
    });
    connect(removeLine, &QPushButton::clicked, this, [this] {
        // Removes the line from `lines_` and from the table at the same index, which keeps rows
        // and lines in step.
        const int row = currentLine();
        if (row < 0)
            return;
        lines_.removeAt(row);
        lines->removeRow(row);
        showLine();
        emit changed();
    });
    connect(label, &QLineEdit::textChanged, this, &ElectionPage::lineEdited);
    connect(count, &QSpinBox::valueChanged, this, &ElectionPage::lineEdited);
    connect(names, &QPlainTextEdit::textChanged, this, &ElectionPage::namesEdited);
    connect(markedName, &QComboBox::currentIndexChanged, this, &ElectionPage::markedNameChosen);
    connect(reason, &QComboBox::currentIndexChanged, this, &ElectionPage::reasonChosen);
    connect(winner, &QComboBox::currentIndexChanged, this, &ElectionPage::updateRecord);
    // A winner can be recorded only while a tie waits and a name other than the blank entry at
    // index 0 is chosen. The draw carries the tie's round and number and the names of the tied
    // groups; the page does not keep it itself, since `addDraw` is what adds a draw to `draws_`.
    connect(record, &QPushButton::clicked, this, [this] {
        if (!pending_ || winner->currentIndex() <= 0)
            return;
        RecordedDraw draw;
        draw.round = pending_->round;
        draw.between = pendingNames_;
        draw.winner = winner->currentText();
        draw.number = pending_->number;
        draw.origin = DrawOrigin::Meeting;
        emit recordRequested(draw);
    });
    connect(drawLots, &QPushButton::clicked, this, [this] {
        // Asks for a program draw only while the count waits on a tie.
        if (pending_)
            emit drawRequested(kind_);
    });
    connect(undoDraw, &QPushButton::clicked, this, [this] {
        if (!draws_.isEmpty())
            emit undoRequested(kind_);
    });
    showLine();
    showCount(nullptr);
}

// Returns -1 for no current row or for a row beyond `lines_`, so callers can index `lines_`
// whenever the result is 0 or more.
int ElectionPage::currentLine() const
{
    const int row = lines->currentRow();
    return row >= 0 && row < lines_.size() ? row : -1;
}

// Returns nothing when seats is zero. The invalid ballots as read are kept when, for every reason,
// their counts add up to the spin box; otherwise one entry per reason with a nonzero count
// replaces them. For example, two NotClosed entries of 2 and 3 stay as they are while the box
// shows 5, but become a single NotClosed entry of 6 once the box is set to 6.
std::optional<Election> ElectionPage::election() const
{
    if (seats->value() == 0)
        return std::nullopt;
    Election election;
    election.seats = seats->value();
    election.ballots = lines_;
    // The invalid ballots as read stay as they were while their numbers by reason do.
    bool asRead = true;
    for (qsizetype r = 0; r < allInvalidReasons().size(); ++r) {
        qint64 sum = 0;
        for (const InvalidBallots& ballots : invalidAsRead_)
            if (ballots.reason == allInvalidReasons().at(r))
                sum += ballots.count;
        if (sum != invalid.at(r)->value())
            asRead = false;
    }
    if (asRead) {
        election.invalid = invalidAsRead_;
    } else {
        for (qsizetype r = 0; r < allInvalidReasons().size(); ++r)
            if (invalid.at(r)->value() > 0)
                election.invalid.append(
                    InvalidBallots{allInvalidReasons().at(r), invalid.at(r)->value()});
    }
    election.draws = draws_;
    return election;
}

void ElectionPage::setElection(const std::optional<Election>& election)
{
    // `loading_` makes the edit handlers return without writing back while the editors are filled.
    // Blocking `seats` keeps `updateEnabled` and `changed` from running for the new value.
    loading_ = true;
    {
        const QSignalBlocker blockSeats(seats);
        seats->setValue(election ? election->seats : 0);
    }
    lines_ = election ? election->ballots : QList<BallotLine>();
    invalidAsRead_ = election ? election->invalid : QList<InvalidBallots>();
    draws_ = election ? election->draws : QList<RecordedDraw>();
    for (qsizetype r = 0; r < allInvalidReasons().size(); ++r) {
        qint64 sum = 0;
        for (const InvalidBallots& ballots : invalidAsRead_)
            if (ballots.reason == allInvalidReasons().at(r))
                sum += ballots.count;
        const QSignalBlocker blocker(invalid.at(r));
        // The sum is clamped to the spin box's maximum. If it was clamped, `election()` later sees
        // a mismatch and rebuilds the list with the clamped count.
        invalid.at(r)->setValue(static_cast<int>(std::min<qint64>(sum, MaxBallotCount)));
    }
    {
        const QSignalBlocker blockLines(lines);
        lines->setRowCount(static_cast<int>(lines_.size()));
        for (int row = 0; row < lines_.size(); ++row)
            updateLineRow(row);
        // Selects the first line, or none when there are no lines. With the table's signals
        // blocked, `showLine` is called once at the end, after `loading_` is cleared.
        lines->setCurrentCell(lines_.isEmpty() ? -1 : 0, 0);
    }
    loading_ = false;
    showLine();
    updateEnabled();
}

// Emits the same `changed` as an edit, because the recorded draws are part of `election()`.
void ElectionPage::addDraw(const RecordedDraw& draw)
{
    draws_.append(draw);
    emit changed();
}

void ElectionPage::setDraws(const QList<RecordedDraw>& draws)
{
    draws_ = draws;
    emit changed();
}

// Redraws a single table row from `lines_`, with the count right-aligned and the names joined by
// commas, each showing its reason if it has one.
void ElectionPage::updateLineRow(int row)
{
    const BallotLine& line = lines_.at(row);
    QStringList written;
    for (const BallotName& name : line.names)
        written.append(nameText(name));
    setRow(lines, row,
           {line.label, QString::number(line.count), written.join(QStringLiteral(", "))}, {1});
}

// The chosen ballot line in the editors below the list.
void ElectionPage::showLine()
{
    // The editors are filled with their signals blocked and `loading_` set, so filling them writes
    // nothing into `lines_`.
    const int row = currentLine();
    const bool any = row >= 0;
    loading_ = true;
    {
        const QSignalBlocker a(label), b(count), c(names), d(markedName), e(reason);
        label->setText(any ? lines_.at(row).label : QString());
        count->setValue(any ? lines_.at(row).count : 1);
        QStringList written;
        if (any)
            for (const BallotName& name : lines_.at(row).names)
                written.append(name.name);
        names->setPlainText(written.join(u'\n'));
        markedName->clear();
        markedName->addItems(written);
        // The first name is chosen, and the reason box shows that name's reason through the same
        // offset of one.
        markedName->setCurrentIndex(written.isEmpty() ? -1 : 0);
        std::optional<NameReason> first;
        if (any && !lines_.at(row).names.isEmpty())
            first = lines_.at(row).names.constFirst().notCounted;
        reason->setCurrentIndex(first ? static_cast<int>(allNameReasons().indexOf(*first)) + 1 : 0);
    }
    loading_ = false;
    updateEnabled();
}

// Serves both the label and the count editor; the label is trimmed before it is stored.
void ElectionPage::lineEdited()
{
    const int row = currentLine();
    if (loading_ || row < 0)
        return;
    lines_[row].label = label->text().trimmed();
    lines_[row].count = count->value();
    updateLineRow(row);
    emit changed();
}

// The names typed, one a line; a name typed again keeps the reason it had.
void ElectionPage::namesEdited()
{
    // Blank lines are dropped. Each typed name takes the reason of the first earlier entry with
    // the same name, and that entry is then used up, so repeated names match one earlier entry
    // each. For example, earlier names A (with a reason) and A, typed again as A, A, B, give A
    // with the reason, then A and B without one.
    const int row = currentLine();
    if (loading_ || row < 0)
        return;
    QList<BallotName> before = lines_.at(row).names;
    QList<BallotName> now;
    for (const QString& text : names->toPlainText().split(u'\n')) {
        const QString name = text.trimmed();
        if (name.isEmpty())
            continue;
        BallotName entry{name, std::nullopt};
        for (qsizetype i = 0; i < before.size(); ++i)
            if (before.at(i).name == name) {
                entry.notCounted = before.at(i).notCounted;
                before.removeAt(i);
                break;
            }
        now.append(entry);
    }
    lines_[row].names = now;
    {
        const QSignalBlocker blocker(markedName);
        // Keeps the chosen name's position, clamped to the new list; for example, index 3 with two
        // names left becomes 1.
        const int chosen = markedName->currentIndex();
        markedName->clear();
        for (const BallotName& name : now)
            markedName->addItem(name.name);
        markedName->setCurrentIndex(now.isEmpty() ? -1
                                                  : std::clamp(chosen, 0, int(now.size()) - 1));
    }
    // Called directly because `markedName` was blocked, so the reason box follows whichever name
    // is now chosen.
    markedNameChosen();
    updateLineRow(row);
    updateEnabled();
    emit changed();
}

// The reason box is blocked so that showing a name's reason does not write that reason back
// through `reasonChosen`. With no valid name chosen, the box shows index 0.
void ElectionPage::markedNameChosen()
{
    const int row = currentLine();
    const int index = markedName->currentIndex();
    const QSignalBlocker blocker(reason);
    if (row < 0 || index < 0 || index >= lines_.at(row).names.size()) {
        reason->setCurrentIndex(0);
        return;
    }
    const auto& why = lines_.at(row).names.at(index).notCounted;
    reason->setCurrentIndex(why ? static_cast<int>(allNameReasons().indexOf(*why)) + 1 : 0);
}

// Stores the chosen reason on the chosen name; index 0 clears it, and any other index i maps to
// `allNameReasons().at(i - 1)`.
void ElectionPage::reasonChosen()
{
    const int row = currentLine();
    const int index = markedName->currentIndex();
    if (loading_ || row < 0 || index < 0 || index >= lines_.at(row).names.size())
        return;
    const int chosen = reason->currentIndex();
    lines_[row].names[index].notCounted =
        chosen <= 0 ? std::nullopt : std::optional(allNameReasons().at(chosen - 1));
    updateLineRow(row);
    emit changed();
}

// Zero seats disables all editing. The line editors also need a current line, and the name and
// reason boxes need that line to have names.
void ElectionPage::updateEnabled()
{
    const bool held = seats->value() > 0;
    const bool line = held && currentLine() >= 0;
    for (QWidget* widget : std::initializer_list<QWidget*>{lines, addLine, invalidBox})
        widget->setEnabled(held);
    removeLine->setEnabled(line);
    lineBox->setEnabled(line);
    const bool named = line && !lines_.at(currentLine()).names.isEmpty();
    markedName->setEnabled(named);
    reason->setEnabled(named);
    // Overrides the loop's setting for `addLine`, so it is enabled only while there are seats and
    // fewer lines than `MaxBallotLines`.
    addLine->setEnabled(held && lines_.size() < MaxBallotLines);
}

void ElectionPage::updateRecord()
{
    record->setEnabled(pending_ && winner->currentIndex() > 0);
}

// A null `counted` leaves empty tables and no waiting draw. `pending_` is reset on every call, so
// a draw can be recorded only for the tie of the latest count. `more` is appended to the summary
// in either case.
void ElectionPage::showCount(const ElectionCount* counted, const QStringList& more)
{
    // The rounds: a column of comparison numbers per group.
    rounds->clear();
    rounds->setRowCount(0);
    elected->setRowCount(0);
    pending_.reset();
    pendingNames_.clear();
    QStringList texts;
    QStringList drawTexts;
    // No count: the columns of one without groups.
    rounds->setColumnCount(2);
    rounds->setHorizontalHeaderLabels({QStringLiteral("Omgång"), QStringLiteral("Platsen till")});
    if (counted) {
        QStringList headings{QStringLiteral("Omgång")};
        for (const BallotGroup& group : counted->groups)
            headings.append(group.name());
        headings.append(QStringLiteral("Platsen till"));
        rounds->setColumnCount(static_cast<int>(headings.size()));
        rounds->setHorizontalHeaderLabels(headings);
        rounds->setRowCount(static_cast<int>(counted->rounds.size()));
        QList<int> right;
        // Every column but the last, which holds the seat's group and person, is right-aligned.
        for (int column = 0; column + 1 < headings.size(); ++column)
            right.append(column);
        for (int r = 0; r < counted->rounds.size(); ++r) {
            const Round& round = counted->rounds.at(r);
            QStringList row{QString::number(round.number)};
            for (qsizetype g = 0; g < counted->groups.size(); ++g)
                row.append(standingText(round, g));
            // A negative group means the seat in that round waits on a draw; a seat given to
            // someone already elected gets a note added.
            QString seat =
                round.group < 0
                    ? QStringLiteral("lottning väntar")
                    : QStringLiteral("%1: %2").arg(groupName(*counted, round.group), round.person);
            if (round.repeat)
                seat += QStringLiteral(" (redan vald)");
            row.append(seat);
            setRow(rounds, r, row, right);
        }
        elected->setRowCount(static_cast<int>(counted->elected.size()));
        for (int i = 0; i < counted->elected.size(); ++i) {
            const ElectedPerson& person = counted->elected.at(i);
            setRow(elected, i,
                   {QString::number(i + 1), person.name, groupName(*counted, person.firstGroup),
                    joinedNames(groupNames(*counted, person.otherGroups)),
                    QString::number(person.round)},
                   {0, 4});
        }
        // With no pending tie reported, the round in this text shows as 0.
        if (counted->status == CountStatus::AwaitingDraw)
            texts.append(QStringLiteral("Räkningen väntar på lottning i omgång %1; de valda ovan "
                                        "är valda före lottningen.")
                             .arg(counted->pendingTie() ? counted->pendingTie()->round : 0));
        else if (counted->unfilled > 0)
            texts.append(QStringLiteral("Obesatta platser: %1.").arg(counted->unfilled));
        texts.append(QStringLiteral("Giltiga valsedlar: %1. Ogiltiga valsedlar: %2.")
                         .arg(counted->validBallots)
                         .arg(counted->invalidBallots));
        // The readings applied where the act is unclear, each with what the other gives.
        texts.append(counted->readingTexts);
        // A note is added only when the same text is not already in the summary.
        for (const Note& note : counted->notes)
            if (!texts.contains(note.text))
                texts.append(note.text);

        for (const Tie& tie : counted->ties)
            drawTexts.append(tieText(*counted, tie, draws_));
        // Draws that were used say nothing, and status indexes outside `draws_` are skipped. Stale
        // draws are reported as not used, and all others as waiting.
        for (const DrawStatus& status : counted->draws) {
            if (status.use == DrawUse::Used || status.draw < 0 || status.draw >= draws_.size())
                continue;
            const RecordedDraw& draw = draws_.at(status.draw);
            drawTexts.append(
                QStringLiteral("Den registrerade lottningen %1 (omgång %2, vinnare %3) %4 %5")
                    .arg(status.draw + 1)
                    .arg(draw.round)
                    .arg(draw.winner,
                         status.use == DrawUse::Stale ? QStringLiteral("används inte:")
                                                      : QStringLiteral("väntar:"),
                         status.text));
        }
        // The waiting tie becomes `pending_`, and its group names become the winner choices. A
        // person whose probability is exactly 1 is left out of the chances, because that person is
        // elected whatever the lots give.
        if (const Tie* tie = counted->pendingTie()) {
            pending_ = *tie;
            pendingNames_ = groupNames(*counted, tie->groups);
            if (counted->chances.computed) {
                QStringList chances;
                // Those elected whatever the lots give stand among the elected already.
                for (const PersonChance& person : counted->chances.persons)
                    if (person.probability != Ratio(1))
                        chances.append(QStringLiteral("%1 (%2): %3 = %4")
                                           .arg(person.name, groupName(*counted, person.firstGroup),
                                                person.probability.text(),
                                                percentText(person.probability)));
                drawTexts.append(QStringLiteral("Chansen att väljas medan lottningen väntar, "
                                                "med den grupp som först ger personen en plats, "
                                                "när varje lott ger varje grupp samma chans:\n") +
                                 chances.join(u'\n'));
            } else {
                // When the chances were not computed, the count's own message is shown instead.
                drawTexts.append(counted->chances.message);
            }
        }
    }
    rounds->resizeColumnsToContents();
    elected->resizeColumnsToContents();
    texts.append(more);
    summary->setPlainText(texts.join(u'\n'));
    if (drawTexts.isEmpty())
        drawTexts.append(QStringLiteral("Ingen lottning behövs."));
    drawText->setText(drawTexts.join(u'\n'));

    // The winner chosen stays while the same draw waits.
    const QString chosen = winner->currentText();
    const QSignalBlocker blocker(winner);
    winner->clear();
    winner->addItem(QString());
    winner->addItems(pendingNames_);
    if (pendingNames_.contains(chosen))
        winner->setCurrentText(chosen);
    winnerLabel->setEnabled(pending_.has_value());
    winner->setEnabled(pending_.has_value());
    drawLots->setEnabled(pending_.has_value());
    undoDraw->setEnabled(!draws_.isEmpty());
    updateRecord();
}
