#pragma once
// The system programs the home page starts (paint, text editor, calculator):
// the settings key each kind reads, the program chosen in it, and the program
// found on the PATH when none is chosen.
#include <QString>

namespace programs {

enum Kind { Paint = 0, TextEditor = 1, Calculator = 2, KindCount = 3 };

// Settings key ("paintProgram", "notepadProgram", "calcProgram"); null for
// a kind out of range.
const char *settingsKey(int kind);
// The command's caption, untranslated (context "MainWindow").
const char *caption(int kind);

// The text stored for the kind, trimmed; empty when none is stored.
QString stored(int kind);
// Stores the text, or removes the key when it is empty.
void store(int kind, const QString &text);

// An executable file, given as a path or as a name looked up on the PATH;
// empty when there is none.
QString resolve(const QString &program);
// The first known program of the kind on the PATH; empty when none is found.
QString found(int kind);
// The program the kind starts: the stored one when set (empty when it does
// not resolve), else the one found.
QString path(int kind);

// Starts the program detached (it outlives Mirdale); false when it did not
// start. The one place a program the user set up is started (a file of its
// own).
bool start(const QString &program);

} // namespace programs
