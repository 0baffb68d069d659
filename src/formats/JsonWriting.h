#pragma once

#include <QString>
#include <QStringList>

// How the program's own JSON files are written: a text of their own rather than
// QJsonDocument's, which orders keys alphabetically and indents by four, so that a file keeps
// its keys in the order its format gives and the same content always gives the same bytes.
namespace JsonWriting {

// A JSON string: quotes and backslashes escaped, control characters and a surrogate without
// its pair (which UTF-8 cannot hold) as \uXXXX, everything else as it is.
QString jsonString(const QString& text);

// ["a", "b"] on one line.
QString stringList(const QStringList& texts);

// "key": json
QString pair(const QString& key, const QString& json);

// A list of items, one a line at `indent` (the list's own closing bracket two blanks less);
// "[]" when empty.
QString itemList(const QStringList& items, const QString& indent);

// {"a": 1, "b": 2} on one line.
QString inlineObject(const QStringList& pairs);

} // namespace JsonWriting
