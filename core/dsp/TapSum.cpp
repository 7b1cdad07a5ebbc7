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
// multiply-add in either clone), so both clones give the same bits.
__attribute__((target_clones("avx2", "default")))
void tapSum(float *out, int lanes, const double *row, const int *back, const double *coef, int nTaps)
{
    typedef double D4 __attribute__((vector_size(32)));
    typedef double D4u __attribute__((vector_size(32), aligned(8), may_alias));
    constexpr int Vectors = TapLanes / 4;
    D4 acc[Vectors] = {};
    for (int m = 0; m < nTaps; ++m) {
        const D4u *r = reinterpret_cast<const D4u *>(row - std::ptrdiff_t(back[m]) * TapLanes);
        const double c = coef[m];
        const D4 h = {c, c, c, c};
        for (int q = 0; q < Vectors; ++q)
            acc[q] += h * r[q];
    }
    double sums[TapLanes];
    std::memcpy(sums, acc, sizeof sums);
    for (int v = 0; v < lanes; ++v)
        out[v] = float(sums[v]);
}

} // namespace dsp
