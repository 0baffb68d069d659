#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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

// Replaces several files that belong together: every new content is written and checked under
// a temporary name first, and only then are they all put in place, so a failure leaves all the
// earlier files as they were. The FileError names the file that failed (FileError::path).
void writeFilesTogether(const QList<FileContent>& files);

// The bound of readWholeFile for a caller that names none of its own format's.
constexpr qint64 DefaultMaxInputBytes = 16 * 1024 * 1024;

// The whole file. Throws FileError: "File not found" when there is no such file, the system's
// text when it cannot be opened or read, and a refusal that names the bound (sizeLimit()) when
// the file holds more than `maxBytes` bytes. A larger file is refused by its size before any
// of it is read; a FIFO or a device, whose size is unknown, is read no further than the bound.
QByteArray readWholeFile(const QString& path, qint64 maxBytes = DefaultMaxInputBytes);

// The text of FileError for an input of more than `maxBytes` bytes.
QString inputTooLargeText(const QString& path, qint64 maxBytes);
