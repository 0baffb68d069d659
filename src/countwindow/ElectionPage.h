#pragma once

#include "Ballots.h"
#include "Count.h"

#include <QList>
#include <QWidget>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

// One election of the count at the meeting, on its own tab: the ballot lines as the returning
// officer enters them (label, ballots, names in order, the names not counted and why), the
// invalid ballots by reason, and beside them the count as it stands: the rounds with their
// comparison numbers, the elected with their first group, the draws and, while a draw waits,
// each person's chance; the winner of a draw held at the meeting is recorded here.
class ElectionPage : public QWidget
{
    Q_OBJECT

public:
    explicit ElectionPage(Count::ElectionKind kind, QWidget* parent = nullptr);

    Count::ElectionKind kind() const { return kind_; }

    // The election as entered; none while its seats are 0 ("inget val").
    std::optional<Count::Election> election() const;
    void setElection(const std::optional<Count::Election>& election);

    // The count of the election as entered, or none when it is not held or not counted; `more`
    // goes after its notes (the substitutes' order under the substitutes' election).
    void showCount(const Count::ElectionCount* count, const QStringList& more = {});

    // A draw to add to the election's recorded draws (the dialog records it and counts anew).
    void addDraw(const Count::RecordedDraw& draw);
    // The election's draws replaced, as the program drew them or one was taken back.
    void setDraws(const QList<Count::RecordedDraw>& draws);
    const QList<Count::RecordedDraw>& draws() const { return draws_; }

    QLabel* seatsLabel;
    QSpinBox* seats; // 0: no election
    QLabel* linesLabel;
    QTableWidget* lines; // label, ballots, names; one row a ballot line
    QPushButton* addLine;
    QPushButton* removeLine;
    QGroupBox* lineBox;
    QLabel* labelLabel;
    QLineEdit* label;
    QLabel* countLabel;
    QSpinBox* count;
    QLabel* namesLabel;
    QPlainTextEdit* names; // one name a line, in the ballot's order
    QLabel* markedNameLabel;
    QComboBox* markedName; // a name of the line
    QLabel* reasonLabel;
    QComboBox* reason; // "räknas" or a reason of 10 §
    QGroupBox* invalidBox;
    QList<QLabel*> invalidLabels;
    QList<QSpinBox*> invalid; // one per reason of 9 §, in allInvalidReasons() order
    QLabel* roundsLabel;
    QTableWidget* rounds;
    QLabel* electedLabel;
    QTableWidget* elected;
    QLabel* summaryLabel;
    QPlainTextEdit* summary; // the ballots, unfilled seats, the readings applied, notes
    QGroupBox* drawBox;
    QLabel* drawText; // every tie and what decided it, draws not used, the chances
    QLabel* winnerLabel;
    QComboBox* winner; // the tied groups of the pending draw
    QPushButton* record;
    QPushButton* drawLots;
    QPushButton* undoDraw; // takes the last recorded draw back

signals:
    void changed();
    void recordRequested(const Count::RecordedDraw& draw);
    void drawRequested(Count::ElectionKind kind);
    void undoRequested(Count::ElectionKind kind);

private:
    void showLine();
    void lineEdited();
    void namesEdited();
    void markedNameChosen();
    void reasonChosen();
    void updateLineRow(int row);
    void updateEnabled();
    void updateRecord();
    int currentLine() const;

    Count::ElectionKind kind_;
    QList<Count::BallotLine> lines_;
    QList<Count::InvalidBallots> invalidAsRead_;
    QList<Count::RecordedDraw> draws_;
    std::optional<Count::Tie> pending_;
    QStringList pendingNames_; // the pending tie's groups by name
    bool loading_ = false;
};
