#include "FuzzMain.h"
#include "PlanFileCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return runFuzzCheck(&PlanFileFuzz::check, data, size);
}
