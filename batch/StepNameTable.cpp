/*
 * Maps step type numbers to translated names; related types share one name.
 */
#include "batch/StepNameTable.h"

#include <QCoreApplication>

QHash<int, QString> StepNameTable;

void fillStepNameTable()
{
    // Names are translated while the table is filled, so a change of language shows only after
    // another call.
    auto tr = [](const char *s) { return QCoreApplication::translate("StepNameTable", s); };
    StepNameTable.clear();
    StepNameTable.insert(2, tr("零值校正"));
    StepNameTable.insert(3, tr("零时校正"));
    for (int t : {4, 5, 6, 7, 8, 35})
        StepNameTable.insert(t, tr("增益调节"));
    for (int t : {9, 10})
        StepNameTable.insert(t, tr("数字滤波"));
    for (int t : {11, 12})
        StepNameTable.insert(t, tr("背景消除"));
    StepNameTable.insert(13, tr("滑动平均"));
    StepNameTable.insert(20, tr("垂直采样"));
    StepNameTable.insert(21, tr("水平采样"));
    for (int t : {22, 23})
        StepNameTable.insert(t, tr("剖面翻转"));
    StepNameTable.insert(24, tr("距离规范"));
}
