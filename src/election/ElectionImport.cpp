#include "ElectionImport.h"

#include "MunicipalityData.h"
#include "ProblemList.h"

#include <QHash>
#include <QMap>

namespace {

// Where a line of the table came from, so that the table's problems name the file.
struct LineOrigin
{
    QString file;
    QString text; // "file: kommunen X, partiet Y"
};

struct DraftTable
{
    QByteArray bytes;
    QList<LineOrigin> origins; // by line, from line 1
};

// Texts holding these would break the table's fields or lines.
bool breaksTable(const QString& text)
{
    return text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('\n')) ||
           text.contains(QLatin1Char('\r'));
}

QList<ElectionResult> readAll(const QList<ElectionFile>& files, bool acceptPreliminary,
                              ProblemList& problems, QStringList& skipped)
{
    QList<ElectionResult> results;
    QHash<QString, QString> fileOf;
    for (const ElectionFile& file : files) {
        auto result = readElectionFile(file, acceptPreliminary, problems, skipped);
        if (!result)
            continue;
        if (const auto seen = fileOf.constFind(result->municipality); seen != fileOf.constEnd()) {
            problems.add(file.source.isEmpty() ? file.name : file.source,
                         QStringLiteral("%1: kommunen %2 finns redan i %3")
                             .arg(file.name, quoted(result->municipality), *seen));
            continue;
        }
        fileOf.insert(result->municipality, file.name);
        results.append(*result);
    }
    return results;
}

void checkOneYear(const QList<ElectionResult>& results, ProblemList& problems)
{
    QMap<QString, QStringList> filesOfYear;
    for (const ElectionResult& result : results)
        filesOfYear[result.year] << result.file;
    if (filesOfYear.size() < 2)
        return;
    QStringList years;
    for (auto it = filesOfYear.cbegin(); it != filesOfYear.cend(); ++it)
        years << QStringLiteral("%1 (%2)").arg(it.key(), it.value().join(QStringLiteral(", ")));
    problems.add(QString(),
                 QStringLiteral("filerna gäller olika valår: %1; alla ska gälla samma val")
                     .arg(years.join(QStringLiteral(", "))));
}

// A short name for each party of the municipality that needs one, unlike the municipality's
// other names, when a line of a short-name file can name the party.
void suggestShortNames(const QString& municipality, const QList<ElectedParty>& parties,
                       QStringList names, QList<MissingShortName>& missing)
{
    if (breaksTable(municipality))
        return;
    for (const ElectedParty& party : parties) {
        // A short-name file names a party by its abbreviation or, failing that, its full name.
        QString key;
        for (const QString& name : {party.abbreviation, party.fullName})
            if (key.isEmpty() && !name.trimmed().isEmpty() && !breaksTable(name))
                key = name;
        if (key.isEmpty())
            continue;
        const QString suggestion = suggestShortName(party.abbreviation, party.fullName, names);
        names << suggestion;
        missing.append({municipality, key, suggestion});
    }
}

// The table's lines: the year, then every party with mandates. It has no lines for record 0,
// so that the data files get the usual one of ten empty parties.
DraftTable draftTable(const QList<ElectionResult>& results, const ShortNames& shortNames,
                      ProblemList& problems, QStringList& warnings,
                      QList<MissingShortName>& missingShortNames)
{
    DraftTable draft;
    auto addLine = [&draft](const QString& line, const LineOrigin& origin) {
        draft.bytes += (line + QLatin1Char('\n')).toUtf8();
        draft.origins.append(origin);
    };
    addLine(QStringLiteral("valår;%1").arg(results.first().year),
            {results.first().file, QStringLiteral("%1: valåret").arg(results.first().file)});

    QList<const ShortNameEntry*> used;
    for (const ElectionResult& result : results) {
        const QString where =
            QStringLiteral("%1: kommunen %2").arg(result.file, quoted(result.municipality));
        if (breaksTable(result.municipality)) {
            problems.add(result.file,
                         QStringLiteral("%1: namnet har semikolon eller radbrytning").arg(where));
            continue;
        }
        QHash<QString, QString> abbreviationOf;
        QList<ElectedParty> needingShortNames;
        for (const ElectedParty& party : result.parties) {
            const ShortNameEntry* entry =
                shortNames.find(result.municipality, party.abbreviation, party.fullName);
            const QString fileName =
                party.abbreviation.isEmpty() ? party.fullName : party.abbreviation;
            QString partyWhere = QStringLiteral("%1, partiet %2").arg(where, quoted(fileName));
            if (entry) {
                used.append(entry);
                partyWhere += QStringLiteral(" (kortnamnet %1 från %2, rad %3)")
                                  .arg(quoted(entry->shortName), shortNames.source())
                                  .arg(entry->line);
            } else if (party.abbreviation.isEmpty()) {
                problems.add(result.file,
                             QStringLiteral("%1 har ingen förkortning i filen (partiforkortning "
                                            "är tom) och behöver ett kortnamn")
                                 .arg(partyWhere));
                needingShortNames.append(party);
                continue;
            }
            const QString name = entry ? entry->shortName : party.abbreviation;
            if (breaksTable(name)) {
                problems.add(result.file,
                             QStringLiteral("%1: namnet har semikolon eller radbrytning%2")
                                 .arg(partyWhere, entry ? QString()
                                                        : QStringLiteral("; partiet behöver ett "
                                                                         "kortnamn")));
                if (!entry)
                    needingShortNames.append(party);
                continue;
            }
            // A user's own short name that does not fit is the table's to refuse, naming the
            // short-name file's line.
            if (!entry)
                if (const auto fault = shortNameFault(name)) {
                    problems.add(result.file, QStringLiteral("%1: %2; partiet behöver ett kortnamn")
                                                  .arg(partyWhere, *fault));
                    needingShortNames.append(party);
                    continue;
                }
            if (const auto other = abbreviationOf.constFind(name);
                other != abbreviationOf.constEnd()) {
                problems.add(result.file, QStringLiteral("%1: samma namn %2 som partiet %3")
                                              .arg(partyWhere, quoted(name), quoted(*other)));
                continue;
            }
            abbreviationOf.insert(name, fileName);
            addLine(QStringLiteral("%1;%2;%3").arg(result.municipality, name).arg(party.mandates),
                    {result.file, partyWhere});
        }
        // More than a municipality can hold is no list of parties to name one by one.
        if (result.parties.size() <= MunicipalityNameSlots)
            suggestShortNames(result.municipality, needingShortNames, abbreviationOf.keys(),
                              missingShortNames);
    }
    warnings << shortNames.unusedEntries(used);
    return draft;
}

} // namespace

ImportResult importElectionFiles(const ElectionInputs& inputs, const ShortNames& shortNames,
                                 bool acceptPreliminary)
{
    ImportResult result;
    // The problems of the whole run, each file's and the run's listed up to their bounds.
    ProblemList problems = inputs.problems;
    result.warnings << inputs.skipped;
    const QList<ElectionResult> results =
        readAll(inputs.files, acceptPreliminary, problems, result.warnings);
    if (results.isEmpty()) {
        result.problems << shortNames.problems() << problems.lines();
        if (result.problems.isEmpty())
            result.problems << (result.warnings.isEmpty()
                                    ? QStringLiteral("inga filer att läsa")
                                    : QStringLiteral("ingen av filerna är en kommuns "
                                                     "mandatfördelning; inget att importera"));
        return result;
    }
    checkOneYear(results, problems);
    result.year = results.first().year;

    const DraftTable draft =
        draftTable(results, shortNames, problems, result.warnings, result.missingShortNames);
    BuildResult built = buildMunicipalityFiles(draft.bytes);
    for (const TableProblem& problem : built.problems) {
        const bool named = problem.line > 0 && problem.line <= draft.origins.size();
        const LineOrigin origin = named ? draft.origins[problem.line - 1] : LineOrigin{};
        problems.add(origin.file, named ? QStringLiteral("%1: %2").arg(origin.text, problem.text)
                                        : problem.text);
    }
    result.problems << shortNames.problems() << problems.lines();
    if (result.problems.isEmpty()) {
        result.table = draft.bytes;
        result.files = std::move(built.files);
    }
    return result;
}
