#include "ProblemList.h"

#include <QHash>

QString quoted(const QString& text)
{
    return QStringLiteral("\"%1\"").arg(text);
}

QString moreProblemsLine(const QString& file, qsizetype more)
{
    return QStringLiteral("%1: ... och %2 fel till").arg(file).arg(more);
}

void ProblemList::add(const QString& file, const QString& line)
{
    entries_.append({file, line});
}

QStringList ProblemList::lines() const
{
    QHash<QString, qsizetype> total;
    for (const auto& entry : entries_)
        ++total[entry.first];
    QHash<QString, qsizetype> listed;
    QStringList lines;
    for (const auto& [file, line] : entries_) {
        const qsizetype count = ++listed[file];
        if (count <= MaxListedProblemsPerFile)
            lines << line;
        if (count == MaxListedProblemsPerFile && total[file] > count)
            lines << moreProblemsLine(file, total[file] - count);
    }
    return lines;
}
