#include "TextFile.h"

#include "Errors.h"

#include <QFile>
#include <QSaveFile>
#include <QTextCodec>

namespace {

QTextCodec* windows1252()
{
    static QTextCodec* const codec = QTextCodec::codecForName("Windows-1252");
    return codec;
}

} // namespace

QByteArray Windows1252::encode(const QString& text)
{
    return windows1252()->fromUnicode(text);
}

QString Windows1252::decode(const QByteArray& bytes)
{
    return windows1252()->toUnicode(bytes);
}

QByteArray crlfLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += Windows1252::encode(line);
        bytes += "\r\n";
    }
    return bytes;
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileError(reason);
    }
    if (!file.commit())
        throw FileError(file.errorString());
}

QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(file.exists() ? file.errorString() : FileErrorText::NotFound);
    return file.readAll();
}
