/*
 * Hands out one mutex, built on the first call and shared by all callers.
 */
#include "FftwLock.h"

std::mutex &dsp::fftwPlannerMutex()
{
    static std::mutex m;
    return m;
}
