#pragma once

// The integer parser on any text: it never crashes, its two forms agree, and every accepted
// text gives back a value that reads the same when written and parsed again.

#include "Errors.h"
#include "IntegerText.h"
#include "PropertyCheck.h"
#include "Windows1252.h"

namespace IntegerParserFuzz {

inline void check(const uint8_t* data, size_t size)
{
    const QString text = Windows1252::decode(ExactBytes(data, size).view().toByteArray());
    const auto value = tryParseInteger(text);
    try {
        const qint32 parsed = parseInteger(text);
        require(value && *value == parsed, "parseInteger accepts what tryParseInteger refuses");
    } catch (const ConversionError&) {
        require(!value, "parseInteger refuses what tryParseInteger accepts");
    }
    require(!value || tryParseInteger(decimalText(*value)) == value,
            "a value does not read back from its decimal text");
}

} // namespace IntegerParserFuzz
