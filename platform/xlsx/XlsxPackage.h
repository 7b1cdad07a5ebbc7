#pragma once
// The workbook's package on disk as the libraries see it by name. Each
// function is in a file of its own: the only uses of those libraries' calls
// by name.
#include <QByteArray>

struct lxw_workbook;

namespace QXlsx::package {

// The workbook library's workbook, written by name into the scratch file at
// path (a working file that is never placed) when it is closed; nullptr
// when it cannot be made.
lxw_workbook *newScratchWorkbook(const QByteArray &path);

// Whether the package at path opens (read-only) and each of its XML parts is
// well-formed: the library does not see a failed write of a part.
bool partsWellFormed(const QByteArray &path);

} // namespace QXlsx::package
