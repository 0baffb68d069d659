#include "CommitteeReports.h"

#include "Allocation.h"
#include "CliOutput.h"
#include "CsvFields.h"
#include "Errors.h"
#include "IntegerText.h"
#include "Messages.h"
#include "MunicipalityData.h"
#include "MunicipalitySearch.h"
#include "OverviewAllocation.h"
#include "PrintReports.h"
#include "SafeFiles.h"
#include "SeatFile.h"
#include "TextFileOutput.h"
#include "Windows1252.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

// The year in the data file, or nothing when the folder has none: the window starts without
// one too.
QString electionYearIn(const QString& dataFolder)
{
    try {
        const FileSetReading reading(dataFolder);
        return readElectionYear(QDir(dataFolder).filePath(MunicipalityFiles::Data));
    } catch (const FileError&) {
        return QString();
    }
}

// "&Välj": the party count must lie in 1..30; the rows get their numbers.
int confirmPartyCount(Committee& committee)
{
    const auto count = tryParseInteger(committee.partyCountText);
    if (!count || *count < 1 || *count > MaxSeatFileParties)
        throw CommitteeRefused(Message::PartyCount);
    for (int row = 1; row <= *count + 1; ++row)
        committee.partyTable.setText(PartyColumn::Number, row, decimalText(row));
    return *count;
}

LotGenerator seededGenerator(quint32 seed)
{
    return LotGenerator(LotGenerator::repeatableSeeds(seed));
}

// One row of the cells as a CSV line: the given columns, in their order.
QString csvLine(const CellStore& cells, int row, const QList<int>& columns)
{
    QStringList quoted;
    for (const int column : columns)
        quoted << csvField(cells.text(column, row));
    return quoted.join(u';');
}

// "A, B och C"; `last` joins the last two.
QString listed(const QStringList& names, const QString& last)
{
    if (names.size() < 2)
        return names.join(QString());
    return names.first(names.size() - 1).join(QStringLiteral(", ")) + u' ' + last + u' ' +
           names.last();
}

QString notFoundText(const QString& name, const QString& nameListPath,
                     const MunicipalitySearch& search)
{
    if (!search.matches.isEmpty())
        return QStringLiteral("\"%1\" passar %2 i %3: %4; skriv hela namnet")
            .arg(name, counted(search.matches.size(), "kommun", "kommuner"), nameListPath,
                 listed(search.matches, QStringLiteral("och")));
    QString text = QStringLiteral("kommunen \"%1\" finns inte i %2").arg(name, nameListPath);
    if (!search.closestNames.isEmpty())
        text += QStringLiteral(". Menade du: %1?")
                    .arg(listed(search.closestNames, QStringLiteral("eller")));
    return text;
}

ReportHead headOf(const Committee& committee, const QString& date)
{
    return {.date = date, .electionYear = committee.electionYear, .caption = committee.caption};
}

} // namespace

Committee committeeFromSeatFile(const QString& path, const QString& dataFolder)
{
    QByteArray bytes;
    try {
        bytes = readInputFile(path);
    } catch (const FileError& error) {
        throw CommitteeRefused(readErrorText(path, error, QStringLiteral("platsfilen")));
    }
    Committee committee;
    SeatFileReader reader(bytes);
    committee.partyCountText = reader.readLine();
    reader.readLine(); // the seat count: the tool is given its own
    const int count = confirmPartyCount(committee);
    readSeatFileParties(reader, count, committee.partyTable);
    // The window names the file as the open dialog leaves it: from its own folder on.
    committee.caption = u'/' + QFileInfo(path).fileName();
    committee.electionYear = electionYearIn(dataFolder);
    return committee;
}

Committee committeeFromMunicipality(const QString& name, const QString& dataFolder)
{
    const QDir folder(dataFolder);
    const QString nameListPath = folder.filePath(MunicipalityFiles::NameList);
    const QString dataPath = folder.filePath(MunicipalityFiles::Data);
    Committee committee;
    MunicipalityRecord record;
    try {
        // The names and the record from one set of the files, not from two sides of a write.
        const FileSetReading reading(dataFolder);
        if (!QFileInfo::exists(nameListPath))
            throw CommitteeRefused(QStringLiteral("%1 finns inte").arg(nameListPath));
        const QStringList names =
            sortedMunicipalityNames(splitNameList(readInputFile(nameListPath)));
        const MunicipalitySearch search = findMunicipality(names, name);
        if (search.item < 0)
            throw CommitteeRefused(notFoundText(name, nameListPath, search));
        record = readMunicipalityRecord(dataPath, static_cast<int>(search.item) + 1);
        committee.caption = names[search.item];
        committee.electionYear = readElectionYear(dataPath);
    } catch (const FileError& error) {
        throw CommitteeRefused(QStringLiteral("kan inte läsa kommundata i %1: %2")
                                   .arg(dataFolder, fileErrorReason(error)));
    }
    committee.partyCountText = decimalText(record.partyCount);
    for (int party = 1; party <= record.partiesInSlots(); ++party) {
        committee.partyTable.setText(PartyColumn::Name, party, record.names[party]);
        committee.partyTable.setText(PartyColumn::Mandates, party,
                                     decimalText(record.mandates[party]));
    }
    confirmPartyCount(committee);
    return committee;
}

Report resultReport(Committee& committee, int seats, std::optional<quint32> seed,
                    ReportFormat format, const QString& date)
{
    const int count = confirmPartyCount(committee);
    CellStore totals(6, 1);
    totals.setText(TotalsColumn::Label, 0, QStringLiteral("Sammanräknat"));
    MainCalculation calculation;
    const QString seatsText = decimalText(seats);
    Report report;
    switch (allocateSeats(committee.partyTable, count, totals, seatsText, calculation)) {
    case AllocationOutcome::SeatCountRefused:
        throw CommitteeRefused(Message::SeatCount);
    case AllocationOutcome::NoMandates:
        throw CommitteeRefused(Message::NoMandates);
    case AllocationOutcome::StoppedForLots:
        if (!seed) {
            report.seatsAwaitingDraw = seats - (calculation.LotSeat - 1);
            break;
        }
        {
            LotGenerator generator = seededGenerator(*seed);
            drawLots(committee.partyTable, totals, seatsText, calculation, generator);
        }
        report.drawn = true;
        break;
    case AllocationOutcome::Completed:
        break;
    }

    if (format == ReportFormat::Csv) {
        QStringList lines{QStringLiteral("Parti;Mandat;Platser;Lottning")};
        for (int row = 1; row <= count; ++row)
            lines << csvLine(
                committee.partyTable, row,
                {PartyColumn::Name, PartyColumn::Mandates, PartyColumn::Seats, PartyColumn::Lot});
        report.bytes = crlfLines(lines);
        return report;
    }
    TextBytesOutput output;
    PrintResult({.head = headOf(committee, date),
                 .partyCountText = committee.partyCountText,
                 .partyTable = committee.partyTable,
                 .totals = totals},
                output);
    report.bytes = output.bytes();
    return report;
}

namespace {

// A cell of the overview as CSV fields: the seats ("3", or empty without a seat) and the
// drawing's mark ("L", "L*" or empty).
std::pair<QString, QString> seatsAndMark(const QString& cell)
{
    const qsizetype mark = cell.indexOf(u'L');
    return mark < 0 ? std::pair{cell, QString()} : std::pair{cell.left(mark), cell.mid(mark)};
}

} // namespace

Report overviewReport(const Committee& committee, int maximum, std::optional<quint32> seed,
                      ReportFormat format, const QString& date)
{
    if (maximum < 1 || maximum > MaxOverviewCommitteeSize)
        throw CommitteeRefused(Message::SeatCount);
    const auto count = tryParseInteger(committee.partyCountText).value_or(0);
    const int columns = std::clamp(count + 1, 1, OverviewStoreColumns);
    const int rows = maximum + OverviewRow::FirstResult;

    CellStore grid(OverviewStoreColumns, OverviewStoreRows);
    labelOverviewGrid(grid, rows);
    for (int party = 1; party < columns; ++party) {
        grid.setText(party, OverviewRow::Names,
                     committee.partyTable.text(PartyColumn::Name, party));
        grid.setText(party, OverviewRow::Mandates,
                     committee.partyTable.text(PartyColumn::Mandates, party));
    }
    OverviewCalculation calculation;
    try {
        if (seed) {
            LotGenerator generator = seededGenerator(*seed);
            allocateOverview(grid, columns - 1, rows - OverviewRow::FirstResult,
                             decimalText(maximum), calculation, generator);
        } else {
            allocateOverviewWithoutDrawing(grid, columns - 1, rows - OverviewRow::FirstResult,
                                           decimalText(maximum), calculation);
        }
    } catch (const ConversionError& error) {
        throw CommitteeRefused(
            QStringLiteral("ett mandattal är inget heltal (%1)").arg(error.text()));
    }

    // A size with a tie for its last seats has its tied parties marked "L": drawn, or waiting.
    Report report;
    for (int row = OverviewRow::FirstResult; row < rows; ++row)
        for (int column = 1; column < columns; ++column)
            if (grid.text(column, row).contains(u'L')) {
                if (seed)
                    report.drawn = true;
                else
                    report.sizesAwaitingDraw << row - OverviewRow::FirstResult + 1;
                break;
            }

    if (format == ReportFormat::Csv) {
        QStringList lines{QStringLiteral("storlek;parti;mandat;platser;lottning")};
        for (int row = OverviewRow::FirstResult; row < rows; ++row)
            for (int column = 1; column < columns; ++column) {
                const auto [seats, mark] = seatsAndMark(grid.text(column, row));
                lines << QStringList{decimalText(row - OverviewRow::FirstResult + 1),
                                     csvField(grid.text(column, OverviewRow::Names)),
                                     csvField(grid.text(column, OverviewRow::Mandates)), seats,
                                     mark}
                             .join(u';');
            }
        report.bytes = crlfLines(lines);
        return report;
    }
    TextBytesOutput output;
    PrintOverview({.head = headOf(committee, date),
                   .maximumText = decimalText(maximum),
                   .partyCountText = committee.partyCountText,
                   .grid = grid},
                  output);
    report.bytes = output.bytes();
    return report;
}
