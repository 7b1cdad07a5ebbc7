#pragma once
// Amplitude spectrum of the clicked trace of a profile, with frequency zoom
// and read-outs of the frequency and magnitude under the mouse.
#include "TraceViewDialog.h"

#include <QVector>

namespace Ui {
class SpectrumDialog;
}

class SpectrumDialog : public TraceViewDialog {
    Q_OBJECT
public:
    explicit SpectrumDialog(QWidget *parent = nullptr);
    ~SpectrumDialog() override;

    void setGrdView(GRDView *view);
    // A clicked trace of the bound profile (the channel's samples per trace);
    // ignored while the dialog is hidden.
    void setScanData(const short *scanData, int chan);

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_pushButton_zoomin_clicked();
    void on_pushButton_zoomout_clicked();
    void on_pushButton_restore_clicked();
    void on_pushButton_close_clicked();
    void onMouseMoved(int freq, int amp);

private:
    // Plans the transform for the channel's trace length and time window.
    void configure(int chan);
    void showScanIndex();

    Ui::SpectrumDialog *ui;
    QVector<qint16> traceBuffer;
    // Samples per trace the transform is planned for.
    int m_scanLen = 0;
};
