#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Saving. A file is replaced only once every byte of its new content has reached the disk
// (each write, the sync and the close checked), so a failing save, a full disk included,
// leaves the earlier file byte for byte as it was and reports the error. A replaced file keeps
// its permissions, and its owner and group where the system allows. Links are followed.
// Two targets are written in place instead, still with every byte checked:
// - one that exists and is not a regular file (a device, a FIFO): the user asked for the bytes
//   to go there, so the node is never replaced by a regular file;
// - a writable file in a folder where no new file can be made: should the writing fail, the
//   earlier bytes are written back.
// Failures throw FileError with the system's text and error number.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// One file of a set that is replaced together.
struct FileContent
{
    QString path;
    QByteArray bytes;
};

// Replaces several files that belong together as one set: all old or all new, after a failure
// on any file, a crash at any moment, and with several writers at once. Every new content is
// written and checked under a short temporary name in its target's folder first; the targets'
// folders are locked for other writers and readers of sets, and the renames are recorded in a
// journal that the next writer or reader completes or rolls back (see PlatformFiles.h). The
// FileError names the file that failed (FileError::path), or the folder.
void writeFilesTogether(const QList<FileContent>& files);

// The same, with `confirm` run once every file is in place and on the disk and the set marked
// committed (a crash after it completes the set forward): false puts every earlier file back
// and returns false.
bool writeFilesTogether(const QList<FileContent>& files, const std::function<bool()>& confirm);

// The bound of readWholeFile for a caller that names none of its own format's.
constexpr qint64 DefaultMaxInputBytes = 16 * 1024 * 1024;

// What a reader takes: the tool reads a FIFO or a device given as its input; the window takes
// regular files only, so that a FIFO without a writer never holds it.
enum class InputKind { AnyFile, RegularFile };

// The whole file. Throws FileError: "File not found" when there is no such file, the system's
// text when it cannot be opened or read, and a refusal that names the bound (sizeLimit()) when
// the file holds more than `maxBytes` bytes. A larger file is refused by its size before any
// of it is read. The file is opened without waiting: a FIFO or a device, whose size is unknown,
// is then read no further than the bound (InputKind::AnyFile; a FIFO once a writer has it open)
// or refused (InputKind::RegularFile, notRegularFileText()).
QByteArray readWholeFile(const QString& path, qint64 maxBytes = DefaultMaxInputBytes,
                         InputKind kind = InputKind::AnyFile);

// Up to `size` bytes from `offset` of a regular file, fewer where the file ends. Throws
// FileError as readWholeFile does, for a file of more than `maxFileBytes` bytes or one that is
// not a regular file.
QByteArray readFilePart(const QString& path, qint64 offset, qint64 size, qint64 maxFileBytes);

// The text of FileError for an input of more than `maxBytes` bytes.
QString inputTooLargeText(const QString& path, qint64 maxBytes);

// The text of FileError for an input that is a FIFO, a device or a socket.
QString notRegularFileText(const QString& path);

namespace platform {
class FolderReadLock;
}

// Held around the reads of files written together (the municipality data files), so that
// they come from one set: no set is being put in place in `folder` while it lives. An
// interrupted write found there is completed or rolled back first. Throws FileError when the
// folder stays locked by a writer, or holds an interrupted write this user may not complete.
class FileSetReading
{
public:
    explicit FileSetReading(const QString& folder);
    FileSetReading(const FileSetReading&) = delete;
    FileSetReading& operator=(const FileSetReading&) = delete;
    ~FileSetReading();

private:
    std::unique_ptr<platform::FolderReadLock> lock_;
};
