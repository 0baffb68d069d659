#pragma once

#include "Help.h"
#include "Ternvald.h"
#include "Till.h"

// The program's three windows, created in this order: the main window, the overview and the
// help window. Each window's set-up runs while it is created, so the overview's set-up can
// already read the main window.
class ApplicationWindows
{
public:
    ApplicationWindows(Dialogs& dialogs, const QString& dataFolder);

    // The file the program was started with, as Windows starts it for a double-clicked plan or
    // seat file: a plan file (.nplan) in the planning window, a seat file (.pls) in the main
    // window, each as its menu opens it. `arguments` are QApplication::arguments(), the
    // program first. An error is reported in a box and the program goes on.
    void openStartFile(const QStringList& arguments);

    TForm1 Form1;
    TTillForm TillForm;
    TVisaForm VisaForm;
};

// The application title: the task-bar text and the general error handler's title.
inline const QString ApplicationTitle = QStringLiteral("Zeriruzuvu");
