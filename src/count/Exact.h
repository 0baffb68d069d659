#pragma once

#include <QString>
#include <QVarLengthArray>
#include <QtGlobal>
#include <compare>
#include <optional>

// Exact numbers for the count at the meeting. A comparison number is a vote total over one plus
// the seats a group has counted, and a seat given to a person whom k groups gave seats counts
// 1/k for each of them: the sums of such shares, and the probabilities of the outcomes of
// several drawings of lots, have denominators far beyond 64 bits (the least common multiple of
// the numbers up to 99 alone has 137 bits). So they are kept as natural numbers of any size;
// nothing is ever rounded, and no input can overflow them.
namespace Count {

// A natural number (0, 1, 2, ...) of any size.
class Natural
{
public:
    Natural() = default;
    Natural(quint64 value); // NOLINT: a natural number is its value
    Natural(const Natural&) = default;
    Natural(Natural&&) noexcept = default;
    Natural& operator=(const Natural&) = default;
    // Qt 6.4's QVarLengthArray loses its own heap buffer when another is moved onto it, so the
    // buffer is given back first.
    Natural& operator=(Natural&& other) noexcept;

    bool isZero() const { return limbs_.isEmpty(); }
    // The value when it fits in 64 bits.
    std::optional<quint64> toU64() const;
    int bitCount() const;

    friend Natural operator+(const Natural& a, const Natural& b);
    friend Natural operator*(const Natural& a, const Natural& b);
    // a - b for a >= b.
    friend Natural operator-(const Natural& a, const Natural& b);
    // Quotient and remainder; the divisor is not zero.
    static void divide(const Natural& dividend, const Natural& divisor, Natural& quotient,
                       Natural& remainder);
    static Natural gcd(Natural a, Natural b);

    friend std::strong_ordering operator<=>(const Natural& a, const Natural& b);
    friend bool operator==(const Natural& a, const Natural& b) { return a.limbs_ == b.limbs_; }

    // Plain decimal digits, "0" for zero.
    QString text() const;
    // Plain decimal digits only (no sign, no blanks); nothing for anything else.
    static std::optional<Natural> fromText(const QString& text);

private:
    void trim();
    int trailingZeros() const;
    void shiftRight(int bits);
    void shiftLeft(int bits);
    // Little-endian 32-bit limbs without leading zeros; empty for zero. Four limbs are kept
    // inline, so the comparison numbers of an ordinary count never touch the heap.
    QVarLengthArray<quint32, 4> limbs_;
};

// A fraction of natural numbers, always in lowest terms with a positive denominator, so equal
// values have equal parts.
class Ratio
{
public:
    Ratio() = default;
    Ratio(quint64 value); // NOLINT: a whole number is a ratio
    // numerator / denominator, reduced; the denominator is not zero.
    Ratio(const Natural& numerator, const Natural& denominator);

    const Natural& numerator() const { return numerator_; }
    const Natural& denominator() const { return denominator_; }
    bool isZero() const { return numerator_.isZero(); }
    bool isWhole() const { return denominator_ == Natural(1); }

    friend Ratio operator+(const Ratio& a, const Ratio& b);
    friend Ratio operator*(const Ratio& a, const Ratio& b);
    // a / b for b not zero.
    friend Ratio operator/(const Ratio& a, const Ratio& b);

    friend std::strong_ordering operator<=>(const Ratio& a, const Ratio& b);
    friend bool operator==(const Ratio& a, const Ratio& b) = default;

    // "7/2", or "7" for a whole number: the form of the count file and the CSV reports.
    QString text() const;
    // Rounded half up to `decimals` places with a Swedish decimal comma: "3,33". The same in
    // every locale, as the protocol is written for Swedish minutes.
    QString decimalText(int decimals = 2) const;
    // "7/2" or "7" as text() writes it (any form with a positive denominator is taken and
    // reduced); nothing for anything else.
    static std::optional<Ratio> fromText(const QString& text);

private:
    Natural numerator_;
    Natural denominator_ = Natural(1);
};

} // namespace Count
