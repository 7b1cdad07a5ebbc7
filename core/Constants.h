#pragma once
// Shared vocabulary tables: one copy for the whole program. The tables of
// user texts hold the words of the interface language; they follow every
// change of the installed translators (see translateSharedTables).
#include <QString>

extern QString TriggerModes[3];
// Index = wiggle fill mode 0-4.
extern QString FillModes[5];
// Stored by name in anomalies.
extern QString AnomalyKinds[9];
// Stored by index in anomalies.
extern QString Confidence[3];
extern QString Severity[3];

extern QString TargetColumns[6];
extern QString RebarThickColumns[10];
extern QString ThickSegColumns[10];
extern QString ThickSummaryColumns[6];
extern QString ThickPointColumns[4];
extern QString PaletteFillModes[2];

extern const QString ComboStyle;
extern const QString DefaultPegType;

// Fills the tables of user texts from their Chinese sources with the
// translators installed now. Runs by itself when the application object is
// built and whenever a translator is installed or removed.
void translateSharedTables();

// Applies ComboStyle the way every dialog does: a fresh item delegate first,
// without which the item rule has no effect on the drop-down list.
#define MIRDALE_STYLE_COMBO(combo)                                 \
    do {                                                           \
        (combo)->setItemDelegate(new QStyledItemDelegate(combo));  \
        (combo)->setStyleSheet(ComboStyle);                        \
    } while (0)
