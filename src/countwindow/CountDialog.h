#pragma once

#include "Ballots.h"
#include "Count.h"
#include "Dialogs.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class ElectionPage;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QComboBox;
class QPushButton;
class QSpinBox;
class QTabWidget;

// A person elected at the meeting, with the group that gave the person the first seat (22 §
// second paragraph), by its name in the count ("S", or "S (2)" where groups share a label).
struct CountedPerson
{
    QString name;
    QString firstGroup;

    friend bool operator==(const CountedPerson&, const CountedPerson&) = default;
};

// What the dialog hands back on OK: the elected of each election in the order they were
// elected, and the count file that holds the count (saved, every draw made).
struct CountedElection
{
    QString fileName;
    Count::Meeting meeting;
    QList<CountedPerson> members;
    QList<CountedPerson> substitutes; // empty when no substitutes were elected proportionally
};

// "Valet vid sammanträdet": one count at the meeting, its members' and substitutes' elections
// on a tab each, counted anew at every keystroke. The count file is saved through the safe
// file layer, asking before a file the dialog did not write is replaced; the protocol extract
// is exported as PDF. OK takes the count only when it is saved and decided (no draw waits).
class CountDialog : public QDialog
{
    Q_OBJECT

public:
    // `fileName` is the count file the meeting was read from, or empty for a count not yet
    // saved.
    CountDialog(Dialogs& dialogs, const Count::Meeting& meeting, const QString& fileName,
                QWidget* parent = nullptr);

    Dialogs& dialogs() { return dialogs_; }

    // The count as entered now.
    Count::Meeting meeting() const;
    const Count::MeetingCount& count() const { return count_; }
    const QString& fileName() const { return fileName_; }
    // The count differs from the count given or last saved.
    bool isModified() const;
    // Set when the dialog was closed with OK.
    const std::optional<CountedElection>& countedElection() const { return counted_; }

    // The reasons the count cannot be saved as it is, one line each; empty when it can.
    QStringList problems() const { return problems_; }

    void saveClick();
    void exportPdfClick();
    void okClick();

    void reject() override;

    QLabel* bodyLabel;
    QLineEdit* body;
    QLabel* committeeLabel;
    QLineEdit* committee;
    QLabel* dateLabel;
    QLineEdit* date;
    QLabel* presentLabel;
    QSpinBox* present; // 0: not known
    QLabel* officerLabel;
    QLineEdit* officer;
    QLabel* surplusLabel;
    QComboBox* surplus; // "skrivna", "beaktade"
    QTabWidget* tabs;
    ElectionPage* membersPage;
    ElectionPage* substitutesPage;
    QLabel* problemText; // why the count cannot be saved yet, or the 3 § refusal
    QPushButton* save;
    QPushButton* exportPdf;
    QDialogButtonBox* buttons;

    FileDialogState countFileDialog;
    FileDialogState pdfDialog;

private:
    void recount();
    bool saveCount();
    void recordDraw(ElectionPage* page, const Count::RecordedDraw& draw);
    void drawByProgram(Count::ElectionKind kind);
    void undoDraw(Count::ElectionKind kind);
    void cancelClick();
    bool fileHoldsCount() const;
    QString shownFileName() const;

    Dialogs& dialogs_;
    QString fileName_;
    QByteArray savedBytes_;             // the count file's bytes of the count given or last saved
    bool replaceWithoutAsking_ = false; // the dialog wrote the file itself
    Count::MeetingCount count_;
    QStringList problems_;
    std::optional<CountedElection> counted_;
};
