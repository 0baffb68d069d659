// The program's real start-up: the application object, the three windows created in order,
// the main window shown and painted; then it quits.
#include "Program.h"

#include <QTimer>

int main(int argc, char* argv[])
{
    Program program(argc, argv);
    program.windows.Form1.grab(); // paints the window once, as the first expose would
    QTimer::singleShot(0, &program.application, &QCoreApplication::quit);
    return QApplication::exec();
}
