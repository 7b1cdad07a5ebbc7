#pragma once
// Colours the views draw their rulers, titles and traces with, chosen
// against the background they are drawn on.
#include <QColor>
#include <QString>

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
// Least contrast of text and of the lines it is read by.
constexpr double TextContrast = 4.5;
// color where it reaches TextContrast on background, else the ruler colour
// of that background.
QColor readable(const QColor &color, const QColor &background);

// The styles that paint the views dark, by their names in the style menu.
bool paintsViewsDark(const QString &style);
// The style the window is under; the window sets it on every style change.
void setStyleName(const QString &style);
QString styleName();
// Colour of an overlay (blue detections, anomalies in their chosen colours,
// red markers and the clicked trace, black outlines) over a view of the
// current style: readable() on background under a style that paints the
// views dark, color itself under the others.
QColor overlayInk(const QColor &color, const QColor &background);
} // namespace theme
