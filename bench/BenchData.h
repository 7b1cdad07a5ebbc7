#pragma once
// Shared benchmark data: a 50,000-trace channel (one kilometre at 2 cm) made
// once per run, and the block-wise copy that is the floor of every step.
#include <QString>
#include <QVector>
#include <benchmark/benchmark.h>

namespace benchdata {
constexpr int Traces = 50000;
constexpr int BlockTraces = 1000;
// Path of the generated profile with the given samples per trace.
QString profile(int scanLen);
// Path for an output file in the run's temporary folder.
QString outPath(const QString &name);
// Reads the profile block by block, calls step on each block of samples (may
// be empty) and writes the result; returns the bytes moved.
using BlockFn = void (*)(QVector<qint16> &block, int traces, int scanLen, void *ctx);
qint64 copyBlockwise(const QString &in, const QString &out, BlockFn step = nullptr, void *ctx = nullptr);
// The kernel's own copy of the file (copy_file_range, page cache to page
// cache, no user-space pass): the floor a streaming step is measured against.
// Returns the bytes copied.
qint64 copyKernel(const QString &in, const QString &out);
// Sets the usual counters: traces/s and bytes/s over read and write.
void report(benchmark::State &state, qint64 traces, qint64 bytes);
} // namespace benchdata
