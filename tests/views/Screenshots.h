#pragma once
// Helpers of the screenshot tests, which paint with the palettes of the
// source tree and save their pictures for a look by eye.
#include "views/QColorPalette.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// screenshots/ beside the test binaries' folder, created when missing.
inline QString screenshotDir()
{
    const QString dir = QCoreApplication::applicationDirPath() + "/../screenshots";
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

// Points the palettes at the source tree's; false when MIRDALE_SOURCE_DIR is unset.
inline bool useSourcePalettes()
{
    const QString src = qEnvironmentVariable("MIRDALE_SOURCE_DIR");
    if (src.isEmpty())
        return false;
    QColorPalette::setPaletteDir(src + "/resources/colorpalette");
    return true;
}

// The index of the palette file with this base name, or -1.
inline int paletteNumber(const QString &baseName)
{
    QList<QFileInfo> files;
    QColorPalette::paletteFiles(files);
    for (int i = 0; i < files.size(); ++i)
        if (files.at(i).completeBaseName() == baseName)
            return i;
    return -1;
}
