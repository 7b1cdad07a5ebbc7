/*
 * Turns metre values into report text and decimal counts into matching cell formats. Lengths pass
 * through convertUnit() and are then printed, while formatPeg() splits chainages into kilometres
 * and metres. formatLength() and applyNumberFormat() read the decimal index alike, so a length
 * shows the same decimals whether it is written as text or as a number.
 */
#include "reports/ReportFormat.h"

#include <cmath>

QString formatPeg(double m, const QString &prefix)
{
    // NaN and infinity yield the bare prefix.
    if (!std::isfinite(m))
        return prefix;
    // This also keeps the qint64 casts below in range.
    if (std::fabs(m) >= 9e15) // beyond whole-metre precision
        return prefix + QString::number(m, 'f', 0);
    // Work on the magnitude; the sign is printed once in front.
    const bool negative = m < 0;
    const double a = std::fabs(m);
    const double r = std::trunc(a + 0.5);
    QString text;
    // Within one centimetre of the whole metre; the margin keeps decimal
    // inputs such as 999.99 (stored as 999.99000000000001) on the fraction side.
    if (std::fabs(a - r) < 0.01 - 1e-9) {
        const qint64 whole = qint64(r);
        text = QString::asprintf("%lld+%.3lld", whole / 1000, whole % 1000);
        // -0.004 rounds to 0 and prints as "0+000", without a sign.
        if (negative && whole != 0)
            text.prepend(QLatin1Char('-'));
    } else {
        // 12345.678 gives km 12 and rest 345.68; a rest of 5.5 is padded to "005.50". A value such
        // as 999.996 took the other branch, so the rest can't round up to 1000.00.
        const double km = std::trunc(a / 1000);
        const double rest = a - km * 1000;
        text = QStringLiteral("%1+%2").arg(qint64(km)).arg(rest, 6, 'f', 2, QLatin1Char('0'));
        if (negative)
            text.prepend(QLatin1Char('-'));
    }
    return prefix + text;
}

QString unitSuffix(int unit)
{
    switch (unit) {
    case 0: return QStringLiteral("(mm)");
    case 1: return QStringLiteral("(cm)");
    case 2: return QStringLiteral("(m)");
    default: return QString();
    }
}

double convertUnit(double metres, int unit)
{
    switch (unit) {
    case 0: return metres * 1000;
    case 1: return metres * 100;
    default: return metres;
    }
}

QString formatLength(double metres, int unit, int decimal)
{
    const double v = convertUnit(metres, unit);
    switch (decimal) {
    case 0: return QString::asprintf("%.0f", v);
    case 1: return QString::asprintf("%.1f", v);
    case 2: return QString::asprintf("%.2f", v);
    default: return QString::asprintf("%.3f", v);
    }
}

QXlsx::Format applyNumberFormat(int decimal)
{
    QXlsx::Format f;
    f.setHorizontalAlignment(QXlsx::Format::AlignLeft);
    f.setVerticalAlignment(QXlsx::Format::AlignVCenter);
    switch (decimal) {
    case 0: f.setNumberFormat(QStringLiteral("0")); break;
    case 1: f.setNumberFormat(QStringLiteral("0.0")); break;
    case 2: f.setNumberFormat(QStringLiteral("0.00")); break;
    default: f.setNumberFormat(QStringLiteral("0.000")); break;
    }
    return f;
}
