#pragma once

// The reader of the election authority's result files on any input, and the import of what
// it accepts.
//
// A file is either read, with no problem, a four-character year, a municipality name and
// parties that all have 1 to 255 mandates and a name; or refused with problems that all name
// the file, at most the listed ones and a line that counts the rest; or skipped with one line
// that names it. The import of one file either gives a table that "ulvrik-cli build" accepts
// and that dumps back to itself, or names problems; never both, never neither. The first byte
// says whether a preliminary count is accepted.

#include "ElectionImport.h"
#include "MunicipalityTable.h"
#include "ProblemList.h"
#include "PropertyCheck.h"

namespace ElectionFileFuzz {

inline void check(const uint8_t* data, size_t size)
{
    const ExactBytes input(data, size);
    const bool acceptPreliminary = size > 0 && (data[0] & 1) != 0;
    const ElectionFile file{QStringLiteral("fil.json"), input.rawArray()};

    QStringList problems;
    QStringList skipped;
    const std::optional<ElectionResult> result =
        readElectionFile(file, acceptPreliminary, problems, skipped);
    require(int{result.has_value()} + int{!problems.isEmpty()} + int{!skipped.isEmpty()} == 1,
            "a file is not exactly one of read, refused with a problem and skipped");
    require(skipped.size() <= 1, "a skipped file says so more than once");
    require(problems.size() <= MaxListedProblemsPerFile + 1, "too many problems are listed");
    for (const QString& problem : problems + skipped)
        require(problem.startsWith(file.name), "a problem does not name the file");
    if (result) {
        require(result->year.size() == 4, "a read file's year is not four characters");
        require(!result->municipality.isEmpty(), "a read file has no municipality");
        for (const ElectedParty& party : result->parties)
            require(party.mandates > 0 && party.mandates <= 255 &&
                        !(party.abbreviation.isEmpty() && party.fullName.isEmpty()),
                    "a party without mandates or a name is kept");
    }

    ElectionInputs inputs;
    inputs.files.append(file);
    const ImportResult imported = importElectionFiles(inputs, ShortNames(), acceptPreliminary);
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
