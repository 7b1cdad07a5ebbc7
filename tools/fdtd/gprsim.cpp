// 2-D finite-difference time-domain simulator of a ground-penetrating radar
// B-scan (TM mode, Yee grid, graded matched absorbing layer on every side).
//
//   gprsim SCENE.txt OUT.f32          one trace after another, float32 [traces][samples]
//
// Every trace is its own run on a window of the scene centred on the antenna:
// a line source driven by a Ricker pulse and a receiver `offset` apart, both
// `height` above the local surface. The scene file holds one item per line:
//   freq_mhz F        centre frequency of the Ricker pulse
//   window_ns W       recorded time window
//   samples P         samples per trace
//   start_ns S        time of the first sample after the source pulse started
//   traces T          traces, the first at x = x0_m, then every step_m
//   x0_m X / step_m D
//   offset_m O / height_m H   (a negative height buries the antenna)
//   cells_per_wavelength N   (optional, default 20) in the slowest medium
//   half_width_m A    (optional) half width of the simulated window
//   depth_m Z         (optional) depth below the surface to simulate
//   ground EPS SIGMA  material below the surface (relative permittivity, S/m)
//   surface x z x z ...       the surface as a polyline (z down, metres)
//   layer EPS SIGMA x z x z ...  material below this polyline (later layers win)
//   circle X Z R EPS SIGMA    a disc; EPS <= 0 makes it a perfect conductor
// Lines starting with '#' are comments.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double C0 = 299792458.0;
constexpr double EPS0 = 8.8541878128e-12;
constexpr double MU0 = 1.25663706212e-6;
constexpr double PI = 3.14159265358979323846;

struct Material {
    double eps = 1.0;
    double sigma = 0.0;
};

struct Polyline {
    std::vector<double> x, z;
    double at(double px) const
    {
        if (x.empty())
            return 0.0;
        if (px <= x.front())
            return z.front();
        if (px >= x.back())
            return z.back();
        const auto it = std::upper_bound(x.begin(), x.end(), px);
        const size_t i = size_t(it - x.begin());
        const double t = (px - x[i - 1]) / (x[i] - x[i - 1]);
        return z[i - 1] + t * (z[i] - z[i - 1]);
    }
};

struct Layer {
    Material m;
    Polyline line;
};

struct Circle {
    double x, z, r;
    Material m; // eps <= 0: perfect conductor
};

struct Scene {
    double freq = 1.5e9, window = 8e-9, start = 0.0;
    int samples = 512, traces = 100;
    double x0 = 0.0, step = 0.01, offset = 0.05, height = 0.0;
    double cellsPerWavelength = 20.0;
    double halfWidth = -1.0, depth = -1.0;
    Material ground{6.0, 0.01};
    Polyline surface;
    std::vector<Layer> layers;
    std::vector<Circle> circles;
};

bool readPolyline(std::istringstream &in, Polyline &p)
{
    double x, z;
    while (in >> x >> z) {
        if (!p.x.empty() && x <= p.x.back())
            return false;
        p.x.push_back(x);
        p.z.push_back(z);
    }
    return !p.x.empty();
}

bool readScene(const char *path, Scene &s, std::string &error)
{
    std::ifstream f(path);
    if (!f) {
        error = "cannot read the scene";
        return false;
    }
    std::string line;
    int n = 0;
    while (std::getline(f, line)) {
        ++n;
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        std::string key;
        in >> key;
        bool ok = true;
        if (key == "freq_mhz") {
            ok = bool(in >> s.freq);
            s.freq *= 1e6;
        } else if (key == "window_ns") {
            ok = bool(in >> s.window);
            s.window *= 1e-9;
        } else if (key == "start_ns") {
            ok = bool(in >> s.start);
            s.start *= 1e-9;
        } else if (key == "samples") {
            ok = bool(in >> s.samples);
        } else if (key == "traces") {
            ok = bool(in >> s.traces);
        } else if (key == "x0_m") {
            ok = bool(in >> s.x0);
        } else if (key == "step_m") {
            ok = bool(in >> s.step);
        } else if (key == "offset_m") {
            ok = bool(in >> s.offset);
        } else if (key == "height_m") {
            ok = bool(in >> s.height);
        } else if (key == "cells_per_wavelength") {
            ok = bool(in >> s.cellsPerWavelength);
        } else if (key == "half_width_m") {
            ok = bool(in >> s.halfWidth);
        } else if (key == "depth_m") {
            ok = bool(in >> s.depth);
        } else if (key == "ground") {
            ok = bool(in >> s.ground.eps >> s.ground.sigma);
        } else if (key == "surface") {
            ok = readPolyline(in, s.surface);
        } else if (key == "layer") {
            Layer l;
            ok = bool(in >> l.m.eps >> l.m.sigma) && readPolyline(in, l.line);
            s.layers.push_back(l);
        } else if (key == "circle") {
            Circle c;
            ok = bool(in >> c.x >> c.z >> c.r >> c.m.eps >> c.m.sigma);
            s.circles.push_back(c);
        } else {
            ok = false;
        }
        if (!ok) {
            error = "line " + std::to_string(n) + ": " + line;
            return false;
        }
    }
    if (s.freq <= 0 || s.window <= 0 || s.samples < 2 || s.traces < 1 || s.step <= 0 || s.ground.eps < 1
        || s.cellsPerWavelength < 6) {
        error = "scene out of range";
        return false;
    }
    return true;
}

double ricker(double t, double f)
{
    const double a = PI * f * t;
    return (1.0 - 2.0 * a * a) * std::exp(-a * a);
}

// The pulse starts (effectively at zero) at t = 0 and peaks at sourceDelay.
double sourceDelay(double f) { return 1.2 / f; }

class Grid {
public:
    Grid(const Scene &s) : scene(s)
    {
        double epsMax = s.ground.eps;
        for (const Layer &l : s.layers)
            epsMax = std::max(epsMax, l.m.eps);
        for (const Circle &c : s.circles)
            epsMax = std::max(epsMax, c.m.eps);
        // The slowest medium sets the cell; the pulse's band reaches to about
        // 2.5 times its centre frequency.
        dx = C0 / std::sqrt(epsMax) / s.freq / s.cellsPerWavelength;
        dt = 0.98 * dx / (C0 * std::sqrt(2.0));
        const double tEnd = s.start + s.window;
        const double vGround = C0 / std::sqrt(s.ground.eps);
        const double reach = vGround * std::max(tEnd - sourceDelay(s.freq), 0.0) / 2.0;
        depth = s.depth > 0 ? s.depth : reach + 0.05;
        halfWidth = s.halfWidth > 0 ? s.halfWidth : std::min(reach, depth) + s.offset;
        pml = 24;
        airCells = std::max(int(std::ceil((s.height + 0.03) / dx)), 0) + 4;
        nx = 2 * (int(std::ceil(halfWidth / dx)) + pml) + 1;
        nz = pml + airCells + int(std::ceil(depth / dx)) + pml;
        steps = int(std::ceil(tEnd / dt)) + 2;
        const size_t n = size_t(nx) * nz;
        ez.assign(n, 0.f);
        hx.assign(n, 0.f);
        hy.assign(n, 0.f);
        ca.resize(n);
        cb.resize(n);
        da.resize(n);
        db.resize(n);
        epsr.resize(n);
        sig.resize(n);
        pec.resize(n);
    }

    // One trace with the antenna's centre at xa.
    std::vector<float> trace(double xa)
    {
        const Scene &s = scene;
        std::fill(ez.begin(), ez.end(), 0.f);
        std::fill(hx.begin(), hx.end(), 0.f);
        std::fill(hy.begin(), hy.end(), 0.f);
        const double xLeft = xa - (nx / 2) * dx;
        const double zSurfAnt = s.surface.at(xa);
        const double zTop = zSurfAnt - (airCells + pml) * dx;
        buildMaterials(xLeft, zTop);

        const double xt = xa - s.offset / 2, xr = xa + s.offset / 2;
        const int it = int(std::lround((xt - xLeft) / dx)), ir = int(std::lround((xr - xLeft) / dx));
        const int kt = int(std::lround((s.surface.at(xt) - s.height - zTop) / dx)) - 1;
        const int kr = int(std::lround((s.surface.at(xr) - s.height - zTop) / dx)) - 1;
        const size_t src = size_t(kt) * nx + it, rec = size_t(kr) * nx + ir;

        std::vector<float> rx(size_t(steps) + 1, 0.f);
        const float inv = float(1.0 / dx);
        for (int n = 0; n < steps; ++n) {
            // H half step
            for (int k = 0; k < nz - 1; ++k) {
                const size_t row = size_t(k) * nx;
                float *hxr = hx.data() + row;
                float *hyr = hy.data() + row;
                const float *e0 = ez.data() + row;
                const float *e1 = e0 + nx;
                const float *a = da.data() + row;
                const float *b = db.data() + row;
                for (int i = 0; i < nx - 1; ++i) {
                    hxr[i] = a[i] * hxr[i] - b[i] * (e1[i] - e0[i]) * inv;
                    hyr[i] = a[i] * hyr[i] + b[i] * (e0[i + 1] - e0[i]) * inv;
                }
            }
            // E full step (the outermost cells stay zero)
            for (int k = 1; k < nz - 1; ++k) {
                const size_t row = size_t(k) * nx;
                float *e = ez.data() + row;
                const float *hyr = hy.data() + row;
                const float *hx0 = hx.data() + row;
                const float *hxm = hx0 - nx;
                const float *a = ca.data() + row;
                const float *b = cb.data() + row;
                for (int i = 1; i < nx - 1; ++i)
                    e[i] = a[i] * e[i] + b[i] * ((hyr[i] - hyr[i - 1]) - (hx0[i] - hxm[i])) * inv;
            }
            const double t = (n + 1) * dt;
            ez[src] += float(cb[src] * ricker(t - sourceDelay(s.freq), s.freq) / dx);
            rx[size_t(n) + 1] = ez[rec];
        }
        // Resample onto the recorded time axis.
        std::vector<float> out(size_t(s.samples));
        const double si = s.window / s.samples;
        for (int p = 0; p < s.samples; ++p) {
            const double t = (s.start + p * si) / dt;
            const int i0 = int(std::floor(t));
            const double f = t - i0;
            if (i0 < 0 || i0 + 1 >= int(rx.size()))
                out[size_t(p)] = 0.f;
            else
                out[size_t(p)] = float((1 - f) * rx[size_t(i0)] + f * rx[size_t(i0) + 1]);
        }
        return out;
    }

    double cell() const { return dx; }
    int cellsX() const { return nx; }
    int cellsZ() const { return nz; }
    int timeSteps() const { return steps; }

private:
    void buildMaterials(double xLeft, double zTop)
    {
        const Scene &s = scene;
        for (int i = 0; i < nx; ++i) {
            const double x = xLeft + i * dx;
            const double zs = s.surface.at(x);
            std::vector<double> lz(s.layers.size());
            for (size_t l = 0; l < s.layers.size(); ++l)
                lz[l] = s.layers[l].line.at(x);
            for (int k = 0; k < nz; ++k) {
                const double z = zTop + k * dx;
                Material m{1.0, 0.0};
                if (z >= zs) {
                    m = s.ground;
                    for (size_t l = 0; l < s.layers.size(); ++l)
                        if (z >= lz[l])
                            m = s.layers[l].m;
                }
                const size_t c = size_t(k) * nx + i;
                epsr[c] = float(m.eps);
                sig[c] = float(m.sigma);
                pec[c] = 0;
            }
        }
        for (const Circle &c : s.circles) {
            const int i0 = std::max(0, int(std::floor((c.x - c.r - xLeft) / dx)));
            const int i1 = std::min(nx - 1, int(std::ceil((c.x + c.r - xLeft) / dx)));
            const int k0 = std::max(0, int(std::floor((c.z - c.r - zTop) / dx)));
            const int k1 = std::min(nz - 1, int(std::ceil((c.z + c.r - zTop) / dx)));
            for (int k = k0; k <= k1; ++k)
                for (int i = i0; i <= i1; ++i) {
                    const double x = xLeft + i * dx - c.x, z = zTop + k * dx - c.z;
                    const size_t cc = size_t(k) * nx + i;
                    if (c.m.eps <= 0) {
                        // a bar thinner than a cell still blocks its centre cell
                        if (x * x + z * z <= std::max(c.r * c.r, 0.25 * dx * dx))
                            pec[cc] = 1;
                        continue;
                    }
                    // area fraction from 4 x 4 points per cell
                    int inside = 0;
                    for (int a = 0; a < 4; ++a)
                        for (int b = 0; b < 4; ++b) {
                            const double px = x + (a - 1.5) * dx / 4, pz = z + (b - 1.5) * dx / 4;
                            inside += px * px + pz * pz <= c.r * c.r;
                        }
                    if (inside) {
                        const double f = inside / 16.0;
                        epsr[cc] = float((1 - f) * epsr[cc] + f * c.m.eps);
                        sig[cc] = float((1 - f) * sig[cc] + f * c.m.sigma);
                    }
                }
        }
        // Graded matched absorbing layer: sigma_m / mu0 = sigma / eps.
        const double m = 3.0;
        const double R = 1e-6;
        for (int k = 0; k < nz; ++k)
            for (int i = 0; i < nx; ++i) {
                const size_t c = size_t(k) * nx + i;
                const int di = std::max({pml - i, i - (nx - 1 - pml), 0});
                const int dk = std::max({pml - k, k - (nz - 1 - pml), 0});
                const double d = std::sqrt(double(di * di + dk * dk)) / pml;
                const double eps = epsr[c] * EPS0;
                double sigma = sig[c];
                double sigmaM = 0.0;
                if (d > 0) {
                    const double eta = std::sqrt(MU0 / eps);
                    const double smax = (m + 1) * -std::log(R) / (2.0 * eta * pml * dx);
                    const double sp = smax * std::pow(std::min(d, 1.0), m);
                    sigma += sp;
                    sigmaM = sp * MU0 / eps;
                }
                const double le = sigma * dt / (2 * eps);
                ca[c] = pec[c] ? 0.f : float((1 - le) / (1 + le));
                cb[c] = pec[c] ? 0.f : float(dt / eps / (1 + le));
                const double lm = sigmaM * dt / (2 * MU0);
                da[c] = float((1 - lm) / (1 + lm));
                db[c] = float(dt / MU0 / (1 + lm));
            }
    }

    const Scene &scene;
    double dx = 0, dt = 0, depth = 0, halfWidth = 0;
    int pml = 0, airCells = 0, nx = 0, nz = 0, steps = 0;
    std::vector<float> ez, hx, hy, ca, cb, da, db, epsr, sig;
    std::vector<unsigned char> pec;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: gprsim SCENE.txt OUT.f32\n");
        return 2;
    }
    Scene s;
    std::string error;
    if (!readScene(argv[1], s, error)) {
        std::fprintf(stderr, "gprsim: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    Grid g(s);
    std::fprintf(stderr, "gprsim: %s: cell %.2f mm, %d x %d cells, %d steps, %d traces\n", argv[1], g.cell() * 1e3,
                 g.cellsX(), g.cellsZ(), g.timeSteps(), s.traces);
    const std::string tmp = std::string(argv[2]) + ".part";
    FILE *out = std::fopen(tmp.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "gprsim: cannot write %s\n", tmp.c_str());
        return 1;
    }
    for (int t = 0; t < s.traces; ++t) {
        const std::vector<float> tr = g.trace(s.x0 + t * s.step);
        if (std::fwrite(tr.data(), sizeof(float), tr.size(), out) != tr.size()) {
            std::fclose(out);
            std::remove(tmp.c_str());
            std::fprintf(stderr, "gprsim: write failed\n");
            return 1;
        }
    }
    if (std::fclose(out) != 0 || std::rename(tmp.c_str(), argv[2]) != 0) {
        std::remove(tmp.c_str());
        std::fprintf(stderr, "gprsim: write failed\n");
        return 1;
    }
    return 0;
}
