#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The one integer parser of the program. Leading blanks are skipped; then either an optional
// sign and decimal digits, or one of the prefixes "$", "x", "X", "0x", "0X" and hexadecimal
// digits. Nothing may follow the digits. Decimal values must fit in a signed 32-bit integer;
// hexadecimal ones may use all 32 bits (so "$FFFFFFFF" is -1).
std::optional<qint32> tryParseInteger(const QString& text);

// As tryParseInteger, but throws ConversionError("'text' is not a valid integer value").
qint32 parseInteger(const QString& text);

// Plain decimal text: a minus sign for negative values, no leading zeros, blanks or grouping.
QString decimalText(qint64 value);
