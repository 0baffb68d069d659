#include "SeatFile.h"

#include "IntegerText.h"
#include "PartyColumns.h"
#include "Windows1252.h"

#include <QStringList>
#include <utility>

namespace {

constexpr char EndOfData = '\x1a';

} // namespace

SeatFileReader::SeatFileReader(QByteArray bytes) : bytes_(std::move(bytes)) {}

QString SeatFileReader::readLine()
{
    if (ended_)
        return {};
    qsizetype end = position_;
    while (end < bytes_.size() && bytes_.at(end) != '\r' && bytes_.at(end) != EndOfData)
        ++end;
    const QString line = Windows1252::decode(bytes_.mid(position_, end - position_));
    if (end == bytes_.size() || bytes_.at(end) == EndOfData) {
        ended_ = true;
        return line;
    }
    position_ = end + 1;
    if (position_ < bytes_.size() && bytes_.at(position_) == '\n')
        ++position_;
    return line;
}

void readSeatFileParties(SeatFileReader& reader, int partyCount, CellStore& partyTable)
{
    if (partyCount > MaxSeatFileParties)
        return;
    for (int row = 1; row <= partyCount; ++row) {
        partyTable.setText(PartyColumn::Name, row, reader.readLine());
        partyTable.setText(PartyColumn::Mandates, row, reader.readLine());
        partyTable.clear(PartyColumn::Seats, row);
        partyTable.clear(PartyColumn::Lot, row);
    }
}

SeatFileBytes seatFileBytes(const QString& partyCountText, const QString& seatCountText,
                            const CellStore& partyTable)
{
    const qint32 partyCount = parseInteger(partyCountText);
    if (partyCount > MaxSeatFileParties)
        return {SeatFileOutcome::TooManyParties, {}};
    QStringList lines{partyCountText, seatCountText};
    for (int row = 1; row <= partyCount; ++row)
        lines << partyTable.text(PartyColumn::Name, row)
              << partyTable.text(PartyColumn::Mandates, row);
    return {SeatFileOutcome::Ready, crlfLines(lines)};
}
