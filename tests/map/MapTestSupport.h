#pragma once
// Map widgets read "Default.ini" from the working directory and the tile
// hosts from the settings store: both are pointed at a temporary folder.
#include "support/ProcessGuards.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

struct MapSandbox {
    QTemporaryDir dir;
    ScopedCurrentDir here{dir.path()};
    MapSandbox()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path() + "/config");
        reset();
    }
    // A fresh "Default.ini" that only names the tile folder.
    void reset() const
    {
        QFile f(dir.path() + "/Default.ini");
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(("[MapParam]\ntilePath=" + tiles() + "\n").toUtf8());
    }
    QString tiles() const { return dir.path() + "/tiles"; }
};


#include "views/Screenshots.h"
// A file in screenshots/ beside the test binaries' folder, for a look by eye.
inline QString screenshotPath(const QString &name) { return QDir(screenshotDir()).absoluteFilePath(name); }
