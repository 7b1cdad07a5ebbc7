#pragma once
// Hands files to the desktop's default application, and tells the user
// when no program took one. Call from the GUI thread only: a worker hands
// its finished files to the GUI thread, which opens them.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace desktop {

// Tells whether a program took the file. Tests install one so that
// nothing is started; an empty one brings back the desktop's.
using CheckedOpener = std::function<bool(const QString &path)>;
// Installs an opener and returns the one it replaces.
CheckedOpener setCheckedOpener(CheckedOpener opener);

// Opens a local file; false when no program could be started for it (or
// when called from a thread other than the GUI thread).
bool openLocalFileChecked(const QString &path);

// Opens the files just written, in order. Those no program took are named
// in one notice: "未能启动打开报告的程序！- 111" and the files written.
// Returns whether every file was taken.
bool showWrittenFiles(const QStringList &paths, QWidget *parent = nullptr);

// Opens an existing file the user chose (a double click in a file tree);
// if no program takes it, the same notice names the file.
bool showFile(const QString &path, QWidget *parent = nullptr);

} // namespace desktop
