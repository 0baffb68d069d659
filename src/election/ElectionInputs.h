#pragma once

#include "ElectionFile.h"
#include "ProblemList.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The files a user hands to "ulvrik-cli import", opened: the election authority's zips as
// published (one per municipality and count, holding the mandate distribution, the votes per
// district and a signature for each) and mandate files already unpacked.
//
// From a zip only the members named *_mandatfordelning_*.json are taken; the votes
// (*_rostfordelning_*) and the signatures (*.sha256) are left packed. A zip without a mandate
// member is skipped. The work is bounded before it is done: every file's size, every zip's
// count of entries and its directory, and the sizes of all the mandate files to be read,
// summed over the whole import, are checked before any member is unpacked, and no member is
// unpacked beyond the size its zip's directory gives it. A zip bomb is refused, not unpacked.

// A municipality's mandate distribution is some ten kilobytes; its votes a few megabytes.
inline constexpr qsizetype ElectionJsonMaxBytes = 8 * 1024 * 1024;
// A zip as published holds both, packed.
inline constexpr qsizetype ElectionZipMaxBytes = 32 * 1024 * 1024;
// All the mandate files of one import together: every municipality's (3 MB) ten times over,
// and little enough that reading them, whatever they hold, stays well under two seconds.
inline constexpr qsizetype ElectionInputsMaxBytes = 32 * 1024 * 1024;
// A zip as published has four entries (the mandates, the votes and a signature for each). One
// with more than this is no such zip, and is refused by the end of its directory before the
// directory is read (libzip takes a third of a second to read one of 65,535 entries).
inline constexpr int ElectionZipMaxEntries = 1000;
// A zip as published holds one mandate file; a few in one zip are still read.
inline constexpr int ElectionZipMaxMandateMembers = 4;

struct ElectionInputs
{
    QList<ElectionFile> files;   // the JSON of each mandate file, named for the user
    ProblemList problems;        // files that cannot be read or unpacked, each naming its file
    QStringList skipped;         // zips without a mandate distribution, one line each
    qsizetype totalBytes = 0;    // of `files`
    qsizetype unpackedBytes = 0; // unpacked from zips, all members together
};

// The bytes of a file the user gave, or nothing with the line that says why it cannot be read.
using ElectionInputReader =
    std::function<std::optional<QByteArray>(const QString& name, QString& problem)>;

// Adds the files given by name, each read through `read` twice: first to learn what it holds
// (a file's size, a zip's directory), so that the mandate files to be read are known and their
// sizes summed before any is unpacked; then to unpack and keep them. A file that changed
// between the two is refused.
void addElectionInputs(ElectionInputs& inputs, const QStringList& names,
                       const ElectionInputReader& read);

// Adds one file given by its bytes: a zip (by its name or its first bytes) or JSON.
void addElectionInput(ElectionInputs& inputs, const QString& name, const QByteArray& bytes);

// The refusal of a file too large to be read, a zip (by its name) or a mandate file.
QString electionInputTooLargeText(const QString& name);

// Read with this bound, a zip is refused by its size and a mandate file is seen to be too large.
inline constexpr qsizetype ElectionInputReadBytes = ElectionZipMaxBytes;
