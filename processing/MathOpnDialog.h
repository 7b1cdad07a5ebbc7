#pragma once
// Trace arithmetic (type 14): a point-wise operation on every sample of each
// channel (difference, integral, square, square root, logarithm, exponent),
// optionally normalised.
#include "ProcessDialog.h"

namespace Ui {
class MathOpnDialog;
}

class MathOpnDialog : public ProcessDialog {
    Q_OBJECT
public:
    explicit MathOpnDialog(QWidget *parent = nullptr);
    ~MathOpnDialog() override;

    void setGrdView(GRDView *view) override;
    void loadDefaultParams() override;
    void showParams(int chan) override;
    QList<QProcessParam *> processParams() override;

    Ui::MathOpnDialog *form() const { return ui; }

public slots:
    void on_comboBox_mathtype_currentIndexChanged(int index);
    void on_checkBox_norm_clicked(bool checked);

private:
    qint32 m_op[MaxChannels];
    bool m_normalise[MaxChannels];
    Ui::MathOpnDialog *ui;
};
