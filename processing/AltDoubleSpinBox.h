#pragma once
// Decimal spin box that clamps a typed number into its range instead of
// refusing it, reads numbers in the system locale and shows no trailing zeros.
#include <QDoubleSpinBox>
#include <QLocale>

class AltDoubleSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit AltDoubleSpinBox(QWidget *parent = nullptr) : QDoubleSpinBox(parent) {}

    // Drops trailing zeros after the decimal separator, then a separator
    // ('.' or ',') left at the end: "2.50" -> "2.5", "10.00" -> "10".
    static QString trimZeros(const QString &text, QChar decimalPoint);

protected:
    QValidator::State validate(QString &text, int &pos) const override;
    void fixup(QString &text) const override;
    QString textFromValue(double value) const override;

private:
    // The system locale, or the locale set on this box explicitly.
    QLocale numberLocale() const;
    // The text read as a number, clamped and written with the box's decimals;
    // false when the text is not a number.
    bool clampText(QString &text) const;
};
