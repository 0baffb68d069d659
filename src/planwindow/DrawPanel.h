#pragma once

#include "PlanCalculation.h"
#include "PlanReport.h"

#include <QGroupBox>
#include <QList>
#include <optional>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QLabel;
class QPushButton;

// One election and scenario of a committee whose last seats wait for a drawing of lots, or
// that has a recorded drawing.
struct DrawEntry
{
    Planning::Election election = Planning::Election::Members;
    Planning::Scenario scenario = Planning::Scenario::Alone;
    QString title;       // "Ersättare, varje parti för sig"
    QStringList text;    // the drawing waiting or decided, and recorded draws no longer used
    QStringList tied;    // the groups of a drawing that waits
    int firstSeat = 0;   // its first seat
    int seatsToDraw = 0; // 0: no drawing waits
    bool recorded = false;
    bool decided = false; // a recorded draw decides the seats
    // The plan's draw for this election and scenario, used or not: its date, paragraph, seed.
    std::optional<Planning::RecordedDraw> draw;
};

// The drawings of a committee, in the order of its elections and scenarios, each with the
// committee's recorded draw for it.
QList<DrawEntry> drawEntries(const Planning::Committee& committee,
                             const Planning::CommitteeResult& result,
                             const Planning::ReportCommittee& report);

// The drawings of lots of the chosen committee: the tie named in a sentence, the winners of a
// drawing held at the meeting to record with the meeting's date and the minutes' paragraph,
// "Lotta" to let the program draw, and a recorded drawing to take back. The panel is as wide
// for every committee, and the winners' boxes go as many to a row as that width holds, so that
// a drawing of many seats makes it taller, not wider.
class DrawPanel : public QGroupBox
{
    Q_OBJECT

public:
    explicit DrawPanel(QWidget* parent = nullptr);

    // The drawings of the committee named; no name and no entries when none is chosen.
    void showEntries(const QString& committee, const QList<DrawEntry>& entries);
    const QList<DrawEntry>& entries() const { return entries_; }

    QLabel* choiceLabel;
    QComboBox* choice; // which drawing, when the committee has any
    QLabel* sentence;
    QList<QLabel*> winnerLabels;
    QList<QComboBox*> winners; // one per seat to draw
    QLabel* dateLabel;
    QLineEdit* date; // the meeting's date, "ÅÅÅÅ-MM-DD", may be left empty
    QLabel* paragraphLabel;
    QLineEdit* paragraph;  // the minutes' paragraph, may be left empty
    QPushButton* record;   // "Re&gistrera lottningen"
    QPushButton* drawLots; // "&Lotta"
    QPushButton* remove;   // "Ta &bort lottningen"
    QLabel* recordReason;  // why the drawing cannot be recorded yet

    // The winners' boxes to a row: as many as the panel's width holds, each with its label.
    int winnersPerRow() const { return winnersPerRow_; }

signals:
    // The meeting's drawing: its election, scenario, winners, date and paragraph.
    void recordRequested(const Planning::RecordedDraw& draw);
    // The user chose the drawing of another election.
    void electionChosen(Planning::Election election);
    void drawRequested(Planning::Election election, Planning::Scenario scenario);
    void removeRequested(Planning::Election election, Planning::Scenario scenario);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showChosen();
    void placeWinners();
    void updateRecord();
    const DrawEntry* chosen() const;

    QList<DrawEntry> entries_;
    QGridLayout* winnersLayout_;
    int winnersPerRow_ = 1;
};
