#include "ShortNames.h"

#include "MunicipalityData.h"
#include "MunicipalityTable.h"
#include "Utf8Lines.h"

#include <QHash>

ShortNames::ShortNames(const QString& source, const QByteArray& bytes) : source_(source)
{
    const Utf8Lines text = readUtf8Lines(bytes);
    if (text.firstLineNotUtf8 > 0) {
        problems_.add(source_, QStringLiteral("%1, rad %2: %3")
                                   .arg(source_)
                                   .arg(text.firstLineNotUtf8)
                                   .arg(notUtf8Text(QStringLiteral("filen"))));
        return;
    }
    QHash<QPair<QString, QString>, int> lineOf;

    for (int index = 0; index < text.lines.size(); ++index) {
        const int lineNumber = index + 1;
        auto refuse = [this, lineNumber](const QString& reason) {
            problems_.add(
                source_, QStringLiteral("%1, rad %2: %3").arg(source_).arg(lineNumber).arg(reason));
        };
        const QString& line = text.lines[index];
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(';'));
        if (fields.size() != 3) {
            refuse(QStringLiteral("raden ska ha tre fält: kommun;förkortning;kortnamn"));
            continue;
        }
        const ShortNameEntry entry{fields[0], fields[1], fields[2], lineNumber};
        if (entry.abbreviation.isEmpty() || entry.shortName.isEmpty()) {
            refuse(QStringLiteral("förkortningen och kortnamnet får inte vara tomma"));
            continue;
        }
        const QPair<QString, QString> key{entry.municipality, entry.abbreviation};
        if (const auto seen = lineOf.constFind(key); seen != lineOf.constEnd()) {
            refuse(QStringLiteral("förkortningen \"%1\" har redan ett kortnamn på rad %2")
                       .arg(entry.abbreviation)
                       .arg(*seen));
            continue;
        }
        lineOf.insert(key, lineNumber);
        entries_.append(entry);
    }
}

const ShortNameEntry* ShortNames::find(const QString& municipality, const QString& abbreviation,
                                       const QString& fullName) const
{
    for (const QString& name : {abbreviation, fullName}) {
        if (name.isEmpty())
            continue;
        const ShortNameEntry* general = nullptr;
        for (const ShortNameEntry& entry : entries_) {
            if (entry.abbreviation != name)
                continue;
            if (entry.municipality == municipality)
                return &entry;
            if (entry.municipality.isEmpty())
                general = &entry;
        }
        if (general)
            return general;
    }
    return nullptr;
}

QStringList ShortNames::unusedEntries(const QList<const ShortNameEntry*>& used) const
{
    QStringList unused;
    for (const ShortNameEntry& entry : entries_)
        if (!used.contains(&entry))
            unused << QStringLiteral("%1, rad %2: kortnamnet för \"%3\" används inte")
                          .arg(source_)
                          .arg(entry.line)
                          .arg(entry.abbreviation);
    return unused;
}

std::optional<QString> shortNameFault(const QString& name)
{
    return textFault(name, QStringLiteral("förkortningen"), MunicipalityNameMaxBytes);
}

namespace {

// The letters and digits of each word of `name`, upper case where the upper case is in
// Windows-1252.
QStringList wordsOf(const QString& name)
{
    QStringList words{QString()};
    for (const QChar character : name) {
        if (!character.isLetterOrNumber()) {
            if (!words.last().isEmpty())
                words.append(QString());
            continue;
        }
        for (const QString& form : {QString(character).toUpper(), QString(character)})
            if (!textFault(form, QString(), 0)) {
                words.last() += form;
                break;
            }
    }
    if (words.last().isEmpty())
        words.removeLast();
    return words;
}

} // namespace

QString suggestShortName(const QString& abbreviation, const QString& fullName,
                         const QStringList& taken)
{
    const QStringList words = wordsOf(fullName.trimmed().isEmpty() ? abbreviation : fullName);
    QString initials;
    for (const QString& word : words)
        initials += word.front();
    initials.truncate(MunicipalityNameMaxBytes);
    const QString letters = words.join(QString());

    // One letter says little and is most likely some national party's: a name of one word
    // starts with its first two letters.
    QStringList candidates;
    if (initials.size() > 1)
        candidates << initials;
    for (qsizetype length = 2; length <= MunicipalityNameMaxBytes; ++length)
        candidates << letters.left(length);
    candidates << initials;
    const QString stem = initials.isEmpty() ? QStringLiteral("P") : initials.left(4);
    for (int digit = 2; digit <= 9; ++digit)
        candidates << stem + QString::number(digit);
    // More than the municipality's 30 parties can take.
    for (int number = 10; number <= 99; ++number)
        candidates << QStringLiteral("P%1").arg(number);

    for (const QString& candidate : std::as_const(candidates))
        if (!candidate.isEmpty() && !taken.contains(candidate, Qt::CaseInsensitive))
            return candidate;
    return QString();
}
