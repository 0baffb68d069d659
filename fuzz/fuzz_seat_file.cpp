#include "FuzzMain.h"
#include "SeatFileCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return runFuzzCheck(&SeatFileFuzz::check, data, size);
}
