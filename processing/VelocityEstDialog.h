#pragma once
// Wave velocity read off a diffraction hyperbola: while the dialog is shown
// the current channel's view draws a hyperbola at the cursor from the time
// zero, the trace interval and the velocity, and the wheel changes the
// velocity until it matches a reflection. Builds no step.
#include "ProcessDialog.h"

namespace Ui {
class VelocityEstDialog;
}

class VelocityEstDialog : public ProcessDialog {
    Q_OBJECT
public:
    explicit VelocityEstDialog(QWidget *parent = nullptr);
    ~VelocityEstDialog() override;

    void setGrdView(GRDView *view) override;
    void loadDefaultParams() override;
    void showParams(int chan) override;
    QList<QProcessParam *> processParams() override { return {}; }

    // Values of the current channel, as the view draws them.
    int directWavePos() const { return m_directWavePos[curChan()]; }
    float scanInter() const { return m_scanInter[curChan()]; }
    float waveVelocity() const { return m_waveVelocity[curChan()]; }
    void setWaveVelocity(float velocity);
    int curChan() const { return editedChan(); }

public slots:
    void onChanChanged(int index) override;
    void on_spinBox_directwavepos_valueChanged(int value);
    void on_doubleSpinBox_scaninter_valueChanged(double value);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    qint32 m_directWavePos[MaxChannels];
    float m_scanInter[MaxChannels];
    float m_waveVelocity[MaxChannels];
    Ui::VelocityEstDialog *ui;
};
