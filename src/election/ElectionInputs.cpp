#include "ElectionInputs.h"

#include "IntegerText.h"

#include <QtEndian>
#include <algorithm>
#include <memory>
#include <vector>
#include <zip.h>

namespace {

QString mebibytes(qsizetype bytes)
{
    return QStringLiteral("%1 MiB").arg(decimalText(bytes / (1024 * 1024)));
}

bool isZip(const QString& name, const QByteArray& bytes)
{
    return name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive) ||
           bytes.startsWith(QByteArrayLiteral("PK\x03\x04")) ||
           bytes.startsWith(QByteArrayLiteral("PK\x05\x06"));
}

QString zipTooLarge(const QString& name)
{
    return QStringLiteral("%1: zip-filen är större än %2; valmyndighetens zip-filer är långt "
                          "mindre, så den läses inte")
        .arg(name, mebibytes(ElectionZipMaxBytes));
}

QString jsonTooLarge(const QString& name)
{
    return QStringLiteral("%1: filen är större än %2; en kommuns mandatfördelning är långt "
                          "mindre, så den läses inte")
        .arg(name, mebibytes(ElectionJsonMaxBytes));
}

// The reason libzip gives, in Swedish for what a damaged or unusual zip makes it say.
QString zipErrorReason(zip_error_t* error)
{
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("filen är inte en zip-fil");
    case ZIP_ER_INCONS:
        return QStringLiteral("zip-filen är skadad (dess förteckning stämmer inte)");
    case ZIP_ER_EOF:
        return QStringLiteral("zip-filen slutar för tidigt");
    case ZIP_ER_CRC:
        return QStringLiteral("kontrollsumman stämmer inte: innehållet är skadat");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("det packade innehållet är skadat");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("innehållet är packat med en metod som inte stöds");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("innehållet är krypterat");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("zip-filen är delad på flera filer");
    case ZIP_ER_MEMORY:
        return QStringLiteral("minnet räcker inte");
    default:
        return QStringLiteral("libzip: %1").arg(QString::fromUtf8(zip_error_strerror(error)));
    }
}

struct ZipCloser
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;
using ZipMember = std::unique_ptr<zip_file_t, ZipFileCloser>;

enum class MemberKind { MandateDistribution, Other };

MemberKind kindOf(const QString& memberName)
{
    const QString base = memberName.mid(memberName.lastIndexOf(QLatin1Char('/')) + 1);
    // The signature of a mandate file is named after it: "..._mandatfordelning_..._sign.sha256".
    return base.contains(QLatin1String("_mandatfordelning_"), Qt::CaseInsensitive) &&
                   base.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)
               ? MemberKind::MandateDistribution
               : MemberKind::Other;
}

// The end of a zip's directory: where the directory lies and how many entries it has, as the
// zip says (the 64-bit record where the zip has one).
struct ZipDirectory
{
    quint64 entries = 0;
    quint64 offset = 0;
    quint64 size = 0;
};

template <typename T> T littleEndianAt(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<T>(bytes.data() + at);
}

std::optional<ZipDirectory> directoryEnd(QByteArrayView zip)
{
    constexpr qsizetype endSize = 22;
    constexpr qsizetype locatorSize = 20;
    constexpr qsizetype end64Size = 56;
    // The end record is the last thing in the zip but for a comment of at most 65,535 bytes.
    const qsizetype earliest = std::max<qsizetype>(0, zip.size() - endSize - 0xffff);
    for (qsizetype at = zip.size() - endSize; at >= earliest; --at) {
        if (zip.sliced(at, 4) != QByteArrayView("PK\x05\x06") ||
            at + endSize + littleEndianAt<quint16>(zip, at + 20) > zip.size())
            continue;
        ZipDirectory directory{littleEndianAt<quint16>(zip, at + 10),
                               littleEndianAt<quint32>(zip, at + 16),
                               littleEndianAt<quint32>(zip, at + 12)};
        const qsizetype locator = at - locatorSize;
        if (locator >= 0 && zip.sliced(locator, 4) == QByteArrayView("PK\x06\x07")) {
            const quint64 end64 = littleEndianAt<quint64>(zip, locator + 8);
            if (zip.size() < end64Size || end64 > quint64(zip.size() - end64Size) ||
                zip.sliced(qsizetype(end64), 4) != QByteArrayView("PK\x06\x06"))
                return std::nullopt;
            directory = {littleEndianAt<quint64>(zip, qsizetype(end64) + 32),
                         littleEndianAt<quint64>(zip, qsizetype(end64) + 48),
                         littleEndianAt<quint64>(zip, qsizetype(end64) + 40)};
        }
        return directory;
    }
    return std::nullopt;
}

// True when two members' packed data overlap, or the directory is not where its end says: a
// zip bomb of many entries pointing at the same data unpacks each time what is packed once.
// Run on a zip of at most ElectionZipMaxEntries entries that libzip opened.
bool membersShareData(QByteArrayView zip, const ZipDirectory& directory)
{
    constexpr qsizetype entrySize = 46;
    constexpr qsizetype localHeaderSize = 30;
    constexpr quint32 in64BitField = 0xffffffff;
    struct Span
    {
        quint64 begin;
        quint64 end;
    };
    std::vector<Span> spans;
    if (directory.offset > quint64(zip.size()))
        return true;
    qsizetype at = qsizetype(directory.offset);
    for (quint64 k = 0; k < directory.entries; ++k) {
        if (at > zip.size() - entrySize || zip.sliced(at, 4) != QByteArrayView("PK\x01\x02"))
            return true;
        const quint32 packed32 = littleEndianAt<quint32>(zip, at + 20);
        const quint32 size32 = littleEndianAt<quint32>(zip, at + 24);
        const qsizetype nameLength = littleEndianAt<quint16>(zip, at + 28);
        const qsizetype extraLength = littleEndianAt<quint16>(zip, at + 30);
        const qsizetype commentLength = littleEndianAt<quint16>(zip, at + 32);
        const quint32 offset32 = littleEndianAt<quint32>(zip, at + 42);
        const qsizetype extra = at + entrySize + nameLength;
        const qsizetype next = extra + extraLength + commentLength;
        if (next > zip.size())
            return true;
        quint64 packed = packed32;
        quint64 offset = offset32;
        // The 64-bit values stand in the extra field 1, in this order, for the fields that
        // hold 0xffffffff.
        for (qsizetype field = extra; field + 4 <= extra + extraLength;) {
            const quint16 id = littleEndianAt<quint16>(zip, field);
            const qsizetype length = littleEndianAt<quint16>(zip, field + 2);
            if (field + 4 + length > extra + extraLength)
                break;
            if (id == 1) {
                qsizetype value = field + 4;
                auto take = [&](quint32 narrow, quint64& wide) {
                    if (narrow != in64BitField || value + 8 > field + 4 + length)
                        return;
                    wide = littleEndianAt<quint64>(zip, value);
                    value += 8;
                };
                quint64 size = size32;
                take(size32, size);
                take(packed32, packed);
                take(offset32, offset);
            }
            field += 4 + length;
        }
        if (zip.size() < localHeaderSize || offset > quint64(zip.size() - localHeaderSize) ||
            zip.sliced(qsizetype(offset), 4) != QByteArrayView("PK\x03\x04"))
            return true;
        const quint64 data = offset + localHeaderSize +
                             littleEndianAt<quint16>(zip, qsizetype(offset) + 26) +
                             littleEndianAt<quint16>(zip, qsizetype(offset) + 28);
        if (packed > quint64(zip.size()) || data + packed > quint64(zip.size()))
            return true;
        spans.push_back({offset, data + packed});
        at = next;
    }
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.begin < b.begin; });
    for (size_t k = 1; k < spans.size(); ++k)
        if (spans[k].begin < spans[k - 1].end)
            return true;
    return false;
}

// The zip opened over `bytes` (which must outlive it), or nothing with its problem added. Its
// size and its count of entries are checked before libzip reads its directory, and its
// members' data before anything is unpacked.
ZipArchive openZip(const QString& name, const QByteArray& bytes, ProblemList& problems)
{
    if (bytes.size() > ElectionZipMaxBytes) {
        problems.add(name, zipTooLarge(name));
        return nullptr;
    }
    const std::optional<ZipDirectory> directory = directoryEnd(bytes);
    if (directory && directory->entries > quint64(ElectionZipMaxEntries)) {
        problems.add(name, QStringLiteral("%1: zip-filen har %2 filer; valmyndighetens har fyra, "
                                          "och fler än %3 läses inte")
                               .arg(name, QString::number(directory->entries),
                                    decimalText(ElectionZipMaxEntries)));
        return nullptr;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(
        bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    ZipArchive archive(source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr);
    if (!archive) {
        if (source)
            zip_source_free(source);
        problems.add(
            name,
            QStringLiteral("%1: zip-filen kan inte läsas: %2").arg(name, zipErrorReason(&error)));
        zip_error_fini(&error);
        return nullptr;
    }
    zip_error_fini(&error);
    if (!directory || membersShareData(bytes, *directory)) {
        problems.add(name, QStringLiteral("%1: zip-filen är skadad eller en zip-bomb: filerna i "
                                          "den ligger inte var för sig utan på samma packade "
                                          "data, så den läses inte")
                               .arg(name));
        return nullptr;
    }
    return archive;
}

// A mandate member to be unpacked, with its size as the zip's directory gives it.
struct MandateMember
{
    zip_uint64_t index = 0;
    QString name;
    qsizetype size = 0;
};

// What will be read of one file the user gave.
struct SurveyedInput
{
    QString name;
    bool zip = false;
    qsizetype bytes = 0;          // a mandate file's size; for a zip, its members' together
    QList<MandateMember> members; // of a zip
};

QString memberPlace(const QString& zip, const QString& member)
{
    return QStringLiteral("%1: %2 i zip-filen").arg(zip, member);
}

// The mandate members of a zip with their sizes, or nothing with its problems added or its
// skip line.
std::optional<QList<MandateMember>> mandateMembers(ElectionInputs& inputs, const QString& name,
                                                   zip_t* archive)
{
    QList<MandateMember> members;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* memberName = zip_get_name(archive, static_cast<zip_uint64_t>(index), 0);
        const QString member = memberName ? QString::fromUtf8(memberName) : QString();
        if (kindOf(member) == MemberKind::MandateDistribution)
            members.append({static_cast<zip_uint64_t>(index), member, 0});
    }
    if (members.isEmpty()) {
        inputs.skipped << QStringLiteral("%1 hoppas över: zip-filen har ingen mandatfördelning "
                                         "(ingen fil *_mandatfordelning_*.json)")
                              .arg(name);
        return std::nullopt;
    }
    if (members.size() > ElectionZipMaxMandateMembers) {
        inputs.problems.add(name, QStringLiteral("%1: zip-filen har %2 mandatfördelningar "
                                                 "(*_mandatfordelning_*.json); valmyndighetens "
                                                 "har en, och fler än %3 läses inte")
                                      .arg(name, decimalText(members.size()),
                                           decimalText(ElectionZipMaxMandateMembers)));
        return std::nullopt;
    }
    bool whole = true;
    for (MandateMember& member : members) {
        const QString where = memberPlace(name, member.name);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, member.index, 0, &stat) != 0) {
            inputs.problems.add(name, QStringLiteral("%1 kan inte läsas: %2")
                                          .arg(where, zipErrorReason(zip_get_error(archive))));
            whole = false;
        } else if ((stat.valid & ZIP_STAT_SIZE) == 0 ||
                   stat.size > static_cast<zip_uint64_t>(ElectionJsonMaxBytes)) {
            inputs.problems.add(
                name, QStringLiteral("%1 är %2 byte uppackad, mer än de %3 en "
                                     "mandatfördelning kan vara; den packas "
                                     "inte upp")
                          .arg(where, QString::number(stat.size), mebibytes(ElectionJsonMaxBytes)));
            whole = false;
        } else {
            member.size = static_cast<qsizetype>(stat.size);
        }
    }
    if (!whole)
        return std::nullopt;
    return members;
}

// What will be read of the file, or nothing with its problem or its skip line added.
std::optional<SurveyedInput> survey(ElectionInputs& inputs, const QString& name,
                                    const QByteArray& bytes)
{
    SurveyedInput input{name, isZip(name, bytes), 0, {}};
    if (!input.zip) {
        if (bytes.size() > ElectionJsonMaxBytes) {
            inputs.problems.add(name, jsonTooLarge(name));
            return std::nullopt;
        }
        input.bytes = bytes.size();
        return input;
    }
    const ZipArchive archive = openZip(name, bytes, inputs.problems);
    if (!archive)
        return std::nullopt;
    const auto members = mandateMembers(inputs, name, archive.get());
    if (!members)
        return std::nullopt;
    input.members = *members;
    for (const MandateMember& member : input.members)
        input.bytes += member.size;
    return input;
}

QString changedText(const QString& name)
{
    return QStringLiteral("%1: filen ändrades medan den lästes; läs in den igen").arg(name);
}

// The member's bytes, or nothing with its problem added: no more than its size in the
// directory is ever unpacked, and a member that is not that size is refused.
std::optional<QByteArray> unpackMember(ElectionInputs& inputs, const QString& zip, zip_t* archive,
                                       const MandateMember& member)
{
    const QString where = memberPlace(zip, member.name);
    const ZipMember file(zip_fopen_index(archive, member.index, 0));
    if (!file) {
        inputs.problems.add(zip, QStringLiteral("%1 kan inte packas upp: %2")
                                     .arg(where, zipErrorReason(zip_get_error(archive))));
        return std::nullopt;
    }
    // One byte more than the directory says, to see a member that is longer than it says.
    QByteArray bytes(member.size + 1, Qt::Uninitialized);
    qsizetype read = 0;
    while (read < bytes.size()) {
        const zip_int64_t got = zip_fread(file.get(), bytes.data() + read,
                                          static_cast<zip_uint64_t>(bytes.size() - read));
        if (got < 0) {
            inputs.problems.add(zip,
                                QStringLiteral("%1 kan inte packas upp: %2")
                                    .arg(where, zipErrorReason(zip_file_get_error(file.get()))));
            return std::nullopt;
        }
        if (got == 0)
            break;
        read += static_cast<qsizetype>(got);
        inputs.unpackedBytes += static_cast<qsizetype>(got);
    }
    if (read != member.size) {
        inputs.problems.add(zip, QStringLiteral("%1 är skadad: den är inte %2 byte uppackad som "
                                                "zip-filen säger")
                                     .arg(where, decimalText(member.size)));
        return std::nullopt;
    }
    bytes.truncate(read);
    return bytes;
}

void addJson(ElectionInputs& inputs, const ElectionFile& file)
{
    inputs.totalBytes += file.bytes.size();
    inputs.files.append(file);
}

// Reads the file as its survey found it, from its bytes read again: a file that changed
// since is refused.
void readSurveyed(ElectionInputs& inputs, const SurveyedInput& input, const QByteArray& bytes)
{
    const QString& name = input.name;
    if (isZip(name, bytes) != input.zip || (!input.zip && bytes.size() != input.bytes)) {
        inputs.problems.add(name, changedText(name));
        return;
    }
    if (!input.zip) {
        addJson(inputs, {name, bytes});
        return;
    }
    const ZipArchive archive = openZip(name, bytes, inputs.problems);
    if (!archive)
        return;
    for (const MandateMember& member : input.members) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), member.index, 0, &stat) != 0 ||
            (stat.valid & ZIP_STAT_NAME) == 0 || QString::fromUtf8(stat.name) != member.name ||
            (stat.valid & ZIP_STAT_SIZE) == 0 || stat.size != zip_uint64_t(member.size)) {
            inputs.problems.add(name, changedText(name));
            return;
        }
    }
    for (const MandateMember& member : input.members) {
        // A zip as published holds one mandate file, named by the zip; more are named each.
        const QString memberFile =
            input.members.size() == 1 ? name : QStringLiteral("%1 (%2)").arg(name, member.name);
        if (const auto json = unpackMember(inputs, name, archive.get(), member))
            addJson(inputs, {memberFile, *json, name});
    }
}

} // namespace

void addElectionInputs(ElectionInputs& inputs, const QStringList& names,
                       const ElectionInputReader& read)
{
    QList<SurveyedInput> surveyed;
    qsizetype total = inputs.totalBytes;
    for (const QString& name : names) {
        QString problem;
        const std::optional<QByteArray> bytes = read(name, problem);
        if (!bytes) {
            inputs.problems.add(name, problem);
            continue;
        }
        if (auto input = survey(inputs, name, *bytes)) {
            total += input->bytes;
            surveyed.append(std::move(*input));
        }
    }
    if (total > ElectionInputsMaxBytes) {
        inputs.problems.add(QString(),
                            QStringLiteral("mandatfördelningarna i filerna är tillsammans %1 "
                                           "byte, mer än de %2 en import läser; importera färre "
                                           "åt gången")
                                .arg(decimalText(total), mebibytes(ElectionInputsMaxBytes)));
        return;
    }
    for (const SurveyedInput& input : std::as_const(surveyed)) {
        QString problem;
        if (const std::optional<QByteArray> bytes = read(input.name, problem))
            readSurveyed(inputs, input, *bytes);
        else
            inputs.problems.add(input.name, problem);
    }
}

void addElectionInput(ElectionInputs& inputs, const QString& name, const QByteArray& bytes)
{
    addElectionInputs(inputs, {name}, [&bytes](const QString&, QString&) { return bytes; });
}

QString electionInputTooLargeText(const QString& name)
{
    return isZip(name, {}) ? zipTooLarge(name) : jsonTooLarge(name);
}
