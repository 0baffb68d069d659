#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTest>
#include <utility>

// The tests' fixtures on disk: whole files written and read as bytes.

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The file's bytes; a file that cannot be read gives a marker no file of the tests holds.
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// `text` with each `from` replaced by `to`; where a `from` does not occur, a text that says so,
// which no reader takes, so that the test fails and names what its fixture lacks.
inline QByteArray withReplacements(QByteArray text,
                                   const QList<std::pair<const char*, const char*>>& replacements)
{
    for (const auto& [from, to] : replacements) {
        if (!text.contains(from))
            return QByteArrayLiteral("(the fixture has no ") + from + ')';
        text.replace(from, to);
    }
    return text;
}
