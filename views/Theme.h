#pragma once
// Colours the views draw their rulers, titles and traces with, chosen
// against the background they are drawn on.
#include <QColor>

namespace theme {
// True when white reads better than black on background.
bool isDark(const QColor &background);
// True while the application palette's window colour is dark (the dark
// ribbon themes).
bool isDarkTheme();
// Colour of ruler pens and titles on background: white on a dark one, else
// black.
QColor rulerColor(const QColor &background);
// Contrast ratio of two colours by their relative luminance, 1 to 21.
double contrast(const QColor &a, const QColor &b);
// Least contrast of text and of the lines it is read by (rulers, traces,
// titles), and of figures that are seen rather than read (marker lines).
constexpr double TextContrast = 4.5;
constexpr double FigureContrast = 3.0;
// color where it reaches the least contrast on background, else the ruler
// colour of that background.
QColor readable(const QColor &color, const QColor &background, double least = TextContrast);
} // namespace theme
