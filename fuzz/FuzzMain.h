#pragma once

// What every libFuzzer entry point does: runs the target's check and aborts, naming the
// broken property, when it does not hold, so that libFuzzer keeps the input. Any other
// exception ends the run as well.

#include "PropertyCheck.h"

#include <cstdio>
#include <cstdlib>

inline int runFuzzCheck(PropertyCheckFunction check, const uint8_t* data, size_t size)
{
    try {
        check(data, size);
    } catch (const PropertyViolation& violation) {
        std::fprintf(stderr, "property violated: %s\n", violation.what.c_str());
        std::abort();
    }
    return 0;
}
