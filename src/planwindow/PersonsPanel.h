#pragma once

#include "Persons.h"
#include "Plan.h"

#include <QScrollArea>
#include <optional>

class NominationsModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableView;
class ReportTableModel;

// The persons of the chosen committee, beside its results: the term of office (the plan's),
// whether the plan's cooperations apply in the committee, each group's nominated names for each
// election (added, renamed in place, removed, moved, pasted one per line), those the names elect
// (the proposal, or the persons elected at the meeting) with each member group's substitutes in
// the order they serve, and the chair and vice-chairs chosen among the members. The panel edits
// the plan it is given and says so by edited(); the window recalculates and shows the outcome
// through showCommittee(). Only the vertical direction scrolls.
class PersonsPanel : public QScrollArea
{
    Q_OBJECT

public:
    explicit PersonsPanel(Planning::Plan& plan, QWidget* parent = nullptr);

    // The committee at `row` (-1: none) with its persons as calculated (nothing while the
    // committee's seats are not), and the plan's problems, each marked at its place.
    void showCommittee(int row, const std::optional<Planning::CommitteePersons>& persons,
                       const QList<Planning::PlanProblem>& problems);
    // The plan was replaced or its committees moved: every field is read again.
    void reload();
    int committee() const { return committee_; }

    QLabel* termLabel;
    QLineEdit* termFrom; // "ÅÅÅÅ-MM-DD"; both empty: no term given
    QLabel* termToLabel;
    QLineEdit* termTo;
    QCheckBox* cooperation;
    QLabel* groupLabel;
    QComboBox* group;
    QLabel* electionLabel;
    QComboBox* election;
    QLabel* namesLabel;
    QListView* names;
    NominationsModel* namesModel;
    QPushButton* addName;
    QPushButton* removeName;
    QPushButton* moveNameUp;
    QPushButton* moveNameDown;
    QPushButton* pasteNames;
    QLabel* pasteNotice; // names a paste left out
    QLabel* electedHeading;
    QTableView* elected;
    ReportTableModel* electedModel;
    QLabel* orderHeading;
    QTableView* substituteOrder;
    ReportTableModel* substituteOrderModel;
    QLabel* warnings; // the committee's problems with its persons, then the proposal's warnings
    QLabel* chairLabel;
    QComboBox* chair; // "(ingen)" and the members
    QLabel* viceChairsLabel;
    QListWidget* viceChairs; // the members, the vice-chairs checked in their order
    QPushButton* countAtMeeting;

    // Handlers, public so that tests drive the panel as a user does.
    void addNameClick();
    void removeNameClick();
    void moveNameClick(int step);
    // The clipboard's text, one name a line (blank lines skipped), after the current name.
    void pasteNamesClick();

signals:
    void edited();
    // "Valet vid sammanträdet...": the count at the meeting of the committee shown.
    void countRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Planning::Committee* shownCommittee();
    void termEdited();
    void chooseList();
    void fillGroups();
    void fillChairs();
    void chairChosen();
    void viceChairToggled(QListWidgetItem* item);
    void showPersons(const std::optional<Planning::CommitteePersons>& persons);
    void markProblems(const QList<Planning::PlanProblem>& problems);
    void fitTables();

    Planning::Plan& plan_;
    int committee_ = -1;
    QList<Planning::PlanProblem> problems_;
    QStringList termFaults_;       // the dates typed that are no dates
    QStringList proposalWarnings_; // what the proposal cannot do as the plan says
};
