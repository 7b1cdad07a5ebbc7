#pragma once
// Integer spin box that clamps a typed number into its range instead of
// refusing it.
#include <QSpinBox>

class AltSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit AltSpinBox(QWidget *parent = nullptr) : QSpinBox(parent) {}

protected:
    QValidator::State validate(QString &text, int &pos) const override;
    void fixup(QString &text) const override;

private:
    // The text read as an integer in the display base, clamped into the
    // range and written back; false when the text is not a number.
    bool clampText(QString &text) const;
};
