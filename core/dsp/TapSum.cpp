#include "TapSum.h"

#include <cstddef>
#include <cstring>

namespace dsp {

std::vector<double> &threadTile(int nSamples)
{
    thread_local std::vector<double> tile;
    const size_t need = size_t(nSamples) * TapLanes;
    if (tile.size() < need)
        tile.resize(need);
    return tile;
}

void loadTile(double *tile, const float *const *in, int nSamples, int first, int lanes)
{
    for (int j = 0; j < nSamples; ++j) {
        double *t = tile + size_t(j) * TapLanes;
        const float *x = in[j] + first;
        int v = 0;
        for (; v < lanes; ++v)
            t[v] = double(x[v]);
        for (; v < TapLanes; ++v)
            t[v] = 0.0;
    }
}

// Eight vectors of four sums cover the tile's lanes; each lane is one
// product and one addition per tap as in a plain loop (no fused
// multiply-add in either clone), so both clones give the same bits. Lanes
// past the traces hold zeros and so sum to zero.
__attribute__((target_clones("avx2", "default")))
void tapSums(const TapRow *rows, int nRows, int lanes)
{
    typedef double D4 __attribute__((vector_size(32)));
    typedef double D4u __attribute__((vector_size(32), aligned(8), may_alias));
    constexpr int Vectors = TapLanes / 4;
    for (int k = 0; k < nRows; ++k) {
        const TapRow &t = rows[k];
        D4 acc[Vectors] = {};
        for (int m = 0; m < t.nTaps; ++m) {
            const D4u *r = reinterpret_cast<const D4u *>(t.row - std::ptrdiff_t(t.back[m]) * TapLanes);
            const double c = t.coef[m];
            const D4 h = {c, c, c, c};
            for (int q = 0; q < Vectors; ++q)
                acc[q] += h * r[q];
        }
        double sums[TapLanes];
        std::memcpy(sums, acc, sizeof sums);
        float values[TapLanes];
        for (int v = 0; v < TapLanes; ++v)
            values[v] = float(sums[v]);
        if (lanes == TapLanes)
            std::memcpy(t.out, values, sizeof values);
        else
            std::memcpy(t.out, values, sizeof(float) * size_t(lanes));
        if (t.feedback)
            for (int v = 0; v < TapLanes; ++v)
                t.feedback[v] = double(values[v]);
    }
}

} // namespace dsp
