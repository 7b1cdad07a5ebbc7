#pragma once
// The desktop's launcher for one file: the one function that starts a
// program to show a file (kept in a file of its own).
#include "platform/Desktop.h"

namespace desktop {

// Starts "xdg-open" on the file and answers by it: Refused at once when
// there is none or it does not start; Running when it still runs after
// windowMs; then Taken for an exit of 0, Refused for any other end. GUI
// thread only.
void launch(const QString &path, const Answer &answer, int windowMs);

} // namespace desktop
