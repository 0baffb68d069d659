#include "Fraction.h"

#include <numeric>

namespace Planning {

Fraction operator-(const Fraction& a, const Fraction& b)
{
    qint64 numerator = a.numerator * b.denominator - b.numerator * a.denominator;
    qint64 denominator = a.denominator * b.denominator;
    const qint64 divisor = std::gcd(numerator, denominator);
    if (divisor > 1) {
        numerator /= divisor;
        denominator /= divisor;
    }
    return {numerator, denominator};
}

QString Fraction::text() const
{
    return QStringLiteral("%1/%2").arg(numerator).arg(denominator);
}

QString Fraction::decimalText() const
{
    // Hundredths rounded half up (away from zero), from the exact value.
    const bool negative = numerator < 0;
    const qint64 magnitude = negative ? -numerator : numerator;
    const qint64 hundredths = (magnitude * 200 + denominator) / (2 * denominator);
    return QStringLiteral("%1%2,%3")
        .arg(negative && hundredths > 0 ? QStringLiteral("-") : QString())
        .arg(hundredths / 100)
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

QString Fraction::valueText() const
{
    return whole() ? QString::number(numerator / denominator) : decimalText();
}

QString Fraction::fullText() const
{
    if (denominator == 1)
        return QString::number(numerator);
    return text() + QStringLiteral(" = ") + valueText();
}

} // namespace Planning
