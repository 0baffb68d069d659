#include "FuzzMain.h"
#include "NameListCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return runFuzzCheck(&NameListFuzz::check, data, size);
}
