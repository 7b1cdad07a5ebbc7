// One libFuzzer program per reader; MIRDALE_FUZZ_TARGET names its entry.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzentry::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const fuzzentry::Entry entry = fuzzentry::entryNamed(MIRDALE_FUZZ_TARGET);
    entry(data, size);
    return 0;
}
