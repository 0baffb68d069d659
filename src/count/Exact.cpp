#include "Exact.h"

#include <QStringList>

#include <algorithm>
#include <bit>
#include <numeric>

namespace Count {

namespace {

using Wide = unsigned __int128;

// Decimal texts longer than this are refused: no exact number of a count comes near it, and a
// reader must not spend quadratic time on a hostile file.
constexpr qsizetype MaxDecimalDigits = 4000;

} // namespace

Natural::Natural(quint64 value)
{
    while (value != 0) {
        limbs_.append(static_cast<quint32>(value));
        value >>= 32;
    }
}

Natural& Natural::operator=(Natural&& other) noexcept
{
    limbs_.clear();
    limbs_.squeeze();
    limbs_ = std::move(other.limbs_);
    return *this;
}

void Natural::trim()
{
    while (!limbs_.isEmpty() && limbs_.last() == 0)
        limbs_.removeLast();
}

std::optional<quint64> Natural::toU64() const
{
    if (limbs_.size() > 2)
        return std::nullopt;
    quint64 value = 0;
    for (qsizetype i = limbs_.size(); i-- > 0;)
        value = (value << 32) | limbs_[i];
    return value;
}

int Natural::bitCount() const
{
    if (limbs_.isEmpty())
        return 0;
    quint32 top = limbs_.last();
    int bits = 0;
    while (top != 0) {
        ++bits;
        top >>= 1;
    }
    return static_cast<int>(limbs_.size() - 1) * 32 + bits;
}

Natural operator+(const Natural& a, const Natural& b)
{
    const Natural& longer = a.limbs_.size() >= b.limbs_.size() ? a : b;
    const Natural& shorter = a.limbs_.size() >= b.limbs_.size() ? b : a;
    Natural sum;
    sum.limbs_.resize(longer.limbs_.size() + 1);
    quint64 carry = 0;
    for (qsizetype i = 0; i < longer.limbs_.size(); ++i) {
        carry += longer.limbs_[i];
        if (i < shorter.limbs_.size())
            carry += shorter.limbs_[i];
        sum.limbs_[i] = static_cast<quint32>(carry);
        carry >>= 32;
    }
    sum.limbs_[longer.limbs_.size()] = static_cast<quint32>(carry);
    sum.trim();
    return sum;
}

Natural operator-(const Natural& a, const Natural& b)
{
    Natural difference = a;
    qint64 borrow = 0;
    for (qsizetype i = 0; i < difference.limbs_.size(); ++i) {
        qint64 value = qint64(difference.limbs_[i]) - borrow;
        if (i < b.limbs_.size())
            value -= b.limbs_[i];
        borrow = value < 0 ? 1 : 0;
        difference.limbs_[i] = static_cast<quint32>(value + (borrow << 32));
    }
    difference.trim();
    return difference;
}

Natural operator*(const Natural& a, const Natural& b)
{
    if (a.isZero() || b.isZero())
        return {};
    if (a.limbs_.size() <= 2 && b.limbs_.size() <= 2) {
        const Wide product = Wide(*a.toU64()) * *b.toU64();
        Natural result(static_cast<quint64>(product));
        const quint64 high = static_cast<quint64>(product >> 64);
        if (high != 0) {
            result.limbs_.resize(2);
            result.limbs_.append(static_cast<quint32>(high));
            result.limbs_.append(static_cast<quint32>(high >> 32));
            result.trim();
        }
        return result;
    }
    Natural product;
    product.limbs_.resize(a.limbs_.size() + b.limbs_.size());
    std::fill(product.limbs_.begin(), product.limbs_.end(), 0u);
    for (qsizetype i = 0; i < a.limbs_.size(); ++i) {
        quint64 carry = 0;
        for (qsizetype j = 0; j < b.limbs_.size(); ++j) {
            const quint64 value =
                quint64(a.limbs_[i]) * b.limbs_[j] + product.limbs_[i + j] + carry;
            product.limbs_[i + j] = static_cast<quint32>(value);
            carry = value >> 32;
        }
        product.limbs_[i + b.limbs_.size()] = static_cast<quint32>(carry);
    }
    product.trim();
    return product;
}

std::strong_ordering operator<=>(const Natural& a, const Natural& b)
{
    if (a.limbs_.size() != b.limbs_.size())
        return a.limbs_.size() <=> b.limbs_.size();
    for (qsizetype i = a.limbs_.size(); i-- > 0;) {
        if (a.limbs_[i] != b.limbs_[i])
            return a.limbs_[i] <=> b.limbs_[i];
    }
    return std::strong_ordering::equal;
}

void Natural::divide(const Natural& dividend, const Natural& divisor, Natural& quotient,
                     Natural& remainder)
{
    if (divisor.limbs_.size() == 1) {
        // Short division, limb by limb.
        const quint64 by = divisor.limbs_[0];
        Natural result;
        result.limbs_.resize(dividend.limbs_.size());
        quint64 rest = 0;
        for (qsizetype i = dividend.limbs_.size(); i-- > 0;) {
            const quint64 value = (rest << 32) | dividend.limbs_[i];
            result.limbs_[i] = static_cast<quint32>(value / by);
            rest = value % by;
        }
        result.trim();
        quotient = result;
        remainder = Natural(rest);
        return;
    }
    if (dividend < divisor) {
        quotient = Natural();
        remainder = dividend;
        return;
    }
    // Bit by bit: the numbers of a count are a few thousand bits at most.
    Natural result;
    result.limbs_.resize(dividend.limbs_.size());
    std::fill(result.limbs_.begin(), result.limbs_.end(), 0u);
    Natural rest;
    for (int bit = dividend.bitCount(); bit-- > 0;) {
        rest = rest + rest;
        if ((dividend.limbs_[bit / 32] >> (bit % 32)) & 1u) {
            if (rest.limbs_.isEmpty())
                rest.limbs_.append(1);
            else
                rest.limbs_[0] |= 1u;
        }
        if (rest >= divisor) {
            rest = rest - divisor;
            result.limbs_[bit / 32] |= 1u << (bit % 32);
        }
    }
    result.trim();
    quotient = result;
    remainder = rest;
}

Natural Natural::gcd(Natural a, Natural b)
{
    if (const auto x = a.toU64()) {
        if (const auto y = b.toU64())
            return Natural(std::gcd(*x, *y));
    }
    if (a.isZero())
        return b;
    if (b.isZero())
        return a;
    // Stein's binary algorithm: shifts and subtractions only, so a few thousand bits stay
    // cheap.
    const int common = std::min(a.trailingZeros(), b.trailingZeros());
    a.shiftRight(a.trailingZeros());
    while (!b.isZero()) {
        b.shiftRight(b.trailingZeros());
        if (a > b)
            std::swap(a, b);
        b = b - a;
    }
    a.shiftLeft(common);
    return a;
}

int Natural::trailingZeros() const
{
    int zeros = 0;
    for (const quint32 limb : limbs_) {
        if (limb != 0)
            return zeros + std::countr_zero(limb);
        zeros += 32;
    }
    return zeros;
}

void Natural::shiftRight(int bits)
{
    const qsizetype limbs = bits / 32;
    const int rest = bits % 32;
    if (limbs >= limbs_.size()) {
        limbs_.clear();
        return;
    }
    for (qsizetype i = 0; i + limbs < limbs_.size(); ++i) {
        quint64 value = limbs_[i + limbs] >> rest;
        if (rest != 0 && i + limbs + 1 < limbs_.size())
            value |= quint64(limbs_[i + limbs + 1]) << (32 - rest);
        limbs_[i] = static_cast<quint32>(value);
    }
    limbs_.resize(limbs_.size() - limbs);
    trim();
}

void Natural::shiftLeft(int bits)
{
    if (isZero())
        return;
    const qsizetype limbs = bits / 32;
    const int rest = bits % 32;
    const qsizetype oldSize = limbs_.size();
    limbs_.resize(oldSize + limbs + 1);
    for (qsizetype i = oldSize + limbs; i >= limbs; --i) {
        const qsizetype from = i - limbs;
        quint64 value = from < oldSize ? quint64(limbs_[from]) << rest : 0;
        if (rest != 0 && from > 0)
            value |= limbs_[from - 1] >> (32 - rest);
        limbs_[i] = static_cast<quint32>(value);
    }
    for (qsizetype i = 0; i < limbs; ++i)
        limbs_[i] = 0;
    trim();
}

QString Natural::text() const
{
    if (isZero())
        return QStringLiteral("0");
    QStringList chunks;
    Natural rest = *this;
    const Natural billion(1000000000u);
    while (!rest.isZero()) {
        Natural quotient;
        Natural remainder;
        divide(rest, billion, quotient, remainder);
        chunks.prepend(QString::number(*remainder.toU64()));
        rest = std::move(quotient);
    }
    QString text = chunks.takeFirst();
    for (const QString& chunk : chunks)
        text += chunk.rightJustified(9, QLatin1Char('0'));
    return text;
}

std::optional<Natural> Natural::fromText(const QString& text)
{
    if (text.isEmpty() || text.size() > MaxDecimalDigits)
        return std::nullopt;
    Natural value;
    const Natural ten(10);
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * ten + Natural(quint64(c.unicode() - u'0'));
    }
    return value;
}

Ratio::Ratio(quint64 value) : numerator_(value) {}

Ratio::Ratio(const Natural& numerator, const Natural& denominator)
{
    const Natural divisor = Natural::gcd(numerator, denominator);
    if (divisor == Natural(1)) {
        numerator_ = numerator;
        denominator_ = denominator;
        return;
    }
    Natural remainder;
    Natural::divide(numerator, divisor, numerator_, remainder);
    Natural::divide(denominator, divisor, denominator_, remainder);
}

Ratio operator+(const Ratio& a, const Ratio& b)
{
    if (a.denominator_ == b.denominator_)
        return Ratio(a.numerator_ + b.numerator_, a.denominator_);
    return Ratio(a.numerator_ * b.denominator_ + b.numerator_ * a.denominator_,
                 a.denominator_ * b.denominator_);
}

Ratio operator*(const Ratio& a, const Ratio& b)
{
    return Ratio(a.numerator_ * b.numerator_, a.denominator_ * b.denominator_);
}

Ratio operator/(const Ratio& a, const Ratio& b)
{
    return Ratio(a.numerator_ * b.denominator_, a.denominator_ * b.numerator_);
}

std::strong_ordering operator<=>(const Ratio& a, const Ratio& b)
{
    if (a.denominator_ == b.denominator_)
        return a.numerator_ <=> b.numerator_;
    const auto an = a.numerator_.toU64();
    const auto ad = a.denominator_.toU64();
    const auto bn = b.numerator_.toU64();
    const auto bd = b.denominator_.toU64();
    if (an && ad && bn && bd)
        return Wide(*an) * *bd <=> Wide(*bn) * *ad;
    return a.numerator_ * b.denominator_ <=> b.numerator_ * a.denominator_;
}

QString Ratio::text() const
{
    if (isWhole())
        return numerator_.text();
    return numerator_.text() + u'/' + denominator_.text();
}

QString Ratio::decimalText(int decimals) const
{
    // Units of 10^-decimals, rounded half up from the exact value.
    Natural scale(1);
    for (int i = 0; i < decimals; ++i)
        scale = scale * Natural(10);
    Natural units;
    Natural remainder;
    Natural::divide(numerator_ * scale * Natural(2) + denominator_, denominator_ * Natural(2),
                    units, remainder);
    Natural whole;
    Natural fraction;
    Natural::divide(units, scale, whole, fraction);
    if (decimals <= 0)
        return whole.text();
    return whole.text() + u',' + fraction.text().rightJustified(decimals, QLatin1Char('0'));
}

std::optional<Ratio> Ratio::fromText(const QString& text)
{
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0) {
        const auto whole = Natural::fromText(text);
        if (!whole)
            return std::nullopt;
        return Ratio(*whole, Natural(1));
    }
    const auto numerator = Natural::fromText(text.left(slash));
    const auto denominator = Natural::fromText(text.mid(slash + 1));
    if (!numerator || !denominator || denominator->isZero())
        return std::nullopt;
    return Ratio(*numerator, *denominator);
}

} // namespace Count
