// One libFuzzer program per reader; MIRDALE_FUZZ_TARGET names its entry.
#include "FuzzEntries.h"
#include "core/dsp/AdaptiveGain.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzentry::initialise();
    // The adaptive fit's search spends its whole budget (6000 evaluations)
    // on nearly any envelope: the same cost on every input, which left the
    // target under one input a second. A search of 40 evaluations still goes
    // through the search's code; the regression replay keeps the full budget.
    dsp::setAdaptiveFitEvaluations(40);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const fuzzentry::Entry entry = fuzzentry::entryNamed(MIRDALE_FUZZ_TARGET);
    entry(data, size);
    return 0;
}
