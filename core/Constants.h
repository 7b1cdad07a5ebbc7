#pragma once
// Shared vocabulary tables. Each file that includes this header gets its own
// copy (file-local linkage); a module that shows a table translates the
// entries of its own copy once, in its own translation context.
#include <QString>

// clang-format off
static QString TriggerModes[3] = {
    QStringLiteral("GPS+PPS"), QStringLiteral("GPS"), QStringLiteral("测量轮")};

// Index = wiggle fill mode 0-4.
static QString FillModes[5] = {
    QStringLiteral("正相填充"), QStringLiteral("负相填充"), QStringLiteral("双相填充"),
    QStringLiteral("颜色填充"), QStringLiteral("无填充")};

// Stored by name in anomalies.
static QString AnomalyKinds[9] = {
    QStringLiteral("破碎"), QStringLiteral("含水"), QStringLiteral("脱空"), QStringLiteral("空洞"),
    QStringLiteral("不密实"), QStringLiteral("裂缝"), QStringLiteral("裂隙"), QStringLiteral("沉降"),
    QStringLiteral("管线")};

// Stored by index in anomalies.
static QString Confidence[3] = {
    QStringLiteral("疑似"), QStringLiteral("可信"), QStringLiteral("确信")};
static QString Severity[3] = {
    QStringLiteral("一般"), QStringLiteral("较重"), QStringLiteral("严重")};

static QString TargetColumns[6] = {
    QStringLiteral("目标序号"), QStringLiteral("目标类型"), QStringLiteral("目标道号"),
    QStringLiteral("目标位置"), QStringLiteral("目标时窗"), QStringLiteral("目标深度")};

static QString RebarThickColumns[10] = {
    QStringLiteral("目标序号"), QStringLiteral("目标位置"), QStringLiteral("设计间距"),
    QStringLiteral("实测间距"), QStringLiteral("间距偏差"), QStringLiteral("是否合格"),
    QStringLiteral("设计厚度"), QStringLiteral("实测厚度"), QStringLiteral("厚度偏差"),
    QStringLiteral("是否合格")};

static QString ComboStyle = QStringLiteral(
    "QComboBox{min-height: 30px;min-width: 60px;}"
    "QComboBox QAbstractItemView::item{min-height: 30px;min-width: 60px;}");

static QString DefaultPegType = QStringLiteral("K");

static QString ThickSegColumns[10] = {
    QStringLiteral("起始桩号"), QStringLiteral("终止桩号"), QStringLiteral("评价长度"),
    QStringLiteral("设计厚度"), QStringLiteral("平均厚度"), QStringLiteral("标准差"),
    QStringLiteral("代表值"), QStringLiteral("实测点数"), QStringLiteral("合格点数"),
    QStringLiteral("合格率")};

static QString ThickSummaryColumns[6] = {
    QStringLiteral("起始桩号"), QStringLiteral("终止桩号"), QStringLiteral("评价长度"),
    QStringLiteral("实测点数"), QStringLiteral("合格点数"), QStringLiteral("合格率")};

static QString ThickPointColumns[4] = {
    QStringLiteral("桩号位置"), QStringLiteral("设计厚度"), QStringLiteral("实测厚度"),
    QStringLiteral("是否合格")};

static QString PaletteFillModes[2] = {QStringLiteral("正相填充"), QStringLiteral("颜色填充")};
// clang-format on

// Applies ComboStyle the way every dialog does: a fresh item delegate first,
// without which the item rule has no effect on the drop-down list.
#define MIRDALE_STYLE_COMBO(combo)                                 \
    do {                                                           \
        (combo)->setItemDelegate(new QStyledItemDelegate(combo));  \
        (combo)->setStyleSheet(ComboStyle);                        \
    } while (0)
