#include "CountFileCheck.h"
#include "FuzzMain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return runFuzzCheck(&CountFileFuzz::check, data, size);
}
