#pragma once

#include <QString>
#include <QtGlobal>
#include <compare>

namespace Planning {

// An exact comparison number: mandates / divisor, never rounded. Two fractions compare by
// cross-multiplying in 64 bits, so 17/3 and 34/6 are equal and no rounding can create or hide
// a tie. The numerator and the denominator are kept as given (17/3, not reduced), since the
// report shows the mandates and the divisor that made the number.
struct Fraction
{
    qint64 numerator = 0;
    qint64 denominator = 1; // positive

    friend std::strong_ordering operator<=>(const Fraction& a, const Fraction& b)
    {
        return a.numerator * b.denominator <=> b.numerator * a.denominator;
    }
    friend bool operator==(const Fraction& a, const Fraction& b)
    {
        return a.numerator * b.denominator == b.numerator * a.denominator;
    }

    // The difference a - b in lowest terms.
    friend Fraction operator-(const Fraction& a, const Fraction& b);

    // "17/3".
    QString text() const;
    // Two decimals, rounded half up, with a Swedish decimal comma: "5,67". The same in every
    // locale, as the report is written for Swedish minutes.
    QString decimalText() const;
    // Whether it is a whole number (10/2, 8/1).
    bool whole() const { return numerator % denominator == 0; }
    // A whole number as one ("5"), else as decimalText.
    QString valueText() const;
    // "17/3 = 5,67"; a whole number as a whole number: "10/2 = 5", and "8" for 8/1.
    QString fullText() const;
};

} // namespace Planning
