#pragma once
// FFTW's planner is not thread-safe: every fftw_plan_* and fftw_destroy_plan
// call in the program holds this mutex. fftw_execute needs no lock.
#include <mutex>

namespace dsp {
std::mutex &fftwPlannerMutex();
} // namespace dsp
