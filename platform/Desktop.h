#pragma once
// Hands files to the desktop's default application, and tells the user
// when no program took one. Call from the GUI thread only: a worker hands
// its finished files to the GUI thread, which opens them.
//
// The desktop's opener is "xdg-open". On a generic desktop it runs the
// chosen program in its foreground and returns only when that closes; with
// no program for a file it may try other ways for seconds before it gives
// up. Its exit is the answer, whenever it comes: 0 means that a program took
// the file, anything else that none did. A launcher still running after a
// short watch (`kLaunchWindowMs`) is taken for handed over until it ends. A
// launcher is never killed: it runs on after the program quits.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace desktop {

// How long a launcher runs before it is taken for handed over (a program
// kept open in its foreground), in milliseconds; the notice of a call waits
// no longer for it.
constexpr int kLaunchWindowMs = 2500;

// What the desktop said about a file.
enum class Verdict {
    Taken,   // a program took it: the launcher ended well
    Refused, // no program took it: no launcher, it did not start or ended badly
    Running, // the launcher still runs after the watch; its end comes later, or never
};

// Learns the verdicts for a file, on the GUI thread, before the opener
// returns or later: at most one Running, then at most one Taken or Refused
// (a launcher that never ends gives none).
using Answer = std::function<void(Verdict verdict)>;

// Tells at once whether a program took the file. Tests install one so that
// nothing is started; an empty one brings back the desktop's (or the late
// opener, when one is installed). Installs an opener and returns the one it
// replaces.
using CheckedOpener = std::function<bool(const QString &path)>;
CheckedOpener setCheckedOpener(CheckedOpener opener);

// An opener that may answer later, as the desktop's does. Used when no
// checked opener is installed; an empty one brings back the desktop's.
// Returns the one it replaces.
using LateOpener = std::function<void(const QString &path, Answer answer)>;
LateOpener setLateOpener(LateOpener opener);

// The desktop's own opener (Running after windowMs of a launcher still
// running), for an installed opener that passes files on to it.
LateOpener desktopOpener(int windowMs = kLaunchWindowMs);

// How long a launcher's refusal that comes after the notice waits for the
// call's other launchers still running, so that those that give up together
// are named together: kLaunchWindowMs unless set. Tests shorten it. Returns
// the one it replaces.
int setRefusalWaitMs(int ms);

// Hands a local file to the desktop; answer (may be empty) learns whether
// a program took it. A checked opener's answer is Taken or Refused at once.
// Off the GUI thread, or in an offscreen session (no desktop), nothing is
// started and the answer is Refused at once.
void openLocalFile(const QString &path, Answer answer);

// Opens the files just written, in order. Those no program took are named
// in one notice, "未能启动打开报告的程序！- 111" and the files written,
// shown once every file has its answer, a launcher still running counting
// as taken. A launcher's refusal after that notice is told when it comes, in
// a notice of its own; it waits a while for the call's other running
// launchers, so that those that fail together are named together. Returns
// false when a file was refused at once.
bool showWrittenFiles(const QStringList &paths, QWidget *parent = nullptr);

// Opens an existing file the user chose (a double click in a file tree);
// if no program takes it, "未能启动打开文件的程序！- 111" names the file,
// however late the launcher gives up. Returns false when the file was
// refused at once.
bool showFile(const QString &path, QWidget *parent = nullptr);

} // namespace desktop
