// Exports of a profile: anomaly, target and rebar workbooks, anomaly
// positions as CSV and KML, the per-point thickness workbook, and the one way
// they choose their output files.
#include "GRDView.h"
#include "core/ReadFile.h"

#include "core/Constants.h"
#include "core/Exception.h"
#include "core/HeaderCheck.h"
#include "core/FolderNames.h"
#include "core/Target.h"
#include "document/ChannelFileKeys.h"
#include "engine/ProgressDialog.h"
#include "platform/Desktop.h"
#include "platform/Prompt.h"
#include "platform/xlsx/XlsxDocument.h"
#include "reports/ExportReportThread.h"
#include "reports/ReportFormat.h"
#include "reports/ReportPrint.h"
#include "reports/ReportOptions.h"
#include "writeio/WriteIO.h"
#include "views/ViewHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTextCodec>
#include <QTextStream>
#include <cmath>

namespace {

// Column headers of two lines (name, then unit) get two lines' height.
constexpr double HeaderRowHeight = 30;

// An index outside the table gives an empty string, so a severity or confidence code the table
// doesn't know leaves a blank cell instead of reading past the array: with a size of 3, index 2 is
// the last one looked up, and 3 or -1 gives blank text.
QString tableText(const QString *table, int size, int index)
{
    return index >= 0 && index < size ? table[index] : QString();
}

// Header text: name, CR LF, unit part, trimmed when there is no unit part.
QString headerText(const QString &name, const QString &unit)
{
    // With an empty unit the CR LF is trailing whitespace and trimmed() removes it, so the header
    // stays on one line.
    return (name + QStringLiteral("\r\n") + unit).trimmed();
}

QXlsx::Format titleFormat()
{
    QXlsx::Format f;
    f.setHorizontalAlignment(QXlsx::Format::AlignHCenter);
    f.setVerticalAlignment(QXlsx::Format::AlignTop);
    // Wrapping is needed for the line break that headerText puts between name and unit to show as
    // two lines.
    f.setTextWrap(true);
    return f;
}

QXlsx::Format cellFormat(const QString &numberFormat = QString())
{
    QXlsx::Format f;
    f.setHorizontalAlignment(QXlsx::Format::AlignHCenter);
    f.setVerticalAlignment(QXlsx::Format::AlignVCenter);
    // Without a number format the cell keeps the default one; text cells and the base of the
    // decimal formats are made that way.
    if (!numberFormat.isEmpty())
        f.setNumberFormat(numberFormat);
    return f;
}

// Text into the range's first cell, then the range merged with format.
void writeMerged(QXlsx::Document &x, int row, int first, int last, const QVariant &value, const QXlsx::Format &format)
{
    // The value goes in without a format, because the merge applies the format to the whole range,
    // first cell included.
    x.write(row, first, value);
    x.mergeCells(QXlsx::CellRange(row, first, row, last), format);
}

// Signed deviation text: no sign within 1e-6 m.
QString deviationText(double d, int unit, int decimal)
{
    const QString text = formatLength(std::fabs(d), unit, decimal);
    // The sign is decided from the value in metres, not from the printed digits. The text itself
    // is made from the absolute value, so the sign is put in front exactly once.
    if (std::fabs(d) < 1e-6)
        return text;
    return (d > 0 ? QStringLiteral("+") : QStringLiteral("-")) + text;
}

// A deviation in m against the admissible shortfall and excess in mm. The
// deviation is rounded to 0.001 mm first: positions and depths are floats,
// and a spacing meant to sit on the limit must not fail by a float's error.
bool withinTolerance(double d, int errorN, int errorP)
{
    // Metres become mm, then thousandths of a mm, are rounded and scaled back. A deviation of
    // 0.0100000004 m becomes 10.000 mm and meets an excess limit of 10, while 0.010001 m stays
    // 10.001 mm and fails.
    const double mm = std::round(d * 1000 * 1000) / 1000;
    // Both limits are inclusive, and errorN is given as a positive amount. With errorN 5, a
    // deviation of -5 mm gives 0 and passes, and -5.001 mm gives -0.001 and fails. The 1e-6
    // absorbs what the division by 1000 leaves behind.
    return mm + errorN > -1e-6 && mm - errorP < 1e-6;
}

QString rateText(int passes, int count)
{
    // The count can be 0 or even -1, as the spacing rate is asked for n - 1 pairs. The rate cell
    // is then left blank rather than dividing by zero.
    if (count <= 0)
        return QString();
    return QString::asprintf("%.2f%%", double(passes) / count * 100);
}

// Below a table: the reference its depths were counted from (the ground
// line where tracked, else the first sample). Nothing for an empty note.
void writeDepthNote(QXlsx::Document &x, int row, const QString &note)
{
    if (!note.isEmpty())
        x.write(row, 1, note);
}

// Quotes a field when it holds a comma, a quote or a line break, the characters that would
// otherwise split or corrupt the CSV row; other text passes unchanged.
QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString q = text;
    // Inner quotes are doubled before the outer pair is added, otherwise the outer pair would be
    // doubled too: a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The free functions here have no tr() of their own, so they borrow the one of GRDView, which also
// keeps their texts in that class's translation context.
void notice(const QString &text)
{
    prompt::information(nullptr, GRDView::tr("提示"), text);
}

// After files of one export were written, when some failed: one message of
// each failure (its message with its reason), the files that were written and
// what they left out (leftOut). False when none failed.
bool reportFailed(const QStringList &written, const QStringList &failed, const QString &leftOut = QString())
{
    if (failed.isEmpty())
        return false;
    QString text = failed.join(QLatin1Char('\n'));
    // The left-out text describes files that exist, so it is added only below a list of written
    // files; when nothing was written, the failures stand alone.
    if (!written.isEmpty()) {
        text += QLatin1Char('\n') + GRDView::tr("已写入: ") + written.join(QStringLiteral(", "));
        if (!leftOut.isEmpty())
            text += QLatin1Char('\n') + leftOut;
    }
    notice(text);
    return true;
}

// After files of one export were written: success only when every file was
// whole (partial, when given, tells what the written files left out);
// otherwise the failures as reportFailed tells them.
void reportWritten(const QStringList &written, const QStringList &failed, const QString &success,
                   const QString &partial = QString(), const QString &leftOut = QString())
{
    // One message at most comes out of an export: reportFailed shows its own and returns true,
    // which suppresses the success or partial text.
    if (!reportFailed(written, failed, leftOut))
        notice(partial.isEmpty() ? success : partial);
}

// What the written position files left out: the anomalies without a
// position (beyond the trace index, or at a record without a fix).
QString positionsLeftOut(int count)
{
    // A count of zero gives an empty string, which reportFailed takes as nothing to add. Otherwise
    // %n is replaced by the count.
    return count > 0 ? GRDView::tr("%n个异常无位置，未导出！", nullptr, count) : QString();
}

// Saves the workbook at path and adds it to written; a failure (its message
// with its reason) goes to failed instead.
void saveWorkbook(const QXlsx::Document &x, const QString &path, QStringList *written, QStringList *failed)
{
    // A failure is collected rather than shown, so the caller's loop goes on with the remaining
    // channels and reports once at the end.
    if (x.saveAs(path))
        *written << path;
    else
        *failed << headercheck::withReason(GRDView::tr("保存报表%1失败！- 071").arg(path), x.errorString());
}

} // namespace

QString GRDView::reportFolder(const QString &dataPath) const
{
    const QFileInfo fi(dataPath);
    QString folder = fi.absolutePath();
    // In a project the reports folder is found from the parent of the data file's folder, not from
    // the data folder itself. Outside a project, reports are proposed next to the data.
    if (m_fromProject)
        folder = foldernames::in(QFileInfo(folder).absolutePath(), foldernames::Reports);
    return folder;
}

// Asks where an export goes: one name gets a save dialog, several get a folder dialog with fixed
// file names. The result has one path per name in the same order, and the exporters rely on this
// when they pair paths.at(i) with name i. An empty list means cancelled or nothing to export, and
// folder is then left untouched.
QStringList GRDView::chooseOutputFiles(const QStringList &names, const QString &suffix, const QString &ext,
                                       const QString &filter, QString *folder)
{
    QStringList paths;
    if (names.isEmpty())
        return paths;
    const QString d = reportFolder(filePath(0));
    if (names.size() == 1) {
        const QString path =
            prompt::getSaveFileName(this, tr("文件名称"), d + QLatin1Char('/') + names.at(0) + suffix, filter);
        if (path.isEmpty())
            return paths;
        // The path is used as the dialog returned it; ext is not appended here, it serves the
        // folder case below.
        paths << path;
        if (folder)
            *folder = QFileInfo(path).absolutePath();
    } else {
        const QString dir = prompt::getExistingDirectory(this, tr("文件路径"), d);
        if (dir.isEmpty())
            return paths;
        for (const QString &n : names)
            paths << dir + QLatin1Char('/') + n + suffix + ext;
        // The folder dialog knows nothing of the file names built here, so existing files have to
        // be confirmed separately. A refusal looks like a cancel to the caller.
        if (!prompt::confirmReplace(this, paths))
            return QStringList();
        if (folder)
            *folder = dir;
    }
    return paths;
}

// Recomputes the positions stored in the channel's anomalies, so that an export reads current
// coordinates. If the index file can't be opened, its entry is taken out of m_idxFiles for the
// duration of the calculation and then put back.
void GRDView::refreshExcPositions(int c)
{
    if (!validChan(c) || c >= m_files.size())
        return;
    const QString key = m_files.at(c).baseName();
    const auto it = m_idxFiles.constFind(key);
    bool unreadable = false;
    QFileInfo idx;
    if (it != m_idxFiles.constEnd()) {
        // Opened only to learn whether it is readable; nothing is read through this handle, which
        // goes out of scope before the positions are computed.
        readfile::File f(it->absoluteFilePath());
        unreadable = !readfile::open(f);
        // Copied because the entry is removed below, which leaves the iterator invalid, and the
        // value is needed to restore it.
        idx = *it;
    }
    if (unreadable) {
        notice(tr("打开索引文件失败！"));
        // Without its entry the positions read an empty record: coordinates 0.
        m_idxFiles.remove(key);
    }
    for (Exception *e : qAsConst(m_excs[c]))
        calcExcPos(e, c);
    // Restored under the same key, so a later export tries the file again instead of treating the
    // channel as having no index file.
    if (unreadable)
        m_idxFiles.insert(key, idx);
}

// --- anomaly table -------------------------------------------------------------------

void GRDView::exportExcReportForms(const QStringList &fileBaseNames)
{
    const QStringList paths = chooseOutputFiles(fileBaseNames, tr("-异常报表"), QStringLiteral(".xlsx"),
                                                tr("Excel 文件(*%1)").arg(QStringLiteral(".xlsx")));
    if (paths.isEmpty())
        return;
    // The two coordinate columns are last in the header table, so leaving them out is just a
    // matter of a smaller width. The same w bounds the title, the headers, the frame and the print
    // layout.
    const int w = hasIdxFile() ? 11 : 9;
    const QString metre = QStringLiteral("(m)"), degrees = QStringLiteral("(°)");
    const QString headers[11] = {tr("序号"),
                                 tr("类型"),
                                 tr("严重程度"),
                                 tr("可信程度"),
                                 tr("起始位置"),
                                 tr("终止位置"),
                                 headerText(tr("起始深度"), metre),
                                 headerText(tr("终止深度"), metre),
                                 headerText(tr("长度"), metre),
                                 headerText(tr("经度"), degrees),
                                 headerText(tr("纬度"), degrees)};
    QStringList written, failed;
    for (int i = 0; i < paths.size(); ++i) {
        // The channel is looked up from the file name, as the chosen names need not be in channel
        // order or cover all channels.
        const int c = channelOfFileKey(m_files, fileBaseNames.at(i));
        QXlsx::Document x;
        writeMerged(x, 1, 1, w, tr("异常明细表"), titleFormat());
        for (int k = 0; k < w; ++k)
            x.write(2, k + 1, headers[k], titleFormat());
        x.setRowHeight(2, HeaderRowHeight);
        // Must come before the rows: the longitude and latitude written below are the values this
        // call stores in the anomalies.
        refreshExcPositions(c);
        for (int j = 0; j < excCount(c); ++j) {
            const Exception *e = exc(j, c);
            // Row 1 is the title and row 2 the headers, so the first anomaly lands in row 3.
            const int row = j + 3;
            x.write(row, 1, j + 1, cellFormat(QStringLiteral("0")));
            x.write(row, 2, e->typeName(), cellFormat(QStringLiteral("0")));
            x.write(row, 3, tableText(Severity, 3, e->severity()), cellFormat(QStringLiteral("0")));
            x.write(row, 4, tableText(Confidence, 3, e->confLevel()), cellFormat(QStringLiteral("0")));
            int km = 0;
            float m = 0;
            e->beginPeg(&km, &m);
            // The peg is turned into plain metres so that two pegs can be subtracted across a
            // kilometre mark: 1+990.00 gives 1990 and 2+15.50 gives 2015.5, a length of 25.50 m.
            const double begin = double(km) * 1000 + m;
            x.write(row, 5, pegType() + QString::asprintf("%d+%.2f", km, double(m)), cellFormat(QStringLiteral("0")));
            e->endPeg(&km, &m);
            const double end = double(km) * 1000 + m;
            x.write(row, 6, pegType() + QString::asprintf("%d+%.2f", km, double(m)), cellFormat(QStringLiteral("0")));
            float top = 0, bottom = 0;
            e->depthRange(&top, &bottom);
            x.write(row, 7, double(top), cellFormat(QStringLiteral("0.00")));
            x.write(row, 8, double(bottom), cellFormat(QStringLiteral("0.00")));
            // The absolute value keeps the length positive on profiles whose pegs run downwards.
            x.write(row, 9, double(float(std::fabs(end - begin))), cellFormat(QStringLiteral("0.00")));
            if (w == 11) {
                x.write(row, 10, e->lon(), cellFormat(QStringLiteral("0.00000000")));
                x.write(row, 11, e->lat(), cellFormat(QStringLiteral("0.00000000")));
            }
        }
        x.setColumnWidth(10, 11, 12);
        // Frames the header row and the data, without the title. Three anomalies fill rows 3 to 5
        // and the frame spans 2 to 5; with none it holds the header row alone.
        reportprint::frameTable(x, QXlsx::CellRange(2, 1, excCount(c) + 2, w));
        reportprint::setPrintLayout(x, w, 1, 2);
        // One row is left blank between table and note: three anomalies end in row 5 and the note
        // goes to row 7.
        writeDepthNote(x, excCount(c) + 4, excDepthNote(c));
        saveWorkbook(x, paths.at(i), &written, &failed);
    }
    reportWritten(written, failed, tr("导出异常报表成功！"));
}

// --- target list ---------------------------------------------------------------------

void GRDView::exportTargetList(const QStringList &fileBaseNames, TargetListOpt opt)
{
    const QStringList paths = chooseOutputFiles(fileBaseNames, tr("-目标列表"), QStringLiteral(".xlsx"),
                                                tr("Excel 文件(*%1)").arg(QStringLiteral(".xlsx")));
    if (paths.isEmpty())
        return;
    const QString units[6] = {QString(), QString(), QString(), QStringLiteral("(m)"), QStringLiteral("(ns)"),
                              unitSuffix(opt.unit)};
    QStringList written, failed;
    for (int i = 0; i < paths.size(); ++i) {
        const int c = channelOfFileKey(m_files, fileBaseNames.at(i));
        QXlsx::Document x;
        writeMerged(x, 1, 1, 6, tr("目标检测明细表"), titleFormat());
        // The column names are translated here, when they are used; tr() takes a C string, hence
        // the conversion to UTF-8.
        for (int k = 0; k < 6; ++k)
            x.write(2, k + 1, headerText(tr(TargetColumns[k].toUtf8().constData()), units[k]), titleFormat());
        x.setRowHeight(2, HeaderRowHeight);
        QXlsx::Format depthFormat = cellFormat();
        depthFormat.setNumberFormat(applyNumberFormat(opt.decimal).numberFormat());
        for (int j = 0; j < targetCount(c); ++j) {
            Target *t = target(j, c);
            // Refreshes the target before any of its values are read for the row.
            calcTargetPos(t, c);
            const int row = j + 3;
            x.write(row, 1, j + 1, cellFormat(QStringLiteral("0")));
            x.write(row, 2, t->typeName(), cellFormat(QStringLiteral("0")));
            // Rounds the position to the nearest whole number, halves upwards: 12.4 gives 12 and
            // 12.5 gives 13.
            x.write(row, 3, int(std::floor(t->pos().x() + 0.5)), cellFormat(QStringLiteral("0")));
            x.write(row, 4, targetPosText(j, opt.byPeg, c), cellFormat(QStringLiteral("0")));
            x.write(row, 5, double(t->time()), cellFormat(QStringLiteral("0.00")));
            x.write(row, 6, convertUnit(t->depth(), opt.unit), depthFormat);
        }
        reportprint::frameTable(x, QXlsx::CellRange(2, 1, targetCount(c) + 2, 6));
        reportprint::setPrintLayout(x, 6, 1, 2);
        writeDepthNote(x, targetCount(c) + 4, targetDepthNote(c));
        saveWorkbook(x, paths.at(i), &written, &failed);
    }
    // No success message here: when all went well, showing the written files is the feedback.
    // Files that were saved are shown even if others failed.
    reportFailed(written, failed);
    desktop::showWrittenFiles(written);
}

// --- rebar spacing and cover ---------------------------------------------------------

void GRDView::exportRPLReport(const QStringList &fileBaseNames, RPLOpt opt)
{
    const QStringList paths = chooseOutputFiles(fileBaseNames, tr("-钢筋保护层明细表"), QStringLiteral(".xlsx"),
                                                tr("Excel 文件(*%1)").arg(QStringLiteral(".xlsx")));
    if (paths.isEmpty())
        return;
    const QString unit = unitSuffix(opt.unit);
    const QString units[10] = {QString(), QStringLiteral("(m)"), unit, unit, unit, QString(), unit, unit, unit, QString()};
    QStringList written, failed;
    for (int i = 0; i < paths.size(); ++i) {
        const int c = channelOfFileKey(m_files, fileBaseNames.at(i));
        QXlsx::Document x;
        const QXlsx::Format title = titleFormat(), cell = cellFormat();
        QXlsx::Format decimals = cellFormat();
        decimals.setNumberFormat(applyNumberFormat(opt.decimal).numberFormat());
        writeMerged(x, 1, 1, 10, tr("目标间距及保护层厚度检测明细表"), title);
        // Each entry is a label cell followed by the merged span of its value, for example row 2
        // with the label in column 1 and the span in columns 2 to 4. No value is written into the
        // spans; they stay blank in the workbook.
        const struct {
            int row, column;
            const char *label;
            int first, last;
        } labels[6] = {{2, 1, QT_TR_NOOP("工程名称"), 2, 4}, {2, 5, QT_TR_NOOP("检测日期"), 6, 7},
                       {2, 8, QT_TR_NOOP("检测方向"), 9, 10}, {3, 1, QT_TR_NOOP("结构部位"), 2, 4},
                       {3, 5, QT_TR_NOOP("区段描述"), 6, 7},  {3, 8, QT_TR_NOOP("环境类别"), 9, 10}};
        for (const auto &l : labels) {
            // QT_TR_NOOP only marks the label for translation; the lookup happens in this tr()
            // call.
            x.write(l.row, l.column, tr(l.label));
            x.mergeCells(QXlsx::CellRange(l.row, l.first, l.row, l.last), title);
        }
        writeMerged(x, 4, 1, 2, tr("目标信息"), cell);
        writeMerged(x, 4, 3, 6, tr("目标间距"), cell);
        writeMerged(x, 4, 7, 10, tr("保护层厚度"), cell);
        for (int k = 0; k < 10; ++k)
            x.write(5, k + 1, headerText(tr(RebarThickColumns[k].toUtf8().constData()), units[k]), title);
        x.setRowHeight(5, HeaderRowHeight);

        const int n = targetCount(c);
        int spacingPasses = 0, thickPasses = 0;
        const QString pass = tr("合格"), fail = tr("不合格");
        // Design and measured value (m) from column `first` on, the signed
        // deviation and the verdict; true when it passes.
        const auto check = [&](int row, int first, double design, double measured, int errorN, int errorP) {
            // Positive means more than the design, negative less; deviationText and
            // withinTolerance both depend on this direction.
            const double d = measured - design;
            x.write(row, first, convertUnit(design, opt.unit), decimals);
            x.write(row, first + 1, convertUnit(measured, opt.unit), decimals);
            x.write(row, first + 2, deviationText(d, opt.unit, opt.decimal), cell);
            const bool ok = withinTolerance(d, errorN, errorP);
            x.write(row, first + 3, ok ? pass : fail, cell);
            return ok;
        };
        for (int j = 0; j < n; ++j) {
            calcTargetPos(target(j, c), c);
            // The title, two rows of labels, the group row and the column headers take rows 1 to
            // 5, so targets start in row 6.
            const int row = j + 6;
            x.write(row, 1, j + 1, cell);
            x.write(row, 2, targetPosText(j, opt.byPeg, c), cell);
            // The first target has no neighbour before it, so its spacing columns 3 to 6 stay
            // empty. Design values are in mm and measured ones in m: a design of 150 becomes 0.15,
            // and a measured 0.162 is then 12 mm over, which fails a limit of 10. The returned
            // verdict counts as 1 or 0 in the sum.
            if (j >= 1)
                spacingPasses += check(row, 3, opt.designSpacing / 1000.0, targetSpacing(j, opt.byPeg, c),
                                       opt.spacingErrorN, opt.spacingErrorP);
            thickPasses += check(row, 7, opt.designThick / 1000.0, targetDepth(j, c), opt.thickErrorN, opt.thickErrorP);
        }
        // A spacing exists between each pair of neighbours: n - 1 of them.
        const int r = n + 6;
        writeMerged(x, r, 1, 2, tr("合格率"), cell);
        // Eight targets have seven spacings, so six passes give 85.71%. With one target or none
        // there is no spacing and the cell stays blank.
        writeMerged(x, r, 3, 6, rateText(spacingPasses, n - 1), cell);
        writeMerged(x, r, 7, 10, rateText(thickPasses, n), cell);
        reportprint::frameTable(x, QXlsx::CellRange(2, 1, r, 10));
        reportprint::setPrintLayout(x, 10, 1, 5);
        writeDepthNote(x, r + 2, targetDepthNote(c));
        saveWorkbook(x, paths.at(i), &written, &failed);
    }
    reportFailed(written, failed);
    desktop::showWrittenFiles(written);
}

// --- anomaly positions ---------------------------------------------------------------

void GRDView::exportExcCoor(const QStringList &fileBaseNames)
{
    // Names are filtered before any dialog opens. From here on the filtered list, not
    // fileBaseNames, must be used, since the paths are in its order.
    const QStringList names = namesWithExcPositions(fileBaseNames);
    if (names.isEmpty())
        return;
    const QStringList paths = chooseOutputFiles(names, tr("-位置列表"), QStringLiteral(".csv"),
                                                tr("Microsoft Office Excel 逗号分隔值文件(*.csv)"));
    if (paths.isEmpty())
        return;
    // The text is encoded as GB18030, not UTF-8, so the Chinese type names are stored as bytes of
    // that encoding.
    QTextCodec *codec = QTextCodec::codecForName("GB18030");
    QStringList written, failed;
    int leftOut = 0;
    for (int i = 0; i < paths.size(); ++i) {
        const int c = channelOfFileKey(m_files, names.at(i));
        QByteArray bytes;
        int without = 0;
        for (int j = 0; j < excCount(c); ++j) {
            const Exception *e = exc(j, c);
            // Skipped anomalies are counted, not renumbered: the number written comes from j, so
            // if the second has no position the file goes from 01- to 03-.
            if (!hasExcPosition(e)) {
                ++without;
                continue;
            }
            // Fields are number with type name, latitude, longitude and a constant 0.00. Only the
            // type name can hold characters that need quoting. The number is padded to two digits:
            // 3 gives 03- and 12 gives 12-.
            const QString line = csvField(QString::asprintf("%.2d-", j + 1) + e->typeName())
                + QString::asprintf(",%.8f,%.8f,%.2f\n", e->lat(), e->lon(), 0.0);
            bytes += codec->fromUnicode(line);
        }
        QString why;
        // The whole file is built in memory first and written in one call, so there is a single
        // result to judge and a reason to report.
        const bool ok = writeio::writeFile(paths.at(i), bytes, &why) == writeio::CopyResult::Copied;
        if (ok)
            written << paths.at(i);
        else
            failed << headercheck::withReason(tr("创建异常位置文件") + paths.at(i) + tr("失败！- 089"), why);
        // Only files that were written count, because the message tells what the written files
        // lack; a failed file is already reported as a whole.
        leftOut += ok ? without : 0;
    }
    reportWritten(written, failed, tr("导出异常坐标成功！"),
                  leftOut > 0 ? tr("导出异常坐标完成，%n个异常无位置，未导出！", nullptr, leftOut) : QString(),
                  positionsLeftOut(leftOut));
}

// Writes one KML file per channel with a placemark for each anomaly that has a position. It
// follows the same scheme as exportExcCoor: filter the names, choose the paths, build the text,
// write it at once and report at the end.
void GRDView::exportExcKml(const QStringList &fileBaseNames)
{
    const QStringList names = namesWithExcPositions(fileBaseNames);
    if (names.isEmpty())
        return;
    QString folder;
    const QStringList paths =
        chooseOutputFiles(names, tr("-异常"), QStringLiteral(".kml"), tr("KML 文件(*.kml)"), &folder);
    if (paths.isEmpty())
        return;
    // The document is named after the output folder rather than the channel. baseName() stops at
    // the first dot, so a folder site.v2 gives site. Escaping is needed because the name goes
    // straight into XML, where & or < would break the file.
    const QString folderName = QFileInfo(folder).baseName().toHtmlEscaped();
    QStringList written, failed;
    int leftOut = 0;
    for (int i = 0; i < paths.size(); ++i) {
        const int c = channelOfFileKey(m_files, names.at(i));
        int without = 0;
        QString text;
        text += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        text += QStringLiteral("<kml xmlns=\"http://earth.google.com/kml/2.1\">\n");
        text += QStringLiteral("  <Document>\n");
        text += QStringLiteral("    <name>") + folderName + QStringLiteral("</name>\n");
        for (int j = 0; j < excCount(c); ++j) {
            const Exception *e = exc(j, c);
            if (!hasExcPosition(e)) {
                ++without;
                continue;
            }
            text += QStringLiteral("        <Placemark>\n");
            text += QStringLiteral("          <name>") + e->typeName().toHtmlEscaped() + QStringLiteral("</name>\n");
            text += QStringLiteral("          <description>") + tr("异常%1中心点").arg(j + 1).toHtmlEscaped()
                + QStringLiteral("</description>\n");
            text += QStringLiteral("          <Point>\n");
            // KML wants longitude before latitude, the reverse of the column order in the CSV
            // export.
            text += QStringLiteral("            <coordinates>")
                + QString::asprintf("%.8f,%.8f", e->lon(), e->lat()) + QStringLiteral("</coordinates>\n");
            text += QStringLiteral("          </Point>\n");
            text += QStringLiteral("        </Placemark>\n");
        }
        text += QStringLiteral("  </Document>\n</kml>");
        QString why;
        const QByteArray utf8 = text.toUtf8();
        const bool ok = writeio::writeFile(paths.at(i), utf8, &why) == writeio::CopyResult::Copied;
        if (ok)
            written << paths.at(i);
        else
            failed << headercheck::withReason(tr("创建KML文件") + paths.at(i) + tr("失败！- 090"), why);
        leftOut += ok ? without : 0;
    }
    reportWritten(written, failed, tr("导出KML文件成功！"),
                  leftOut > 0 ? tr("导出KML文件完成，%n个异常无位置，未导出！", nullptr, leftOut) : QString(),
                  positionsLeftOut(leftOut));
}

// --- per-point thickness -------------------------------------------------------------

void GRDView::exportLayerThick()
{
    // Works on the selected layer of the current channel and needs its thickness to exist already;
    // otherwise it returns without a message.
    const int c = m_curChan;
    Layer *layer = selectedLayer(c);
    if (!layer || !layer->hasThick())
        return;
    const QString data = filePath(c);
    // "厚度" follows the layer's name directly; its English brings its own
    // space ("Layer 1 Thickness").
    const QString proposed = reportFolder(data) + QLatin1Char('/') + QFileInfo(data).baseName() + QLatin1Char('-')
        + layer->name() + tr("厚度") + QStringLiteral(".xlsx");
    const QString path = prompt::getSaveFileName(this, tr("保存层厚"), proposed,
                                                 tr("Excel文件(*%1)").arg(QStringLiteral(".xlsx")));
    if (path.isEmpty())
        return;
    Layer *ref = zeroLayer(c);
    // The peg range comes from the first channel's header whatever the current channel is. It is
    // set on the layer before the job starts, since the worker is handed the layer only by
    // pointer.
    const PegRange r = m_headers[0].pegRange();
    layer->setPegRange(r.beginPeg, r.beginPegAdd, r.endPeg, r.endPegAdd, r.showInter);

    LayerReportOpt opt;
    opt.filePath = path;
    opt.pegPrefix = pegType();
    opt.layer = layer;
    opt.refLayer = ref;
    // The call returns only after the worker has ended, so the options, a local variable here,
    // outlive the job.
    runReportJob(opt, 1, 9, m_mainWindow ? m_mainWindow : this);
}

// Runs one report on a worker thread behind a modal progress window and returns when the thread
// has ended. The exec() below runs its own event loop, in which this document or the window may be
// destroyed; the two QPointers exist to notice that.
void GRDView::runReportJob(const LayerReportOpt &opt, int mode, int kind, QWidget *dialogParent)
{
    // A progress window that is a child of this document goes with it.
    const QPointer<GRDView> self(this);
    QPointer<ProgressDialog> progress(new ProgressDialog(dialogParent));
    auto *worker = new ExportReportThread;
    // All connections are made before start(), so no early signal is lost. Signals emitted from
    // the worker's thread are queued and handled here, in the thread of the windows.
    connect(worker, SIGNAL(progressChanged(int, int, int, QVariant)), progress,
            SLOT(onProcessStepChanged(int, int, int, QVariant)));
    connect(worker, SIGNAL(finished()), progress, SLOT(onFinished()));
    connect(worker, SIGNAL(showAlarm(QString)), this, SLOT(onShowAlarm(QString)));
    progress->setThread(worker);
    progress->setPath(QFileInfo(opt.filePath).absolutePath());
    progress->setProgressKind(kind);
    worker->setMode(mode);
    worker->setReportOpt(opt);
    worker->start(QThread::InheritPriority);
    progress->exec();
    // The window can close before the thread has finished, and a running QThread must not be
    // deleted, so the end is awaited explicitly.
    worker->wait();
    // Alarms still queued reach the document before the worker goes.
    if (self)
        QCoreApplication::sendPostedEvents(this);
    // Read after wait(), when the worker no longer changes it, and kept in a local because the
    // worker is deleted next.
    const bool saved = worker->saved();
    delete worker;
    // If the window already went with its parent, the pointer is null and the delete does nothing.
    delete progress.data();
    // The worker only writes; the workbook is shown from here.
    if (saved)
        desktop::showWrittenFiles({opt.filePath});
}

void GRDView::showLayerReport()
{
    // The dialog marks the channel when it writes into the layer.
    if (ViewHost *host = ViewHost::instance())
        host->showLayerReportDialog(this);
}
