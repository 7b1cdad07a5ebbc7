/*
 * Picks black, white or a given colour by the contrast it has with the background. The choices
 * rest on luminance, through isDark for black or white and through contrast for the 4.5 limit in
 * readable. overlayInk applies readable under the listed dark styles alone, which it finds by the
 * name last given to setStyleName; isDarkTheme asks the application palette instead.
 */
#include "Theme.h"

#include <QGuiApplication>
#include <QPalette>
#include <cmath>

namespace {
// Relative luminance of a colour (sRGB), 0 black to 1 white.
double luminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
} // namespace

namespace theme {
bool isDark(const QColor &background)
{
    // Contrast against white, (1.05) / (L + 0.05), beats that against black,
    // (L + 0.05) / 0.05, below L = sqrt(1.05 * 0.05) - 0.05.
    const double l = luminance(background);
    // Both sides are squared, which saves the root. A luminance of 0.17 gives 0.0484 against
    // 0.0525 and is dark; 0.2 gives 0.0625 and is not.
    return (l + 0.05) * (l + 0.05) < 1.05 * 0.05;
}

bool isDarkTheme() { return isDark(QGuiApplication::palette().color(QPalette::Window)); }

QColor rulerColor(const QColor &background)
{
    return isDark(background) ? QColor(255, 255, 255) : QColor(0, 0, 0);
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor readable(const QColor &color, const QColor &background)
{
    return contrast(color, background) >= TextContrast ? color : rulerColor(background);
}

namespace {
QString &currentStyle()
{
    // One string behind a reference, shared by the setter, the getter and overlayInk.
    static QString name;
    return name;
}
} // namespace

bool paintsViewsDark(const QString &style)
{
    static const char *const dark[] = {"Office2016Black",  "Office2016DarkGray", "VisualStudioDark",
                                       "AdobePhotoshopBlack", "AdobePhotoshopDarkGray", "Office2007Black",
                                       "Office2010Black",  "Office2013Dark"};
    for (const char *name : dark)
        if (style.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void setStyleName(const QString &style) { currentStyle() = style; }
QString styleName() { return currentStyle(); }

QColor overlayInk(const QColor &color, const QColor &background)
{
    return paintsViewsDark(currentStyle()) ? readable(color, background) : color;
}
} // namespace theme
