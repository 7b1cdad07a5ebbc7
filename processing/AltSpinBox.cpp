/*
 * Clamps typed integers the base class rejects: with a maximum of 100, "250" becomes "100". Text
 * that is no number is left to QSpinBox.
 */
#include "AltSpinBox.h"

bool AltSpinBox::clampText(QString &text) const
{
    bool ok = false;
    // Read as 64 bits, so that 3000000000, too large for an int, can still be clamped.
    const qlonglong v = text.toLongLong(&ok, displayIntegerBase());
    if (!ok)
        return false;
    const qlonglong clamped = qBound<qlonglong>(minimum(), v, maximum());
    text = QString::number(clamped, displayIntegerBase());
    return true;
}

QValidator::State AltSpinBox::validate(QString &text, int &pos) const
{
    const QValidator::State state = QSpinBox::validate(text, pos);
    if (state != QValidator::Invalid)
        return state;
    QString clamped = text;
    if (!clampText(clamped))
        return state;
    text = clamped;
    pos = qMin(pos, text.size());
    return QValidator::Acceptable;
}

void AltSpinBox::fixup(QString &text) const
{
    if (!clampText(text))
        QSpinBox::fixup(text);
}
