#pragma once
// Titles of the recent-file list: the file name, and where two entries share
// a name, as many of the last folders as tell them apart.
#include <QStringList>

// One title a path, in order: "lab.grd", or "lab.grd  (…/siteA/day1)" when
// another path of the list has the same file name. Texts as they are (no
// mnemonic escaping).
QStringList recentFileTitles(const QStringList &paths);
