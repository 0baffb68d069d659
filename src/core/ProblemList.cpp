#include "ProblemList.h"

QString quoted(const QString& text)
{
    return QStringLiteral("\"%1\"").arg(text);
}

QString moreProblemsLine(const QString& file, qsizetype more)
{
    return QStringLiteral("%1: ... och %2 fel till").arg(file).arg(more);
}

QString moreProblemsInRunLine(qsizetype more)
{
    return QStringLiteral("... och %1 fel till").arg(more);
}

void ProblemList::add(const QString& file, const QString& line)
{
    ++total_;
    FileCount& count = files_[file];
    if (count.listed == MaxListedProblemsPerFile) {
        ++count.more;
        return;
    }
    if (listed_ == MaxListedProblemsPerRun) {
        ++moreInRun_;
        return;
    }
    entries_.append({line, false, {}});
    ++listed_;
    if (++count.listed == MaxListedProblemsPerFile)
        entries_.append({{}, true, file}); // where the file's "more" line goes, if it has more
}

QStringList ProblemList::lines() const
{
    QStringList lines;
    for (const Entry& entry : entries_) {
        if (!entry.isMore)
            lines << entry.line;
        else if (const qsizetype more = files_.value(entry.moreOf).more; more > 0)
            lines << moreProblemsLine(entry.moreOf, more);
    }
    if (moreInRun_ > 0)
        lines << moreProblemsInRunLine(moreInRun_);
    return lines;
}
