#pragma once
// Opens files in a real reader, LibreOffice ("soffice", headless, with a
// private profile), and returns what it shows. All files of one call are
// converted by one soffice run.
//
// The tests that use it must not pass quietly where LibreOffice is missing:
// without "soffice" they fail, unless MIRDALE_NO_OFFICE=1 asks to skip them.
#include <QHash>
#include <QString>
#include <QStringList>

class XlsxReader;

namespace office {

// True when MIRDALE_NO_OFFICE=1: the caller skips its real-reader test.
bool skipped();

// Converts `files` into `outDir` with one soffice run, e.g. with filter
// "pdf"; false with *error when soffice is missing or fails.
bool convert(const QStringList &files, const QString &filter, const QString &outDir, QString *error);

// The first sheet of each workbook as LibreOffice shows it (cells as
// formatted), rows of cells. False with *error when soffice is missing or a
// workbook does not convert.
using Sheet = QVector<QStringList>;
bool readSheets(const QStringList &workbooks, QHash<QString, Sheet> *sheets, QString *error);

// The plain text of each document (".docx"), as LibreOffice reads it; the
// documents have distinct base names.
bool readTexts(const QStringList &documents, QHash<QString, QString> *texts, QString *error);

// Cells where the sheet LibreOffice shows differs from what the workbook
// holds, shown with its number format ("0.00": two decimals): one line
// each, empty when they agree.
QStringList differences(const XlsxReader &stored, const Sheet &shown);

} // namespace office
