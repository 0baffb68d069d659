#include "PlatformFiles.h"
#include "Program.h"

int main(int argc, char* argv[])
{
    // Writing beyond the file-size limit, or to a closed pipe, is then an error the error box
    // reports, with the earlier file whole, not the end of the program and its unsaved table.
    platform::ignoreFileSignals();
    Program program(argc, argv);
    program.windows.openStartFile(QApplication::arguments());
    return QApplication::exec();
}
