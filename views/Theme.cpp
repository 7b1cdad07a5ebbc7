#include "Theme.h"

namespace {
bool s_dark = false;
}

namespace theme {
bool isDarkTheme() { return s_dark; }
void setDarkTheme(bool dark) { s_dark = dark; }
QColor rulerColor() { return s_dark ? QColor(255, 255, 255) : QColor(0, 0, 0); }
} // namespace theme
