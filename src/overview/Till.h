#pragma once

#include "Dialogs.h"
#include "StringGrid.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>

class TForm1;

// The overview window: seats for every committee size from 1 to a chosen maximum.
class TTillForm : public QMainWindow {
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
    QAction* Avsluta1;

    FileDialogState SaveDialog1;
    PrintDialogState PrintDialog1;

    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Avsluta1Click();
    void Skrivut1Click();

private:
    TForm1& Form1;
    Dialogs& dialogs_;
};
