#pragma once
// Translated operation names by StepType, shown while a batch runs. Filled
// once at start-up by the one-click processing dialog; a StepType that is
// missing reads as an empty name.
#include <QHash>
#include <QString>

extern QHash<int, QString> StepNameTable;

// Fills StepNameTable in the current interface language.
void fillStepNameTable();
