/*
 * Ties each program kind to a settings key, a caption and candidate program names, and turns these
 * into a path to start. path prefers the stored text and tries the candidates only when nothing is
 * stored; both ways end in resolve. Each read or write opens its own settings object, so no value
 * is cached here between calls.
 */
#include "ProgramSettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include "writeio/WriteIO.h"
#include <QStandardPaths>

namespace programs {

namespace {

struct Program {
    const char *key;
    const char *name;
    // Unused places are null, and found stops at the first null.
    const char *candidates[5];
};
// Rows are indexed by Kind, so their order must follow the enum.
const Program kPrograms[KindCount] = {
    {"paintProgram", QT_TRANSLATE_NOOP("MainWindow", "画图"), {"kolourpaint", "pinta"}},
    {"notepadProgram", QT_TRANSLATE_NOOP("MainWindow", "记事本"), {"gnome-text-editor", "gedit", "mousepad", "kate"}},
    {"calcProgram",
     QT_TRANSLATE_NOOP("MainWindow", "计算器"),
     {"gnome-calculator", "kcalc", "galculator", "xcalc"}},
};

bool inRange(int kind)
{
    return kind >= 0 && kind < KindCount;
}

// The main window's store, saved whole.
writeio::SettingsFile *openSettings()
{
    // A new object per call, owned by the caller; stored and store hold it in a QScopedPointer.
    return new writeio::SettingsFile(writeio::SettingsFile::programFile());
}

} // namespace

const char *settingsKey(int kind)
{
    return inRange(kind) ? kPrograms[kind].key : nullptr;
}

const char *caption(int kind)
{
    return inRange(kind) ? kPrograms[kind].name : nullptr;
}

QString stored(int kind)
{
    if (!inRange(kind))
        return QString();
    QScopedPointer<writeio::SettingsFile> s(openSettings());
    return s->value(QLatin1String(kPrograms[kind].key)).toString().trimmed();
}

void store(int kind, const QString &text)
{
    if (!inRange(kind))
        return;
    QScopedPointer<writeio::SettingsFile> s(openSettings());
    const QString value = text.trimmed();
    if (value.isEmpty())
        s->remove(QLatin1String(kPrograms[kind].key));
    else
        s->setValue(QLatin1String(kPrograms[kind].key), value);
}

QString resolve(const QString &program)
{
    if (program.isEmpty())
        return QString();
    // A slash marks a path, and a relative one counts from the working directory; a bare "gedit"
    // is looked up on the PATH.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo fi(program);
        return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

QString found(int kind)
{
    if (!inRange(kind))
        return QString();
    // The order is the preference: with gedit and kate both installed, gedit is tried first.
    for (const char *name : kPrograms[kind].candidates) {
        if (!name)
            break;
        const QString path = resolve(QLatin1String(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

QString path(int kind)
{
    if (!inRange(kind))
        return QString();
    const QString chosen = stored(kind);
    return chosen.isEmpty() ? found(kind) : resolve(chosen);
}

} // namespace programs
