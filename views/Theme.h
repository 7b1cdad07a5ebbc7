#pragma once
// The colour theme of the ribbon as the views see it. The shell sets it when
// its style changes; until then the light theme is in force.
#include <QColor>

namespace theme {
// True while the ribbon shows its dark (white-on-black) theme.
bool isDarkTheme();
void setDarkTheme(bool dark);
// Colour of ruler pens and titles: white on the dark theme, else black.
QColor rulerColor();
} // namespace theme
