#pragma once
// Hands files to the desktop's default application, and tells the user
// when no program took one. Call from the GUI thread only: a worker hands
// its finished files to the GUI thread, which opens them.
//
// The desktop's opener is "xdg-open". On a generic desktop it runs the
// chosen program in its foreground and returns only when that closes, so
// its exit is watched for a short while (`kLaunchWindowMs`): a non-zero
// exit within it means that no program took the file; an exit of 0, or a
// launcher still running then, means that a program took it. A launcher is
// never killed: it runs on after the watch and after the program quits.
// The answer for a file may therefore come after the call that opened it.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace desktop {

// How long a launcher's non-zero exit still means that no program took
// the file, in milliseconds.
constexpr int kLaunchWindowMs = 2500;

// Whether a program took the file. Called once, on the GUI thread, either
// before the opener returns or later.
using Answer = std::function<void(bool taken)>;

// Tells at once whether a program took the file. Tests install one so that
// nothing is started; an empty one brings back the desktop's (or the late
// opener, when one is installed). Installs an opener and returns the one it
// replaces.
using CheckedOpener = std::function<bool(const QString &path)>;
CheckedOpener setCheckedOpener(CheckedOpener opener);

// An opener that may answer later: it calls answer once, when it knows.
// Used when no checked opener is installed; an empty one brings back the
// desktop's. Returns the one it replaces.
using LateOpener = std::function<void(const QString &path, Answer answer)>;
LateOpener setLateOpener(LateOpener opener);

// The desktop's own opener (the launcher watched as above, for windowMs),
// for an installed opener that passes files on to it.
LateOpener desktopOpener(int windowMs = kLaunchWindowMs);

// Hands a local file to the desktop; answer (may be empty) learns whether
// a program took it. Off the GUI thread, or in an offscreen session (no
// desktop), nothing is started and the answer is false at once.
void openLocalFile(const QString &path, Answer answer);

// Opens the files just written, in order. Those no program took are named
// in one notice, "未能启动打开报告的程序！- 111" and the files written,
// shown once every file has its answer. Returns false when a file was
// refused at once; a later refusal is told when it comes.
bool showWrittenFiles(const QStringList &paths, QWidget *parent = nullptr);

// Opens an existing file the user chose (a double click in a file tree);
// if no program takes it, "未能启动打开文件的程序！- 111" names the file.
// Returns false when the file was refused at once.
bool showFile(const QString &path, QWidget *parent = nullptr);

} // namespace desktop
