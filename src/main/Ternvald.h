#pragma once

// Names: the windows' classes, controls and handlers keep the names of the program's design
// (TForm1, StringGrid1, Button2Click, as the old toolkit published them); everything else,
// in every room, is named in plain English camelCase.

#include "Dialogs.h"
#include "LotDrawing.h"
#include "ResultAllocation.h"
#include "StatusPanels.h"
#include "StringGrid.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <memory>

class PlanningWindow;
class TTillForm;
class TVisaForm;

// The main window: the party table, the counts, the calculation and the menus.
// Controls and handlers are public, with the names the program's design gives them, so that
// the windows and the tests reach them the way a user does.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    // dataFolder: where the municipality data files lie (the folder the program started in).
    TForm1(Dialogs& dialogs, const QString& dataFolder, QWidget* parent = nullptr);
    ~TForm1() override;

    Dialogs& dialogs() { return dialogs_; }
    void setOverviewWindow(TTillForm* overview) { TillForm = overview; }
    void setHelpWindow(TVisaForm* help) { VisaForm = help; }

    // Controls
    StringGrid* StringGrid1;
    QLineEdit* Edit1;
    QPushButton* Button1;
    QComboBox* ComboBox1;
    QLineEdit* Edit2;
    QPushButton* Button2;
    QPushButton* Button3;
    StringGrid* StringGrid2;
    QLabel* Label1;
    QLabel* Label2;
    QFrame* Bevel1;
    QFrame* Bevel2;
    QFrame* Bevel3;
    QFrame* Bevel4;
    QLabel* Image1;
    StatusPanels* StatusBar1;

    // Menus
    QMenu* Arkiv1;
    QAction* ppna1;
    QAction* Spara1;
    QAction* Sparasom1;
    QAction* Skrivut1;
    QAction* Avsluta1;
    QAction* Visaversikt1;
    QAction* Planeranmnder1;
    QMenu* Hjlp1;
    QAction* Text11;
    QAction* Text21;
    QAction* Text31;
    QAction* Text71;
    QAction* Text41;
    QAction* Text61;
    QAction* Text51;
    QAction* Text81;
    QMenu* PopupMenu1;
    QAction* Tabort1;
    QAction* Infoga1;
    QAction* Lggtillrad1;

    // Dialog states (the dialogs themselves are shown through Dialogs)
    FileDialogState OpenDialog1;
    FileDialogState SaveDialog1;
    FileDialogState SaveDialog2{QString(),
                                QStringLiteral("Platsfiler (*.txt)|*.txt|Platsfiler (*.doc)|*.doc"),
                                QStringLiteral("txt"), QString(), 1};
    PrintDialogState PrintDialog1;
    // The name of a printout on "PDF-fil".
    FileDialogState PdfSaveDialog{QString(), QStringLiteral("PDF-fil (*.pdf)|*.pdf"),
                                  QStringLiteral("pdf"), QString(), 1};

    // Working state of the calculation
    ResultCalculation calculation;
    LotGenerator lotGenerator;
    QString ElectionYear;

    TTillForm* TillForm = nullptr;
    TVisaForm* VisaForm = nullptr;
    // The planning window, made when "&Planera nämnder" is first chosen.
    std::unique_ptr<PlanningWindow> PlanForm;

    // Start-up and the party count
    void FormCreate();
    void Button1Click();
    void Avsluta1Click();
    void ComboBox1Enter();
    void Hjlp1Click();

    // Calculation
    void Button2Click();
    void Button3Click();

    // Municipality data
    void ComboBox1Change();

    // Party table editing and the status bar
    void StringGrid1KeyDown(int key);
    void StringGrid1MouseDown(Qt::MouseButtons buttons);
    void Tabort1Click();
    void Infoga1Click();
    void Lggtillrad1Click();
    void StringGrid1Click();

    // Seat files
    void ppna1Click();
    void Spara1Click();
    void Sparasom1Click();
    void WriteSeatFile(const QString& path);
    // The seat file at `fileName`, as "&Öppna platsfil..." opens it after its dialog: the
    // counts and the party table from the file, and "&Spara" writes to it. A file that cannot
    // be read throws to the caller's handler guard.
    void openSeatFile(const QString& fileName);

    // Overview, committee planning, printout and help
    void Visaversikt1Click();
    void Planeranmnder1Click();
    // The plan file at `path` in the planning window, shown when the plan is open; false when
    // the file holds no plan (the user is told why). A file that cannot be read throws to the
    // caller's handler guard. Asks nothing about a plan shown with unsaved changes: it is
    // called at the start, before there is one.
    bool openPlanFile(const QString& path);
    void Skrivut1Click();
    void Text11Click();
    void Text21Click();
    void Text31Click();
    void Text71Click();
    void Text41Click();
    void Text61Click();
    void Text51Click();
    void Text81Click();

    // Expected user errors: "Information", information icon, OK.
    void ShowMessageBox(const QString& text);

    // The number of party rows shown (the table's row count less its heading row).
    int shownPartyRows() const { return StringGrid1->rowCount() - 1; }
    QString dataFilePath(const QString& fileName) const;

private:
    // The planning window, made the first time it is asked for.
    PlanningWindow& planningWindow();
    void createControls();
    void createMenus();
    void connectHandlers();
    void connectMunicipalityChoice();
    void connectPartyTableEditing();
    void loadMunicipalityNames();
    void readElectionYear();

    Dialogs& dialogs_;
    QString dataFolder_;
};
