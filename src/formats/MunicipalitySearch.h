#pragma once

#include <QString>
#include <QStringList>

// A municipality named on the command line, found in the box's list as a person would look
// for it there: by the box's own comparison (Swedish collation, upper and lower case alike, so
// "lottorp" is "Lottorp" and "Malmo" is not "Malmö"), and by the start of a name when only one
// name starts so. In this order:
//
// 1. a name spelt exactly so;
// 2. the names equal to the text (its blanks at either end aside) in the box's comparison;
// 3. the names whose start is equal to the text so.
//
// The first step that finds names decides: one name is the municipality, several are no
// answer. When no step finds a name, the five names closest to the text (fewest characters
// added, removed or changed, upper and lower case alike) are offered instead.

struct MunicipalitySearch
{
    qsizetype item = -1;      // the one name found, as an index of the list; -1 when none is
    QStringList matches;      // the names found when there are several, in the list's order
    QStringList closestNames; // when none is found: at most five, closest first
};

// Looks for `text` in `sortedNames`, the names in the box's order.
MunicipalitySearch findMunicipality(const QStringList& sortedNames, const QString& text);

// The number of characters to add, remove or change to make one text the other, upper and
// lower case alike; texts are compared up to their first 64 characters.
qsizetype nameDistance(const QString& a, const QString& b);
