#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One result file of the election authority (JSON, one per municipality), read for the
// municipal council's mandates. Only the municipality-wide distribution is read: for
// municipalities with constituencies it holds the totals.

struct ElectionFile
{
    QString name; // as the user gave it; names the file in every problem
    QByteArray bytes;
};

struct ElectedParty
{
    QString abbreviation;
    int mandates = 0;
};

struct ElectionResult
{
    QString file;
    QString municipality;
    QString year;                // the first four characters of the election date
    QList<ElectedParty> parties; // those with mandates, in the file's order
};

// The municipality's result, or nothing with every problem of the file added to `problems`.
// A preliminary count is refused unless `acceptPreliminary`.
std::optional<ElectionResult> readElectionFile(const ElectionFile& file, bool acceptPreliminary,
                                               QStringList& problems);
