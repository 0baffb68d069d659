#pragma once

// The opening of the election authority's zips on any input, and the import of what it hands
// on.
//
// A zip is either opened, giving the mandate members' JSON (each within the size bound) and no
// problem; or refused with problems; or skipped, with one line, when it holds no mandate
// member; every line names the zip. No member is ever unpacked beyond the bound, nor more
// members than a zip may hold. The import then either gives a table or names problems, never both,
// never neither, and names a problem whenever the zip was refused.

#include "ElectionImport.h"
#include "ElectionInputs.h"
#include "PropertyCheck.h"

namespace ElectionZipFuzz {

inline void check(const uint8_t* data, size_t size)
{
    const ExactBytes input(data, size);
    const QString name = QStringLiteral("fil.zip");
    ElectionInputs inputs;
    addElectionInput(inputs, name, input.rawArray());

    require(inputs.skipped.size() <= 1, "a zip is skipped more than once");
    require(inputs.skipped.isEmpty() || (inputs.files.isEmpty() && inputs.problems.isEmpty()),
            "a skipped zip hands on a file or names a problem");
    for (const QString& line : inputs.problems.lines() + inputs.skipped)
        require(line.startsWith(name), "a line does not name the zip");
    qsizetype total = 0;
    for (const ElectionFile& file : inputs.files) {
        require(file.name.startsWith(name), "a member is not named by its zip");
        require(file.bytes.size() <= ElectionJsonMaxBytes, "a member is unpacked beyond the bound");
        total += file.bytes.size();
    }
    require(total == inputs.totalBytes, "the members' sizes are not counted");
    require(inputs.unpackedBytes <= ElectionZipMaxMandateMembers * (ElectionJsonMaxBytes + 1),
            "more is unpacked than the mandate members a zip may hold");

    const ImportResult imported = importElectionFiles(inputs, ShortNames(), true);
    require(imported.table.has_value() == imported.problems.isEmpty(),
            "an import neither gives a table nor names a problem");
    require(inputs.problems.isEmpty() || !imported.problems.isEmpty(), "a refused zip is imported");
}

} // namespace ElectionZipFuzz
