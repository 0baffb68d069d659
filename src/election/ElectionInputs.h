#pragma once

#include "ElectionFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The files a user hands to "ulvrik-cli import", opened: the election authority's zips as
// published (one per municipality and count, holding the mandate distribution, the votes per
// district and a signature for each) and mandate files already unpacked.
//
// From a zip only the members named *_mandatfordelning_*.json are taken; the votes
// (*_rostfordelning_*) and the signatures (*.sha256) are left packed. A zip without a mandate
// member is skipped. Every size is checked before anything is unpacked, and no more is read
// than the bounds below: a zip bomb or an oversized member is refused, not unpacked.

// A municipality's mandate distribution is some ten kilobytes; its votes a few megabytes.
inline constexpr qsizetype ElectionJsonMaxBytes = 8 * 1024 * 1024;
// A zip as published holds both, packed.
inline constexpr qsizetype ElectionZipMaxBytes = 32 * 1024 * 1024;
// All the mandate files of one import together: every municipality's, many times over.
inline constexpr qsizetype ElectionInputsMaxBytes = 256 * 1024 * 1024;

struct ElectionInputs
{
    QList<ElectionFile> files; // the JSON of each mandate file, named for the user
    QStringList problems;      // files that cannot be read or unpacked, each naming its file
    QStringList skipped;       // zips without a mandate distribution, one line each
    qsizetype totalBytes = 0;
};

// Adds one file given by its bytes: a zip (by its name or its first bytes) or JSON.
void addElectionInput(ElectionInputs& inputs, const QString& name, const QByteArray& bytes);

// The refusal of a file too large to be read, a zip (by its name) or a mandate file.
QString electionInputTooLargeText(const QString& name);

// Read with this bound, a zip is refused by its size and a mandate file is seen to be too large.
inline constexpr qsizetype ElectionInputReadBytes = ElectionZipMaxBytes;
