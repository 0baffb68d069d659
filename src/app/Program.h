#pragma once

#include "Application.h"
#include "QtDialogs.h"
#include "QtSwedish.h"

#include <QApplication>

// The program's start-up: the application object titled "Zeriruzuvu", Qt's own texts in Swedish,
// the three windows created in order with the real dialogs and the data files of the folder it
// started in, and the main window shown. The program itself, the start-up benchmark and the
// screenshots start this way.
class Program
{
public:
    Program(int& argc, char** argv);

    QApplication application;

private:
    // Gives the application its classic style and font before any window is built.
    struct ClassicLook
    {
        ClassicLook();
    } look_;

public:
    QtSwedish qtSwedish;
    QtDialogs dialogs;
    ApplicationWindows windows;
};
