#pragma once

#include "ElectionFile.h"
#include "ElectionInputs.h"
#include "MunicipalityTable.h"
#include "ShortNames.h"

// The election authority's result files, one per municipality, made into the table that
// "ulvrik-cli build" reads and into the two data files built from it. Every file is checked
// and every problem reported (the first ones of each file and of the whole run, the rest
// counted); the files are only made when there is none. Files that are no municipality's
// mandate distribution are skipped with a warning.

// A party of a file that needs a short name, and the one suggested for it.
struct MissingShortName
{
    QString municipality;
    QString party;      // the abbreviation, or the full name when the abbreviation is empty
    QString suggestion; // see suggestShortName
};

struct ImportResult
{
    std::optional<QByteArray> table;               // set with `files` when all was accepted
    std::optional<MunicipalityFilesContent> files; // KommunNamn.txt and Kommundta.sav
    QString year;
    QStringList problems;
    QStringList warnings; // skipped files and unused short names, one line each
    // The parties refused for their abbreviation, in the files' order, each with a short name
    // to suggest; only those that a line of a short-name file can name.
    QList<MissingShortName> missingShortNames;
};

ImportResult importElectionFiles(const ElectionInputs& inputs, const ShortNames& shortNames,
                                 bool acceptPreliminary);
