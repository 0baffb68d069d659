#include "IntegerText.h"

#include "Errors.h"

#include <array>

namespace {

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Length of the hexadecimal prefix at position i, or 0 when there is none.
qsizetype hexPrefixLength(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c == u'$' || c == u'x' || c == u'X')
        return 1;
    if (c == u'0' && i + 1 < text.size() && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X'))
        return 2;
    return 0;
}

} // namespace

std::optional<qint32> tryParseInteger(const QString& text)
{
    const QChar* const begin = text.constData();
    const QChar* const end = begin + text.size();
    const QChar* c = begin;
    while (c != end && *c == u' ')
        ++c;
    if (c == end)
        return std::nullopt;

    if (const qsizetype prefix = hexPrefixLength(text, c - begin); prefix > 0) {
        c += prefix;
        if (c == end)
            return std::nullopt;
        quint64 value = 0;
        for (; c != end; ++c) {
            const int digit = hexDigitValue(*c);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + static_cast<quint64>(digit);
            if (value > 0xFFFFFFFFu)
                return std::nullopt;
        }
        return static_cast<qint32>(static_cast<quint32>(value));
    }

    bool negative = false;
    if (*c == u'+' || *c == u'-') {
        negative = *c == u'-';
        ++c;
    }
    if (c == end)
        return std::nullopt;
    qint64 magnitude = 0;
    for (; c != end; ++c) {
        const char16_t u = c->unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (u - u'0');
        if (magnitude > qint64(1) << 31)
            return std::nullopt;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

qint32 parseInteger(const QString& text)
{
    if (const auto value = tryParseInteger(text))
        return *value;
    throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

QString decimalText(qint64 value)
{
    // Seat counts, mandates and row numbers are small: their texts are made once and shared.
    static const auto smallNumbers = [] {
        std::array<QString, 256> texts;
        for (int i = 0; i < 256; ++i)
            texts[static_cast<size_t>(i)] = QString::number(i);
        return texts;
    }();
    if (value >= 0 && value < 256)
        return smallNumbers[static_cast<size_t>(value)];
    return QString::number(value);
}
