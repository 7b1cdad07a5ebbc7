/*
 * Runs soffice on files and turns what it writes back into cells or text that a test can compare
 * with what was stored. readSheets and readTexts both go through convert into a temporary folder,
 * then load one output file per input before that folder is removed. The sheets that readSheets
 * fills in are meant for differences, which sets them cell by cell against an XlsxReader. Errors
 * come back through the caller's string, which must not be null.
 */
#include "support/OfficeReader.h"

#include "support/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QVector>

namespace office {
namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Walks the text once, with one flag telling whether it is inside quotes; commas and line breaks
// there belong to the cell. The line a,"b,""c""" becomes the two cells a and b,"c".
Sheet parseCsv(const QString &text)
{
    Sheet rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A doubled quote stands for one quote character. This test must come before the
            // closing-quote test, which would otherwise end the cell at the first of the pair.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row << cell;
            cell.clear();
        } else if (c == QLatin1Char('\n')) {
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
        } else if (c != QLatin1Char('\r')) {
            cell += c;
        }
    }
    // Keeps a last line that has no newline. After a final newline both cell and row are empty, so
    // no extra row appears.
    if (!cell.isEmpty() || !row.isEmpty())
        rows << (row << cell);
    return rows;
}

// A stored cell as its number format shows it; empty for a General number
// (compared by value).
QString shownText(const XlsxReader &x, int row, int column, bool *general)
{
    *general = false;
    const QVariant v = x.value(row, column);
    if (!v.isValid())
        return QString();
    if (v.type() == QVariant::Bool)
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (v.type() != QVariant::Double)
        return v.toString().remove(QLatin1Char('\r'));
    // Only plain fixed-decimal formats are rendered here: "0.00" captures "00", so 3.14159 becomes
    // "3.14", and "0" captures nothing and gives no decimals. A number with another format is
    // flagged general and compared by value.
    static const QRegularExpression fixed(QStringLiteral("^0(?:\\.(0+))?$"));
    const auto m = fixed.match(x.numberFormat(row, column));
    if (m.hasMatch())
        return QString::number(v.toDouble(), 'f', m.captured(1).size());
    *general = true;
    return QString();
}

} // namespace

bool convert(const QStringList &files, const QString &filter, const QString &outDir, QString *error)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        *error = QStringLiteral("LibreOffice (soffice) is not installed; MIRDALE_NO_OFFICE=1 skips this test");
        return false;
    }
    // A fresh profile keeps this run apart from the user's settings and from an soffice already
    // open. It is declared before the process, so it is removed after the process object is gone.
    QTemporaryDir profile;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                                 QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                                 filter, QStringLiteral("--outdir"), outDir}
                         + files);
    // Waits up to five minutes. A failed start, a timeout, a crash and a nonzero exit code all end
    // here; the process is killed and waited for before its output goes into the message.
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        *error = QStringLiteral("soffice failed: ") + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

bool skipped()
{
    // Only the exact value "1" counts; an unset variable or another value leaves the tests on.
    return qgetenv("MIRDALE_NO_OFFICE") == "1";
}

bool readSheets(const QStringList &workbooks, QHash<QString, Sheet> *sheets, QString *error)
{
    // Copies named by their place: files of one base name in several
    // folders go through the same run.
    QTemporaryDir in, out;
    QStringList copies;
    for (int i = 0; i < workbooks.size(); ++i) {
        copies << in.filePath(QString::number(i) + QStringLiteral(".xlsx"));
        if (!QFile::copy(workbooks.at(i), copies.last())) {
            *error = QStringLiteral("cannot copy ") + workbooks.at(i);
            return false;
        }
    }
    // UTF-8, cells as shown.
    if (!convert(copies, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true"), out.path(), error))
        return false;
    // The index links each output to its workbook: workbook 2 was copied to 2.xlsx and comes back
    // as 2.csv. Sheets read before a failure stay in the hash.
    for (int i = 0; i < workbooks.size(); ++i) {
        const QString csv = out.filePath(QString::number(i) + QStringLiteral(".csv"));
        // An exit code of zero does not prove that each input gave an output, so each file is
        // looked for.
        if (!QFileInfo::exists(csv)) {
            *error = QStringLiteral("LibreOffice did not open ") + workbooks.at(i);
            return false;
        }
        sheets->insert(workbooks.at(i), parseCsv(QString::fromUtf8(readAll(csv))));
    }
    return true;
}

bool readTexts(const QStringList &documents, QHash<QString, QString> *texts, QString *error)
{
    QTemporaryDir out;
    if (!convert(documents, QStringLiteral("txt:Text (encoded):UTF8"), out.path(), error))
        return false;
    for (const QString &d : documents) {
        // Outputs are found by base name alone, so a.docx from two folders would both lead to
        // a.txt. Only the last suffix is dropped: a.b.docx gives a.b.txt.
        const QString txt = out.filePath(QFileInfo(d).completeBaseName() + QStringLiteral(".txt"));
        if (!QFileInfo::exists(txt)) {
            *error = QStringLiteral("LibreOffice did not open ") + d;
            return false;
        }
        QString text = QString::fromUtf8(readAll(txt));
        // A leading byte order mark and carriage returns are removed, so that callers compare only
        // the text and its newlines.
        if (text.startsWith(QChar(0xfeff)))
            text.remove(0, 1);
        texts->insert(d, text.remove(QLatin1Char('\r')));
    }
    return true;
}

QStringList differences(const XlsxReader &stored, const Sheet &shown)
{
    QStringList diffs;
    // The area compared covers both sides, so a cell that only one of them has is still reported.
    int columns = 0;
    for (int r = 1; r <= stored.lastRow(); ++r)
        columns = qMax(columns, stored.lastColumn(r));
    for (const QStringList &row : shown)
        columns = qMax(columns, row.size());
    const int rows = qMax(stored.lastRow(), shown.size());
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            // Stored rows and columns count from 1, the lists from 0. Past the end of a short row
            // or sheet value() gives an empty string, which equals an empty stored cell.
            const QString got = shown.value(r - 1).value(c - 1);
            bool general = false;
            const QString want = shownText(stored, r, c, &general);
            bool same = got == want;
            if (general) {
                const double v = stored.value(r, c).toDouble();
                bool ok = false;
                const double g = got.toDouble(&ok);
                // The tolerance is relative above 1 and absolute below: 2000000 may differ by
                // 0.002, and 0.5 by 1e-9. Shown text that is not a number counts as a difference.
                same = ok && qAbs(g - v) <= 1e-9 * qMax(1.0, qAbs(v));
            }
            if (!same)
                diffs << QStringLiteral("%1: shown \"%2\", holds \"%3\"")
                             .arg(XlsxReader::cellName(r, c), got,
                                  general ? QString::number(stored.value(r, c).toDouble(), 'g', 17) : want);
        }
    }
    return diffs;
}

} // namespace office
