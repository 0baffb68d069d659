#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The readers of outside files report every problem they find, one line each, naming the file.
// A broken file can hold thousands of them, and an import many such files, so only the first
// ones of each file and of the whole run are listed; the rest are only counted, never kept.

inline constexpr int MaxListedProblemsPerFile = 20;
// A whole download of 290 municipalities with one problem each is still listed in full.
inline constexpr int MaxListedProblemsPerRun = 300;

// A name or value as a problem quotes it: "Åsby".
QString quoted(const QString& text);

// The line that follows a file's listed problems when `more` of them are left out.
QString moreProblemsLine(const QString& file, qsizetype more);

// The last line of a run whose listed problems reached the bound, when `more` are left out.
QString moreProblemsInRunLine(qsizetype more);

// Problems in the order found, each belonging to a file (for an election authority's zip, the
// zip: its members' problems count together).
class ProblemList
{
public:
    // `line` is the whole line as the user reads it, the file's name included.
    void add(const QString& file, const QString& line);

    bool isEmpty() const { return total_ == 0; }
    // Every problem added, listed or only counted.
    qsizetype count() const { return total_; }

    // The first MaxListedProblemsPerFile lines of each file, in the order found, each file's
    // followed by a line saying how many more it has; after MaxListedProblemsPerRun lines in
    // all, one line saying how many more the run has.
    QStringList lines() const;

private:
    struct FileCount
    {
        int listed = 0;
        qsizetype more = 0; // left out once the file had its listed lines
    };
    // A listed line, or the place of a file's "more" line (`moreOf` the file).
    struct Entry
    {
        QString line;
        bool isMore = false;
        QString moreOf;
    };
    QList<Entry> entries_;
    QHash<QString, FileCount> files_;
    int listed_ = 0;
    qsizetype moreInRun_ = 0; // left out once the run had its listed lines
    qsizetype total_ = 0;
};
