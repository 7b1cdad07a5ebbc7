/*
 * Supplies two colour tables: the main palette, read from one of the .rgb files in the palette
 * directory, and the wiggle fill table, interpolated from fixed keys. The constructor fills both.
 * While no palette has been loaded, the getters answer with a grey ramp. The directory is shared
 * by all instances and can be overridden.
 */
#include "QColorPalette.h"
#include "FileUtils.h"
#include "platform/Prompt.h"
#include "core/ReadFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cmath>

namespace {
QString &paletteDirOverride()
{
    static QString dir;
    return dir;
}

// Key colours of the wiggle fill table, at entries 0, 8, ..., 128.
const int FillKeys[17][3] = {
    {0, 0, 120},    {0, 0, 160},    {0, 0, 220},   {40, 80, 240},  {0, 120, 0},   {0, 160, 0},
    {80, 200, 0},   {160, 200, 20}, {240, 240, 40}, {240, 200, 40}, {240, 120, 80}, {240, 60, 0},
    {240, 0, 40},   {240, 0, 160},  {240, 0, 240}, {200, 0, 200},  {160, 0, 160}};

// Each group of 8 entries runs linearly from one key to the next: entry 4 lies midway between blue
// 120 and 160, at 140.
QVector<QRgb> makeFillColors()
{
    QVector<QRgb> table(QColorPalette::FillColorCount);
    for (int e = 0; e < QColorPalette::FillColorCount; ++e) {
        const int k = e / 8, j = e % 8;
        int rgb[3];
        for (int c = 0; c < 3; ++c) {
            // More than a shortcut: entry 128 is the last key, and interpolating there would read
            // past the end of FillKeys.
            if (j == 0) {
                rgb[c] = FillKeys[k][c];
            } else {
                const double v = FillKeys[k][c] + (FillKeys[k + 1][c] - FillKeys[k][c]) * j / 8.0;
                // Entry 17 has a blue of 222.5, which becomes 222 in the default rounding mode.
                rgb[c] = int(std::nearbyint(v)); // halves to even
            }
        }
        table[e] = qRgb(rgb[0], rgb[1], rgb[2]);
    }
    return table;
}
} // namespace

QColorPalette::QColorPalette(QObject *parent) : QObject(parent)
{
    load(0);
    m_fillColors = makeFillColors();
}

QColorPalette::~QColorPalette() = default;

QVector<QRgb> QColorPalette::greyRamp()
{
    QVector<QRgb> t(ColorCount);
    for (int i = 0; i < ColorCount; ++i)
        t[i] = qRgb(i, i, i);
    return t;
}

QVector<QRgb> QColorPalette::colorTable() const
{
    // The size tells whether a palette was loaded; color() makes the same test, so both agree on
    // the fallback.
    return m_colors.size() == ColorCount ? m_colors : greyRamp();
}

QRgb QColorPalette::color(int i) const
{
    i = qBound(0, i, ColorCount - 1);
    return m_colors.size() == ColorCount ? m_colors.at(i) : qRgb(i, i, i);
}

QRgb QColorPalette::fillColor(int i) const
{
    return m_fillColors.at(qBound(0, i, FillColorCount - 1));
}

// An index out of range falls back to the first file. If there are no files or the file does not
// open, the present colours and index stay as they are.
void QColorPalette::load(int index)
{
    QList<QFileInfo> files;
    paletteFiles(files);
    if (files.isEmpty())
        return;
    if (index < 0 || index >= files.size())
        index = 0;
    readfile::File f(files.at(index).absoluteFilePath());
    if (!readfile::open(f)) {
        // Only the GUI thread may show a window; a worker's palette just keeps its colours.
        if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
            prompt::information(nullptr, tr("提示"), tr("打开调色板失败!"));
        else
            qWarning("cannot open palette %s", qPrintable(f.fileName()));
        return;
    }
    // Zeroed so that a short file leaves its missing entries black: 30 bytes fill entries 0 to 9
    // only.
    unsigned char buf[FileBytes] = {};
    qint64 got = 0;
    // One read may return less than asked for, so it goes on until the buffer is full, the file
    // ends or an error occurs.
    while (got < FileBytes) {
        const qint64 n = f.read(reinterpret_cast<char *>(buf) + got, FileBytes - got);
        if (n <= 0)
            break;
        got += n;
    }
    f.close();
    // Set only once the file has been opened and read, and after the fallback, so it names the
    // file really used.
    m_index = index;
    m_colors.clear();
    m_colors.reserve(ColorCount);
    for (int i = 0; i < ColorCount; ++i)
        m_colors.append(qRgb(buf[3 * i], buf[3 * i + 1], buf[3 * i + 2]));
}

// Looked up at each call, so a new override applies to the next listing or load without touching
// existing palettes.
QString QColorPalette::paletteDir()
{
    if (!paletteDirOverride().isEmpty())
        return paletteDirOverride();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/") + QStringLiteral("colorpalette");
}

void QColorPalette::setPaletteDir(const QString &dir) { paletteDirOverride() = dir; }

void QColorPalette::paletteFiles(QList<QFileInfo> &out)
{
    listFilesBySuffix(paletteDir(), out, {QStringLiteral(".rgb")});
}

void QColorPalette::paletteIcons(QList<QFileInfo> &out)
{
    listFilesBySuffix(paletteDir(), out, {QStringLiteral(".png")});
}

// Lists the directory anew each time, so the count follows files added or removed while the
// program runs.
int QColorPalette::paletteCount()
{
    QList<QFileInfo> files;
    paletteFiles(files);
    return files.size();
}
