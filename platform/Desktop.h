#pragma once
// Hands files to the desktop's default application. Tests replace the
// opener so that nothing is started. Safe to call from any thread.
#include <QString>
#include <functional>

namespace desktop {

using Opener = std::function<void(const QString &path)>;

// Installs an opener (an empty one brings back the desktop's) and returns
// the one it replaces.
Opener setOpener(Opener opener);

// Opens a local file; from a worker thread the request is passed to the
// GUI thread.
void openLocalFile(const QString &path);

// An opener that tells whether a viewer took the file (tests of a desktop
// without one); it replaces the opener above while installed.
using CheckedOpener = std::function<bool(const QString &path)>;
CheckedOpener setCheckedOpener(CheckedOpener opener);

// Opens a local file from the GUI thread; false when no program could be
// started for it (an installed plain opener always succeeds).
bool openLocalFileChecked(const QString &path);

} // namespace desktop
