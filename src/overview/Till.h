#pragma once

#include "Dialogs.h"
#include "LotDrawing.h"
#include "OverviewAllocation.h"
#include "StringGrid.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>

class TForm1;

// The overview window: seats for every committee size from 1 to a chosen maximum.
// Controls and handlers are public, named as in the program's design, so that the main window
// and the tests reach them the way a user does.
class TTillForm : public QMainWindow
{
    Q_OBJECT

public:
    TTillForm(TForm1& form1, Dialogs& dialogs, QWidget* parent = nullptr);
    ~TTillForm() override;

    Dialogs& dialogs() { return dialogs_; }

    StringGrid* StringGrid1;
    QLabel* Panel1;
    QLineEdit* Edit2;
    QPushButton* Button1;
    QPushButton* Button2;

    QMenu* Arkiv1;
    QAction* Skrivut1;
    QAction* N1;
    QAction* Avsluta1;

    FileDialogState SaveDialog1{QString(),
                                QStringLiteral("Textfil (*.txt)|*.txt|Textfil (*.doc)|*.doc"),
                                QStringLiteral("txt"), QString(), 1};
    PrintDialogState PrintDialog1;
    // The name of a printout on "PDF-fil".
    FileDialogState PdfSaveDialog{QString(), QStringLiteral("PDF-fil (*.pdf)|*.pdf"),
                                  QStringLiteral("pdf"), QString(), 1};

    // Working state of the overview's calculation, apart from the main window's.
    OverviewCalculation calculation;
    LotGenerator lotGenerator;

    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Avsluta1Click();
    void Skrivut1Click();

    // Sizes and labels the grid from Edit2 and the main window's party count. A flag of 1 also
    // numbers the party columns in row 0.
    void SetupOverviewGrid(quint8 flag);
    void ComputeOverview();

    // Expected user errors: "Information", information icon, OK.
    void ShowMessageBox(const QString& text);

private:
    void createControls();
    void createMenu();

    TForm1& Form1;
    Dialogs& dialogs_;
};
