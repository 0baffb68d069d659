#pragma once

// The municipality record on any input.
//
// The input's first 211 bytes (zeros after a shorter input) are decoded as a record, in a
// block of exactly that size: every field must be what the layout puts at its place, the
// fault text must be empty exactly for a well-formed record, and encoding the record again
// must give the bytes back with length bytes cut to 5 and the unused name bytes zeroed.
//
// The input also describes a record (any party count and mandates to 255, names of up to
// seven characters), which is encoded and decoded again: every field comes back, names cut
// to five Windows-1252 bytes.
//
// Last, the whole input is written as a data file and record -1..6 (by the last byte) read
// from it: a record that lies wholly inside the file reads as its bytes decode; any other
// index throws "Read beyond end of file".

#include "Errors.h"
#include "MunicipalityData.h"
#include "PropertyCheck.h"
#include "Windows1252.h"

#include <algorithm>

namespace MunicipalityRecordFuzz {

// The layout, written out: the party count; 30 name slots of a length byte and five bytes;
// 30 mandate bytes.
constexpr qsizetype lengthByteOf(int slot)
{
    return 1 + 6 * (slot - 1);
}
constexpr qsizetype mandateByteOf(int slot)
{
    return 181 + (slot - 1);
}

inline int byteAt(QByteArrayView bytes, qsizetype offset)
{
    return static_cast<unsigned char>(bytes[offset]);
}

inline bool sameRecord(const MunicipalityRecord& a, const MunicipalityRecord& b)
{
    return a.partyCount == b.partyCount && a.names == b.names && a.mandates == b.mandates;
}

inline bool wellFormed(QByteArrayView bytes, bool yearInSlot30)
{
    const int partyCount = byteAt(bytes, 0);
    if (partyCount > 30)
        return false;
    for (int slot = 1; slot <= 30; ++slot) {
        const bool used = slot <= partyCount || (yearInSlot30 && slot == 30);
        if (used && byteAt(bytes, lengthByteOf(slot)) > 5)
            return false;
    }
    return true;
}

inline void checkDecoded(QByteArrayView bytes, const MunicipalityRecord& record)
{
    require(record.partyCount == byteAt(bytes, 0), "the party count is not byte 0");
    require(record.partiesInSlots() == std::min(record.partyCount, 30),
            "the parties in the slots are not the party count up to 30");
    require(record.names[0].isEmpty() && record.mandates[0] == 0, "entry 0 is used");
    for (int slot = 1; slot <= 30; ++slot) {
        const int length = std::min(byteAt(bytes, lengthByteOf(slot)), 5);
        require(record.names[slot] == decodeByTable(bytes.sliced(lengthByteOf(slot) + 1, length)),
                "a name is not the bytes of its slot");
        require(record.mandates[slot] == byteAt(bytes, mandateByteOf(slot)),
                "a mandate count is not the byte of its slot");
    }
}

inline void checkAnyRecordBytes(const uint8_t* data, size_t size)
{
    uint8_t padded[MunicipalityRecordSize] = {};
    std::copy_n(data, std::min(size, size_t{MunicipalityRecordSize}), padded);
    const ExactBytes exact(padded, MunicipalityRecordSize);
    const QByteArrayView bytes = exact.view();

    const MunicipalityRecord record = decodeMunicipalityRecord(bytes);
    checkDecoded(bytes, record);
    for (const bool yearInSlot30 : {false, true})
        require(municipalityRecordFault(bytes, yearInSlot30).isEmpty() ==
                    wellFormed(bytes, yearInSlot30),
                "the fault text does not match the record's form");

    QByteArray canonical = bytes.toByteArray();
    for (int slot = 1; slot <= 30; ++slot) {
        const qsizetype at = lengthByteOf(slot);
        const int length = std::min(byteAt(bytes, at), 5);
        canonical[at] = static_cast<char>(length);
        for (int i = length; i < 5; ++i)
            canonical[at + 1 + i] = '\0';
    }
    const QByteArray encoded = encodeMunicipalityRecord(record);
    require(encoded == canonical, "the record does not encode back to its bytes");
    require(sameRecord(decodeMunicipalityRecord(encoded), record),
            "the encoded record decodes differently");
}

inline void checkRoundTrip(ByteSource& source)
{
    MunicipalityRecord record;
    record.partyCount = source.byte();
    for (int slot = 1; slot <= 30; ++slot) {
        record.names[slot] = sampleText(source, 7, [](int) { return true; });
        record.mandates[slot] = source.byte();
    }
    const QByteArray bytes = encodeMunicipalityRecord(record);
    require(bytes.size() == MunicipalityRecordSize, "an encoded record is not 211 bytes");
    require(municipalityRecordFault(bytes, true).isEmpty() == (record.partyCount <= 30),
            "an encoded record's fault text does not match its party count");

    const MunicipalityRecord back = decodeMunicipalityRecord(bytes);
    require(back.partyCount == record.partyCount && back.mandates == record.mandates,
            "the party count or a mandate count did not come back");
    for (int slot = 1; slot <= 30; ++slot) {
        const QString& name = record.names[slot];
        require(back.names[slot] ==
                    Windows1252::decode(Windows1252::encode(name).left(MunicipalityNameMaxBytes)),
                "a name did not come back as its first five bytes");
        require(!fitsWindows1252(name) || back.names[slot] == name.left(5),
                "a name that Windows-1252 holds did not come back");
    }
}

inline void checkFile(const ExactBytes& input)
{
    const QString path = scratchFile(MunicipalityFiles::Data, input.view());
    const int index = (input.size() > 0 ? byteAt(input.view(), input.size() - 1) : 0) % 8 - 1;
    const bool inside =
        index >= 0 && qsizetype{MunicipalityRecordSize} * (index + 1) <= input.size();
    try {
        const MunicipalityRecord record = readMunicipalityRecord(path, index);
        require(inside, "a record was read from outside the file");
        checkDecoded(
            input.view().sliced(qsizetype{MunicipalityRecordSize} * index, MunicipalityRecordSize),
            record);
    } catch (const FileError& error) {
        require(!inside, "a record inside the file was not read");
        require(error.text() == FileErrorText::ReadBeyondEnd,
                "a record outside the file gave another error");
    }

    const bool hasYear = input.size() >= 2 * MunicipalityRecordSize;
    try {
        const QString year = readElectionYear(path);
        require(hasYear, "an election year was read from outside the file");
        require(year == decodeMunicipalityRecord(
                            input.view().sliced(MunicipalityRecordSize, MunicipalityRecordSize))
                            .names[ElectionYearSlot],
                "the election year is not name slot 30 of record 1");
    } catch (const FileError& error) {
        require(!hasYear && error.text() == FileErrorText::ReadBeyondEnd,
                "the election year of a file with record 1 was not read");
    }
}

inline void check(const uint8_t* data, size_t size)
{
    checkAnyRecordBytes(data, size);
    ByteSource source(data, size);
    checkRoundTrip(source);
    checkFile(ExactBytes(data, size));
}

} // namespace MunicipalityRecordFuzz
