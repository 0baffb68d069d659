#include "ComparisonNumberText.h"

#include <array>
#include <charconv>

QString comparisonNumberText(float value, const QLocale& locale)
{
    // std::to_chars is independent of the C library's locale, unlike printf's "%.15g".
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                      static_cast<double>(value), std::chars_format::general, 15);
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    return text.replace(u'.', locale.decimalPoint());
}
