/*
 * Converts positions between longitude and latitude, spherical Mercator metres and the shifted
 * GCJ-02 datum. The functions hold no state and write results through their pointers.
 * wgs84ToGcj02() first tests the China box, then takes metre offsets from the two transform
 * polynomials and turns them into degrees.
 */
#include "MapGeodesy.h"

#include <cmath>

using namespace mapgeo;

namespace {
constexpr double GcjA = 6378245.0;
constexpr double GcjEe = 0.006693421622965943;
// GcjA * (1 - GcjEe) written out, so the three constants must change together.
constexpr double GcjAOneMinusEe = 6335552.717000426;
} // namespace

// The equator gives y = 0, since tan(45°) is 1 and its logarithm 0; y grows without bound towards
// the poles.
void lonLatToMercator(double lon, double lat, double *x, double *y)
{
    *x = lon * WorldEdge / 180.0;
    *y = std::log(std::tan((90.0 + lat) * Pi / 360.0)) / DegToRad * WorldEdge / 180.0;
}

void mercatorToLonLat(double x, double y, double *lon, double *lat)
{
    *lon = x / WorldEdge * 180.0;
    *lat = (2.0 * std::atan(std::exp(y / WorldEdge * 180.0 * Pi / 180.0)) - HalfPi) * RadToDeg;
}

bool isOutOfChina(double lon, double lat)
{
    return lon < 72.004 || lon > 137.8347 || lat < 0.8293 || lat > 55.8271;
}

// x and y are degrees from 105 E, 35 N, and the result is a northward shift in metres: -100 at
// that origin, where every sine is zero.
double transformLat(double x, double y)
{
    double r = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
    r += (20.0 * std::sin(6.0 * x * Pi) + 20.0 * std::sin(2.0 * x * Pi)) * 2.0 / 3.0;
    r += (20.0 * std::sin(y * Pi) + 40.0 * std::sin(y / 3.0 * Pi)) * 2.0 / 3.0;
    r += (160.0 * std::sin(y / 12.0 * Pi) + 320.0 * std::sin(y * Pi / 30.0)) * 2.0 / 3.0;
    return r;
}

double transformLon(double x, double y)
{
    double r = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
    r += (20.0 * std::sin(6.0 * x * Pi) + 20.0 * std::sin(2.0 * x * Pi)) * 2.0 / 3.0;
    r += (20.0 * std::sin(x * Pi) + 40.0 * std::sin(x / 3.0 * Pi)) * 2.0 / 3.0;
    r += (150.0 * std::sin(x / 12.0 * Pi) + 300.0 * std::sin(x / 30.0 * Pi)) * 2.0 / 3.0;
    return r;
}

void wgs84ToGcj02(double lon, double lat, double *outLon, double *outLat)
{
    if (isOutOfChina(lon, lat)) {
        *outLon = lon;
        *outLat = lat;
        return;
    }
    double dLat = transformLat(lon - 105.0, lat - 35.0);
    double dLon = transformLon(lon - 105.0, lat - 35.0);
    const double phi = lat * Pi / 180.0;
    const double s1 = std::sin(phi);
    const double m = 1.0 - GcjEe * s1 * s1;
    const double s = std::sqrt(m);
    // Metres become degrees through the ellipsoid's local radii, along the meridian here and along
    // the parallel below. At 105 E, 35 N the -100 m shift is about -0.0009°.
    dLat = (dLat * 180.0) / (GcjAOneMinusEe / (m * s) * Pi);
    dLon = (dLon * 180.0) / (GcjA / s * std::cos(phi) * Pi);
    *outLon = lon + dLon;
    *outLat = lat + dLat;
}

double vectorLength(double x, double y) { return std::sqrt(x * x + y * y); }
