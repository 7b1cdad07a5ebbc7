#pragma once
// Colours the views draw their rulers and titles with, chosen against the
// background they are drawn on.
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
} // namespace theme
