#include "ElectionImport.h"

#include <QHash>
#include <QMap>

namespace {

// Where a line of the table came from, so that the table's problems name the file.
struct LineOrigin
{
    QString text; // "file: kommunen X, partiet Y"
    bool fromFileAbbreviation = false;
};

struct DraftTable
{
    QByteArray bytes;
    QList<LineOrigin> origins; // by line, from line 1
};

QString quoted(const QString& text)
{
    return QStringLiteral("\"%1\"").arg(text);
}

// Texts holding these would break the table's fields or lines.
bool breaksTable(const QString& text)
{
    return text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('\n')) ||
           text.contains(QLatin1Char('\r'));
}

QList<ElectionResult> readAll(const QList<ElectionFile>& files, bool acceptPreliminary,
                              QStringList& problems)
{
    QList<ElectionResult> results;
    QHash<QString, QString> fileOf;
    for (const ElectionFile& file : files) {
        auto result = readElectionFile(file, acceptPreliminary, problems);
        if (!result)
            continue;
        if (const auto seen = fileOf.constFind(result->municipality); seen != fileOf.constEnd()) {
            problems << QStringLiteral("%1: kommunen %2 finns redan i %3")
                            .arg(file.name, quoted(result->municipality), *seen);
            continue;
        }
        fileOf.insert(result->municipality, file.name);
        results.append(*result);
    }
    return results;
}

void checkOneYear(const QList<ElectionResult>& results, QStringList& problems)
{
    QMap<QString, QStringList> filesOfYear;
    for (const ElectionResult& result : results)
        filesOfYear[result.year] << result.file;
    if (filesOfYear.size() < 2)
        return;
    QStringList years;
    for (auto it = filesOfYear.cbegin(); it != filesOfYear.cend(); ++it)
        years << QStringLiteral("%1 (%2)").arg(it.key(), it.value().join(QStringLiteral(", ")));
    problems << QStringLiteral("filerna gäller olika valår: %1; alla ska gälla samma val")
                    .arg(years.join(QStringLiteral(", ")));
}

DraftTable draftTable(const QList<ElectionResult>& results, const ShortNames& shortNames,
                      QStringList& problems, QStringList& warnings)
{
    DraftTable draft;
    auto addLine = [&draft](const QString& line, const LineOrigin& origin) {
        draft.bytes += (line + QLatin1Char('\n')).toUtf8();
        draft.origins.append(origin);
    };
    addLine(QStringLiteral("valår;%1").arg(results.first().year),
            {QStringLiteral("%1: valåret").arg(results.first().file)});

    QList<const ShortNameEntry*> used;
    for (const ElectionResult& result : results) {
        const QString where =
            QStringLiteral("%1: kommunen %2").arg(result.file, quoted(result.municipality));
        if (breaksTable(result.municipality)) {
            problems << QStringLiteral("%1: namnet har semikolon eller radbrytning").arg(where);
            continue;
        }
        QHash<QString, QString> abbreviationOf;
        for (const ElectedParty& party : result.parties) {
            const ShortNameEntry* entry = shortNames.find(result.municipality, party.abbreviation);
            QString partyWhere =
                QStringLiteral("%1, partiet %2").arg(where, quoted(party.abbreviation));
            if (entry) {
                used.append(entry);
                partyWhere += QStringLiteral(" (kortnamnet %1 från %2, rad %3)")
                                  .arg(quoted(entry->shortName), shortNames.source())
                                  .arg(entry->line);
            }
            const QString name = entry ? entry->shortName : party.abbreviation;
            if (breaksTable(name)) {
                problems
                    << QStringLiteral("%1: namnet har semikolon eller radbrytning").arg(partyWhere);
                continue;
            }
            if (const auto other = abbreviationOf.constFind(name);
                other != abbreviationOf.constEnd()) {
                problems << QStringLiteral("%1: samma namn %2 som partiet %3")
                                .arg(partyWhere, quoted(name), quoted(*other));
                continue;
            }
            abbreviationOf.insert(name, party.abbreviation);
            addLine(QStringLiteral("%1;%2;%3").arg(result.municipality, name).arg(party.mandates),
                    {partyWhere, entry == nullptr});
        }
    }
    warnings << shortNames.unusedEntries(used);
    return draft;
}

} // namespace

ImportResult importElectionFiles(const QList<ElectionFile>& files, const ShortNames& shortNames,
                                 bool acceptPreliminary)
{
    ImportResult result;
    result.problems << shortNames.problems();
    const QList<ElectionResult> results = readAll(files, acceptPreliminary, result.problems);
    if (results.isEmpty()) {
        if (result.problems.isEmpty())
            result.problems << QStringLiteral("inga filer att läsa");
        return result;
    }
    checkOneYear(results, result.problems);
    result.year = results.first().year;

    const DraftTable draft = draftTable(results, shortNames, result.problems, result.warnings);
    BuildResult built = buildMunicipalityFiles(draft.bytes);
    for (const TableProblem& problem : built.problems) {
        const bool named = problem.line > 0 && problem.line <= draft.origins.size();
        const LineOrigin origin = named ? draft.origins[problem.line - 1] : LineOrigin{};
        result.problems << (named ? QStringLiteral("%1: %2").arg(origin.text, problem.text)
                                  : problem.text);
        result.partyRefused = result.partyRefused || origin.fromFileAbbreviation;
    }
    if (result.problems.isEmpty()) {
        result.table = draft.bytes;
        result.files = std::move(built.files);
    }
    return result;
}
