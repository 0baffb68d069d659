#pragma once

#include "CellStore.h"

#include <QByteArray>
#include <QString>

// A seat file keeps the input of one calculation: the party-count text, the seat-count text,
// then the name and mandate cells of party rows 1..P, one text a line, Windows-1252, CR LF.

// The most parties a seat file is written or read for: the bound of the party count.
constexpr int MaxSeatFileParties = 30;

// The most bytes a seat file is read from: its 62 lines hold the two fields and 60 cells, whose
// editors take at most 32,767 characters each (about 2,031,700 bytes with the line ends).
constexpr qint64 MaxSeatFileBytes = 2 * 1024 * 1024;

// The lines of a seat file's bytes. A line ends at a CR, and an LF right after that CR belongs
// to the line end; any other LF is text. The end of the bytes or a byte 0x1A ends the data:
// the line in progress ends there, and every later line reads as the empty text.
class SeatFileReader
{
public:
    explicit SeatFileReader(QByteArray bytes);

    QString readLine();

private:
    QByteArray bytes_;
    qsizetype position_ = 0;
    bool ended_ = false;
};

// Reads rows 1..partyCount from the reader: a line into the name cell, a line into the mandate
// cell, and empties the seat and lot cells. Reads nothing when partyCount is 0 or less, or
// above MaxSeatFileParties (the party count has been refused then, and its rows are not ours
// to fill).
void readSeatFileParties(SeatFileReader& reader, int partyCount, CellStore& partyTable);

enum class SeatFileOutcome {
    Ready,          // bytes holds the whole file
    TooManyParties, // the party count is above MaxSeatFileParties; nothing to write
};

struct SeatFileBytes
{
    SeatFileOutcome outcome;
    QByteArray bytes;
};

// The whole seat file for the two field texts and the party table. P is the party-count
// text's value: rows 1..P are written whether the table shows them or not, and none when P is
// 0 or less. Throws ConversionError when the party-count text is no integer.
SeatFileBytes seatFileBytes(const QString& partyCountText, const QString& seatCountText,
                            const CellStore& partyTable);
