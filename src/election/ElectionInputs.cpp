#include "ElectionInputs.h"

#include "IntegerText.h"

#include <memory>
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

// The member's bytes, or nothing with its problem added. Its size in the zip's directory is
// checked before anything is unpacked, and no more than the bound is ever unpacked: the
// directory may lie.
std::optional<QByteArray> unpackMember(zip_t* archive, zip_uint64_t index, const QString& where,
                                       QStringList& problems)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0) {
        problems << QStringLiteral("%1 kan inte läsas: %2")
                        .arg(where, zipErrorReason(zip_get_error(archive)));
        return std::nullopt;
    }
    if ((stat.valid & ZIP_STAT_SIZE) == 0 ||
        stat.size > static_cast<zip_uint64_t>(ElectionJsonMaxBytes)) {
        problems << QStringLiteral("%1 är %2 byte uppackad, mer än de %3 en mandatfördelning "
                                   "kan vara; den packas inte upp")
                        .arg(where, QString::number(stat.size), mebibytes(ElectionJsonMaxBytes));
        return std::nullopt;
    }
    const ZipMember member(zip_fopen_index(archive, index, 0));
    if (!member) {
        problems << QStringLiteral("%1 kan inte packas upp: %2")
                        .arg(where, zipErrorReason(zip_get_error(archive)));
        return std::nullopt;
    }
    // One byte more than the directory says, to see a member that is longer than it says.
    const qsizetype expected = static_cast<qsizetype>(stat.size);
    QByteArray bytes(expected + 1, Qt::Uninitialized);
    qsizetype read = 0;
    while (read < bytes.size()) {
        const zip_int64_t got = zip_fread(member.get(), bytes.data() + read,
                                          static_cast<zip_uint64_t>(bytes.size() - read));
        if (got < 0) {
            problems << QStringLiteral("%1 kan inte packas upp: %2")
                            .arg(where, zipErrorReason(zip_file_get_error(member.get())));
            return std::nullopt;
        }
        if (got == 0)
            break;
        read += static_cast<qsizetype>(got);
    }
    if (read != expected) {
        problems << QStringLiteral("%1 är skadad: den är inte %2 byte uppackad som zip-filen "
                                   "säger")
                        .arg(where, decimalText(expected));
        return std::nullopt;
    }
    bytes.truncate(read);
    return bytes;
}

void addJson(ElectionInputs& inputs, const QString& name, const QByteArray& bytes)
{
    if (inputs.totalBytes + bytes.size() > ElectionInputsMaxBytes) {
        inputs.problems << QStringLiteral("%1: filerna är tillsammans större än %2; importera "
                                          "färre åt gången")
                               .arg(name, mebibytes(ElectionInputsMaxBytes));
        return;
    }
    inputs.totalBytes += bytes.size();
    inputs.files.append({name, bytes});
}

void addZip(ElectionInputs& inputs, const QString& name, const QByteArray& bytes)
{
    if (bytes.size() > ElectionZipMaxBytes) {
        inputs.problems << zipTooLarge(name);
        return;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(
        bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    ZipArchive archive(source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr);
    if (!archive) {
        if (source)
            zip_source_free(source);
        inputs.problems
            << QStringLiteral("%1: zip-filen kan inte läsas: %2").arg(name, zipErrorReason(&error));
        zip_error_fini(&error);
        return;
    }
    zip_error_fini(&error);

    QList<std::pair<zip_uint64_t, QString>> mandateMembers;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* memberName = zip_get_name(archive.get(), static_cast<zip_uint64_t>(index), 0);
        const QString member = memberName ? QString::fromUtf8(memberName) : QString();
        if (kindOf(member) == MemberKind::MandateDistribution)
            mandateMembers.append({static_cast<zip_uint64_t>(index), member});
    }
    if (mandateMembers.isEmpty()) {
        inputs.skipped << QStringLiteral("%1 hoppas över: zip-filen har ingen mandatfördelning "
                                         "(ingen fil *_mandatfordelning_*.json)")
                              .arg(name);
        return;
    }
    for (const auto& [index, member] : mandateMembers) {
        // A zip as published holds one mandate file, named by the zip; more are named each.
        const QString memberFile =
            mandateMembers.size() == 1 ? name : QStringLiteral("%1 (%2)").arg(name, member);
        const QString where = QStringLiteral("%1: %2 i zip-filen").arg(name, member);
        if (const auto json = unpackMember(archive.get(), index, where, inputs.problems))
            addJson(inputs, memberFile, *json);
    }
}

} // namespace

void addElectionInput(ElectionInputs& inputs, const QString& name, const QByteArray& bytes)
{
    if (isZip(name, bytes))
        addZip(inputs, name, bytes);
    else if (bytes.size() > ElectionJsonMaxBytes)
        inputs.problems << jsonTooLarge(name);
    else
        addJson(inputs, name, bytes);
}

QString electionInputTooLargeText(const QString& name)
{
    return isZip(name, {}) ? zipTooLarge(name) : jsonTooLarge(name);
}
