/*
 * The window where a whole committee plan is edited and its results shown. It holds the Plan by
 * value in plan_: the parties and committees models are built on it, the persons panel gets it by
 * reference, and all three edit it in place and signal edited. planEdited marks the window
 * modified and starts a zero-interval single-shot timer, so a burst of edits leads to one
 * recalculate. recalculate validates the plan, calculates what holds, marks the problems, rebuilds
 * the report and shows the current committee in the ResultView, DrawPanel and PersonsPanel.
 * Handlers that need fresh results call recalculateNow, and replacePlan is the way a whole plan
 * comes in.
 */
#include "PlanningWindow.h"

#include "CommitteesModel.h"
#include "DrawPanel.h"
#include "HandlerGuard.h"
#include "Help.h"
#include "JoinedNames.h"
#include "LiveEditDelegate.h"
#include "PartiesModel.h"
#include "PersonsPanel.h"
#include "PlanningHelp.h"
#include "ProblemMarks.h"
#include "ResultView.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

using namespace Planning;

namespace {

// The window's size when it opens, where the screen has room for it.
constexpr QSize DefaultSize(1000, 700);

// The frame the window system puts around `window`: as it is once the window is framed, else
// as it is around another window of the program (a window is framed only when it is shown).
QMargins frameAround(const QWidget* window)
{
    // windowHandle() is null before the window is created, and a handle whose margins are still
    // null has not been framed yet; in both cases another visible window's frame serves as the
    // estimate.
    if (const QWindow* handle = window->windowHandle(); handle && !handle->frameMargins().isNull())
        return handle->frameMargins();
    // The first visible window with a known frame is taken. When there is none, empty margins are
    // returned, and placement then leaves the frame out.
    for (const QWindow* other : QGuiApplication::topLevelWindows())
        if (other->isVisible() && !other->frameMargins().isNull())
            return other->frameMargins();
    return {};
}

// A plan holds at most this many problems in view; the rest are counted.
constexpr int ShownProblems = 8;

// With autoDefault off, Enter does not click the button that has the focus (Space still does), and
// the button never acts as a default button.
QPushButton* makeButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    return button;
}

// Typing on a cell, F2, a double click or a click on the selected cell opens its editor. The
// LiveEditDelegate is parented to the table and goes with it, and only one cell is selected at a
// time.
QTableView* makeEditableTable(QAbstractItemModel* model, QWidget* parent)
{
    auto* table = new QTableView(parent);
    table->setModel(model);
    table->setItemDelegate(new LiveEditDelegate(table));
    table->setSelectionBehavior(QAbstractItemView::SelectItems);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    // Tab leaves the table for the next field; within it the arrow keys move, and Tab in an open
    // cell goes on to the next cell.
    table->setTabKeyNavigation(false);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at the font's height plus 6 pixels, e.g. a 16-pixel font gives 22-pixel rows.
    // The committees' minimum height and the parties' height to their contents both count rows of
    // this size.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    return table;
}

// With a buddy, the letter after & in the label's text moves the focus to that widget through Alt.
QLabel* makeLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// The order matters: the models are built on plan_ before createControls gives them to the tables,
// and connectHandlers runs after the widgets and actions exist. replacePlan comes last, and it
// fills every field and runs the first recalculation.
PlanningWindow::PlanningWindow(Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs)
{
    // The main window's closing ends the program; this window does not keep it running.
    setAttribute(Qt::WA_QuitOnClose, false);
    partiesModel_ = new PartiesModel(plan_, this);
    committeesModel_ = new CommitteesModel(plan_, this);
    createControls();
    createMenus();

    // Each filter string lists pairs of a description and its patterns, separated by "|", with
    // several patterns in one pair joined by ";". The third field is the extension a chosen name
    // gets.
    planOpenDialog = {QStringLiteral("Öppna nämndplan"),
                      QStringLiteral("Nämndplan (*.nplan)|*.nplan"), QStringLiteral("nplan"),
                      QString(), 1};
    planSaveDialog = {QStringLiteral("Spara nämndplan som"),
                      QStringLiteral("Nämndplan (*.nplan)|*.nplan"), QStringLiteral("nplan"),
                      QString(), 1};
    seatFileDialog = {QStringLiteral("Ny plan från platsfil"),
                      QStringLiteral("Platsfil (*.pls)|*.pls"), QStringLiteral("pls"), QString(),
                      1};
    // There is no extension to add here, since either a zip or a json file may be chosen.
    electionFileDialog = {QStringLiteral("Ny plan från Valmyndighetens fil"),
                          QStringLiteral("Valresultat (*.zip *.json)|*.zip;*.json"), QString(),
                          QString(), 1};
    shortNamesDialog = {QStringLiteral("Kortnamn för partierna"),
                        QStringLiteral("Kortnamn (*.txt)|*.txt|Alla filer (*)|*"), QString(),
                        QString(), 1};
    pdfDialog = {QStringLiteral("Exportera PDF"), QStringLiteral("PDF-fil (*.pdf)|*.pdf"),
                 QStringLiteral("pdf"), QString(), 1};
    csvDialog = {QStringLiteral("Exportera CSV"), QStringLiteral("CSV-fil (*.csv)|*.csv"),
                 QStringLiteral("csv"), QString(), 1};
    textDialog = {QStringLiteral("Skriv ut till fil"), QStringLiteral("Textfil (*.txt)|*.txt"),
                  QStringLiteral("txt"), QString(), 1};
    decisionDialog = {QStringLiteral("Exportera beslut"),
                      QStringLiteral("PDF-fil (*.pdf)|*.pdf|OpenDocument-text (*.odt)|*.odt|"
                                     "Textfil (*.txt)|*.txt"),
                      QStringLiteral("pdf"), QString(), 1};

    // A zero interval fires once the event loop runs again. start() on a running timer restarts
    // it, so all the edits of one pass, e.g. several setData calls, lead to a single
    // recalculation.
    recalculation_.setSingleShot(true);
    recalculation_.setInterval(0);
    connectHandlers();

    resize(DefaultSize);
    Plan empty;
    // A new empty plan starts with this year as its election year.
    empty.electionYear = QDate::currentDate().year();
    replacePlan(empty, QString());
}

// The members, plan_ among them, are destroyed before the QWidget base deletes its children. That
// is why the central widget is deleted here, in the body.
PlanningWindow::~PlanningWindow()
{
    // An open cell hands its text to the plan when it loses the focus: the tables go while
    // the plan is still there.
    delete takeCentralWidget();
}

// Builds the left column (municipality and year, parties, committees, draw panel) and the
// ResultView on the right, with the persons panel added to it as one more tab.
void PlanningWindow::createControls()
{
    auto* client = new QWidget(this);
    setCentralWidget(client);

    // Left: the council and its committees; right: the chosen committee's result.
    auto* left = new QVBoxLayout;
    auto* place = new QGridLayout;
    municipality = new QLineEdit(client);
    municipalityLabel = makeLabel(QStringLiteral("&Kommun:"), municipality, client);
    electionYear = new QSpinBox(client);
    // Any year from 0 to 9999 can be entered. Errors in the year show as marks on the field, set
    // in recalculate.
    electionYear->setRange(0, 9999);
    electionYear->setAlignment(Qt::AlignRight);
    electionYearLabel = makeLabel(QStringLiteral("&Valår:"), electionYear, client);
    place->addWidget(municipalityLabel, 0, 0);
    place->addWidget(municipality, 0, 1);
    place->addWidget(electionYearLabel, 0, 2);
    place->addWidget(electionYear, 0, 3);
    place->setColumnStretch(1, 1);
    left->addLayout(place);

    parties = makeEditableTable(partiesModel_, client);
    parties->setAccessibleName(QStringLiteral("Partier"));
    QHeaderView* partyColumns = parties->horizontalHeader();
    partyColumns->setSectionResizeMode(QHeaderView::Interactive);
    partyColumns->setSectionResizeMode(PartiesModel::FullName, QHeaderView::Stretch);
    // The widths are in pixels. The full name stretches to take whatever width the column has
    // left.
    partyColumns->resizeSection(PartiesModel::Abbreviation, 90);
    partyColumns->resizeSection(PartiesModel::Mandates, 60);
    partyColumns->resizeSection(PartiesModel::CooperationName, 90);
    partiesLabel = makeLabel(QStringLiteral("Pa&rtier i fullmäktige"), parties, client);
    addParty = makeButton(QStringLiteral("Nytt &parti"), client);
    removeParty = makeButton(QStringLiteral("Ta bort part&i"), client);
    // The parties as high as their rows; the committees take the rest, and what the draw panel
    // needs for another committee comes from their foot, so that their rows stay where they
    // are.
    parties->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // Horizontally the layout alone decides the width. Vertically, Maximum together with
    // AdjustToContents keeps the table no taller than its rows.
    parties->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Maximum);
    left->addWidget(partiesLabel);
    left->addWidget(parties, 0);
    auto* partyButtons = new QHBoxLayout;
    partyButtons->addWidget(addParty);
    partyButtons->addWidget(removeParty);
    partyButtons->addStretch(1);
    left->addLayout(partyButtons);

    committees = makeEditableTable(committeesModel_, client);
    committees->setAccessibleName(QStringLiteral("Nämnder"));
    committees->setSelectionBehavior(QAbstractItemView::SelectRows);
    QHeaderView* committeeColumns = committees->horizontalHeader();
    committeeColumns->setSectionResizeMode(QHeaderView::ResizeToContents);
    committeeColumns->setSectionResizeMode(CommitteesModel::Name, QHeaderView::Stretch);
    committeesLabel = makeLabel(QStringLiteral("&Nämnder"), committees, client);
    addCommittee = makeButton(QStringLiteral("Ny nä&mnd"), client);
    removeCommittee = makeButton(QStringLiteral("Ta bort nämn&d"), client);
    moveCommitteeUp = makeButton(QStringLiteral("Flytta &upp"), client);
    moveCommitteeDown = makeButton(QStringLiteral("Flytta n&ed"), client);
    // Vertically the committees ignore their own size hint and take the stretch left over, with
    // the minimum height below as their floor.
    committees->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // The scroll bar stays, so that the columns keep their widths as the draw panel below
    // leaves the list more rows or fewer.
    committees->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The floor is the header, three rows and the frame on both sides, e.g. 24 + 3 × 22 + 2 × 1 =
    // 92 pixels.
    committees->setMinimumHeight(committees->horizontalHeader()->sizeHint().height() +
                                 3 * committees->verticalHeader()->defaultSectionSize() +
                                 2 * committees->frameWidth());
    left->addWidget(committeesLabel);
    left->addWidget(committees, 1);
    auto* committeeButtons = new QHBoxLayout;
    for (QPushButton* button : {addCommittee, removeCommittee, moveCommitteeUp, moveCommitteeDown})
        committeeButtons->addWidget(button);
    committeeButtons->addStretch(1);
    left->addLayout(committeeButtons);

    result = new ResultView(client);
    persons = new PersonsPanel(plan_, client);
    // The panel edits plan_ directly and says so through its edited signal, which connectHandlers
    // connects to planEdited.
    result->elections->addTab(persons, QStringLiteral("Personer i n&ämnden"));
    // Under the committees, named after the chosen one.
    draws = new DrawPanel(client);
    left->addWidget(draws);

    auto* layout = new QHBoxLayout(client);
    // The council's side as wide as its tables and buttons need; the result takes the rest.
    layout->addLayout(left, 0);
    layout->addWidget(result, 1);
    // The result's tab bar and tables come after the draw panel in the tab order.
    setTabOrder(draws->remove, result->elections);
}

// Open, Save, Print, Close and Help use the platform's standard keys.
void PlanningWindow::createMenus()
{
    QMenuBar* bar = menuBar();
    fileMenu = bar->addMenu(QStringLiteral("&Arkiv"));
    newMenu = fileMenu->addMenu(QStringLiteral("&Ny"));
    newFromMainWindow = newMenu->addAction(QStringLiteral("Från &huvudfönstrets kommun"));
    // Only with a main window to start from.
    newFromMainWindow->setEnabled(false);
    newFromSeatFile = newMenu->addAction(QStringLiteral("Från &platsfil..."));
    newFromElectionFile =
        newMenu->addAction(QStringLiteral("Från &Valmyndighetens zip- eller mandatfil..."));
    newEmpty = newMenu->addAction(QStringLiteral("&Tom plan"));
    openAction = fileMenu->addAction(QStringLiteral("&Öppna..."));
    openAction->setShortcut(QKeySequence::Open);
    saveAction = fileMenu->addAction(QStringLiteral("&Spara"));
    saveAction->setShortcut(QKeySequence::Save);
    saveAsAction = fileMenu->addAction(QStringLiteral("Spara so&m..."));
    fileMenu->addSeparator();
    exportPdfAction = fileMenu->addAction(QStringLiteral("Exportera &PDF..."));
    exportCsvAction = fileMenu->addAction(QStringLiteral("Exportera &CSV..."));
    exportDecisionAction = fileMenu->addAction(QStringLiteral("Exportera &beslut..."));
    printAction = fileMenu->addAction(QStringLiteral("Skriv &ut..."));
    printAction->setShortcut(QKeySequence::Print);
    fileMenu->addSeparator();
    closeAction = fileMenu->addAction(QStringLiteral("S&täng"));
    closeAction->setShortcut(QKeySequence::Close);

    helpMenu = bar->addMenu(QStringLiteral("&Hjälp"));
    helpAction = helpMenu->addAction(QStringLiteral("Om &planering av nämnder"));
    helpAction->setShortcut(QKeySequence::HelpContents);
}

// Handlers that may ask or fail go through connectGuarded or runGuarded with dialogs_. Close and
// the edit signals are connected directly.
void PlanningWindow::connectHandlers()
{
    connectGuarded(newFromMainWindow, &QAction::triggered, this,
                   &PlanningWindow::newFromMainWindowClick);
    connectGuarded(newFromSeatFile, &QAction::triggered, this,
                   &PlanningWindow::newFromSeatFileClick);
    connectGuarded(newFromElectionFile, &QAction::triggered, this,
                   &PlanningWindow::newFromElectionFileClick);
    connectGuarded(newEmpty, &QAction::triggered, this, &PlanningWindow::newEmptyClick);
    connectGuarded(openAction, &QAction::triggered, this, &PlanningWindow::openClick);
    connectGuarded(saveAction, &QAction::triggered, this, &PlanningWindow::saveClick);
    connectGuarded(saveAsAction, &QAction::triggered, this, &PlanningWindow::saveAsClick);
    connectGuarded(exportPdfAction, &QAction::triggered, this, &PlanningWindow::exportPdfClick);
    connectGuarded(exportCsvAction, &QAction::triggered, this, &PlanningWindow::exportCsvClick);
    connectGuarded(exportDecisionAction, &QAction::triggered, this,
                   &PlanningWindow::exportDecisionClick);
    connectGuarded(printAction, &QAction::triggered, this, &PlanningWindow::printClick);
    // close() goes through closeEvent, which asks before the plan is set aside.
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    connectGuarded(helpAction, &QAction::triggered, this, &PlanningWindow::helpClick);

    connectGuarded(addParty, &QPushButton::clicked, this, &PlanningWindow::addPartyClick);
    connectGuarded(removeParty, &QPushButton::clicked, this, &PlanningWindow::removePartyClick);
    connectGuarded(addCommittee, &QPushButton::clicked, this, &PlanningWindow::addCommitteeClick);
    connectGuarded(removeCommittee, &QPushButton::clicked, this,
                   &PlanningWindow::removeCommitteeClick);
    connectGuarded(moveCommitteeUp, &QPushButton::clicked, this,
                   &PlanningWindow::moveCommitteeUpClick);
    connectGuarded(moveCommitteeDown, &QPushButton::clicked, this,
                   &PlanningWindow::moveCommitteeDownClick);

    // The lambdas capture the signal's arguments by reference, which holds because runGuarded
    // calls them at once, within the signal.
    connect(draws, &DrawPanel::recordRequested, this, [this](const RecordedDraw& draw) {
        runGuarded(dialogs_, this, [&] { recordDraw(draw); });
    });
    connect(draws, &DrawPanel::electionChosen, result, &ResultView::showElection);
    connect(draws, &DrawPanel::drawRequested, this, [this](Election election, Scenario scenario) {
        runGuarded(dialogs_, this, [&] { drawByProgram(election, scenario); });
    });
    connect(draws, &DrawPanel::removeRequested, this, [this](Election election, Scenario scenario) {
        runGuarded(dialogs_, this, [&] { removeDraw(election, scenario); });
    });

    // All three editors of plan_ end in planEdited.
    connect(partiesModel_, &PartiesModel::edited, this, &PlanningWindow::planEdited);
    connect(committeesModel_, &CommitteesModel::edited, this, &PlanningWindow::planEdited);
    connect(persons, &PersonsPanel::edited, this, &PlanningWindow::planEdited);
    connectGuarded(persons, &PersonsPanel::countRequested, this,
                   &PlanningWindow::countAtMeetingClick);
    // textEdited fires only on the user's typing, not on setText in replacePlan, so loading a plan
    // does not mark it modified.
    connect(municipality, &QLineEdit::textEdited, this, [this](const QString& text) {
        plan_.municipality = text;
        planEdited();
    });
    // valueChanged also fires on setValue. The equality check, and the QSignalBlocker in
    // replacePlan, keep a load from counting as an edit.
    connect(electionYear, &QSpinBox::valueChanged, this, [this](int year) {
        if (plan_.electionYear == year)
            return;
        plan_.electionYear = year;
        planEdited();
    });
    // A change of current row only shows another committee's result; nothing is recalculated.
    connect(committees->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showResult(); });
    connect(&recalculation_, &QTimer::timeout, this, &PlanningWindow::recalculate);
}

// An empty function disables "Från huvudfönstrets kommun" again.
void PlanningWindow::setMainWindowSource(std::function<Plan()> source)
{
    mainWindowSource_ = std::move(source);
    newFromMainWindow->setEnabled(static_cast<bool>(mainWindowSource_));
}

// From then on, eventFilter's close branch asks about this plan before that window may close.
void PlanningWindow::guardClosingOf(QWidget* window)
{
    window->installEventFilter(this);
}

// Two cases are handled here: the first exposure of this window's own handle, for placement, and
// the close of a window passed to guardClosingOf.
bool PlanningWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Exposed means framed: the window manager has put its frame around the window by then,
    // and the window is placed again with the frame it really has.
    if (watched == windowHandle()) {
        // The filter is removed so that placement runs once. The single shot moves the window only
        // after this expose event has been handled.
        if (event->type() == QEvent::Expose && !windowHandle()->frameMargins().isNull()) {
            windowHandle()->removeEventFilter(this);
            QTimer::singleShot(0, this, &PlanningWindow::placeOnScreen);
        }
        return QMainWindow::eventFilter(watched, event);
    }
    // A hidden planning window has nothing to ask about, so the other window then closes without a
    // question.
    if (event->type() == QEvent::Close && watched != this && isVisible()) {
        bool mayClose = false;
        runGuarded(dialogs_, this, [&] { mayClose = maySetPlanAside(); });
        // Ignoring the close and returning true keeps the other window open.
        if (!mayClose) {
            event->ignore();
            return true;
        }
        // The plan is saved or set aside: this window closes with the other, and the end of
        // the program, which closes every window, asks nothing more.
        setModified(false);
        close();
    }
    return QMainWindow::eventFilter(watched, event);
}

// The window opens at its default size, or smaller where the screen has no room for it,
// centred on the screen with its frame inside the screen's free area.
void PlanningWindow::showEvent(QShowEvent* event)
{
    // placed_ makes placement happen on the first show only; a window shown again keeps the place
    // it had.
    if (!placed_) {
        placed_ = true;
        placeOnScreen();
        // A window manager frames the window only once it is shown.
        if (windowHandle()->frameMargins().isNull())
            windowHandle()->installEventFilter(this);
    }
    QMainWindow::showEvent(event);
}

// The size is the default, bounded by the free area less the frame and at least the minimum size;
// the frame is then added back to centre the outer rectangle. E.g. free 1920×1040 at (0,0) with
// margins 1, 30, 1, 1 gives room 1918×1009, size 1000×700, outer 1002×731, and a move to (459,
// 154).
void PlanningWindow::placeOnScreen()
{
    const QRect free = screen()->availableGeometry();
    const QMargins frame = frameAround(this);
    const QSize room = free.size().shrunkBy(frame);
    const QSize size = DefaultSize.boundedTo(room).expandedTo(minimumSize());
    const QSize outer = size.grownBy(frame);
    resize(size);
    // When the window is larger than the free area, the offset is clamped to 0, so the window
    // starts at the area's corner rather than above or left of the screen.
    move(free.x() + std::max(0, (free.width() - outer.width()) / 2),
         free.y() + std::max(0, (free.height() - outer.height()) / 2));
}

void PlanningWindow::closeEvent(QCloseEvent* event)
{
    bool mayClose = false;
    runGuarded(dialogs_, this, [&] { mayClose = maySetPlanAside(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

// A visible window keeps its plan and is only brought to the front. Without a source, it starts
// from a default Plan{}, whose year is not set to this year as in the constructor.
void PlanningWindow::openFromMainWindow()
{
    if (!isVisible())
        startPlan(mainWindowSource_ ? mainWindowSource_() : Plan{});
    show();
    raise();
    activateWindow();
}

// Without a file path, the title reads "Ny plan".
void PlanningWindow::startPlan(const Plan& plan)
{
    replacePlan(plan, QString());
}

// The pending timer is stopped first, so no recalculation queued for the old plan runs in between.
// The views are reloaded before the first committee is made current, and recalculate comes last so
// that all of them show the new plan's results.
void PlanningWindow::replacePlan(const Plan& plan, const QString& filePath)
{
    recalculation_.stop();
    plan_ = plan;
    filePath_ = filePath;
    // lastPlanPath_ keeps the last file used even after a plan with no file replaces it.
    if (!filePath.isEmpty())
        lastPlanPath_ = filePath;
    partiesModel_->reload();
    committeesModel_->reload();
    persons->reload();
    municipality->setText(plan_.municipality);
    {
        const QSignalBlocker blocker(electionYear);
        electionYear->setValue(plan_.electionYear);
    }
    setModified(false);
    setCurrentCommittee(plan_.committees.isEmpty() ? -1 : 0);
    recalculate();
}

// The result is -1 when the table has no current index.
int PlanningWindow::currentCommittee() const
{
    const QModelIndex current = committees->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// A row out of range, -1 included, clears the current index. Otherwise the cursor keeps its column
// (column 0 when there was none), and the whole row is selected.
void PlanningWindow::setCurrentCommittee(int row)
{
    if (row < 0 || row >= committeesModel_->rowCount()) {
        committees->selectionModel()->clearCurrentIndex();
        return;
    }
    const int column = std::max(0, committees->currentIndex().column());
    committees->selectionModel()->setCurrentIndex(committeesModel_->index(row, column),
                                                  QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
}

void PlanningWindow::setModified(bool modified)
{
    setWindowModified(modified);
    updateTitle();
}

// "[*]" is where Qt shows the mark that setWindowModified turns on.
void PlanningWindow::updateTitle()
{
    const QString name =
        filePath_.isEmpty() ? QStringLiteral("Ny plan") : QFileInfo(filePath_).fileName();
    setWindowTitle(QStringLiteral("%1[*] – Planera nämnder").arg(name));
}

void PlanningWindow::planEdited()
{
    setModified(true);
    recalculation_.start();
}

// This runs only when an edit is pending; otherwise the results are already current.
void PlanningWindow::recalculateNow()
{
    if (recalculation_.isActive()) {
        recalculation_.stop();
        recalculate();
    }
}

// The problems are found first because calculateWhatHolds takes them. Problems placed on the plan
// with key "valar" mark the year field. buildReport must come before showResult, which reads
// report_ and reportRows_.
void PlanningWindow::recalculate()
{
    problems_ = validatePlan(plan_);
    result_ = calculateWhatHolds(plan_, problems_);
    partiesModel_->setProblems(problems_);
    committeesModel_->setProblems(problems_);
    QStringList yearProblems;
    for (const PlanProblem& problem : problems_)
        if (problem.place.part == PlanPlace::Part::Plan && problem.place.key == u"valar")
            yearProblems.append(problem.text);
    ProblemMarks::markField(electionYear, yearProblems);
    committeesModel_->councilChanged();
    fitCommitteeNames();
    buildReport();
    showResult();
}

// The report of the committees calculated (all of them when the plan keeps every rule), in
// the plan's order.
void PlanningWindow::buildReport()
{
    // reportRows_ maps each plan row to its row in the report, or to -1 for a committee not
    // calculated; e.g. [calculated, failed, calculated] gives [0, -1, 1].
    report_.reset();
    reportRows_.clear();
    if (!result_)
        return;
    // Only the calculated committees are appended, to both the plan copy and the result, so their
    // indexes stay in step.
    Plan calculated = result_->plan;
    calculated.committees.clear();
    PlanResult shown{result_->groupsAlone, result_->groupsTogether, {}};
    for (qsizetype row = 0; row < result_->committees.size(); ++row) {
        const std::optional<CommitteeResult>& committee = result_->committees.at(row);
        reportRows_.append(committee ? static_cast<int>(shown.committees.size()) : -1);
        if (!committee)
            continue;
        calculated.committees.append(result_->plan.committees.at(row));
        shown.committees.append(*committee);
    }
    // The date is kept so that report() can tell a report built on an earlier day.
    reportDate_ = QDate::currentDate();
    report_ = buildPlanReport(calculated, shown, reportDate_);
}

// There is no report while any problem remains, even when some committees could be calculated.
std::optional<PlanReportDocument> PlanningWindow::report()
{
    recalculateNow();
    if (!problems_.isEmpty() || !report_)
        return std::nullopt;
    // Built on an earlier day (the window stayed open past midnight): built again, dated today.
    if (reportDate_ != QDate::currentDate())
        return buildPlanReport(plan_, calculatePlan(plan_), QDate::currentDate());
    return report_;
}

// The committees' table wide enough for their names whole, up to a long name's width (the
// longer ones are cut rather than squeeze the result).
void PlanningWindow::fitCommitteeNames()
{
    const QHeaderView* header = committees->horizontalHeader();
    int width = 2 * committees->frameWidth() + committees->verticalHeader()->sizeHint().width() +
                committees->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < header->count(); ++column)
        if (column != CommitteesModel::Name)
            width += header->sectionSize(column);
    const int longName = committees->fontMetrics().horizontalAdvance(QString(32, u'n'));
    // The cast reaches QAbstractItemView's public sizeHintForColumn, because QTableView's override
    // of it is protected.
    const int names =
        static_cast<const QAbstractItemView*>(committees)->sizeHintForColumn(CommitteesModel::Name);
    committees->setMinimumWidth(width + std::min(names, longName));
}

// There are three cases that show nothing: no result at all, no committee chosen, and a chosen
// committee that failed on its own. Otherwise the report's text is shown, together with the draw
// panel's entries.
void PlanningWindow::showResult()
{
    showPersons();
    if (!result_) {
        QStringList reasons;
        // At most ShownProblems are listed; e.g. 11 problems give 8 lines and "… och 3 fel till.".
        for (qsizetype i = 0; i < problems_.size() && i < ShownProblems; ++i)
            reasons.append(problems_.at(i).text);
        if (problems_.size() > ShownProblems)
            reasons.append(
                QStringLiteral("… och %1 fel till.").arg(problems_.size() - ShownProblems));
        result->showNothing(QStringLiteral("Planen kan inte beräknas:"), reasons);
        draws->showEntries(QString(), {});
        return;
    }
    const int row = currentCommittee();
    if (row < 0 || row >= result_->committees.size()) {
        result->showNothing(QStringLiteral("Ingen nämnd är vald."),
                            {QStringLiteral("Lägg till en nämnd med \"Ny nämnd\", eller välj en "
                                            "i listan över nämnder.")});
        draws->showEntries(QString(), {});
        return;
    }
    const Committee& calculated = result_->plan.committees.at(row);
    // A committee with a blank name is called by its position, counted from 1.
    if (!result_->committees.at(row)) {
        // Only this committee waits for its entries to be mended; the others show.
        const QString name = calculated.name.trimmed().isEmpty()
                                 ? QStringLiteral("Nämnd %1").arg(row + 1)
                                 : calculated.name;
        result->showNothing(
            QStringLiteral("%1 kan inte beräknas förrän felen är rättade:").arg(name),
            result_->committeeProblems.at(row));
        draws->showEntries(calculated.name, {});
        return;
    }
    const CommitteeResult& committee = *result_->committees.at(row);
    // The report's words for the committee: the same sentences as the printout.
    const ReportCommittee& report = report_->committees.at(reportRows_.at(row));
    QStringList left;
    // Cooperation problems do not stop the committee from showing; they are listed beside it.
    for (const QString& problem : result_->cooperationProblems)
        left.append(QStringLiteral("Med samverkan beräknas inte förrän samverkan är rättad: %1")
                        .arg(problem));
    result->showCommittee(report, left);
    draws->showEntries(committee.name, drawEntries(calculated, committee, report));
}

// The help window is made once and reused. As a child of this window, it is deleted with it.
void PlanningWindow::helpClick()
{
    if (!helpWindow_) {
        // The window's own, so that closing it returns here; Escape closes it, as it closes
        // every dialog of this window.
        helpWindow_ = new TVisaForm(this);
        helpWindow_->setClosesOnEscape(true);
    }
    helpWindow_->ShowHelpTopic(HelpTopics::planning());
}

// The new party's abbreviation cell is made current and opened, so typing goes straight into it.
void PlanningWindow::addPartyClick()
{
    const int row = partiesModel_->appendParty();
    const QModelIndex cell = partiesModel_->index(row, PartiesModel::Abbreviation);
    parties->setFocus();
    parties->setCurrentIndex(cell);
    parties->edit(cell);
}

void PlanningWindow::removePartyClick()
{
    const QModelIndex current = parties->currentIndex();
    if (!current.isValid())
        return;
    // Without a current cell, nothing is removed.
    partiesModel_->removeParty(current.row());
}

void PlanningWindow::addCommitteeClick()
{
    const int row = committeesModel_->appendCommittee();
    const QModelIndex cell = committeesModel_->index(row, CommitteesModel::Name);
    committees->setFocus();
    setCurrentCommittee(row);
    committees->setCurrentIndex(cell);
    committees->edit(cell);
}

void PlanningWindow::removeCommitteeClick()
{
    const int row = currentCommittee();
    if (row < 0)
        return;
    committeesModel_->removeCommittee(row);
    // The same position stays current, or the last row when the last was removed; e.g. removing
    // row 2 of 3 leaves row 1. An empty list clears the current index.
    setCurrentCommittee(std::min(row, committeesModel_->rowCount() - 1));
}

void PlanningWindow::moveCommitteeUpClick()
{
    const int row = currentCommittee();
    // The row that moveCommittee returns is made current, so the selection follows the committee.
    if (row >= 0)
        setCurrentCommittee(committeesModel_->moveCommittee(row, -1));
}

void PlanningWindow::moveCommitteeDownClick()
{
    const int row = currentCommittee();
    if (row >= 0)
        setCurrentCommittee(committeesModel_->moveCommittee(row, +1));
}

// Any earlier draw for the same election and scenario is removed first, so each pair holds at most
// one draw. recalculateNow runs before showing the election, so the draw is already in the result
// shown.
void PlanningWindow::recordDraw(const RecordedDraw& draw)
{
    const int row = currentCommittee();
    if (row < 0)
        return;
    QList<RecordedDraw>& recorded = plan_.committees[row].draws;
    recorded.removeIf([&](const RecordedDraw& other) {
        return other.election == draw.election && other.scenario == draw.scenario;
    });
    recorded.append(draw);
    planEdited();
    recalculateNow();
    result->showElection(draw.election);
}

namespace {

// "plats 4", "platserna 10–13".
QString seatsWords(int first, int count)
{
    return count == 1 ? QStringLiteral("plats %1").arg(first)
                      : QStringLiteral("platserna %1–%2").arg(first).arg(first + count - 1);
}

} // namespace

// This acts only on the current committee's calculated result, and only when the election and
// scenario asked for is awaiting a draw; anything else returns without asking.
void PlanningWindow::drawByProgram(Election election, Scenario scenario)
{
    const int row = currentCommittee();
    if (!result_ || row < 0 || row >= result_->committees.size() || !result_->committees.at(row))
        return;
    for (const ElectionOutcome& outcome : result_->committees.at(row)->elections) {
        if (outcome.election != election)
            continue;
        // The result alone always exists; the result with cooperation may be absent, and then
        // there is nothing to draw.
        const ElectionResult* drawn = scenario == Scenario::Alone ? &outcome.alone
                                      : outcome.together          ? &*outcome.together
                                                                  : nullptr;
        if (!drawn || drawn->allocation.status != AllocationStatus::AwaitingDraw)
            return;
        const Tie& tie = *drawn->allocation.tie;
        QStringList tied;
        for (const Contender& contender : tie.contenders)
            tied.append(drawn->groups.at(contender.group).name);
        const QString question =
            QStringLiteral("Programmet lottar %1 i %2 (%3, %4) mellan %5.\n\nLottningen "
                           "registreras i planen med datum, tid och slumptalsfrö; den kan tas "
                           "bort med \"Ta bort lottningen\". Vill du lotta nu?")
                .arg(seatsWords(tie.firstSeat, tie.seatsToDraw), plan_.committees.at(row).name,
                     election == Election::Members ? QStringLiteral("ledamöter")
                                                   : QStringLiteral("ersättare"),
                     scenario == Scenario::Alone ? QStringLiteral("varje parti för sig")
                                                 : QStringLiteral("med samverkan"),
                     joinedNames(tied));
        if (!dialogs_.askToProceed(this, question, QStringLiteral("&Lotta")))
            return;
        // The time is taken before the draw, so it is the moment the user agreed.
        const QDateTime now = QDateTime::currentDateTime();
        // A draw that yields nothing records nothing.
        if (auto draw = Planning::drawByProgram(*drawn, lotGenerator)) {
            draw->date = now.date();
            const QTime time = now.time();
            // The recorded time keeps whole seconds only.
            draw->time = QTime(time.hour(), time.minute(), time.second());
            recordDraw(*draw);
        }
        return;
    }
}

// Every draw of this election and scenario is removed from the current committee. The plan counts
// as edited even when none matched.
void PlanningWindow::removeDraw(Election election, Scenario scenario)
{
    const int row = currentCommittee();
    if (row < 0)
        return;
    plan_.committees[row].draws.removeIf([&](const RecordedDraw& draw) {
        return draw.election == election && draw.scenario == scenario;
    });
    planEdited();
    recalculateNow();
}
