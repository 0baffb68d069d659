#include "SafeFiles.h"

#include "Errors.h"
#include "PlatformFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

// The program's file functions over the platform part: Qt's types in, the error texts out.

namespace {

// The platform part takes paths as UTF-8, which is also what Qt makes of file names on POSIX
// systems (QFile::encodeName); on Windows that would be the ANSI code page instead.
std::string encodedPath(const QString& path)
{
    return path.toUtf8().toStdString();
}

QString decodedPath(const std::string& path)
{
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

// A folder as messages name it: the working folder is ".".
QString folderPath(const std::string& folder)
{
    return folder.empty() ? QStringLiteral(".") : decodedPath(folder);
}

QString folderText(const std::string& folder)
{
    return QDir::toNativeSeparators(folderPath(folder));
}

// The system's text for an error number of errno's kind: Qt's texts (in its catalogue's
// language) for those it has, the C library's for the rest, as qt_error_string gives them on
// POSIX systems. qt_error_string itself takes the number for a Windows error code on Windows.
QString systemErrorText(int error)
{
    switch (error) {
    case EACCES:
        return QCoreApplication::translate("QIODevice", "Permission denied");
    case EMFILE:
        return QCoreApplication::translate("QIODevice", "Too many open files");
    case ENOENT:
        return QCoreApplication::translate("QIODevice", "No such file or directory");
    case ENOSPC:
        return QCoreApplication::translate("QIODevice", "No space left on device");
    default:
        return QString::fromLocal8Bit(std::strerror(error)).trimmed();
    }
}

// The FileError for a failure; `path` names the file (for the texts that name one) and
// `reading` says that a missing file is "File not found".
FileError fileErrorOf(const platform::FileFailure& failure, const QString& path, bool reading)
{
    using platform::FailureKind;
    switch (failure.kind) {
    case FailureKind::System:
        if (reading && failure.error == ENOENT)
            return FileError(FileErrorText::NotFound, ENOENT);
        return FileError(systemErrorText(failure.error), failure.error);
    case FailureKind::TooLarge:
        return FileError(inputTooLargeText(path, static_cast<qint64>(failure.limit)), 0,
                         static_cast<qint64>(failure.limit));
    case FailureKind::NotRegularFile:
        return FileError(notRegularFileText(path));
    case FailureKind::FolderBusy:
        return FileError(QStringLiteral("Mappen %1 används av ett annat program som skriver "
                                        "filer där; försök igen om en stund")
                             .arg(folderText(failure.path)));
    case FailureKind::Unfinished:
        return FileError(QStringLiteral("En skrivning av filer som hör ihop avbröts i mappen %1, "
                                        "och bara den som får skriva i mappen kan göra den "
                                        "färdig; filerna har inte lästs")
                             .arg(folderText(failure.path)));
    case FailureKind::DamagedJournal:
        return FileError(QStringLiteral("Förteckningen .ulvrik-journal över en avbruten "
                                        "skrivning i mappen %1 kan inte läsas; ta bort den och "
                                        "skriv filerna på nytt")
                             .arg(folderText(failure.path)));
    case FailureKind::OwnName:
        return FileError(QStringLiteral("Namnet %1 använder programmet för sina egna "
                                        "arbetsfiler; välj ett annat filnamn")
                             .arg(decodedPath(failure.path)));
    }
    return FileError(systemErrorText(failure.error), failure.error);
}

} // namespace

bool writeFilesTogether(const QList<FileContent>& files, const std::function<bool()>& confirm)
{
    std::vector<std::string> paths;
    std::vector<platform::FileWrite> writes;
    paths.reserve(static_cast<std::size_t>(files.size()));
    for (const FileContent& file : files)
        paths.push_back(encodedPath(file.path));
    for (qsizetype i = 0; i < files.size(); ++i)
        writes.push_back({paths[static_cast<std::size_t>(i)],
                          std::string_view(files[i].bytes.constData(),
                                           static_cast<std::size_t>(files[i].bytes.size()))});
    try {
        return platform::writeFiles(writes, confirm);
    } catch (const platform::FileFailure& failure) {
        const QString path =
            failure.file >= 0 ? files[failure.file].path : folderPath(failure.path);
        FileError error = fileErrorOf(failure, path, false);
        error.setPath(path);
        throw error;
    }
}

void writeFilesTogether(const QList<FileContent>& files)
{
    writeFilesTogether(files, {});
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    writeFilesTogether({{path, bytes}});
}

QString inputTooLargeText(const QString& path, qint64 maxBytes)
{
    return QStringLiteral("Filen %1 är större än %2 byte och har inte lästs")
        .arg(QFileInfo(path).fileName())
        .arg(maxBytes);
}

QString notRegularFileText(const QString& path)
{
    return QStringLiteral("Filen %1 är ingen vanlig fil (utan till exempel en FIFO eller en "
                          "enhet) och har inte lästs")
        .arg(QFileInfo(path).fileName());
}

QByteArray readWholeFile(const QString& path, qint64 maxBytes, InputKind kind)
{
    try {
        return QByteArray::fromStdString(platform::readFile(
            encodedPath(path), static_cast<std::uint64_t>(std::max<qint64>(maxBytes, 0)),
            kind == InputKind::RegularFile ? platform::Accept::RegularFileOnly
                                           : platform::Accept::AnyFile));
    } catch (const platform::FileFailure& failure) {
        throw fileErrorOf(failure, path, true);
    }
}

QByteArray readFilePart(const QString& path, qint64 offset, qint64 size, qint64 maxFileBytes)
{
    try {
        return QByteArray::fromStdString(platform::readFilePart(
            encodedPath(path), static_cast<std::uint64_t>(offset), static_cast<std::uint64_t>(size),
            static_cast<std::uint64_t>(maxFileBytes)));
    } catch (const platform::FileFailure& failure) {
        throw fileErrorOf(failure, path, true);
    }
}

FileSetReading::FileSetReading(const QString& folder)
{
    try {
        lock_ = std::make_unique<platform::FolderReadLock>(encodedPath(folder));
    } catch (const platform::FileFailure& failure) {
        throw fileErrorOf(failure, folder, true);
    }
}

FileSetReading::~FileSetReading() = default;
