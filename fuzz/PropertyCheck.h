#pragma once

// What the fuzz targets and their regression test share: the way a broken property is
// reported, and a source of structured values cut from the front of an input.

#include "Windows1252.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A property that does not hold for some input. The fuzz targets abort on it, so libFuzzer
// keeps the input; the regression test reports it as a failure.
struct PropertyViolation
{
    std::string what;
};

inline void require(bool holds, const char* what)
{
    if (!holds)
        throw PropertyViolation{what};
}

// The input's bytes in a heap block of exactly their size, so that the address sanitizer
// reports a reader that looks even one byte past the end. (A QByteArray keeps a terminating
// zero after its data, which would hide such a read.)
class ExactBytes
{
public:
    ExactBytes(const uint8_t* data, size_t size)
        : size_(static_cast<qsizetype>(size)), block_(new char[size == 0 ? 1 : size])
    {
        for (size_t i = 0; i < size; ++i)
            block_[i] = static_cast<char>(data[i]);
    }

    QByteArrayView view() const { return QByteArrayView(block_.get(), size_); }
    // A QByteArray over the same block, without a copy; valid while this object lives.
    QByteArray rawArray() const { return QByteArray::fromRawData(block_.get(), size_); }
    qsizetype size() const { return size_; }

private:
    qsizetype size_;
    std::unique_ptr<char[]> block_;
};

// Structured values taken one after the other from the input; once it is used up, every
// value is 0, so any input gives a complete set of values.
class ByteSource
{
public:
    ByteSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    int byte() { return position_ < size_ ? data_[position_++] : 0; }
    // A value from 0 to bound - 1.
    int below(int bound) { return byte() % bound; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// Windows-1252 decoding one byte at a time, through a table taken from the program's codec
// once. The checks decode their expected texts with it: the same characters, without the
// cost of a converter for every text. Every byte must decode to one character that encodes
// back to that byte, so a text made of such characters always fits.
inline QString decodeByTable(QByteArrayView bytes)
{
    static const std::array<QChar, 256> characters = [] {
        std::array<QChar, 256> table{};
        for (int byte = 0; byte < 256; ++byte) {
            const QString text = Windows1252::decode(QByteArray(1, static_cast<char>(byte)));
            require(text.size() == 1 &&
                        Windows1252::encode(text) == QByteArray(1, static_cast<char>(byte)),
                    "a byte does not decode to one character that encodes back to it");
            table[static_cast<size_t>(byte)] = text[0];
        }
        return table;
    }();
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = characters[static_cast<unsigned char>(bytes[i])];
    return text;
}

inline bool fitsWindows1252(const QString& text)
{
    return Windows1252::decode(Windows1252::encode(text)) == text;
}

// A text of up to `maxLength` characters. Most texts hold Windows-1252 characters only, the
// bytes for which `allowed` says yes; now and then a text also holds characters that
// Windows-1252 lacks (one of them outside the Basic Multilingual Plane).
template <typename Allowed> QString sampleText(ByteSource& source, int maxLength, Allowed allowed)
{
    static const QString foreign[] = {QStringLiteral("\u0100"), QStringLiteral("\u4e2d"),
                                      QStringLiteral("\u2028"),
                                      QString::fromUtf8("\xf0\x9f\x98\x80")};
    const bool withForeign = source.below(8) == 7;
    const int length = source.below(maxLength + 1);
    QString text;
    QByteArray run; // Windows-1252 bytes not yet added
    for (int i = 0; i < length; ++i) {
        const int byte = source.byte();
        if (withForeign && byte < 4) {
            text += decodeByTable(run) + foreign[byte];
            run.clear();
        } else if (allowed(byte)) {
            run += static_cast<char>(byte);
        }
    }
    return text + decodeByTable(run);
}

// Writes `bytes` to the file `name` in a folder of this process's own and gives its path, for
// the readers that take a path.
inline QString scratchFile(const QString& name, QByteArrayView bytes)
{
    static const QTemporaryDir folder;
    require(folder.isValid(), "no folder for the scratch file");
    const QString path = folder.filePath(name);
    // Written over in place and then cut to size: emptying a file first makes some file
    // systems flush it to disk, which slows a fuzz run a hundredfold.
    QFile file(path);
    require(file.open(QIODevice::ReadWrite) &&
                file.write(bytes.data(), bytes.size()) == bytes.size() && file.resize(bytes.size()),
            "the scratch file could not be written");
    return path;
}

// The name of an input's check, and the check itself; one per fuzz target.
using PropertyCheckFunction = void (*)(const uint8_t* data, size_t size);
