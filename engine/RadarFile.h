#pragma once
#include <QString>

// Trace count of a data file: (size - 1024) / (2 x samples per trace); a
// partial trailing trace does not count. 0 when the file cannot be opened or
// its header fails the validity check.
int scanCount(const QString &path);
