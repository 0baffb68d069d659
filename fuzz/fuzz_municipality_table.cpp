#include "FuzzMain.h"
#include "MunicipalityTableCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return runFuzzCheck(&MunicipalityTableFuzz::check, data, size);
}
