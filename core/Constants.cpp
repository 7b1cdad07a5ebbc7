/*
 * Keeps the program's shared display texts in global QString arrays and refills them in place when
 * the language changes. The Chinese literals stay untouched as translation keys, and fillAll()
 * looks each table up again from them. This happens first during static initialisation, then when
 * the application object is constructed, and after that on language-change events caught by an
 * event filter. The tables must be constructed before the static object that first fills them, so
 * the order of definitions matters.
 */
#include "Constants.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// Must equal the context literal in the QT_TRANSLATE_NOOP marks, or the lookup misses the
// extracted translations and yields the source text.
const char Context[] = "SharedTables";

// clang-format off
const char *const TriggerModeSources[3] = {
    "GPS+PPS", "GPS", QT_TRANSLATE_NOOP("SharedTables", "测量轮")};
const char *const FillModeSources[5] = {
    QT_TRANSLATE_NOOP("SharedTables", "正相填充"), QT_TRANSLATE_NOOP("SharedTables", "负相填充"),
    QT_TRANSLATE_NOOP("SharedTables", "双相填充"), QT_TRANSLATE_NOOP("SharedTables", "颜色填充"),
    QT_TRANSLATE_NOOP("SharedTables", "无填充")};
const char *const AnomalyKindSources[9] = {
    QT_TRANSLATE_NOOP("SharedTables", "破碎"), QT_TRANSLATE_NOOP("SharedTables", "含水"),
    QT_TRANSLATE_NOOP("SharedTables", "脱空"), QT_TRANSLATE_NOOP("SharedTables", "空洞"),
    QT_TRANSLATE_NOOP("SharedTables", "不密实"), QT_TRANSLATE_NOOP("SharedTables", "裂缝"),
    QT_TRANSLATE_NOOP("SharedTables", "裂隙"), QT_TRANSLATE_NOOP("SharedTables", "沉降"),
    QT_TRANSLATE_NOOP("SharedTables", "管线")};
// Anomalies store the index, so reordering these entries would change the meaning of records
// already saved.
const char *const ConfidenceSources[3] = {
    QT_TRANSLATE_NOOP("SharedTables", "疑似"), QT_TRANSLATE_NOOP("SharedTables", "可信"),
    QT_TRANSLATE_NOOP("SharedTables", "确信")};
const char *const SeveritySources[3] = {
    QT_TRANSLATE_NOOP("SharedTables", "一般"), QT_TRANSLATE_NOOP("SharedTables", "较重"),
    QT_TRANSLATE_NOOP("SharedTables", "严重")};
const char *const TargetColumnSources[6] = {
    QT_TRANSLATE_NOOP("SharedTables", "目标序号"), QT_TRANSLATE_NOOP("SharedTables", "目标类型"),
    QT_TRANSLATE_NOOP("SharedTables", "目标道号"), QT_TRANSLATE_NOOP("SharedTables", "目标位置"),
    QT_TRANSLATE_NOOP("SharedTables", "目标时窗"), QT_TRANSLATE_NOOP("SharedTables", "目标深度")};
// Columns 5 and 9 carry the same heading, first for spacing and then for thickness, so tell them
// apart by index and not by text.
const char *const RebarThickColumnSources[10] = {
    QT_TRANSLATE_NOOP("SharedTables", "目标序号"), QT_TRANSLATE_NOOP("SharedTables", "目标位置"),
    QT_TRANSLATE_NOOP("SharedTables", "设计间距"), QT_TRANSLATE_NOOP("SharedTables", "实测间距"),
    QT_TRANSLATE_NOOP("SharedTables", "间距偏差"), QT_TRANSLATE_NOOP("SharedTables", "是否合格"),
    QT_TRANSLATE_NOOP("SharedTables", "设计厚度"), QT_TRANSLATE_NOOP("SharedTables", "实测厚度"),
    QT_TRANSLATE_NOOP("SharedTables", "厚度偏差"), QT_TRANSLATE_NOOP("SharedTables", "是否合格")};
const char *const ThickSegColumnSources[10] = {
    QT_TRANSLATE_NOOP("SharedTables", "起始桩号"), QT_TRANSLATE_NOOP("SharedTables", "终止桩号"),
    QT_TRANSLATE_NOOP("SharedTables", "评价长度"), QT_TRANSLATE_NOOP("SharedTables", "设计厚度"),
    QT_TRANSLATE_NOOP("SharedTables", "平均厚度"), QT_TRANSLATE_NOOP("SharedTables", "标准差"),
    QT_TRANSLATE_NOOP("SharedTables", "代表值"), QT_TRANSLATE_NOOP("SharedTables", "实测点数"),
    QT_TRANSLATE_NOOP("SharedTables", "合格点数"), QT_TRANSLATE_NOOP("SharedTables", "合格率")};
const char *const ThickSummaryColumnSources[6] = {
    QT_TRANSLATE_NOOP("SharedTables", "起始桩号"), QT_TRANSLATE_NOOP("SharedTables", "终止桩号"),
    QT_TRANSLATE_NOOP("SharedTables", "评价长度"), QT_TRANSLATE_NOOP("SharedTables", "实测点数"),
    QT_TRANSLATE_NOOP("SharedTables", "合格点数"), QT_TRANSLATE_NOOP("SharedTables", "合格率")};
const char *const ThickPointColumnSources[4] = {
    QT_TRANSLATE_NOOP("SharedTables", "桩号位置"), QT_TRANSLATE_NOOP("SharedTables", "设计厚度"),
    QT_TRANSLATE_NOOP("SharedTables", "实测厚度"), QT_TRANSLATE_NOOP("SharedTables", "是否合格")};
// Indices differ from FillModes: colour fill is 1 here but 3 there, so an index from one table
// cannot be used in the other.
const char *const PaletteFillModeSources[2] = {
    QT_TRANSLATE_NOOP("SharedTables", "正相填充"), QT_TRANSLATE_NOOP("SharedTables", "颜色填充")};
// clang-format on

// Without an application object the translation is the source text.
template <int N> void fill(QString (&table)[N], const char *const (&sources)[N])
{
    // Starts from the source literal and not from the current entry, so switching from one
    // language to another, or back to Chinese, works any number of times.
    for (int i = 0; i < N; ++i)
        table[i] = QCoreApplication::translate(Context, sources[i]);
}

void fillAll()
{
    fill(TriggerModes, TriggerModeSources);
    fill(FillModes, FillModeSources);
    fill(AnomalyKinds, AnomalyKindSources);
    fill(Confidence, ConfidenceSources);
    fill(Severity, SeveritySources);
    fill(TargetColumns, TargetColumnSources);
    fill(RebarThickColumns, RebarThickColumnSources);
    fill(ThickSegColumns, ThickSegColumnSources);
    fill(ThickSummaryColumns, ThickSummaryColumnSources);
    fill(ThickPointColumns, ThickPointColumnSources);
    fill(PaletteFillModes, PaletteFillModeSources);
}

// The Chinese texts before any application object exists.
struct InitialTexts {
    InitialTexts() { fillAll(); }
};

// Installing or removing a translator sends the application object a
// language-change event; the tables follow it.
class LanguageWatcher : public QObject {
public:
    explicit LanguageWatcher(QCoreApplication *app) : QObject(app) { app->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application object also sees events bound for other objects, so the
        // receiver is checked to refill once per change, not once per widget. The filter runs
        // before the application handles the event itself.
        if (event->type() == QEvent::LanguageChange && watched == QCoreApplication::instance())
            translateSharedTables();
        // Lets the event go on, so that the application can still pass the change to its widgets.
        return false;
    }
};

void watchLanguage()
{
    // The application is the parent and deletes the watcher, so no pointer is kept.
    new LanguageWatcher(QCoreApplication::instance());
    translateSharedTables();
}

} // namespace

QString TriggerModes[3];
QString FillModes[5];
QString AnomalyKinds[9];
QString Confidence[3];
QString Severity[3];
QString TargetColumns[6];
QString RebarThickColumns[10];
QString ThickSegColumns[10];
QString ThickSummaryColumns[6];
QString ThickPointColumns[4];
QString PaletteFillModes[2];

// A const at namespace scope is local to its file by default; the extern declaration in the
// included header is what makes this one visible elsewhere.
const QString ComboStyle = QStringLiteral(
    "QComboBox{min-height: 30px;min-width: 60px;}"
    "QComboBox QAbstractItemView::item{min-height: 30px;min-width: 60px;}");
const QString DefaultPegType = QStringLiteral("K");

// After the tables above: their constructors run first in this file.
static InitialTexts initialTexts;

// Only the arrays change: a QString already copied out of them, such as an item in a combo box,
// keeps its old text.
void translateSharedTables()
{
    fillAll();
}

// Qt calls the function while constructing the application object, so instance() is valid inside
// it.
Q_COREAPP_STARTUP_FUNCTION(watchLanguage)
