/*
 * Builds the scrolling page for one committee's people: the plan's term of office, the cooperation
 * switch, the nomination lists edited through a NominationsModel, the tables of elected persons
 * and substitute order, and the chair and vice-chairs. showCommittee is the entry point. It picks
 * the committee by row, then refills the groups, the chairs, the result tables and the problem
 * marks in that order. Each filler compares what it would show with what the widgets already hold
 * and rebuilds only when they differ, so typing and the current selection survive. Edits write
 * straight into the plan and emit edited. The last problems are kept in problems_, so a term edit
 * or a change of list can mark them again.
 */
#include "PersonsPanel.h"

#include "LiveEditDelegate.h"
#include "Names.h"
#include "NominationsModel.h"
#include "ProblemMarks.h"
#include "ReportTableModel.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using namespace Planning;

namespace {

// The item role that holds a vice-chair's bare name, because the item text also carries the order
// and the not-a-member mark.
constexpr int NameRole = Qt::UserRole;

// The buddy lets the label's shortcut letter move focus to the field.
QLabel* makeLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// Plain text, so a name that looks like markup is shown as typed.
QLabel* makeText(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* makeButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    return button;
}

// At most ten characters, the length of the ISO form. The width fits a sample date plus a margin
// and may grow by half again.
QLineEdit* makeDateField(const QString& name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(QStringLiteral("ÅÅÅÅ-MM-DD"));
    field->setMaxLength(10);
    field->setAccessibleName(name);
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) +
                           12);
    field->setMaximumWidth(field->minimumWidth() * 3 / 2);
    return field;
}

// A combo box as narrow as a short name: a cooperation's long name does not widen the page.
QComboBox* makeChoice(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    return box;
}

// A read-only table whose columns share the width and wrap their texts, so that it never
// scrolls sideways.
QTableView* makeTable(ReportTableModel* model, const QString& name, QWidget* parent)
{
    auto* table = showReadOnly(new QTableView(parent), model, name);
    table->setWordWrap(true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return table;
}

QStringList electedHeadings()
{
    return {QStringLiteral("Val"), QStringLiteral("Namn"), QStringLiteral("Grupp"),
            QStringLiteral("Anmärkning")};
}

// "1:e", "2:e": the order of the vice-chairs, as the minutes write it.
QString ordinal(int number)
{
    return QStringLiteral("%1:e").arg(number);
}

QString electionWord(Election election)
{
    return election == Election::Members ? QStringLiteral("Ledamot") : QStringLiteral("Ersättare");
}

QString chanceText(const Count::Ratio& probability)
{
    // The ratio's own text followed by its decimal form with two decimals.
    return QStringLiteral("chans %1 (%2)").arg(probability.text(), probability.decimalText(2));
}

// The committee's problems with its persons (nominations, chair, vice-chairs, those elected
// at the meeting), as the rules of the plan give them.
bool isPersonsProblem(const PlanProblem& problem, int committee)
{
    return problem.place.part == PlanPlace::Part::Committee && problem.place.index == committee &&
           reachOf(problem.place) == ProblemReach::Nothing;
}

} // namespace

PersonsPanel::PersonsPanel(Plan& plan, QWidget* parent) : QScrollArea(parent), plan_(plan)
{
    // The page is one widget inside the scroll area and resizes with it; the children are parented
    // to the page or to a group box.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);

    auto* termRow = new QHBoxLayout;
    termFrom = makeDateField(QStringLiteral("Mandatperiodens början"), page);
    termLabel = makeLabel(QStringLiteral("Mandatperiod fr&ån:"), termFrom, page);
    termTo = makeDateField(QStringLiteral("Mandatperiodens slut"), page);
    termToLabel = makeLabel(QStringLiteral("till:"), termTo, page);
    termRow->addWidget(termLabel);
    termRow->addWidget(termFrom, 1);
    termRow->addWidget(termToLabel);
    termRow->addWidget(termTo, 1);
    termRow->addStretch(1);
    layout->addLayout(termRow);
    cooperation = new QCheckBox(QStringLiteral("Samverkan gäller i nämnden"), page);
    cooperation->setToolTip(QStringLiteral("Om planens tekniska samverkan gäller vid valen till "
                                           "den här nämnden; annars väljs varje parti för sig."));
    layout->addWidget(cooperation);

    auto* nominated = new QGroupBox(QStringLiteral("Nominerade namn"), page);
    auto* nominatedLayout = new QGridLayout(nominated);
    group = makeChoice(nominated);
    group->setAccessibleName(QStringLiteral("Grupp"));
    groupLabel = makeLabel(QStringLiteral("Grupp:"), group, nominated);
    election = makeChoice(nominated);
    election->setAccessibleName(QStringLiteral("Val"));
    election->addItem(QStringLiteral("Ledamöter"), static_cast<int>(Election::Members));
    election->addItem(QStringLiteral("Ersättare"), static_cast<int>(Election::Substitutes));
    electionLabel = makeLabel(QStringLiteral("Val:"), election, nominated);
    auto* choiceRow = new QHBoxLayout;
    choiceRow->addWidget(groupLabel);
    choiceRow->addWidget(group, 1);
    choiceRow->addWidget(electionLabel);
    choiceRow->addWidget(election, 1);
    nominatedLayout->addLayout(choiceRow, 0, 0, 1, 2);
    namesModel = new NominationsModel(plan_, this);
    names = new QListView(nominated);
    names->setModel(namesModel);
    names->setItemDelegate(new LiveEditDelegate(names));
    names->setAccessibleName(QStringLiteral("Namn i listans ordning"));
    names->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing on a name starts editing it, as do the edit key, a double click and a click on the
    // row already selected.
    names->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    names->setToolTip(QStringLiteral("F2 byter namn; Insert lägger till, Delete tar bort, "
                                     "Ctrl+pil upp och ned flyttar, Ctrl+V klistrar in."));
    // Tall enough for about six rows of text.
    names->setMinimumHeight(6 * (names->fontMetrics().height() + 4));
    namesLabel = makeLabel(QStringLiteral("Namn i ordning:"), names, nominated);
    nominatedLayout->addWidget(namesLabel, 1, 0, 1, 2);
    nominatedLayout->addWidget(names, 2, 0);
    auto* nameButtons = new QVBoxLayout;
    addName = makeButton(QStringLiteral("N&ytt namn"), nominated);
    removeName = makeButton(QStringLiteral("Ta bort namn"), nominated);
    moveNameUp = makeButton(QStringLiteral("Flytta upp namn"), nominated);
    moveNameDown = makeButton(QStringLiteral("Flytta ned namn"), nominated);
    pasteNames = makeButton(QStringLiteral("Klistra in namn"), nominated);
    pasteNames->setToolTip(QStringLiteral("Klistrar in namn från urklippet, ett namn per rad, "
                                          "efter det valda namnet."));
    for (QPushButton* button : {addName, removeName, moveNameUp, moveNameDown, pasteNames})
        nameButtons->addWidget(button);
    nameButtons->addStretch(1);
    nominatedLayout->addLayout(nameButtons, 2, 1);
    nominatedLayout->setColumnStretch(0, 1);
    pasteNotice = makeText(nominated);
    pasteNotice->hide();
    nominatedLayout->addWidget(pasteNotice, 3, 0, 1, 2);
    layout->addWidget(nominated);

    auto* outcome = new QGroupBox(QStringLiteral("Valda"), page);
    auto* outcomeLayout = new QVBoxLayout(outcome);
    electedHeading = makeText(outcome);
    electedModel = new ReportTableModel(this);
    // The headings first: the first column's width is set by its heading and texts.
    electedModel->setTable({electedHeadings(), {}, {}, {}});
    elected = makeTable(electedModel, QStringLiteral("Valda"), outcome);
    // The first column fits its contents and the others share what is left.
    elected->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    orderHeading = makeText(outcome);
    substituteOrderModel = new ReportTableModel(this);
    substituteOrder =
        makeTable(substituteOrderModel, QStringLiteral("Ersättarnas ordning"), outcome);
    warnings = makeText(outcome);
    for (QWidget* widget :
         {static_cast<QWidget*>(electedHeading), static_cast<QWidget*>(elected),
          static_cast<QWidget*>(orderHeading), static_cast<QWidget*>(substituteOrder),
          static_cast<QWidget*>(warnings)})
        outcomeLayout->addWidget(widget);
    // The panel watches both tables for resizes so it can rewrap their rows; see eventFilter.
    elected->installEventFilter(this);
    substituteOrder->installEventFilter(this);
    layout->addWidget(outcome);

    auto* chairs = new QGroupBox(QStringLiteral("Ordförande och vice ordförande"), page);
    auto* chairsLayout = new QGridLayout(chairs);
    chair = makeChoice(chairs);
    chair->setAccessibleName(QStringLiteral("Ordförande"));
    chairLabel = makeLabel(QStringLiteral("Ordförande:"), chair, chairs);
    viceChairs = new QListWidget(chairs);
    viceChairs->setAccessibleName(QStringLiteral("Vice ordförande"));
    viceChairs->setToolTip(QStringLiteral("Mellanslag markerar en ledamot som vice ordförande, "
                                          "i den ordning de markeras."));
    viceChairs->setMinimumHeight(4 * (viceChairs->fontMetrics().height() + 4));
    viceChairs->setMaximumHeight(8 * (viceChairs->fontMetrics().height() + 4));
    viceChairsLabel = makeLabel(QStringLiteral("Vi&ce ordförande:"), viceChairs, chairs);
    chairsLayout->addWidget(chairLabel, 0, 0);
    chairsLayout->addWidget(chair, 0, 1);
    chairsLayout->addWidget(viceChairsLabel, 1, 0, Qt::AlignTop);
    chairsLayout->addWidget(viceChairs, 1, 1);
    chairsLayout->setColumnStretch(1, 1);
    layout->addWidget(chairs);

    auto* countRow = new QHBoxLayout;
    countAtMeeting = makeButton(QStringLiteral("Valet vid sammanträdet..."), page);
    countAtMeeting->setToolTip(QStringLiteral("Räknar valet vid sammanträdet från nomineringarna "
                                              "och sparar de valda i planen."));
    countRow->addWidget(countAtMeeting);
    countRow->addStretch(1);
    layout->addLayout(countRow);
    layout->addStretch(1);
    setWidget(page);

    connect(termFrom, &QLineEdit::textEdited, this, &PersonsPanel::termEdited);
    connect(termTo, &QLineEdit::textEdited, this, &PersonsPanel::termEdited);
    // The plan is written only when the box differs from it, and the showCommittee update runs
    // with signals blocked, so showing a committee never emits edited.
    connect(cooperation, &QCheckBox::toggled, this, [this](bool on) {
        Committee* committee = shownCommittee();
        if (!committee || committee->cooperation == on)
            return;
        committee->cooperation = on;
        emit edited();
    });
    // Both choices lead to chooseList, which points the names model at the chosen group and
    // election.
    connect(group, &QComboBox::currentIndexChanged, this, &PersonsPanel::chooseList);
    connect(election, &QComboBox::currentIndexChanged, this, &PersonsPanel::chooseList);
    connect(namesModel, &NominationsModel::edited, this, &PersonsPanel::edited);
    // A name left empty when its editor closes is no name: the row goes.
    connect(names->itemDelegate(), &QAbstractItemDelegate::closeEditor, namesModel,
            &NominationsModel::tidyNames, Qt::QueuedConnection);
    connect(addName, &QPushButton::clicked, this, &PersonsPanel::addNameClick);
    connect(removeName, &QPushButton::clicked, this, &PersonsPanel::removeNameClick);
    connect(moveNameUp, &QPushButton::clicked, this, [this] { moveNameClick(-1); });
    connect(moveNameDown, &QPushButton::clicked, this, [this] { moveNameClick(+1); });
    connect(pasteNames, &QPushButton::clicked, this, &PersonsPanel::pasteNamesClick);
    // The shortcuts belong to the list and use WidgetShortcut, so Delete, Insert, Ctrl+arrows and
    // paste act on names only while the list has focus.
    const auto listKey = [this](QKeySequence keys, auto handler) {
        auto* shortcut = new QShortcut(keys, names);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    listKey(QKeySequence(Qt::Key_Insert), [this] { addNameClick(); });
    listKey(QKeySequence(Qt::Key_Delete), [this] { removeNameClick(); });
    listKey(QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { moveNameClick(-1); });
    listKey(QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { moveNameClick(+1); });
    listKey(QKeySequence::Paste, [this] { pasteNamesClick(); });
    connect(chair, &QComboBox::currentIndexChanged, this, &PersonsPanel::chairChosen);
    connect(viceChairs, &QListWidget::itemChanged, this, &PersonsPanel::viceChairToggled);
    connect(countAtMeeting, &QPushButton::clicked, this, &PersonsPanel::countRequested);
    // Starts with no committee: the page is disabled and the result area says so.
    showCommittee(-1, std::nullopt, {});
}

Committee* PersonsPanel::shownCommittee()
{
    // committee_ can point past the end once the plan has lost committees; the bounds check then
    // gives null, which the writers below check before they touch the plan.
    return committee_ >= 0 && committee_ < plan_.committees.size() ? &plan_.committees[committee_]
                                                                   : nullptr;
}

void PersonsPanel::reload()
{
    // Clears what the panel holds apart from the plan: the term faults, the typed dates, the
    // chosen committee and the list.
    termFaults_.clear();
    termFrom->clear();
    termTo->clear();
    committee_ = -1;
    namesModel->choose(-1, QString(), Election::Members);
    {
        // Blocked, so emptying the combo does not call chooseList.
        const QSignalBlocker blocker(group);
        group->clear();
    }
    pasteNotice->hide();
}

void PersonsPanel::showCommittee(int row, const std::optional<CommitteePersons>& persons,
                                 const QList<PlanProblem>& problems)
{
    // The paste notice belongs to the list where the paste happened, so it goes when another
    // committee is shown.
    if (row != committee_)
        pasteNotice->hide();
    // Rows out of range become -1, meaning no committee.
    committee_ = row >= 0 && row < plan_.committees.size() ? row : -1;
    const Committee* committee = shownCommittee();
    widget()->setEnabled(committee != nullptr);

    // The dates as the plan has them, unless the text typed already says the same (or is not
    // yet a date), so that typing is not undone.
    const QDate from = plan_.term ? plan_.term->from : QDate();
    const QDate to = plan_.term ? plan_.term->to : QDate();
    // Example: with no date in the plan, a half-typed field keeps its text. A field whose text
    // does not parse to the plan's date is given that date, or is emptied when the plan has none.
    for (auto [field, date] : {std::pair{termFrom, from}, std::pair{termTo, to}}) {
        const QDate typed = QDate::fromString(field->text().trimmed(), Qt::ISODate);
        if (typed != date && !(date.isNull() && !field->text().trimmed().isEmpty()))
            field->setText(date.isNull() ? QString() : date.toString(Qt::ISODate));
    }
    {
        // Blocked, so setting the box does not write back through its toggled handler.
        const QSignalBlocker blocker(cooperation);
        cooperation->setChecked(committee && committee->cooperation);
    }
    // The box is enabled only when the plan has cooperations to apply.
    cooperation->setEnabled(committee && !plan_.cooperations.isEmpty());

    // Groups come first because fillGroups ends in chooseList, which marks the old problems_;
    // markProblems below then puts this call's problems in their place.
    fillGroups();
    fillChairs();
    showPersons(persons);
    markProblems(problems);
    // Counting at the meeting needs computed persons.
    countAtMeeting->setEnabled(persons.has_value());
}

void PersonsPanel::termEdited()
{
    // Both fields are parsed again on each edit. Faults collect in termFaults_, for markProblems
    // to show, and a field with a fault counts as having no date.
    termFaults_.clear();
    const auto parse = [this](const QLineEdit* field, const QString& which) {
        const QString text = field->text().trimmed();
        if (text.isEmpty())
            return QDate();
        const QDate date = QDate::fromString(text, Qt::ISODate);
        // Besides a valid date, the text must be exactly ten characters long.
        if (!date.isValid() || text.size() != 10) {
            termFaults_.append(
                QStringLiteral("Mandatperiodens %1 \u201d%2\u201d är inget datum; skriv "
                               "ÅÅÅÅ-MM-DD.")
                    .arg(which, text));
            return QDate();
        }
        return date;
    };
    const QDate from = parse(termFrom, QStringLiteral("början"));
    const QDate to = parse(termTo, QStringLiteral("slut"));
    std::optional<TermOfOffice> term;
    // There is no term only when both fields are empty; if one field is filled, the term holds a
    // null date for the other.
    if (!termFrom->text().trimmed().isEmpty() || !termTo->text().trimmed().isEmpty())
        term = TermOfOffice{from, to};
    // Problems are marked before the plan is compared, so a typing fault shows even when the plan
    // stays the same.
    markProblems(problems_);
    if (plan_.term == term)
        return;
    plan_.term = term;
    emit edited();
}

void PersonsPanel::fillGroups()
{
    const Committee* committee = shownCommittee();
    QStringList groups;
    QStringList texts;
    if (committee) {
        // The groups that nominate under the committee's scenario come first. Names are compared
        // after Names::normalName, so names it counts as equal appear only once.
        groups = nominatingGroups(plan_, scenarioOf(plan_, *committee));
        texts = groups;
        QStringList known;
        for (const QString& name : groups)
            known.append(Names::normalName(name));
        // A list of a group that does not nominate in this case (cooperation turned off, a
        // party renamed): shown, so that it can be moved or removed.
        for (const Nomination& nomination : committee->nominations) {
            const QString name = Names::normalName(nomination.group);
            if (known.contains(name))
                continue;
            known.append(name);
            groups.append(nomination.group);
            texts.append(QStringLiteral("%1 (nominerar inte här)").arg(nomination.group));
        }
    }
    QStringList shownGroups;
    QStringList shownTexts;
    for (int i = 0; i < group->count(); ++i) {
        shownGroups.append(group->itemData(i).toString());
        shownTexts.append(group->itemText(i));
    }
    // The combo is rebuilt only when the data or the texts differ; the current group is kept by
    // its data.
    if (groups != shownGroups || texts != shownTexts) {
        const QString current = group->currentData().toString();
        const QSignalBlocker blocker(group);
        group->clear();
        for (int i = 0; i < groups.size(); ++i)
            group->addItem(texts.at(i), groups.at(i));
        // A group no longer listed gives -1, and the choice falls back to the first item.
        group->setCurrentIndex(std::max(0, static_cast<int>(groups.indexOf(current))));
    }
    // chooseList runs even when the combo is unchanged, so the model follows the plan.
    chooseList();
}

void PersonsPanel::chooseList()
{
    namesModel->choose(committee_, group->currentData().toString(),
                       static_cast<Election>(election->currentData().toInt()));
    // choose sets which list is shown, and refresh reads it again from the plan, because the same
    // choice may now hold other names.
    namesModel->refresh();
    // When nothing is current, the first name is selected so the keys and buttons have a row to
    // act on.
    if (!names->currentIndex().isValid() && namesModel->rowCount() > 0)
        names->setCurrentIndex(namesModel->index(0));
    // Marked again because the list problems depend on which nomination is shown.
    markProblems(problems_);
}

void PersonsPanel::fillChairs()
{
    const Committee* committee = shownCommittee();
    const QStringList candidates = committee ? chairCandidates(*committee) : QStringList();
    // Item 0 is always the empty choice, shown as none chosen.
    QStringList chairNames{QString()};
    QStringList chairTexts{QStringLiteral("(ingen vald)")};
    for (const QString& name : candidates) {
        chairNames.append(name);
        chairTexts.append(name);
    }
    // A chair who is no longer among the members stays, marked, until another is chosen.
    if (committee && !committee->chair.isEmpty() && !candidates.contains(committee->chair)) {
        chairNames.append(committee->chair);
        chairTexts.append(QStringLiteral("%1 (inte ledamot)").arg(committee->chair));
    }
    QStringList shownNames;
    QStringList shownTexts;
    for (int i = 0; i < chair->count(); ++i) {
        shownNames.append(chair->itemData(i).toString());
        shownTexts.append(chair->itemText(i));
    }
    {
        const QSignalBlocker blocker(chair);
        // Items are rebuilt only on a difference, but the current index is always set under the
        // blocker, so the box follows the plan without writing back.
        if (chairNames != shownNames || chairTexts != shownTexts) {
            chair->clear();
            for (int i = 0; i < chairNames.size(); ++i)
                chair->addItem(chairTexts.at(i), chairNames.at(i));
        }
        // A chair not found gives -1, which becomes 0; with no committee the empty name is chosen,
        // also at 0.
        chair->setCurrentIndex(std::max(
            0, static_cast<int>(chairNames.indexOf(committee ? committee->chair : QString()))));
    }

    // The members, each checked who is a vice-chair and named by their order; a vice-chair
    // who is no longer a member stays, marked, until unchecked.
    QStringList viceNames = candidates;
    const QStringList chosen = committee ? committee->viceChairs : QStringList();
    for (const QString& name : chosen)
        if (!viceNames.contains(name))
            viceNames.append(name);
    QStringList viceTexts;
    for (const QString& name : viceNames) {
        const qsizetype order = chosen.indexOf(name);
        QString text = name;
        // Example: the second name in viceChairs gets ", 2:e vice ordförande", and " (inte
        // ledamot)" is added if that person is not among the candidates.
        if (order >= 0)
            text +=
                QStringLiteral(", %1 vice ordförande").arg(ordinal(static_cast<int>(order) + 1));
        if (!candidates.contains(name))
            text += QStringLiteral(" (inte ledamot)");
        viceTexts.append(text);
    }
    QStringList shownVice;
    for (int i = 0; i < viceChairs->count(); ++i)
        shownVice.append(viceChairs->item(i)->text());
    // The texts carry the name, the order and the mark, so comparing them catches a change in any
    // of the three.
    if (viceTexts == shownVice)
        return;
    const QSignalBlocker blocker(viceChairs);
    // The current row is kept, clamped to the new list.
    const int current = viceChairs->currentRow();
    viceChairs->clear();
    for (int i = 0; i < viceNames.size(); ++i) {
        auto* item = new QListWidgetItem(viceTexts.at(i), viceChairs);
        item->setData(NameRole, viceNames.at(i));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(chosen.contains(viceNames.at(i)) ? Qt::Checked : Qt::Unchecked);
    }
    if (viceChairs->count() > 0)
        viceChairs->setCurrentRow(std::clamp(current, 0, viceChairs->count() - 1));
}

void PersonsPanel::chairChosen()
{
    Committee* committee = shownCommittee();
    // The index is -1 while the combo is empty.
    if (!committee || chair->currentIndex() < 0)
        return;
    const QString name = chair->currentData().toString();
    if (committee->chair == name)
        return;
    committee->chair = name;
    emit edited();
}

void PersonsPanel::viceChairToggled(QListWidgetItem* item)
{
    Committee* committee = shownCommittee();
    if (!committee)
        return;
    const QString name = item->data(NameRole).toString();
    const bool checked = item->checkState() == Qt::Checked;
    // Nothing happens when the plan already agrees with the check box.
    if (checked == committee->viceChairs.contains(name))
        return;
    // A newly checked name goes at the end and so takes the last number; unchecking removes it,
    // and the names after it move up one.
    if (checked)
        committee->viceChairs.append(name);
    else
        committee->viceChairs.removeAll(name);
    emit edited();
}

void PersonsPanel::showPersons(const std::optional<CommitteePersons>& persons)
{
    ReportTable table;
    table.headings = electedHeadings();
    ReportTable order;
    order.headings = {QStringLiteral("Ledamöter"), QStringLiteral("Ersättarnas ordning")};
    const Committee* committee = shownCommittee();
    QString heading;
    QString orderText;
    // Three cases: no committee, persons not yet computed, and the result itself.
    if (!committee) {
        heading = QStringLiteral("Ingen nämnd är vald.");
    } else if (!persons) {
        heading = QStringLiteral("De valda visas när nämndens platser kan beräknas.");
    } else {
        const auto roleOf = [committee](const QString& name) {
            if (name == committee->chair)
                return QStringLiteral("ordförande");
            const qsizetype vice = committee->viceChairs.indexOf(name);
            return vice >= 0 ? QStringLiteral("%1 vice ordförande")
                                   .arg(ordinal(static_cast<int>(vice) + 1))
                             : QString();
        };
        bool pending = false;
        for (const std::optional<ElectedPersons>& election :
             {persons->members, persons->substitutes}) {
            if (!election)
                continue;
            const QString kind = electionWord(election->election);
            const bool members = election->election == Election::Members;
            for (const SeatedPerson& person : election->elected)
                table.rows.append(
                    {kind, person.name, person.group, members ? roleOf(person.name) : QString()});
            // One row per group with empty seats, e.g. 2 seats gives "2 obesatta platser".
            for (const UnfilledSeats& seats : election->unfilled)
                table.rows.append({kind, QStringLiteral("–"), seats.group,
                                   seats.seats == 1
                                       ? QStringLiteral("obesatt plats")
                                       : QStringLiteral("%1 obesatta platser").arg(seats.seats)});
            for (const PersonChance& chance : election->chances)
                table.rows.append(
                    {kind, chance.name.isEmpty() ? QStringLiteral("–") : chance.name, chance.group,
                     QStringLiteral("%1 vid lottningen%2")
                         .arg(chanceText(chance.probability),
                              chance.name.isEmpty() ? QStringLiteral(", obesatt") : QString())});
            pending = pending || election->pending;
        }
        if (persons->atMeeting) {
            heading =
                QStringLiteral("Valda vid sammanträdet enligt rösträkningen %1%2. "
                               "Nomineringarna ändrar inte dessa.")
                    .arg(persons->countFile,
                         persons->date.isNull()
                             ? QString()
                             : QStringLiteral(" den %1").arg(persons->date.toString(Qt::ISODate)));
        } else {
            heading = QStringLiteral("Valda enligt förslaget, %1.")
                          .arg(persons->scenario == Scenario::Cooperation
                                   ? QStringLiteral("med samverkan")
                                   : QStringLiteral("varje parti för sig"));
        }
        if (pending)
            heading += QStringLiteral(" En lottning väntar: de personer den kan välja står med "
                                      "sin chans.");
        // Each entry becomes a row: the group and its members, then the numbered substitutes, e.g.
        // "1. A (G), 2. B (H)".
        for (const SubstituteOrder& entry : persons->substituteOrder) {
            QStringList serving;
            for (int s = 0; s < entry.order.size(); ++s)
                serving.append(QStringLiteral("%1. %2 (%3)")
                                   .arg(s + 1)
                                   .arg(entry.order.at(s).name, entry.order.at(s).group));
            order.rows.append({QStringLiteral("%1: %2").arg(
                                   entry.memberGroup, entry.members.join(QStringLiteral(", "))),
                               serving.join(QStringLiteral(", "))});
        }
        if (!order.rows.isEmpty())
            orderText = persons->orderProvisional
                            ? QStringLiteral("Ersättarnas ordning (22 §), tills lottningen är "
                                             "gjord:")
                            : QStringLiteral("Ersättarnas ordning (22 §): samma grupp först, "
                                             "sedan grupperna efter röstetal.");
    }
    electedHeading->setText(heading);
    electedModel->setTable(table);
    elected->setVisible(!table.rows.isEmpty());
    substituteOrderModel->setTable(order);
    orderHeading->setText(orderText);
    orderHeading->setVisible(!order.rows.isEmpty());
    substituteOrder->setVisible(!order.rows.isEmpty());
    // The warnings follow the problems, in markProblems.
    proposalWarnings_ = persons ? persons->warnings : QStringList();
    fitTables();
}

void PersonsPanel::markProblems(const QList<PlanProblem>& problems)
{
    problems_ = problems;
    QStringList termProblems = termFaults_;
    QStringList listProblems;
    QStringList chairProblems;
    QStringList viceProblems;
    QStringList all;
    const Committee* committee = shownCommittee();
    // Finds the shown nomination's position among the committee's nominations, so a problem's item
    // can be matched to it; the result is -1 when the group has no list for that election.
    int shownList = -1;
    if (committee)
        for (int n = 0; n < committee->nominations.size(); ++n)
            if (committee->nominations.at(n).group == namesModel->group() &&
                committee->nominations.at(n).election == namesModel->election()) {
                shownList = n;
                break;
            }
    for (const PlanProblem& problem : problems) {
        const PlanPlace& place = problem.place;
        // Problems with the term come from the plan as a whole, not from the committee.
        if (place.part == PlanPlace::Part::Plan && place.key == QStringLiteral("mandatperiod")) {
            termProblems.append(problem.text);
            continue;
        }
        if (!isPersonsProblem(problem, committee_))
            continue;
        all.append(problem.text);
        // List problems are kept only for the list shown; chair and vice-chair problems only when
        // they name no list.
        if (place.list == QStringLiteral("nomineringar") && place.item == shownList)
            listProblems.append(problem.text);
        else if (place.list.isEmpty() && place.key == QStringLiteral("ordforande"))
            chairProblems.append(problem.text);
        else if (place.list.isEmpty() && place.key == QStringLiteral("vice_ordforande"))
            viceProblems.append(problem.text);
    }
    ProblemMarks::markField(termFrom, termProblems);
    ProblemMarks::markField(termTo, termProblems);
    namesModel->setProblems(listProblems);
    ProblemMarks::markField(names, listProblems);
    ProblemMarks::markField(chair, chairProblems);
    ProblemMarks::markField(viceChairs, viceProblems);
    // Shown in this order: term problems, then the committee's problems, then the proposal's
    // warnings.
    all = termProblems + all + proposalWarnings_;
    warnings->setText(all.join(u'\n'));
    warnings->setVisible(!all.isEmpty());
}

void PersonsPanel::addNameClick()
{
    if (!shownCommittee() || group->currentIndex() < 0)
        return;
    const QModelIndex current = names->currentIndex();
    // Inserts an empty name after the current row, or at the end (-1) when none is current. A
    // negative result means nothing was inserted.
    const int row =
        namesModel->insertNames(current.isValid() ? current.row() + 1 : -1, {QString()});
    if (row < 0)
        return;
    const QModelIndex cell = namesModel->index(row);
    names->setFocus();
    names->setCurrentIndex(cell);
    // Editing starts at once; if the name is left empty, tidyNames removes the row when the editor
    // closes.
    names->edit(cell);
}

void PersonsPanel::removeNameClick()
{
    const QModelIndex current = names->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    namesModel->removeName(row);
    // The same row stays current after removal, or the last row if the removed one was last.
    if (namesModel->rowCount() > 0)
        names->setCurrentIndex(namesModel->index(std::min(row, namesModel->rowCount() - 1)));
}

void PersonsPanel::moveNameClick(int step)
{
    const QModelIndex current = names->currentIndex();
    if (!current.isValid())
        return;
    // The current row follows the moved name to the row moveName returns.
    names->setCurrentIndex(namesModel->index(namesModel->moveName(current.row(), step)));
}

void PersonsPanel::pasteNamesClick()
{
    if (!shownCommittee() || group->currentIndex() < 0)
        return;
    QStringList pasted;
    const QString text = QGuiApplication::clipboard()->text();
    // Splits at every kind of line break, and blank lines are skipped.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : text.split(lineBreak)) {
        const QString name = line.trimmed();
        if (!name.isEmpty())
            pasted.append(name);
    }
    // Example: with 3 names listed and room for 2 more, pasting 5 shows "3 av de 5" and inserts
    // the first 2.
    const int room = std::max(0, MaxNominatedNames - namesModel->rowCount());
    QString notice;
    if (pasted.isEmpty())
        notice = QStringLiteral("Urklippet har inga namn att klistra in.");
    else if (pasted.size() > room)
        notice = QStringLiteral("%1 av de %2 namnen fick inte plats: en lista har högst %3 namn.")
                     .arg(pasted.size() - room)
                     .arg(pasted.size())
                     .arg(MaxNominatedNames);
    pasteNotice->setText(notice);
    pasteNotice->setVisible(!notice.isEmpty());
    pasted = pasted.mid(0, room);
    if (pasted.isEmpty())
        return;
    const QModelIndex current = names->currentIndex();
    const int row = namesModel->insertNames(current.isValid() ? current.row() + 1 : -1, pasted);
    // The last pasted name becomes current.
    names->setCurrentIndex(namesModel->index(row + static_cast<int>(pasted.size()) - 1));
}

void PersonsPanel::fitTables()
{
    for (QTableView* table : {elected, substituteOrder}) {
        // Rows are fitted to their wrapped texts.
        table->resizeRowsToContents();
        table->updateGeometry();
    }
}

bool PersonsPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The columns stretch with the width, so a resize changes how the texts wrap and the rows are
    // fitted again; the event still goes on to the base class.
    if (event->type() == QEvent::Resize && (watched == elected || watched == substituteOrder))
        static_cast<QTableView*>(watched)->resizeRowsToContents();
    return QScrollArea::eventFilter(watched, event);
}
