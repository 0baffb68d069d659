#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Every file of the program holds single-byte Windows-1252 text. These helpers are the one
// place where texts cross that boundary. A character that Windows-1252 lacks becomes "?".
namespace Windows1252 {
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
// True when every character of the text exists in Windows-1252, so none is written as "?".
bool fits(const QString& text);
} // namespace Windows1252

// The lines joined, each ended by CR LF, in Windows-1252.
QByteArray crlfLines(const QStringList& lines);
