#pragma once

// The seat-file reader and writer on any input.
//
// As a file: the input's bytes are read as the main window opens a seat file (two field
// lines, then the rows the party count names). The lines must be those of the file's plain
// rules: the data stops at the first 0x1A; it splits at every CR; an LF right after a CR
// belongs to the line end; past the data every line is empty. The rows outside 1..P and the
// other columns must stay as they were, apart from the cleared seat and lot cells.
//
// As a table: the input also describes a party count, two field texts and a party table,
// which are written as a seat file and read back. Every text must come back as its
// Windows-1252 form, which is the text itself when Windows-1252 holds all its characters.

#include "CellStore.h"
#include "Errors.h"
#include "IntegerText.h"
#include "PartyColumns.h"
#include "PropertyCheck.h"
#include "SeatFile.h"
#include "Windows1252.h"

#include <QList>

namespace SeatFileFuzz {

// Rows 0..31 are what the check looks at; the main window's table has more, which the reader
// must not touch either, but a small table keeps a fuzz run quick.
constexpr int TableRows = MaxSeatFileParties + 10;
constexpr int CheckedLines = 2 + 2 * MaxSeatFileParties + 3;

// A party table whose every cell holds a text of its own, so that a write to the wrong cell
// shows.
inline const CellStore& junkTable()
{
    static const CellStore table = [] {
        CellStore junk(5, TableRows);
        for (int row = 0; row < TableRows; ++row)
            for (int column = 0; column < 5; ++column)
                junk.setText(column, row, QStringLiteral("j%1.%2").arg(column).arg(row));
        return junk;
    }();
    return table;
}

// The lines of a seat file by its plain rules, as many as the check reads.
inline QStringList linesByTheRules(QByteArrayView bytes)
{
    const qsizetype end = bytes.indexOf('\x1a');
    const QByteArray data = (end < 0 ? bytes : bytes.first(end)).toByteArray();
    QStringList lines;
    const QList<QByteArray> pieces = data.split('\r');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QByteArray piece = pieces[i];
        if (i > 0 && piece.startsWith('\n'))
            piece.remove(0, 1);
        lines << decodeByTable(piece);
    }
    while (lines.size() < CheckedLines)
        lines << QString();
    return lines;
}

inline void checkRowsRead(const CellStore& table, int partyCount, const QStringList& lines)
{
    const bool read = partyCount >= 1 && partyCount <= MaxSeatFileParties;
    for (int row = 0; row < TableRows; ++row) {
        const bool filled = read && row >= 1 && row <= partyCount;
        for (int column = 0; column < 5; ++column) {
            QString expected = junkTable().text(column, row);
            if (filled && column == PartyColumn::Name)
                expected = lines[2 * row];
            else if (filled && column == PartyColumn::Mandates)
                expected = lines[2 * row + 1];
            else if (filled && (column == PartyColumn::Seats || column == PartyColumn::Lot))
                expected = QString();
            require(table.text(column, row) == expected,
                    "a party table cell differs from the seat file's line for it");
        }
    }
}

// The input as a seat file's bytes.
inline void checkAnyBytes(const ExactBytes& input)
{
    const QStringList expected = linesByTheRules(input.view());

    SeatFileReader lineReader(input.rawArray());
    for (int i = 0; i < CheckedLines; ++i)
        require(lineReader.readLine() == expected[i], "a line differs from the line rules");

    SeatFileReader reader(input.rawArray());
    const QString partyCountText = reader.readLine();
    reader.readLine();
    const int partyCount = tryParseInteger(partyCountText).value_or(0);
    CellStore table = junkTable();
    readSeatFileParties(reader, partyCount, table);
    checkRowsRead(table, partyCount, expected);
}

// The party-count text for `count`, in one of the forms the integer parser takes.
inline QString partyCountText(int count, int form)
{
    const QString decimal = decimalText(count);
    if (count <= 0)
        return decimal;
    const QString hex = QString::number(count, 16);
    switch (form) {
    case 1:
        return QStringLiteral("  ") + decimal;
    case 2:
        return QStringLiteral("0") + decimal;
    case 3:
        return QStringLiteral("$") + hex.toUpper();
    case 4:
        return QStringLiteral("0x") + hex;
    default:
        return decimal;
    }
}

// The input as the description of a table that is written and read back.
inline void checkRoundTrip(ByteSource& source)
{
    // Mostly the counts 1..30 that are written; now and then one outside them.
    const int choice = source.below(40);
    const int count = choice < 30 ? choice + 1 : choice - 35; // 1..30, then -5..4
    const int bigCount = MaxSeatFileParties + 1 + source.below(1000);
    const bool tooMany = choice == 39;
    const int written = tooMany ? bigCount : count;
    const QString countText = partyCountText(written, source.below(5));
    require(tryParseInteger(countText) == written, "the party-count text does not parse");

    auto lineText = [](int byte) { return byte != '\r' && byte != 0x1a; };
    const QString seatCountText = sampleText(source, 6, lineText);
    CellStore table = junkTable();
    QStringList texts{countText, seatCountText};
    for (int row = 1; row <= MaxSeatFileParties; ++row) {
        const QString name = sampleText(source, 24, lineText);
        const QString mandates = sampleText(source, 6, lineText);
        table.setText(PartyColumn::Name, row, name);
        table.setText(PartyColumn::Mandates, row, mandates);
        if (row <= written)
            texts << name << mandates;
    }

    const SeatFileBytes file = seatFileBytes(countText, seatCountText, table);
    if (tooMany) {
        require(file.outcome == SeatFileOutcome::TooManyParties && file.bytes.isEmpty(),
                "a party count above 30 was written");
        return;
    }
    require(file.outcome == SeatFileOutcome::Ready, "a party count of at most 30 was refused");
    require(file.bytes.count('\r') == texts.size() && file.bytes.endsWith("\r\n"),
            "the seat file does not hold one CR LF line per text");

    SeatFileReader reader(file.bytes);
    require(reader.readLine() == countText, "the party-count text did not read back");
    const QString seatCountBack = reader.readLine();
    require(seatCountBack == Windows1252::decode(Windows1252::encode(seatCountText)),
            "the seat-count text did not read back");
    require(!fitsWindows1252(seatCountText) || seatCountBack == seatCountText,
            "the seat-count text did not read back");

    CellStore back = junkTable();
    readSeatFileParties(reader, count, back);
    QStringList stored{countText, seatCountText};
    for (qsizetype i = 2; i < texts.size(); ++i) {
        stored << Windows1252::decode(Windows1252::encode(texts[i]));
        require(!fitsWindows1252(texts[i]) || stored.last() == texts[i],
                "a text that Windows-1252 holds came back changed");
    }
    while (stored.size() < CheckedLines)
        stored << QString();
    checkRowsRead(back, count, stored);
    require(reader.readLine().isEmpty(), "the seat file reads on past its rows");
}

inline void check(const uint8_t* data, size_t size)
{
    checkAnyBytes(ExactBytes(data, size));
    ByteSource source(data, size);
    checkRoundTrip(source);
}

} // namespace SeatFileFuzz
