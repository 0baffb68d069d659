// The integer parser on any text: it never crashes, its two forms agree, and every accepted
// text gives back a value that reads the same when written and parsed again.
#include "Errors.h"
#include "IntegerText.h"
#include "TextFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = Windows1252::decode(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const auto value = tryParseInteger(text);
    try {
        const qint32 parsed = parseInteger(text);
        if (!value || *value != parsed)
            std::abort();
    } catch (const ConversionError&) {
        if (value)
            std::abort();
    }
    if (value && tryParseInteger(decimalText(*value)) != value)
        std::abort();
    return 0;
}
