#pragma once
// Generated profiles opened as documents of a main window, and an answering
// prompt handler that records what was asked.
#include "support/ProfileWriter.h"

#include "document/GRDView.h"
#include "platform/Prompt.h"
#include "shell/MainWindow.h"
#include "views/QColorPalette.h"

#include <QDir>
#include <QTemporaryDir>

#include <QMdiSubWindow>
#include <QtTest>

// Writes "<name>.grd" (already processed, so it opens at once), with a track
// file when idx is set, and opens it in the window.
inline GRDView *openProfile(MainWindow &w, const QString &dir, const QString &name, bool idx = true, int traces = 60)
{
    ProfileWriter writer(128, traces);
    writer.header().setTag(3);
    writer.noise(1500);
    const QString path = dir + "/" + name + ".grd";
    if (!writer.write(path))
        return nullptr;
    if (idx)
        writeIdxFile(dir + "/" + name + ".idx", straightTrack(traces));
    w.openDataFiles({QFileInfo(path)}, false);
    QMdiSubWindow *sub = w.findSubWindow(name);
    return sub ? qobject_cast<GRDView *>(sub->widget()) : nullptr;
}

// A copy of the shipped palettes (the window writes previews beside them).
struct TempPalettes {
    QTemporaryDir dir;
    TempPalettes()
    {
        const QDir src(qEnvironmentVariable("MIRDALE_SOURCE_DIR", QStringLiteral(".")) + "/resources/colorpalette");
        for (const QString &name : src.entryList({"*.rgb"}, QDir::Files))
            QFile::copy(src.filePath(name), dir.filePath(name));
        QColorPalette::setPaletteDir(dir.path());
    }
    ~TempPalettes() { QColorPalette::setPaletteDir(QString()); }
};

// Records every prompt; file dialogs are cancelled, message boxes answered OK.
struct PromptLog {
    QList<prompt::Request> requests;
    QString saveAnswer; // the reply to a save dialog (empty: cancelled)
    prompt::ScopedHandler handler{[this](const prompt::Request &r) {
        requests << r;
        if (r.kind == prompt::Kind::SaveFile)
            return prompt::Reply{!saveAnswer.isEmpty(), saveAnswer};
        if (r.kind == prompt::Kind::OpenFile || r.kind == prompt::Kind::OpenFiles)
            return prompt::Reply{false, QVariant()};
        return prompt::Reply{true, int(QMessageBox::Ok)};
    }};
    QStringList texts() const
    {
        QStringList out;
        for (const prompt::Request &r : requests)
            out << r.text;
        return out;
    }
};
