#pragma once
// Chainage text and the unit and number formats shared by the reports.
// Stateless; safe to call from any thread.
#include "platform/xlsx/XlsxFormat.h"

#include <QString>

// A chainage in metres as stake text: prefix + "12+345" on a whole metre
// (within 1 cm), else prefix + "12+345.68". A negative chainage carries one
// leading sign ("-1+234").
QString formatPeg(double pegMetres, const QString &prefix = QString());

// Report unit index: 0 mm, 1 cm, 2 m; other values act as metres, no suffix.
QString unitSuffix(int unit);
double convertUnit(double metres, int unit);
// convertUnit printed with 0, 1, 2 or (any other index) 3 decimals.
QString formatLength(double metres, int unit, int decimal);
// Left/centre aligned cell format with the number format of the decimals.
QXlsx::Format applyNumberFormat(int decimal);
