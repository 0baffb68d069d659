#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// The two municipality data files: the list of names shown in the choice box, and one
// fixed-size record per municipality with its parties and mandates. Record 0 is what typed
// text reads; record i + 1 belongs to item i of the sorted name list; name slot 30 of record 1
// holds the election year.
namespace MunicipalityFiles {
inline const QString NameList = QStringLiteral("KommunNamn.txt");
inline const QString Data = QStringLiteral("Kommundta.sav");
} // namespace MunicipalityFiles

constexpr int MunicipalityRecordSize = 211;
constexpr int MunicipalityNameSlots = 30;
constexpr int MunicipalityNameSlotSize = 6;
constexpr int MunicipalityNameMaxBytes = 5;
constexpr int MunicipalityMandatesOffset = 181;
constexpr int MunicipalityMaxMandates = 255;
constexpr int ElectionYearSlot = 30;

// The bounds of the two files, far above the 290 municipalities of the country: at most
// 10,000 records (record 0 and 9,999 municipalities) in the data file, and a name list of at
// most 512 KiB, some fifty bytes a name. The readers refuse larger files, and the writer of the
// table (buildMunicipalityFiles) refuses a table that would make them.
constexpr int MaxMunicipalityRecords = 10000;
constexpr int MaxMunicipalities = MaxMunicipalityRecords - 1;
constexpr qint64 MaxMunicipalityDataBytes = qint64{MaxMunicipalityRecords} * MunicipalityRecordSize;
constexpr qint64 MaxNameListBytes = 512 * 1024;

struct MunicipalityRecord
{
    // The stored party count, 0 to 255. Counts above 30 lie outside the format; such a
    // record still offers only its 30 slots.
    int partyCount = 0;
    // Name slots and mandate bytes 1..30; entry 0 is unused. A slot's length byte above 5
    // gives the slot's five characters.
    std::array<QString, MunicipalityNameSlots + 1> names{};
    std::array<int, MunicipalityNameSlots + 1> mandates{};

    // The parties the record really holds: the party count, at most 30.
    int partiesInSlots() const
    {
        return partyCount < MunicipalityNameSlots ? partyCount : MunicipalityNameSlots;
    }
};

// One record from exactly MunicipalityRecordSize bytes; never looks outside them.
MunicipalityRecord decodeMunicipalityRecord(QByteArrayView bytes);

// The 211 bytes of a record. Names are written in Windows-1252 and cut to five bytes, counts
// and mandates to one byte; unused bytes are zero.
QByteArray encodeMunicipalityRecord(const MunicipalityRecord& record);

// What in a record's bytes lies outside the format (a party count above 30, a used name
// slot whose length byte is above 5), in Swedish; empty when the record is well formed.
// Slot 30 counts as used when `yearInSlot30` (record 1).
QString municipalityRecordFault(QByteArrayView bytes, bool yearInSlot30);

// Opens the data file, reads record `index` and closes the file. Throws FileError:
// "File not found" when the file is missing, "Read beyond end of file" when the file holds
// no whole record at that place, a refusal when the file is larger than
// MaxMunicipalityDataBytes or is not a regular file (a FIFO is never waited on).
MunicipalityRecord readMunicipalityRecord(const QString& path, int index);

// The text of name slot 30 of record 1.
QString readElectionYear(const QString& path);

// The names of the name list's bytes: a line ends at CR, LF or CR LF; a line break after the
// last line adds no name; an empty line is an empty name; a zero byte ends the text.
QStringList splitNameList(QByteArrayView bytes);

// The names of the list at `path`, or nothing when there is no such file. Throws FileError
// when the file is there but cannot be read, holds more than MaxNameListBytes or is not a
// regular file (a FIFO is never waited on).
std::optional<QStringList> readNameList(const QString& path);

// True when `a` sorts before `b` in the choice box: Swedish collation (å, ä, ö after z),
// upper and lower case alike, whatever the user's locale.
bool municipalityNameLess(const QString& a, const QString& b);

// The names in the box's order; names that compare equal keep their order.
QStringList sortedMunicipalityNames(QStringList names);

// For each name of `names`, its position in the box's order (so line j of the name list
// belongs to record sortedPositions[j] + 1).
std::vector<int> sortedPositions(const QStringList& names);
