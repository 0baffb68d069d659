#include "FuzzMain.h"
#include "MunicipalityRecordCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return runFuzzCheck(&MunicipalityRecordFuzz::check, data, size);
}
