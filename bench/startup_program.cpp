// The program's real start-up: the application object, the three windows created in order,
// the main window shown and painted; then it quits.
#include "Application.h"
#include "QtDialogs.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);
    QtDialogs dialogs;
    ApplicationWindows windows(dialogs, QDir::currentPath());
    windows.Form1.show();
    windows.Form1.grab(); // paints the window once, as the first expose would
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    return QApplication::exec();
}
