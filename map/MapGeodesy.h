#pragma once
// Conversions between WGS-84 positions, the GCJ-02 datum of the tile services
// and spherical Web Mercator metres. Angles in degrees, metres for Mercator.

namespace mapgeo {
// Half the side of the Web Mercator world square, metres.
constexpr double WorldEdge = 20037508.34;
constexpr double Pi = 3.141592653589793;
constexpr double DegToRad = 0.017453292519943295;
constexpr double HalfPi = 1.5707963267948966;
constexpr double RadToDeg = 57.29577951308232;
} // namespace mapgeo

void lonLatToMercator(double lon, double lat, double *x, double *y);
void mercatorToLonLat(double x, double y, double *lon, double *lat);
// Outside the China box the position comes back unchanged.
void wgs84ToGcj02(double lon, double lat, double *outLon, double *outLat);
// Bounds belong to the box.
bool isOutOfChina(double lon, double lat);
double transformLat(double x, double y);
double transformLon(double x, double y);
double vectorLength(double x, double y);
