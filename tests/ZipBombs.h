#pragma once

#include "ZipWriter.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>

// Zip bombs for the tests and the benchmark of the import. libzip packs one member; its packed
// data is then given to many entries by hand, as a bomb's maker does: each entry with its own
// copy (thousands of members that each unpack to megabytes), or all entries pointing at the
// one copy (a directory of 65,535 entries over a few kilobytes of data). Past 65,535 entries
// the zip gets the 64-bit end records.

namespace ZipBombs {

// The name of entry `index`: a mandate file's, all of one length.
inline QByteArray mandateName(int index)
{
    return "Val_2026_slutlig_mandatfordelning_" + QByteArray::number(index).rightJustified(6, '0') +
           "_KF.json";
}

struct ZipBombShape
{
    int entries = 1;
    bool shareData = false; // every entry points at the same packed data
    // The unpacked size the directory gives each entry; 0: the member's true size.
    quint32 statedSize = 0;
    std::function<QByteArray(int)> name = mandateName;
    int method = ZIP_CM_DEFLATE;
};

// A zip of `shape.entries` entries, each holding `content`, packed once by libzip with
// `shape.method`.
inline QByteArray zipBomb(const QByteArray& content, const ZipBombShape& shape)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("one.zip"));
    int error = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_source_t* source =
        archive ? zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0)
                : nullptr;
    const zip_int64_t index = source ? zip_file_add(archive, "a", source, 0) : -1;
    if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), shape.method, 0) != 0 ||
        zip_close(archive) != 0) {
        if (archive)
            zip_discard(archive);
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray one = file.readAll();

    // libzip's one member: its local header, its packed data, its directory entry.
    auto u16 = [&one](qsizetype at) {
        return at >= 0 && at + 2 <= one.size() ? qFromLittleEndian<quint16>(one.constData() + at)
                                               : quint16(0);
    };
    auto u32 = [&one](qsizetype at) {
        return at >= 0 && at + 4 <= one.size() ? qFromLittleEndian<quint32>(one.constData() + at)
                                               : quint32(0);
    };
    const qsizetype end = one.lastIndexOf("PK\x05\x06");
    const qsizetype central = u32(end + 16);
    const quint32 packedSize = u32(central + 20);
    const QByteArray data = one.mid(30 + u16(26) + u16(28), packedSize);
    QByteArray local = one.left(30);
    QByteArray entry = one.mid(central, 46);
    qToLittleEndian<quint16>(0, local.data() + 28); // no extra field
    qToLittleEndian<quint16>(0, entry.data() + 30); // no extra field
    qToLittleEndian<quint16>(0, entry.data() + 32); // no comment
    if (shape.statedSize != 0) {
        qToLittleEndian<quint32>(shape.statedSize, local.data() + 22);
        qToLittleEndian<quint32>(shape.statedSize, entry.data() + 24);
    }

    QByteArray zip;
    QList<quint32> offsets;
    for (int k = 0; k < shape.entries; ++k) {
        if (shape.shareData && k > 0) {
            offsets << offsets.first();
            continue;
        }
        const QByteArray name = shape.name(k);
        offsets << quint32(zip.size());
        qToLittleEndian<quint16>(quint16(name.size()), local.data() + 26);
        zip += local + name + data;
    }
    const quint64 directoryOffset = quint64(zip.size());
    for (int k = 0; k < shape.entries; ++k) {
        const QByteArray name = shape.name(k);
        qToLittleEndian<quint16>(quint16(name.size()), entry.data() + 28);
        qToLittleEndian<quint32>(offsets[k], entry.data() + 42);
        zip += entry + name;
    }
    const quint64 directorySize = quint64(zip.size()) - directoryOffset;
    const quint64 count = quint64(shape.entries);
    auto append16 = [&zip](quint16 v) { zip.append(reinterpret_cast<const char*>(&v), 2); };
    auto append32 = [&zip](quint32 v) { zip.append(reinterpret_cast<const char*>(&v), 4); };
    auto append64 = [&zip](quint64 v) { zip.append(reinterpret_cast<const char*>(&v), 8); };
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the records are written as they lie in memory");
    if (count > 0xffff) {
        const quint64 end64 = quint64(zip.size());
        zip += "PK\x06\x06";
        append64(44);
        append16(45);
        append16(45);
        append32(0);
        append32(0);
        append64(count);
        append64(count);
        append64(directorySize);
        append64(directoryOffset);
        zip += "PK\x06\x07";
        append32(0);
        append64(end64);
        append32(1);
    }
    zip += "PK\x05\x06";
    append16(0);
    append16(0);
    append16(quint16(std::min<quint64>(count, 0xffff)));
    append16(quint16(std::min<quint64>(count, 0xffff)));
    append32(quint32(directorySize));
    append32(quint32(directoryOffset));
    append16(0);
    return zip;
}

// JSON of `bytes` bytes, or a little less: a mandate file's first fields, then lists nested
// `depth` deep, one after the other.
inline QByteArray nestedJson(int depth, qsizetype bytes)
{
    QByteArray json = "{\"valtyp\":\"KF\",\"valomrade\":[";
    const QByteArray nest = QByteArray(depth, '[') + QByteArray(depth, ']');
    while (json.size() + nest.size() + 3 <= bytes) {
        json += nest;
        json += ',';
    }
    json.chop(1);
    return json + "]}";
}

} // namespace ZipBombs
