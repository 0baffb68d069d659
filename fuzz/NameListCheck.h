#pragma once

// The municipality name list on any input.
//
// The names must be those of the list's plain rules: the text stops at the first zero byte;
// CR LF, CR and LF each end a line; a break after the last line adds no name. No name holds a
// line break or a zero; the names written again as CR LF lines read back the same; the file
// reader gives what the byte reader gives. The choice box's order must be a stable sort of
// the names, and the positions must say where each name went.

#include "MunicipalityData.h"
#include "PropertyCheck.h"
#include "Windows1252.h"

#include <algorithm>
#include <vector>

namespace NameListFuzz {

// The names by the plain rules: every line break made an LF, then split at the LFs.
inline QStringList namesByTheRules(QByteArrayView bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    QByteArray text = (zero < 0 ? bytes : bytes.first(zero)).toByteArray();
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    QList<QByteArray> lines = text.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    QStringList names;
    for (const QByteArray& line : lines)
        names << decodeByTable(line);
    return names;
}

// Sorting compares names with the Swedish collator; keep the number of names it sorts small
// enough for a quick run.
constexpr qsizetype SortedNames = 64;

inline void checkOrder(QStringList names)
{
    if (names.size() > SortedNames)
        names.resize(SortedNames);
    const QStringList sorted = sortedMunicipalityNames(names);
    const std::vector<int> positions = sortedPositions(names);
    require(sorted.size() == names.size() && positions.size() == size_t(names.size()),
            "the sorted names are not as many as the names");
    for (qsizetype i = 1; i < sorted.size(); ++i)
        require(!municipalityNameLess(sorted[i], sorted[i - 1]), "the names are not sorted");

    std::vector<bool> taken(positions.size(), false);
    for (qsizetype j = 0; j < names.size(); ++j) {
        const int position = positions[size_t(j)];
        require(position >= 0 && position < sorted.size() && !taken[size_t(position)],
                "the positions are no permutation");
        taken[size_t(position)] = true;
        require(sorted[position] == names[j], "a position does not lead to its name");
        for (qsizetype k = j + 1; k < names.size(); ++k) {
            const bool equal = !municipalityNameLess(names[j], names[k]) &&
                               !municipalityNameLess(names[k], names[j]);
            require(!equal || position < positions[size_t(k)],
                    "names that compare equal changed their order");
        }
    }
}

inline void check(const uint8_t* data, size_t size)
{
    const ExactBytes input(data, size);
    const QStringList names = splitNameList(input.view());
    require(names == namesByTheRules(input.view()), "the names differ from the line rules");
    for (const QString& name : names)
        require(!name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('\n')) &&
                    !name.contains(QChar(0)),
                "a name holds a line break or a zero");

    QStringList stored;
    for (const QString& name : names)
        stored << Windows1252::decode(Windows1252::encode(name));
    require(stored == names, "a name read from bytes is not its Windows-1252 text");
    require(splitNameList(crlfLines(names)) == names,
            "the names written as CR LF lines read back differently");

    const auto fromFile = readNameList(scratchFile(MunicipalityFiles::NameList, input.view()));
    require(fromFile && *fromFile == names, "the file reader differs from the byte reader");

    checkOrder(names);
}

} // namespace NameListFuzz
