/*
 * Declares a dialog whose per-channel arrays are edited through two boxes and read by
 * processParams.
 */
#pragma once
// Predictive deconvolution (type 15) with a prediction filter length and a
// prediction step per channel.
#include "ProcessDialog.h"

namespace Ui {
class DeconvolutionDialog;
}

class DeconvolutionDialog : public ProcessDialog {
    Q_OBJECT
public:
    // Goes into every step's third field; the dialog has no entry for it.
    static constexpr qint32 DesignConstant = 10;

    explicit DeconvolutionDialog(QWidget *parent = nullptr);
    ~DeconvolutionDialog() override;

    void setGrdView(GRDView *view) override;
    void loadDefaultParams() override;
    void showParams(int chan) override;
    QList<QProcessParam *> processParams() override;

    // The form belongs to the dialog and is deleted with it.
    Ui::DeconvolutionDialog *form() const { return ui; }

public slots:
    void on_spinBox_filterlength_valueChanged(int value);
    void on_spinBox_predictivestep_valueChanged(int value);

private:
    qint32 m_filterLength[MaxChannels];
    qint32 m_predictiveStep[MaxChannels];
    Ui::DeconvolutionDialog *ui;
};
