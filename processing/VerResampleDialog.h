/*
 * Holds the current and target trace lengths per channel; only the target reaches the steps, and
 * the current one serves for display and as the basis of the default.
 */
#pragma once
// Vertical resampling: every trace of a channel resampled to a new number of
// samples per trace.
#include "ProcessDialog.h"

namespace Ui {
class VerResampleDialog;
}

class VerResampleDialog : public ProcessDialog {
    Q_OBJECT
public:
    explicit VerResampleDialog(QWidget *parent = nullptr);
    ~VerResampleDialog() override;

    void setGrdView(GRDView *view) override;
    void loadDefaultParams() override;
    void showParams(int chan) override;
    void setProcessParam(QProcessParam *step) override;
    QList<QProcessParam *> processParams() override;

    // Out-of-range channels are clamped to the nearest valid index instead of reading past the
    // array.
    int newScanLen(int chan) const { return m_newScanLen[qBound(0, chan, MaxChannels - 1)]; }

public slots:
    void on_spinBox_scanlen_valueChanged(int value);
    void on_spinBox_newscanlen_valueChanged(int value);

private:
    qint32 m_scanLen[MaxChannels];
    qint32 m_newScanLen[MaxChannels];
    Ui::VerResampleDialog *ui;
};
