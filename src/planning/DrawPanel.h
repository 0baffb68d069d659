#pragma once

#include "PlanCalculation.h"
#include "PlanReport.h"

#include <QGroupBox>
#include <QList>

class QComboBox;
class QHBoxLayout;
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
};

// The drawings of a committee, in the order of its elections and scenarios.
QList<DrawEntry> drawEntries(const Planning::CommitteeResult& result,
                             const Planning::ReportCommittee& report);

// The drawings of lots of the chosen committee: the tie named in a sentence, the winners of a
// drawing held at the meeting to record, "Lotta" to let the program draw, and a recorded
// drawing to take back.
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
    QPushButton* record;       // "Re&gistrera lottningen"
    QPushButton* drawLots;     // "&Lotta"
    QPushButton* remove;       // "Ta &bort lottningen"

signals:
    void recordRequested(Planning::Election election, Planning::Scenario scenario,
                         const QStringList& winners);
    void drawRequested(Planning::Election election, Planning::Scenario scenario);
    void removeRequested(Planning::Election election, Planning::Scenario scenario);

private:
    void showChosen();
    void updateRecord();
    const DrawEntry* chosen() const;

    QList<DrawEntry> entries_;
    QHBoxLayout* winnersLayout_;
};
