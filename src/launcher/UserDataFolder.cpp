#include "UserDataFolder.h"

#include "Errors.h"
#include "SafeFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

QString userDataFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Orvanda"));
}

DataFolderState prepareDataFolder(const QString& folder, const QString& exampleFolder)
{
    if (!QDir().mkpath(folder))
        throw FileError(
            QStringLiteral("Mappen %1 kan inte skapas.").arg(QDir::toNativeSeparators(folder)));
    const QDir target(folder);
    for (const QString& name : ExampleDataFiles) {
        if (QFileInfo::exists(target.filePath(name)))
            return DataFolderState::Kept;
    }
    QList<FileContent> files;
    for (const QString& name : ExampleDataFiles) {
        const QString example = QDir(exampleFolder).filePath(name);
        files.append({target.filePath(name),
                      readWholeFile(example, DefaultMaxInputBytes, InputKind::RegularFile)});
    }
    writeFilesTogether(files);
    return DataFolderState::Filled;
}

QString programPath(const QString& installFolder)
{
    const QString found =
        QStandardPaths::findExecutable(QStringLiteral("ulvrik_1"), {installFolder});
    return found.isEmpty() ? QDir(installFolder).filePath(QStringLiteral("ulvrik_1")) : found;
}

QStringList programArguments(const QStringList& launcherArguments)
{
    QStringList arguments;
    for (const QString& argument : launcherArguments) {
        const QFileInfo file(argument);
        arguments.append(!argument.isEmpty() && file.isFile() ? file.absoluteFilePath() : argument);
    }
    return arguments;
}

void startProgram(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    if (!process.startDetached())
        throw FileError(QStringLiteral("Programmet %1 kan inte startas: %2")
                            .arg(QDir::toNativeSeparators(program), process.errorString()));
}
