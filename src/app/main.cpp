#include "Application.h"
#include "QtDialogs.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);

    QtDialogs dialogs;
    ApplicationWindows windows(dialogs, QDir::currentPath());
    windows.Form1.show();
    return QApplication::exec();
}
