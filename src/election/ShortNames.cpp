#include "ShortNames.h"

#include "Utf8Lines.h"

#include <QHash>

ShortNames::ShortNames(const QString& source, const QByteArray& bytes) : source_(source)
{
    const Utf8Lines text = readUtf8Lines(bytes);
    if (text.firstLineNotUtf8 > 0) {
        problems_ << QStringLiteral("%1, rad %2: %3")
                         .arg(source_)
                         .arg(text.firstLineNotUtf8)
                         .arg(notUtf8Text(QStringLiteral("filen")));
        return;
    }
    QHash<QPair<QString, QString>, int> lineOf;

    for (int index = 0; index < text.lines.size(); ++index) {
        const int lineNumber = index + 1;
        auto refuse = [this, lineNumber](const QString& reason) {
            problems_ << QStringLiteral("%1, rad %2: %3").arg(source_).arg(lineNumber).arg(reason);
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
