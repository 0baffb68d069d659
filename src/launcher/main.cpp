#include "Errors.h"
#include "UserDataFolder.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

// Starts the program in the user's own data folder; the Start menu entry and the file
// associations of the Windows installation start this.
int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QString installFolder = QCoreApplication::applicationDirPath();
    try {
        const QString folder = userDataFolder();
        prepareDataFolder(folder, QDir(installFolder).filePath(ExampleDataFolderName));
        startProgram(programPath(installFolder),
                     programArguments(QCoreApplication::arguments().mid(1)), folder);
    } catch (const UserVisibleError& error) {
        std::fprintf(stderr, "orvanda: %s\n", error.text().toUtf8().constData());
        return 1;
    }
    return 0;
}
