#pragma once

#include "Dialogs.h"
#include "LotDrawing.h"
#include "Plan.h"
#include "PlanCalculation.h"
#include "PlanFile.h"
#include "PlanReport.h"

#include <QDate>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <optional>

class CommitteesModel;
class DrawPanel;
class PartiesModel;
class PersonsPanel;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableView;
class ResultView;
class TVisaForm;

// The planning window: the council's parties and their cooperations, the committees to elect,
// and for the chosen committee its result alone and with cooperation, the seat order and the
// drawings of lots. A window of its own beside the classic ones, laid out by Qt's layouts and
// resizable. Everything is computed again as the user types, once per pass of the event loop.
// Controls, menus and handlers are public so that tests drive the window as a user does.
class PlanningWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit PlanningWindow(Dialogs& dialogs, QWidget* parent = nullptr);
    ~PlanningWindow() override;

    Dialogs& dialogs() { return dialogs_; }
    // The help window the help text is shown in; without one the window makes its own.
    void setHelpWindow(TVisaForm* help) { helpWindow_ = help; }
    // What "Från huvudfönstret" starts from: the main window's municipality and parties.
    void setMainWindowSource(std::function<Planning::Plan()> source);
    // A window whose closing first asks about this window's unsaved changes (the main window,
    // whose closing ends the program).
    void guardClosingOf(QWidget* window);

    // "&Planera nämnder" of the main window: the window as it is while it is open; otherwise a
    // new plan from the main window.
    void openFromMainWindow();
    // A new plan, not yet saved, replacing the one shown (the caller has asked about changes).
    void startPlan(const Planning::Plan& plan);
    // The plan file at `path` in place of the plan shown (the caller has asked about changes),
    // as "&Öppna..." opens it; false when the file holds no plan (the user is told why). A file
    // that cannot be read throws to the caller's handler guard.
    bool openPlanFile(const QString& path);

    const Planning::Plan& plan() const { return plan_; }
    // The plan file shown, or empty for a plan not yet saved.
    const QString& filePath() const { return filePath_; }
    // The committee whose result is shown; -1 for none.
    int currentCommittee() const;
    void setCurrentCommittee(int row);
    // The report of the plan as it stands, dated today; nothing while the plan breaks a rule.
    std::optional<Planning::PlanReportDocument> report();
    // What the plan's rules find fault with, as of the last calculation.
    const QList<Planning::PlanProblem>& problems() const { return problems_; }
    // Computes what a pending edit has changed at once, rather than on the next pass of the
    // event loop.
    void recalculateNow();

    // Controls
    QLabel* municipalityLabel;
    QLineEdit* municipality;
    QLabel* electionYearLabel;
    QSpinBox* electionYear;
    QLabel* partiesLabel;
    QTableView* parties;
    QPushButton* addParty;
    QPushButton* removeParty;
    QLabel* committeesLabel;
    QTableView* committees;
    QPushButton* addCommittee;
    QPushButton* removeCommittee;
    QPushButton* moveCommitteeUp;
    QPushButton* moveCommitteeDown;
    ResultView* result;
    DrawPanel* draws;
    PersonsPanel* persons; // a tab beside the results' (PlanningWindowPersons.cpp)

    // Menus
    QMenu* fileMenu;
    QMenu* newMenu;
    QAction* newFromMainWindow;
    QAction* newFromSeatFile;
    QAction* newFromElectionFile;
    QAction* newEmpty;
    QAction* openAction;
    QAction* saveAction;
    QAction* saveAsAction;
    QAction* exportPdfAction;
    QAction* exportCsvAction;
    QAction* exportDecisionAction; // "Exportera &beslut..."
    QAction* printAction;
    QAction* closeAction;
    QMenu* helpMenu;
    QAction* helpAction;

    // Dialog states (the dialogs themselves are shown through Dialogs)
    FileDialogState planOpenDialog;
    FileDialogState planSaveDialog;
    FileDialogState seatFileDialog;
    FileDialogState electionFileDialog;
    FileDialogState shortNamesDialog;
    FileDialogState pdfDialog;
    FileDialogState csvDialog;
    FileDialogState textDialog;
    FileDialogState decisionDialog;
    PrintDialogState printDialog;

    // The drawings of "&Lotta"; tests give it a fixed seed.
    LotGenerator lotGenerator;

    // Handlers, each run through the handler guard
    void newFromMainWindowClick();
    void newFromSeatFileClick();
    void newFromElectionFileClick();
    void newEmptyClick();
    void openClick();
    void saveClick();
    void saveAsClick();
    void exportPdfClick();
    void exportCsvClick();
    // The council's decision on the committees' persons, as PDF, OpenDocument text or text by
    // the file's suffix.
    void exportDecisionClick();
    // "Valet vid sammanträdet...": the chosen committee's count at the meeting, from its
    // nominations (or from the count file of its earlier accepted count), in the count
    // dialog; accepted, the persons elected are the committee's "vald".
    void countAtMeetingClick();
    void printClick();
    void helpClick();
    void addPartyClick();
    void removePartyClick();
    void addCommitteeClick();
    void removeCommitteeClick();
    void moveCommitteeUpClick();
    void moveCommitteeDownClick();
    // Records the draw in the chosen committee, in place of one for the same election and
    // scenario; the result stays on the page of its election.
    void recordDraw(const Planning::RecordedDraw& draw);
    // "Lotta": asks first, then draws and records the winners with the seed and the time.
    void drawByProgram(Planning::Election election, Planning::Scenario scenario);
    void removeDraw(Planning::Election election, Planning::Scenario scenario);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    // At the default size and place, inside the screen.
    void placeOnScreen();
    void createMenus();
    void connectHandlers();
    void planEdited();
    void recalculate();
    void buildReport();
    void showResult();
    void showPersons();
    void fitCommitteeNames();
    void updateTitle();
    void setModified(bool modified);
    void replacePlan(const Planning::Plan& plan, const QString& filePath);
    // Asks whether to save unsaved changes first; false when the user cancels (or the save
    // fails), and the work must stay.
    bool maySetPlanAside();
    // Saves to the file shown, or asks for a name; false when nothing was saved.
    bool save();
    bool saveAs();
    bool writePlan(const QString& path);
    bool startPlanOrExplain(const Planning::PlanFileResult& started, const QString& filePath);
    // Asks whether to give a short-name file for these abbreviations, and for the file; false
    // when the user gives none.
    bool askForShortNames(const QStringList& abbreviations);
    // The folder of the plan shown, or of the last plan opened or saved; empty before any.
    QString planFolder() const;
    // `fileName` in planFolder(), or as it is before there is one.
    QString inPlanFolder(const QString& fileName) const;
    QString reportBaseName() const;
    // The save dialog of a report's file; false when the user gives none.
    bool askReportFile(FileDialogState& dialog, const QString& extension);

    Dialogs& dialogs_;
    TVisaForm* helpWindow_ = nullptr;
    bool placed_ = false;
    std::function<Planning::Plan()> mainWindowSource_;
    Planning::Plan plan_;
    QString filePath_;
    QString lastPlanPath_;
    PartiesModel* partiesModel_;
    CommitteesModel* committeesModel_;
    QTimer recalculation_;
    // What the plan gives as it stands: nothing while a problem touches the council.
    std::optional<Planning::PartialPlanResult> result_;
    QList<Planning::PlanProblem> problems_;
    // The report of every committee calculated, built once a calculation, dated the day it was
    // built; every table and sentence of the window, and the exports, read it.
    std::optional<Planning::PlanReportDocument> report_;
    QDate reportDate_;
    // Per committee of the plan: its place in the report, -1 for one not calculated.
    QList<int> reportRows_;
};
