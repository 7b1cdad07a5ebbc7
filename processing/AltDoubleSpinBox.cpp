/*
 * Turns a typed number the base class calls invalid into the nearest allowed one, and shortens the
 * shown text. validate and fixup share clampText, which reads and writes in numberLocale.
 */
#include "AltDoubleSpinBox.h"

QString AltDoubleSpinBox::trimZeros(const QString &text, QChar decimalPoint)
{
    // Without a separator the zeros are part of the number: "100" must not become "1".
    if (!text.contains(decimalPoint))
        return text;
    QString t = text;
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')) || t.endsWith(QLatin1Char(',')))
        t.chop(1);
    return t;
}

QLocale AltDoubleSpinBox::numberLocale() const
{
    QLocale l = testAttribute(Qt::WA_SetLocale) ? locale() : QLocale::system();
    // Keeps clamped text free of group separators, so 1000 is written without one.
    l.setNumberOptions(l.numberOptions() | QLocale::OmitGroupSeparator);
    return l;
}

bool AltDoubleSpinBox::clampText(QString &text) const
{
    const QLocale l = numberLocale();
    bool ok = false;
    const double v = l.toDouble(text, &ok);
    if (!ok)
        return false;
    text = l.toString(qBound(minimum(), v, maximum()), 'f', decimals());
    return true;
}

QValidator::State AltDoubleSpinBox::validate(QString &text, int &pos) const
{
    const QValidator::State state = QDoubleSpinBox::validate(text, pos);
    if (state != QValidator::Invalid)
        return state;
    // Works on a copy, so text that is not a number stays as typed.
    QString clamped = text;
    if (!clampText(clamped))
        return state;
    text = trimZeros(clamped, numberLocale().decimalPoint());
    // The new text can be shorter, and the cursor must not lie beyond its end.
    pos = qMin(pos, text.size());
    return QValidator::Acceptable;
}

void AltDoubleSpinBox::fixup(QString &text) const
{
    if (!clampText(text))
        QDoubleSpinBox::fixup(text);
}

QString AltDoubleSpinBox::textFromValue(double value) const
{
    return trimZeros(QDoubleSpinBox::textFromValue(value), locale().decimalPoint());
}
