#pragma once
// Time-zero correction (type 3): per channel, the sample where the pulse
// starts is picked in a spin box or by dragging the zero line over the trace
// last clicked in the profile; the step moves it to the start of every trace.
#include "ProcessDialog.h"

namespace Ui {
class ZeroPointDialog;
}

class ZeroPointDialog : public ProcessDialog {
    Q_OBJECT
public:
    explicit ZeroPointDialog(QWidget *parent = nullptr);
    ~ZeroPointDialog() override;

    void setGrdView(GRDView *view) override;
    void loadDefaultParams() override;
    void showParams(int chan) override;
    void setProcessParam(QProcessParam *step) override;
    QList<QProcessParam *> processParams() override;
    // The trace the user pressed in channel chan (scanLen samples of it).
    void setScanData(const short *scanData, int chan);

    Ui::ZeroPointDialog *form() const { return ui; }
    int zeroSample(int chan) const { return m_zeroSample[qBound(0, chan, MaxChannels - 1)]; }

public slots:
    void on_spinBox_zeropoint_valueChanged(int value);
    void onZeroPointChanged(int pt);

protected:
    void showEvent(QShowEvent *event) override;

private:
    int shownChan() const;
    QString timeText(int zeroBased, int chan) const;

    qint32 m_zeroSample[MaxChannels];
    Ui::ZeroPointDialog *ui;
};
