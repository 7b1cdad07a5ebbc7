#pragma once
// Whether a step record that is to be run (from a ".bpm" flow, or by the
// engine) can be run: its parameter block lies in the ranges the executors
// work with. Checks only the record itself; the data file it meets is
// checked when the step runs. Kinds with no stored form count as runnable.
// A history (".dpm") is a record of what was done and is never checked.
class QProcessParam;

namespace stepcheck {

bool isRunnable(const QProcessParam &step);

} // namespace stepcheck
