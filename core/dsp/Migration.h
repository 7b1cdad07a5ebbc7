#pragma once
// Kirchhoff migration of a row block: every output sample is the weighted sum,
// along the diffraction hyperbola of a point below the antenna, of a centred
// time derivative of the input.

namespace dsp {

// Migrates output rows [max(firstRow, dw + 1), lastRow] (counted from 1, so
// the usual call passes dw + 1 and nSamples) of every trace; the rows above
// the time-zero row dw are not written.
//   timeWindow  recording length in whole ns
//   dw          time-zero (direct-wave) sample, >= 0
//   width       hyperbola width in traces (half-width width / 2 on each side)
//   velocity    wave velocity in m/ns
//   interval    trace interval in m
// Returns false without writing anything when the width is not below the
// block's trace count (or below 1), or when the time window, the velocity or
// dw are unusable. threads: 0 = all cores.
bool applyKirchhoffMigration(float **out, const float *const *in, int nSamples, int nTraces, int timeWindow,
                             int dw, int firstRow, int lastRow, int width, double velocity, double interval,
                             int threads = 0);

// The same migration prepared once for every block of a file: the hyperbola
// table depends on the trace length and the parameters, not on the block.
class KirchhoffMigrator {
public:
    // Arguments as for applyKirchhoffMigration, without the block.
    KirchhoffMigrator(int nSamples, int timeWindow, int dw, int firstRow, int lastRow, int width, double velocity,
                      double interval);
    ~KirchhoffMigrator();
    KirchhoffMigrator(const KirchhoffMigrator &) = delete;
    KirchhoffMigrator &operator=(const KirchhoffMigrator &) = delete;

    // Whether a block of nTraces traces can be migrated (see above).
    bool accepts(int nTraces) const;
    // Output traces [xb, xe) of a block of nTraces accepted traces, on the
    // calling thread. Different ranges of one block, and different blocks,
    // may run at the same time.
    void migrate(float **out, const float *const *in, int nTraces, int xb, int xe) const;
    // The whole block, spread over threads (0 = the default count); false
    // without writing when the block is not accepted.
    bool migrate(float **out, const float *const *in, int nTraces, int threads = 0) const;

    // Traces per piece of work when ranges are handed out to threads.
    static constexpr int Chunk = 128;

private:
    struct Table;
    bool m_usable = false;
    int m_width = 0, m_h = 0, m_dw = 0, m_sFirst = 0, m_sLast = -1, m_mFirst = 0;
    double m_dt = 0, m_kdx = 0;
    Table *m_table = nullptr;
};

// The 16-bit output scale of migrated blocks: positive values are scaled so
// that the largest positive value becomes 32767, negative ones so that the
// most negative becomes -32767. Each side is taken from the first block that
// has values of that sign, so later blocks never divide by zero or change
// sign. Call measure() on every block before scaling it.
struct MigrationScale {
    float maxPositive = 0.f;
    float minNegative = 0.f;

    // Whether both sides are set: later blocks then leave the scale as it is.
    bool settled() const { return maxPositive > 0.f && minNegative < 0.f; }
    // Rows [rowBegin, rowEnd) of nTraces columns; fills the sides still unset.
    void measure(const float *const *rows, int rowBegin, int rowEnd, int nTraces);
    // One value scaled (not yet clipped).
    float scaled(float v) const;
    // Rows [rowBegin, rowEnd): rows below timeZero become 0, the others are
    // scaled. Rows are spread over threads (0 = the default count).
    void apply(float **rows, int rowBegin, int rowEnd, int nTraces, int timeZero, int threads = 0) const;
    // The same for columns [traceBegin, traceEnd) only, on the calling thread.
    void applyColumns(float **rows, int rowBegin, int rowEnd, int traceBegin, int traceEnd, int timeZero) const;
};

} // namespace dsp
