#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The readers of outside files report every problem they find, one line each, naming the file.
// A broken file can hold thousands of them, so only the first ones of each file are listed.

inline constexpr int MaxListedProblemsPerFile = 20;

// A name or value as a problem quotes it: "Åsby".
QString quoted(const QString& text);

// The line that follows a file's listed problems when `more` of them are left out.
QString moreProblemsLine(const QString& file, qsizetype more);

// Problems in the order found, each belonging to a file.
class ProblemList
{
public:
    // `line` is the whole line as the user reads it, the file's name included.
    void add(const QString& file, const QString& line);

    bool isEmpty() const { return entries_.isEmpty(); }

    // The first MaxListedProblemsPerFile lines of each file, in the order found, each file's
    // followed by a line saying how many more it has.
    QStringList lines() const;

private:
    QList<std::pair<QString, QString>> entries_;
};
