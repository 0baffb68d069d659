#pragma once

#include <QString>
#include <QStringList>

// The program reads the municipality data files from the folder it starts in, and an import
// writes them there. An installation's own folder is the administrator's, so the Start menu
// starts the program through this launcher in a folder of the user's own, filled with the
// example data the first time.

// The example data files, as an installation holds them in its folder ExampleDataFolderName.
inline const QStringList ExampleDataFiles = {QStringLiteral("KommunNamn.txt"),
                                             QStringLiteral("Kommundta.sav")};
inline const QString ExampleDataFolderName = QStringLiteral("exempeldata");

// <the user's generic data folder>/Orvanda: %LOCALAPPDATA%\Orvanda on Windows,
// ~/.local/share/Orvanda on Linux.
QString userDataFolder();

enum class DataFolderState { Kept, Filled };

// Makes `folder` (and the folders above it) when missing. When it holds none of the data files,
// writes the example files of `exampleFolder` there as one set, through the file layer; a
// folder that holds any of them is left as it is, since the two files belong together and a
// user's file is never replaced. Throws FileError when the folder cannot be made, an example
// file cannot be read or the set cannot be written (then none of it is there).
DataFolderState prepareDataFolder(const QString& folder, const QString& exampleFolder);

// The program beside the launcher in `installFolder` (ulvrik_1, with the system's suffix).
QString programPath(const QString& installFolder);

// The launcher's arguments as the program is given them: since it starts in another folder,
// an argument that names an existing file (a plan double-clicked in a folder) is made
// absolute; any other argument is passed on as it is.
QStringList programArguments(const QStringList& launcherArguments);

// Starts `program` with `arguments` in `folder` and does not wait for it. Throws FileError
// with the reason when it cannot be started.
void startProgram(const QString& program, const QStringList& arguments, const QString& folder);
