#include "MunicipalitySearch.h"

#include "MunicipalityData.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

constexpr qsizetype ClosestNames = 5;
// Names are short; a longer text says no more about which name was meant, and the distance
// costs the product of the two lengths.
constexpr qsizetype ComparedCharacters = 64;

bool sameInTheBox(const QString& a, const QString& b)
{
    return !municipalityNameLess(a, b) && !municipalityNameLess(b, a);
}

MunicipalitySearch decided(const QStringList& sortedNames, const QList<qsizetype>& found)
{
    MunicipalitySearch search;
    if (found.size() == 1)
        search.item = found.first();
    else
        for (const qsizetype item : found)
            search.matches << sortedNames[item];
    return search;
}

} // namespace

qsizetype nameDistance(const QString& a, const QString& b)
{
    const QString first = a.left(ComparedCharacters).toCaseFolded();
    const QString second = b.left(ComparedCharacters).toCaseFolded();
    // One row of the table of distances between the starts of the two texts at a time.
    std::vector<qsizetype> row(static_cast<size_t>(second.size()) + 1);
    std::iota(row.begin(), row.end(), qsizetype{0});
    for (qsizetype i = 1; i <= first.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= second.size(); ++j) {
            const qsizetype above = row[static_cast<size_t>(j)];
            row[static_cast<size_t>(j)] =
                std::min({above + 1, row[static_cast<size_t>(j - 1)] + 1,
                          diagonal + (first[i - 1] == second[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

MunicipalitySearch findMunicipality(const QStringList& sortedNames, const QString& text)
{
    if (const qsizetype exact = sortedNames.indexOf(text); exact >= 0)
        return decided(sortedNames, {exact});

    const QString wanted = text.trimmed();
    if (!wanted.isEmpty()) {
        QList<qsizetype> equal;
        QList<qsizetype> starting;
        for (qsizetype item = 0; item < sortedNames.size(); ++item) {
            const QString& name = sortedNames[item];
            if (sameInTheBox(name, wanted))
                equal << item;
            else if (name.size() > wanted.size() && sameInTheBox(name.left(wanted.size()), wanted))
                starting << item;
        }
        if (!equal.isEmpty())
            return decided(sortedNames, equal);
        if (!starting.isEmpty())
            return decided(sortedNames, starting);
    }

    std::vector<std::pair<qsizetype, qsizetype>> distances; // distance, item
    distances.reserve(static_cast<size_t>(sortedNames.size()));
    for (qsizetype item = 0; item < sortedNames.size(); ++item)
        distances.emplace_back(nameDistance(wanted, sortedNames[item]), item);
    const auto shown = std::min(static_cast<qsizetype>(distances.size()), ClosestNames);
    std::partial_sort(distances.begin(), distances.begin() + shown, distances.end());
    MunicipalitySearch search;
    for (qsizetype k = 0; k < shown; ++k)
        search.closestNames << sortedNames[distances[static_cast<size_t>(k)].second];
    return search;
}
