#include "Program.h"

#include "ClassicStyle.h"

#include <QDir>

namespace {

// The title must be set before any window exists: it titles the error boxes of the set-up.
int& titled(int& argc)
{
    QCoreApplication::setApplicationName(ApplicationTitle);
    return argc;
}

} // namespace

Program::ClassicLook::ClassicLook()
{
    applyClassicLook();
}

Program::Program(int& argc, char** argv)
    : application(titled(argc), argv), windows(dialogs, QDir::currentPath())
{
    windows.Form1.show();
}
