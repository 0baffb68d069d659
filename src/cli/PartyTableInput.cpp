#include "PartyTableInput.h"

#include "CliOutput.h"
#include "Errors.h"
#include "IntegerText.h"
#include "MunicipalityData.h"
#include "MunicipalitySearch.h"
#include "PartyColumns.h"
#include "SafeFiles.h"
#include "SeatFile.h"

#include <QDir>
#include <QFileInfo>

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

} // namespace

LoadedPartyTable partyTableFromSeatFile(const QString& path, const QString& dataFolder)
{
    QByteArray bytes;
    try {
        bytes = readInputFile(path);
    } catch (const FileError& error) {
        throw ReportRefused(readErrorText(path, error, QStringLiteral("platsfilen")));
    }
    LoadedPartyTable table;
    SeatFileReader reader(bytes);
    table.partyCountText = reader.readLine();
    reader.readLine(); // the seat count: the tool is given its own
    const int count = confirmPartyCount(table);
    readSeatFileParties(reader, count, table.partyTable);
    // The window names the file as the open dialog leaves it: from its own folder on.
    table.caption = u'/' + QFileInfo(path).fileName();
    table.electionYear = electionYearIn(dataFolder);
    return table;
}

LoadedPartyTable partyTableFromMunicipality(const QString& name, const QString& dataFolder)
{
    const QDir folder(dataFolder);
    const QString nameListPath = folder.filePath(MunicipalityFiles::NameList);
    const QString dataPath = folder.filePath(MunicipalityFiles::Data);
    LoadedPartyTable table;
    MunicipalityRecord record;
    try {
        // The names and the record from one set of the files, not from two sides of a write.
        const FileSetReading reading(dataFolder);
        if (!QFileInfo::exists(nameListPath))
            throw ReportRefused(QStringLiteral("%1 finns inte").arg(nameListPath));
        const QStringList names =
            sortedMunicipalityNames(splitNameList(readInputFile(nameListPath)));
        const MunicipalitySearch search = findMunicipality(names, name);
        if (search.item < 0)
            throw ReportRefused(notFoundText(name, nameListPath, search));
        record = readMunicipalityRecord(dataPath, static_cast<int>(search.item) + 1);
        table.caption = names[search.item];
        table.electionYear = readElectionYear(dataPath);
    } catch (const FileError& error) {
        throw ReportRefused(QStringLiteral("kan inte läsa kommundata i %1: %2")
                                .arg(dataFolder, fileErrorReason(error)));
    }
    table.partyCountText = decimalText(record.partyCount);
    for (int party = 1; party <= record.partiesInSlots(); ++party) {
        table.partyTable.setText(PartyColumn::Name, party, record.names[party]);
        table.partyTable.setText(PartyColumn::Mandates, party, decimalText(record.mandates[party]));
    }
    confirmPartyCount(table);
    return table;
}
