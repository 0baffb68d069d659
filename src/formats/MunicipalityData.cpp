#include "MunicipalityData.h"

#include "Errors.h"
#include "PlatformFiles.h"
#include "SafeFiles.h"
#include "Windows1252.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace {

int byteAt(QByteArrayView bytes, qsizetype offset)
{
    return static_cast<unsigned char>(bytes[offset]);
}

qsizetype slotOffset(int slot)
{
    return 1 + MunicipalityNameSlotSize * (slot - 1);
}

const QCollator& swedishCollator()
{
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Swedish, QLocale::Sweden));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

} // namespace

MunicipalityRecord decodeMunicipalityRecord(QByteArrayView bytes)
{
    Q_ASSERT(bytes.size() == MunicipalityRecordSize);
    MunicipalityRecord record;
    record.partyCount = byteAt(bytes, 0);
    for (int slot = 1; slot <= MunicipalityNameSlots; ++slot) {
        const qsizetype offset = slotOffset(slot);
        const int length = std::min(byteAt(bytes, offset), MunicipalityNameMaxBytes);
        record.names[slot] = Windows1252::decode(bytes.sliced(offset + 1, length).toByteArray());
        record.mandates[slot] = byteAt(bytes, MunicipalityMandatesOffset + slot - 1);
    }
    return record;
}

QByteArray encodeMunicipalityRecord(const MunicipalityRecord& record)
{
    QByteArray bytes(MunicipalityRecordSize, '\0');
    bytes[0] = static_cast<char>(record.partyCount);
    for (int slot = 1; slot <= MunicipalityNameSlots; ++slot) {
        const QByteArray name =
            Windows1252::encode(record.names[slot]).left(MunicipalityNameMaxBytes);
        const qsizetype offset = slotOffset(slot);
        bytes[offset] = static_cast<char>(name.size());
        bytes.replace(offset + 1, name.size(), name);
        bytes[MunicipalityMandatesOffset + slot - 1] = static_cast<char>(record.mandates[slot]);
    }
    return bytes;
}

QString municipalityRecordFault(QByteArrayView bytes, bool yearInSlot30)
{
    Q_ASSERT(bytes.size() == MunicipalityRecordSize);
    const int partyCount = byteAt(bytes, 0);
    if (partyCount > MunicipalityNameSlots)
        return QStringLiteral("partiantalet %1 är större än 30").arg(partyCount);
    for (int slot = 1; slot <= MunicipalityNameSlots; ++slot) {
        const bool used = slot <= partyCount || (yearInSlot30 && slot == ElectionYearSlot);
        const int length = byteAt(bytes, slotOffset(slot));
        if (used && length > MunicipalityNameMaxBytes)
            return QStringLiteral("namnfält %1 har längden %2, större än 5").arg(slot).arg(length);
    }
    return QString();
}

MunicipalityRecord readMunicipalityRecord(const QString& path, int index)
{
    if (index < 0)
        throw FileError(FileErrorText::ReadBeyondEnd);
    const QByteArray bytes = readFilePart(path, qint64{MunicipalityRecordSize} * index,
                                          MunicipalityRecordSize, MaxMunicipalityDataBytes);
    if (bytes.size() != MunicipalityRecordSize)
        throw FileError(FileErrorText::ReadBeyondEnd);
    return decodeMunicipalityRecord(bytes);
}

QString readElectionYear(const QString& path)
{
    return readMunicipalityRecord(path, 1).names[ElectionYearSlot];
}

QStringList splitNameList(QByteArrayView bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes = bytes.first(zero);

    QStringList names;
    qsizetype position = 0;
    while (position < bytes.size()) {
        qsizetype end = position;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        names << Windows1252::decode(bytes.sliced(position, end - position).toByteArray());
        position = end;
        if (position < bytes.size() && bytes[position] == '\r')
            ++position;
        if (position < bytes.size() && bytes[position] == '\n')
            ++position;
    }
    return names;
}

std::optional<QStringList> readNameList(const QString& path)
{
    try {
        return splitNameList(readWholeFile(path, MaxNameListBytes, InputKind::RegularFile));
    } catch (const FileError& error) {
        if (error.text() == FileErrorText::NotFound)
            return std::nullopt;
        throw;
    }
}

namespace {

// The place in the Swedish order, case aside, of the characters that names are commonly made
// of: space, hyphen (where the collation ranks it so), the digits, a to z, å, ä, ö. 0 for any
// other character.
int commonSwedishRank(QChar character)
{
    const char16_t c = character.unicode();
    if (c == u' ')
        return 1;
    // Where the collation passes over hyphens (Windows' word sort: Malungsbyn before
    // Malung-Sälen), a name with a hyphen takes the full collation, or the two orders mixed
    // would make the box's order circular ("-b" < "a" < "aé" < "-b").
    if (c == u'-')
        return platform::collationPassesOverHyphens() ? 0 : 2;
    if (c >= u'0' && c <= u'9')
        return 3 + (c - u'0');
    if (c >= u'a' && c <= u'z')
        return 13 + (c - u'a');
    if (c >= u'A' && c <= u'Z')
        return 13 + (c - u'A');
    switch (c) {
    case u'å':
    case u'Å':
        return 39;
    case u'ä':
    case u'Ä':
        return 40;
    case u'ö':
    case u'Ö':
        return 41;
    default:
        return 0;
    }
}

bool madeOfCommonCharacters(const QString& name)
{
    return std::all_of(name.begin(), name.end(),
                       [](QChar character) { return commonSwedishRank(character) != 0; });
}

} // namespace

bool municipalityNameLess(const QString& a, const QString& b)
{
    // Names of the common characters compare rank by rank, as the collation compares them; this
    // spares the start-up loading the collation tables (nearly 2 MiB). Any other character may
    // change the order of the ones around it, so such a pair goes to the full collation.
    if (!madeOfCommonCharacters(a) || !madeOfCommonCharacters(b))
        return swedishCollator().compare(a, b) < 0;
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int difference = commonSwedishRank(a[i]) - commonSwedishRank(b[i]);
        if (difference != 0)
            return difference < 0;
    }
    return a.size() < b.size();
}

QStringList sortedMunicipalityNames(QStringList names)
{
    std::stable_sort(names.begin(), names.end(), municipalityNameLess);
    return names;
}

std::vector<int> sortedPositions(const QStringList& names)
{
    std::vector<int> order(static_cast<size_t>(names.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&names](int a, int b) { return municipalityNameLess(names[a], names[b]); });
    std::vector<int> positions(order.size());
    for (size_t position = 0; position < order.size(); ++position)
        positions[static_cast<size_t>(order[position])] = static_cast<int>(position);
    return positions;
}
