#pragma once

// The reader of the election authority's result files on any input, and the import of what
// it accepts.
//
// A file is either read, with no problem, a four-character year, a municipality name and
// parties that all have mandates; or refused with problems that all name the file. The import
// of one file either gives a table that "ulvrik-cli build" accepts and that dumps back to
// itself, or names problems; never both, never neither. The first byte says whether a
// preliminary count is accepted.

#include "ElectionImport.h"
#include "MunicipalityTable.h"
#include "PropertyCheck.h"

namespace ElectionFileFuzz {

inline void check(const uint8_t* data, size_t size)
{
    const ExactBytes input(data, size);
    const bool acceptPreliminary = size > 0 && (data[0] & 1) != 0;
    const ElectionFile file{QStringLiteral("fil.json"), input.rawArray()};

    QStringList problems;
    const std::optional<ElectionResult> result =
        readElectionFile(file, acceptPreliminary, problems);
    require(result.has_value() == problems.isEmpty(),
            "a file is neither read nor refused with a problem");
    for (const QString& problem : problems)
        require(problem.contains(file.name), "a problem does not name the file");
    if (result) {
        require(result->year.size() == 4, "a read file's year is not four characters");
        require(!result->municipality.isEmpty(), "a read file has no municipality");
        for (const ElectedParty& party : result->parties)
            require(party.mandates > 0, "a party without mandates is kept");
    }

    const ImportResult imported = importElectionFiles({file}, ShortNames(), acceptPreliminary);
    require(imported.table.has_value() == imported.problems.isEmpty(),
            "an import neither gives a table nor names a problem");
    require(imported.table.has_value() == imported.files.has_value(),
            "an imported table comes without its files, or files without a table");
    require(!imported.table || result, "a refused file is imported");
    if (!imported.table)
        return;
    const BuildResult built = buildMunicipalityFiles(*imported.table);
    require(built.files && built.files->data == imported.files->data &&
                built.files->nameList == imported.files->nameList,
            "the imported files are not what the table builds");
    const DumpResult dumped = dumpMunicipalityFiles(built.files->nameList, built.files->data);
    require(dumped.table == imported.table, "an imported table does not dump back to itself");
}

} // namespace ElectionFileFuzz
