/*
 * Writes layer thickness reports as xlsx workbooks on a thread of its own. setReportOpt comes
 * first: it copies both layers and gathers their values in m_input, so the run does not read the
 * layers it was given. run picks a sheet by mode and report type; the segment and point sheets
 * compute m_results from m_input before writing it out, while the per-trace sheet reads the copied
 * layers. onStop raises a flag that the row loops test, and finish then saves nothing. Progress
 * and failures leave through signals.
 */
#include "reports/ExportReportThread.h"

#include "core/HeaderCheck.h"
#include "core/Constants.h"
#include "core/Layer.h"
#include "platform/xlsx/XlsxDocument.h"
#include "reports/ReportFormat.h"
#include "reports/ReportPrint.h"

#include <QHash>

#include <algorithm>
#include <cmath>

using QXlsx::CellRange;
using QXlsx::Format;

namespace {
std::unique_ptr<Layer> copyOf(const Layer *src)
{
    if (!src)
        return nullptr;
    auto copy = std::make_unique<Layer>();
    copy->copyFrom(*src);
    // Values the plain copy leaves out but the report reads.
    qint16 design, errorN, errorP;
    src->designThick(&design, &errorN, &errorP);
    copy->setDesignThick(design, errorN, errorP);
    copy->setEvalLength(src->evalLength());
    copy->setReportSegments(src->reportSegments());
    copy->setSelectedSegments(src->selectedSegments());
    return copy;
}

QVector<float> valuesOf(const LayerPointList &list)
{
    QVector<float> v(list.count());
    for (int i = 0; i < list.count(); ++i)
        v[i] = list.at(i)->value();
    return v;
}

Format titleFormat()
{
    Format f;
    f.setHorizontalAlignment(Format::AlignHCenter);
    f.setVerticalAlignment(Format::AlignTop);
    f.setTextWrap(true);
    return f;
}

Format valueFormat()
{
    Format f;
    f.setHorizontalAlignment(Format::AlignLeft);
    f.setVerticalAlignment(Format::AlignVCenter);
    return f;
}

Format rateFormat()
{
    Format f;
    f.setHorizontalAlignment(Format::AlignHCenter);
    f.setVerticalAlignment(Format::AlignVCenter);
    return f;
}

// Lengths in metres, with two decimals as the chainages beside them.
Format lengthFormat()
{
    Format f = valueFormat();
    f.setNumberFormat(QStringLiteral("0.00"));
    return f;
}

// The cell formats of the two report sheets.
struct SheetFormats {
    // The order matters: sheetFormats fills the members by position, and the reports unpack them
    // by position into names of their own.
    Format title, value, number, rate, length;
};

SheetFormats sheetFormats(int decimal)
{
    return {titleFormat(), valueFormat(), applyNumberFormat(decimal), rateFormat(), lengthFormat()};
}

// Widens columns so that the longest text written into each (the chainages)
// stays inside its cell instead of running into the next column.
class ColumnFit {
public:
    void write(QXlsx::Document &xlsx, int row, int column, const QString &text)
    {
        xlsx.write(row, column, text);
        int w = 0;
        for (const QChar ch : text)
            w += ch.unicode() >= 0x1100 ? 2 : 1; // East Asian characters take two
        // A column not seen before counts as 0, so the longest text written so far is kept.
        m_chars[column] = std::max(m_chars.value(column), w);
    }
    void apply(QXlsx::Document &xlsx) const
    {
        for (auto it = m_chars.constBegin(); it != m_chars.constEnd(); ++it) {
            // Two characters of margin, up to Excel's widest column of 255. Ten Latin letters and
            // two Chinese characters count 14 and ask for 16; a column that is already wider keeps
            // its width.
            const double wanted = std::min(it.value() + 2.0, 255.0);
            if (wanted > xlsx.columnWidth(it.key()))
                xlsx.setColumnWidth(it.key(), wanted);
        }
    }

private:
    QHash<int, int> m_chars;
};

QString rateText(double percent)
{
    return QString::asprintf("%.2f%%", percent);
}

// Column header: name, line break, unit part, trimmed.
QString header(const QString &name, const QString &unit)
{
    // With an empty unit the trim also removes the line break, leaving the bare name on one line.
    return (name + QStringLiteral("\r\n") + unit).trimmed();
}
} // namespace

ExportReportThread::ExportReportThread(QObject *parent) : QThread(parent) {}

ExportReportThread::~ExportReportThread() = default;

void ExportReportThread::setMode(int mode)
{
    m_mode = mode;
}

void ExportReportThread::setReportOpt(const LayerReportOpt &opt)
{
    m_opt = opt;
    // The run reads the copies, m_opt and m_input without a lock, so options must not be set while
    // the thread is running.
    m_layer = copyOf(opt.layer);
    m_refLayer = copyOf(opt.refLayer);

    thickstats::Input in;
    // Both layers must exist and be visible for this to be true.
    in.visible = m_layer && m_refLayer && m_layer->isVisible() && m_refLayer->isVisible();
    if (m_layer) {
        const LayerPointList &thick = m_layer->thickList();
        in.thick = valuesOf(thick);
        if (!thick.isEmpty()) {
            in.firstScan = thick.at(0)->scan();
            in.lastScan = thick.at(thick.count() - 1)->scan();
        }
        const PegRange pr = m_layer->pegRange();
        // Kilometres and added metres join into metres: peg 12 with 345 added is 12345.
        in.begin = pr.beginPeg * 1000.0 + pr.beginPegAdd;
        in.end = pr.endPeg * 1000.0 + pr.endPegAdd;
        in.pointCount = m_layer->pointCount();
        for (const LayerSegment &s : m_layer->reportSegments())
            in.segments.append({s.beginScan, s.endScan});
        for (int f : m_layer->selectedSegments())
            in.selected.append(f);
        // The function below keeps a bare pointer to the copy in m_layer. It stays valid because
        // replacing m_layer happens in this method, which also replaces m_input.
        const Layer *layer = m_layer.get();
        in.designAt = [layer](double from, double to) {
            thickstats::Design d;
            layer->designAt(from, to, &d.design, &d.errorN, &d.errorP);
            return d;
        };
    }
    if (m_refLayer)
        in.refThick = valuesOf(m_refLayer->thickList());
    in.evalLength = opt.evalLength;
    in.guaranteeRate = opt.guaranteeRate;
    // m_input points at this object's own flag, so a stop request is visible to the statistics
    // code through its input.
    in.stop = &m_stop;
    m_input = in;
}

// This and the calls down to calcPointStats pass values of m_input to thickstats, so they reflect
// the latest setReportOpt.
double ExportReportThread::thickAt(int index) const
{
    return thickstats::thickAt(m_input, index);
}

double ExportReportThread::meanThick(int start, int end) const
{
    return thickstats::meanThick(m_input, start, end);
}

double ExportReportThread::thickStdDev(int start, int end, double mean) const
{
    return thickstats::thickStdDev(m_input, start, end, mean);
}

double ExportReportThread::representThick(int start, int end, double mean, double stdDev) const
{
    return thickstats::representThick(start, end, mean, stdDev, m_input.guaranteeRate);
}

int ExportReportThread::qualifiedCount(int start, int end, double design, int errorN) const
{
    return thickstats::qualifiedCount(m_input, start, end, design, errorN);
}

void ExportReportThread::calcUnitStats()
{
    m_results = thickstats::calcUnitStats(m_input);
}

void ExportReportThread::calcPointStats()
{
    m_results = thickstats::calcPointStats(m_input);
}

void ExportReportThread::onStop()
{
    // Nothing is interrupted by force: the row being written is finished, and the loop ends at its
    // next test.
    m_stop = true;
}

void ExportReportThread::run()
{
    // Cleared first, so a run that stops or fails does not keep the success of an earlier one.
    m_saved = false;
    if (m_mode == 0)
        exportThickReport();
    else if (m_mode == 1)
        exportScanThick();
}

void ExportReportThread::exportThickReport()
{
    // Types 0 and 1 share one layout and differ in their road or tunnel labels.
    if (m_opt.reportType == 0 || m_opt.reportType == 1)
        exportSegReport();
    else if (m_opt.reportType == 2)
        exportPointReport();
}

void ExportReportThread::finish(QXlsx::Document &xlsx)
{
    // A stopped run leaves no workbook that could pass for a complete one.
    if (stopped())
        return;
    if (!xlsx.saveAs(m_opt.filePath)) {
        emit showAlarm(headercheck::withReason(tr("保存报表%1失败！- 071").arg(m_opt.filePath), xlsx.errorString()));
        return;
    }
    m_saved = true;
}

void ExportReportThread::exportSegReport()
{
    emit progressChanged(51, 0, 0, QVariant(0));
    // The statistics must be ready before any row is written, as the row count comes from them.
    calcUnitStats();
    emit progressChanged(52, 1, 0, m_opt.filePath);

    QXlsx::Document xlsx;
    const auto [title, value, number, rate, length] = sheetFormats(m_opt.decimal);
    const QString prefix = m_opt.pegPrefix;
    const int unit = m_opt.unit;
    ColumnFit fit;

    const bool road = m_opt.reportType == 0;
    xlsx.write(1, 1, road ? tr("公路层厚检测明细表") : tr("隧道衬砌层厚检测明细表"));
    xlsx.mergeCells(CellRange(1, 1, 1, 10), title);
    const QString row2[3] = {road ? tr("路线名称") : tr("隧道名称"), road ? tr("路面类型") : tr("隧道类型"),
                             road ? tr("技术等级") : tr("围岩等级")};
    const QString row3[3] = {tr("检测日期"), tr("检测方向"), road ? tr("检测车道") : tr("检测位置")};
    // Each label is followed by a merged blank field: label in column 1 with field 2 to 4, 5 with
    // 6 to 7, 8 with 9 to 10.
    const int labelColumn[3] = {1, 5, 8};
    const int mergeLast[3] = {4, 7, 10};
    for (int r = 2; r <= 3; ++r) {
        for (int i = 0; i < 3; ++i) {
            xlsx.write(r, labelColumn[i], r == 2 ? row2[i] : row3[i]);
            xlsx.mergeCells(CellRange(r, labelColumn[i] + 1, r, mergeLast[i]), title);
        }
    }

    // Twice the height, because headers with a unit take two lines.
    xlsx.setRowHeight(4, xlsx.rowHeight(4) * 2);
    for (int i = 0; i < 10; ++i) {
        const QString unitPart = i == 2 ? QStringLiteral("(m)") : (i >= 3 && i <= 6 ? unitSuffix(unit) : QString());
        xlsx.write(4, i + 1, header(ThickSegColumns[i], unitPart), title);
    }

    const thickstats::Results &r = m_results;
    // The results hold one entry beyond the units, written as the last row: 12 units give 13 rows,
    // on sheet rows 5 to 17. Without units there are no rows.
    const int rows = r.unitCount > 0 ? r.unitCount + 1 : 0;
    for (int j = 0; j < rows && !stopped(); ++j) {
        emit progressChanged(53, rows, j, QVariant(0));
        const int row = j + 5;
        // Negative values mark a missing entry and leave the cell blank; the small tolerance still
        // lets a chainage of 0 through.
        if (r.begin[j] > -1e-6)
            fit.write(xlsx, row, 1, formatPeg(r.begin[j], prefix));
        if (r.end[j] > -1e-6)
            fit.write(xlsx, row, 2, formatPeg(r.end[j], prefix));
        if (r.length[j] > 0)
            xlsx.write(row, 3, r.length[j], length);
        // The design thickness is in millimetres and the statistics below in metres, so it is
        // divided before the common unit conversion: 200 becomes 0.2.
        if (r.design[j] > 0)
            xlsx.write(row, 4, convertUnit(r.design[j] / 1000.0, unit), number);
        const double stats[3] = {r.mean[j], r.stdDev[j], r.represent[j]};
        for (int k = 0; k < 3; ++k)
            if (stats[k] > -1e-6)
                xlsx.write(row, 5 + k, convertUnit(stats[k], unit), number);
        if (r.count[j] > 0)
            xlsx.write(row, 8, r.count[j], value);
        // Unlike the count above, 0 is written here: no qualified point is a result, not a gap.
        if (r.qualified[j] >= 0)
            xlsx.write(row, 9, r.qualified[j], value);
        // The rate is a fraction here, so 0.95 is shown as 95.00%; the point sheet prints its rate
        // without scaling.
        if (r.passRate[j] >= 0)
            xlsx.write(row, 10, rateText(r.passRate[j] * 100), rate);
    }
    fit.apply(xlsx);
    reportprint::frameTable(xlsx, CellRange(2, 1, 4 + rows, 10));
    reportprint::setPrintLayout(xlsx, 10, 1, 4);
    finish(xlsx);
}

void ExportReportThread::exportPointReport()
{
    emit progressChanged(51, 0, 0, QVariant(0));
    calcPointStats();
    emit progressChanged(52, 1, 0, m_opt.filePath);

    QXlsx::Document xlsx;
    const auto [title, value, number, rate, length] = sheetFormats(m_opt.decimal);
    const QString prefix = m_opt.pegPrefix;
    const int unit = m_opt.unit;
    const thickstats::Results &r = m_results;
    ColumnFit fit;
    const int P = r.unitCount;

    xlsx.write(1, 1, tr("单点层厚检测概况表"));
    xlsx.mergeCells(CellRange(1, 1, 1, 6), title);
    for (int i = 0; i < 6; ++i)
        xlsx.write(2, i + 1, header(ThickSummaryColumns[i], QString()), title);
    // Entry P follows the last point: its begin serves as the end chainage of the summary, and its
    // qualified count and rate are the totals.
    if (P > 0) {
        if (r.begin[P] > -1e-6) {
            fit.write(xlsx, 3, 1, formatPeg(r.begin[0], prefix));
            fit.write(xlsx, 3, 2, formatPeg(r.begin[P], prefix));
        }
        xlsx.write(3, 3, double(std::abs(m_opt.evalLength)), length);
        xlsx.write(3, 4, r.measured, value);
        xlsx.write(3, 5, r.qualified[P], value);
        if (r.passRate[P] >= 0)
            xlsx.write(3, 6, rateText(r.passRate[P]), rate);
    }

    xlsx.write(6, 2, tr("单点层厚检测明细表"));
    xlsx.mergeCells(CellRange(6, 2, 6, 5), title);
    xlsx.setRowHeight(7, xlsx.rowHeight(7) * 2); // two-line headers (name, unit)
    for (int j = 2; j <= 5; ++j)
        xlsx.write(7, j,
                   header(ThickPointColumns[j - 2],
                          j == 3 || j == 4 ? unitSuffix(unit) : QString()),
                   title);

    // Counts the rows written, which falls behind k once a shared boundary is skipped, so the
    // table has no gaps.
    int w = 0;
    // Starting below 0 keeps a first point at chainage 0 from being taken for a repeat.
    double last = -1;
    for (int k = 0; k < P && !stopped(); ++k) {
        emit progressChanged(53, r.measured, w, QVariant(0));
        if (std::fabs(r.begin[k] - last) < 1e-6)
            continue; // the shared boundary of two segments gets one row
        const int row = 8 + w;
        fit.write(xlsx, row, 2, formatPeg(r.begin[k], prefix));
        xlsx.write(row, 3, convertUnit(r.design[k] / 1000.0, unit), number);
        // At 1 mm or less the point counts as not measured: thickness and verdict stay blank, but
        // the row with its chainage and design remains.
        if (r.thick[k] > 0.001) {
            xlsx.write(row, 4, convertUnit(r.thick[k], unit), number);
            xlsx.write(row, 5, r.qualified[k] >= 1 ? tr("是") : tr("否"));
        }
        ++w;
        last = r.begin[k];
    }
    fit.apply(xlsx);
    reportprint::frameTable(xlsx, CellRange(2, 1, 3, 6));
    // The last row written is 7 + w; with no points the frame closes around the header row.
    reportprint::frameTable(xlsx, CellRange(7, 2, 7 + w, 5));
    reportprint::setPrintLayout(xlsx, 6, 6, 7);
    finish(xlsx);
}

void ExportReportThread::exportScanThick()
{
    emit progressChanged(54, 1, 0, m_opt.filePath);

    QXlsx::Document xlsx;
    Format head;
    head.setHorizontalAlignment(Format::AlignHCenter);
    head.setVerticalAlignment(Format::AlignTop);
    const QString headers[5] = {tr("道号"), tr("桩号"), tr("幅度"), tr("时间(ns)"), tr("厚度(mm)")};
    for (int i = 0; i < 5; ++i)
        xlsx.write(1, i + 1, headers[i], head);

    const Format whole = applyNumberFormat(0);
    const Format twoDecimals = applyNumberFormat(2);
    ColumnFit fit;
    const Layer *layer = m_layer.get();
    const Layer *ref = m_refLayer.get();
    const int K = layer ? layer->pointCount() : 0;
    double B = 0, span = 0;
    if (layer) {
        const PegRange pr = layer->pegRange();
        B = pr.beginPeg * 1000.0 + pr.beginPegAdd;
        // The span is negative when the chainage falls along the line.
        span = pr.endPeg * 1000.0 + pr.endPegAdd - B;
    }
    // A value of a list at a line position, or nothing when the list is short.
    auto valueAt = [](const Layer *l, const LayerPointList &(Layer::*list)() const, int i, float *v) {
        const LayerPoint *p = l ? (l->*list)().at(i) : nullptr;
        if (p)
            *v = p->value();
        return p != nullptr;
    };
    // A sheet holds m_rowLimit rows, one of them taken by the header.
    const int rows = std::min(K, m_rowLimit - 1); // below the header row
    qint64 nextMetre = 0; // chainage is written on the first row of each whole metre
    for (int L = 0; L < rows && !stopped(); ++L) {
        emit progressChanged(55, K, L, QVariant(0));
        const int row = L + 2;
        xlsx.write(row, 1, L + 1, whole);
        // Whole metres from the start, rounded toward zero. With 1000 points over 50 m, trace 0
        // gives 0 and trace 20 gives 1, so the chainage appears on every twentieth row. The clamp
        // keeps the value within what a 64-bit integer can hold.
        const qint64 Q = qint64(std::clamp(std::trunc(double(L) * span / K), -1e15, 1e15));
        // The absolute value lets a falling chainage advance the same way. If the traces lie more
        // than a metre apart, nextMetre jumps along and each row gets its chainage.
        if (std::llabs(Q) >= nextMetre) {
            fit.write(xlsx, row, 2, formatPeg(B + Q, m_opt.pegPrefix));
            nextMetre = std::llabs(Q) + 1;
        }
        // Unset until valueAt returns true; the && below keeps an unset value from being read.
        float a, b;
        if (valueAt(layer, &Layer::ampList, L, &a))
            xlsx.write(row, 3, a, whole);
        // Time and thickness are differences from the reference layer, so both layers need a value
        // at this position.
        if (valueAt(layer, &Layer::timeList, L, &a) && valueAt(ref, &Layer::timeList, L, &b))
            xlsx.write(row, 4, double(a - b), twoDecimals);
        // Metres to millimetres: a difference of 0.253 is written as 253.
        if (valueAt(layer, &Layer::thickList, L, &a) && valueAt(ref, &Layer::thickList, L, &b))
            xlsx.write(row, 5, double(a - b) * 1000, whole);
    }
    // The shortened sheet is still saved after this message; a stopped run gives no message, since
    // it saves nothing.
    if (rows < K && !stopped())
        emit showAlarm(tr("层厚点数%1超出工作表行数上限，只保存了前%2点！- 072").arg(K).arg(rows));
    fit.apply(xlsx);
    reportprint::frameTable(xlsx, CellRange(1, 1, 1 + rows, 5));
    reportprint::setPrintLayout(xlsx, 5, 1, 1);
    finish(xlsx);
}
