/*
 * Keeps one attribute choice per channel and builds one processing step from each, with a single
 * combo box showing the channel being edited.
 */
#pragma once
// Instantaneous attributes (type 16): each channel's traces become their
// instantaneous amplitude, frequency or phase.
#include "ProcessDialog.h"

namespace Ui {
class HilbertTransformDialog;
}

class HilbertTransformDialog : public ProcessDialog {
    Q_OBJECT
public:
    explicit HilbertTransformDialog(QWidget *parent = nullptr);
    ~HilbertTransformDialog() override;

    void setGrdView(GRDView *view) override;
    void loadDefaultParams() override;
    void showParams(int chan) override;
    QList<QProcessParam *> processParams() override;

    Ui::HilbertTransformDialog *form() const { return ui; }

public slots:
    void on_comboBox_transformtype_currentIndexChanged(int index);

private:
    // Attribute codes 1 amplitude, 2 frequency, 3 phase; the combo index plus one.
    qint32 m_kind[MaxChannels];
    Ui::HilbertTransformDialog *ui;
};
