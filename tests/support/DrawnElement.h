#pragma once
// One element of a drawing, from the drawing with it and without it: the
// colour its outer edge shows (the changed pixels beside unchanged ones, so a
// fill is judged by its outline) and the colour that was there before. The
// most frequent of each, so that smoothed edges and what crosses the element
// do not count.
#include <QColor>
#include <QHash>
#include <QImage>
#include <cstdlib>

struct Drawn {
    QColor ink, behind;
    int pixels = 0;
};

// The same colour but for the smoothing of text.
inline bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 16 && std::abs(a.green() - b.green()) <= 16
        && std::abs(a.blue() - b.blue()) <= 16;
}

inline Drawn drawnElement(const QImage &with, const QImage &without)
{
    Drawn d;
    if (with.size() != without.size())
        return d;
    const QRect all = with.rect();
    auto changed = [&](int x, int y) { return all.contains(x, y) && with.pixel(x, y) != without.pixel(x, y); };
    QHash<QRgb, int> inks, behind;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            if (!changed(x, y) || (changed(x - 1, y) && changed(x + 1, y) && changed(x, y - 1) && changed(x, y + 1)))
                continue;
            ++inks[with.pixel(x, y)];
            ++behind[without.pixel(x, y)];
            ++d.pixels;
        }
    auto most = [](const QHash<QRgb, int> &counts) {
        QRgb best = 0;
        int n = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > n)
                best = it.key(), n = it.value();
        return QColor(best);
    };
    d.ink = most(inks);
    d.behind = most(behind);
    return d;
}
