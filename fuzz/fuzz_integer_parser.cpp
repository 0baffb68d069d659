#include "FuzzMain.h"
#include "IntegerParserCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return runFuzzCheck(&IntegerParserFuzz::check, data, size);
}
