#pragma once
// Whether a step record read from a ".bpm" or ".dpm" file can be run: its
// parameter block lies in the ranges the executors work with. Checks only
// the record itself; the data file it meets is checked when the step runs.
// Kinds with no stored form count as runnable.
class QProcessParam;

namespace stepcheck {

bool isRunnable(const QProcessParam &step);

} // namespace stepcheck
