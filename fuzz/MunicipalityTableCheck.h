#pragma once

// The table reader of "ulvrik-cli build" on any input, and the dump on files made from it.
//
// As a table: the input is either accepted, giving a name list with one name per
// municipality, one well-formed 211-byte record per municipality and record 0, and files
// that dump to the very same bytes (less a leading byte-order mark and the CR of CR LF line
// ends, and with an end after the last line) without a problem or a warning; or refused, with its
// problems in line order, each naming a line of the table (or none). A CR ends a line only
// before LF: a table with a CR anywhere else, also as its very last byte, is refused, since no
// dump could give it back.
//
// As files: the input is also cut in two (the first two bytes say where) into a name list
// and a data file and dumped. A dump either gives a table or names problems; a table it gives
// must be accepted by the builder and dump back to itself.

#include "MunicipalityData.h"
#include "MunicipalityTable.h"
#include "PropertyCheck.h"

namespace MunicipalityTableFuzz {

inline void checkProblems(const QList<TableProblem>& problems, qsizetype lineCount)
{
    for (qsizetype i = 0; i < problems.size(); ++i) {
        require(!problems[i].text.isEmpty(), "a problem has no text");
        require(problems[i].line >= 0 && problems[i].line <= lineCount,
                "a problem names a line the table does not have");
        require(i == 0 || problems[i - 1].line <= problems[i].line,
                "the problems are not in line order");
    }
}

inline void checkBuiltFiles(const MunicipalityFilesContent& files)
{
    require(files.municipalities >= 1, "an accepted table has no municipality");
    require(splitNameList(files.nameList).size() == files.municipalities,
            "the name list does not hold one name per municipality");
    require(files.data.size() == qsizetype{MunicipalityRecordSize} * (files.municipalities + 1),
            "the data file does not hold one record per municipality and record 0");
    for (int index = 0; index <= files.municipalities; ++index)
        require(municipalityRecordFault(
                    QByteArrayView(files.data)
                        .sliced(qsizetype{MunicipalityRecordSize} * index, MunicipalityRecordSize),
                    index == 1)
                    .isEmpty(),
                "a built record is not well formed");
}

inline void checkTable(const QByteArray& table)
{
    const BuildResult built = buildMunicipalityFiles(table);
    const qsizetype lineCount = table.count('\n') + (table.endsWith('\n') ? 0 : 1);
    require(built.files.has_value() != !built.problems.isEmpty(),
            "a table is neither accepted nor refused with a problem");
    checkProblems(built.problems, lineCount);
    if (!built.files)
        return;
    checkBuiltFiles(*built.files);
    const DumpResult dumped = dumpMunicipalityFiles(built.files->nameList, built.files->data);
    require(dumped.problems.isEmpty() && dumped.warnings.isEmpty(),
            "the files of an accepted table dump with a problem or warning");
    QByteArray unixTable = table.startsWith("\xef\xbb\xbf") ? table.sliced(3) : table;
    unixTable.replace("\r\n", "\n");
    require(!unixTable.contains('\r'), "an accepted table holds a CR that ends no line");
    if (!unixTable.endsWith('\n'))
        unixTable += '\n';
    require(dumped.table == unixTable, "an accepted table does not dump back to its bytes");
}

inline void checkDump(const ExactBytes& input)
{
    const QByteArrayView bytes = input.view();
    if (bytes.size() < 2)
        return;
    const qsizetype rest = bytes.size() - 2;
    const qsizetype cut =
        (static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8) %
        (rest + 1);
    const QByteArray nameList = bytes.sliced(2, cut).toByteArray();
    const QByteArray data = bytes.sliced(2 + cut).toByteArray();

    const DumpResult dumped = dumpMunicipalityFiles(nameList, data);
    require(dumped.table.has_value() != !dumped.problems.isEmpty(),
            "files are neither dumped nor refused with a problem");
    if (!dumped.table)
        return;
    const BuildResult built = buildMunicipalityFiles(*dumped.table);
    require(built.files.has_value() && built.problems.isEmpty(),
            "a dumped table is refused by the builder");
    const DumpResult again = dumpMunicipalityFiles(built.files->nameList, built.files->data);
    require(again.table == dumped.table, "a dumped table, built again, dumps differently");
}

inline void check(const uint8_t* data, size_t size)
{
    const ExactBytes input(data, size);
    checkTable(input.rawArray());
    checkDump(input);
}

} // namespace MunicipalityTableFuzz
