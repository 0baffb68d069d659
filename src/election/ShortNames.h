#pragma once

#include "ProblemList.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The short names a user gives for party abbreviations that do not fit the data files
// (at most 5 characters, all of them in Windows-1252), and for parties that the file gives no
// abbreviation, read from a file given to "ulvrik-cli import --kortnamn".
//
// The file is UTF-8 text as readUtf8Lines reads it (LF or CR LF, a byte-order mark, a last line
// without a line end), one entry a line:
//
//     kommun;förkortning;kortnamn
//     Exempelby;Lokalp;LP
//     ;Medborgarlistan;ML
//
// An empty municipality makes the entry hold in every municipality; an entry for the
// municipality itself goes before it. In place of the abbreviation a line may give the
// party's full name (`partibeteckning`): that is how a party whose abbreviation is empty
// gets a name; an entry by abbreviation goes before one by full name. Blank lines are ignored.
// Every other line must have the three fields, a non-empty abbreviation and short name, and no pair
// of municipality and abbreviation may stand twice.

struct ShortNameEntry
{
    QString municipality; // empty: every municipality
    QString abbreviation;
    QString shortName;
    int line = 0;
};

class ShortNames
{
public:
    ShortNames() = default;
    // Reads the file's bytes; `source` names the file in the problems.
    ShortNames(const QString& source, const QByteArray& bytes);

    const QString& source() const { return source_; }
    // The first ones of the file's problems, and a line counting the rest.
    QStringList problems() const { return problems_.lines(); }

    // The entry for the party of this municipality, or null when the file gives none. Empty
    // texts match no entry.
    const ShortNameEntry* find(const QString& municipality, const QString& abbreviation,
                               const QString& fullName = QString()) const;

    // The lines that no municipality used, most likely misspelt.
    QStringList unusedEntries(const QList<const ShortNameEntry*>& used) const;

private:
    QString source_;
    QList<ShortNameEntry> entries_;
    ProblemList problems_;
};

// A short-name file holds a few lines a municipality: this is every municipality's many times
// over.
inline constexpr qsizetype ShortNamesMaxBytes = 8 * 1024 * 1024;

// Why the data files cannot take `name` as a party's name without a short name (more than 5
// characters, or a character outside Windows-1252), or nothing when they can.
std::optional<QString> shortNameFault(const QString& name);

// A short name for a party that needs one, for the user to take or change: the first letters
// of the words of its full name (or of its abbreviation when the file gives no full name), upper
// case, at most 5 characters, all of them in Windows-1252, and unlike every name of `taken`
// (the municipality's other parties, upper and lower case alike). A name of one word, or one
// whose initials are taken, gets its first two to five letters; failing those, the initials
// with a digit.
QString suggestShortName(const QString& abbreviation, const QString& fullName,
                         const QStringList& taken);

// The line of a short-name file that gives `party` (an abbreviation or full name) of
// `municipality` the short name: "kommun;förkortning;kortnamn".
inline QString shortNameLine(const QString& municipality, const QString& party,
                             const QString& shortName)
{
    return municipality + QLatin1Char(';') + party + QLatin1Char(';') + shortName;
}
