#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One result file of the election authority (JSON), read for a municipal council's mandates.
// Only the municipality-wide distribution is read: for municipalities with constituencies it
// holds the totals.
//
// The files of the 2022 and the 2026 election are both read: `valdatum` gives the year where
// it stands, otherwise `valtillfalle` does ("Val_20220911"); `test` is absent unless the file
// is test data. A file that is no single municipality's mandate distribution is skipped
// rather than refused: one without `valomrade` (the votes per district, `valdistrikt`, or a
// summary) and one whose `valomrade.kod` is not a municipality's four digits (the country's
// or a county's summary).

struct ElectionFile
{
    QString name; // as the user gave it; names the file in every problem
    QByteArray bytes;
    // The file the user gave, when it is not `name` itself: the zip of a member. The problems
    // of one such file are listed and counted together. Empty: `name`.
    QString source = {};
};

// What a mandate file holds at most: the largest municipality's has some hundreds of objects
// and lists, a few thousand values, nested seven deep. The JSON reader's memory grows by some
// 160 bytes with every object and list (8 MiB of "[[]]" took 450 MB), so a file is checked
// against these by a scan of its bytes before the reader builds anything.
inline constexpr int ElectionJsonMaxDepth = 32;
inline constexpr int ElectionJsonMaxContainers = 10'000; // objects and lists
inline constexpr int ElectionJsonMaxValues = 100'000;    // members of objects and lists

struct ElectedParty
{
    QString abbreviation; // may be empty: some local parties have none
    QString fullName;     // `partibeteckning`, empty when the file gives none
    int mandates = 0;     // 1 to 255
};

struct ElectionResult
{
    QString file;
    QString municipality;
    QString year;                // four digits
    QList<ElectedParty> parties; // those with mandates, in the file's order
};

// The municipality's result; or nothing, with every problem of the file added to `problems`
// (each naming the file), or with one line added to `skipped` when the file is no single
// municipality's mandate distribution. A preliminary count is refused unless
// `acceptPreliminary`.
std::optional<ElectionResult> readElectionFile(const ElectionFile& file, bool acceptPreliminary,
                                               QStringList& problems, QStringList& skipped);

class ProblemList;

// The same, with the problems added to the run's list, under the file's source.
std::optional<ElectionResult> readElectionFile(const ElectionFile& file, bool acceptPreliminary,
                                               ProblemList& problems, QStringList& skipped);
