#pragma once
// Kirchhoff migration: energy summed along diffraction hyperbolas of the
// time zero, trace interval, velocity and width of each channel. While shown,
// the current channel's view draws the hyperbola at the cursor and its wheel
// sets the velocity (Shift: the width).
#include "ProcessDialog.h"

namespace Ui {
class KirchhoffMigrationDialog;
}

class KirchhoffMigrationDialog : public ProcessDialog {
    Q_OBJECT
public:
    explicit KirchhoffMigrationDialog(QWidget *parent = nullptr);
    ~KirchhoffMigrationDialog() override;

    void setGrdView(GRDView *view) override;
    void loadDefaultParams() override;
    void showParams(int chan) override;
    QList<QProcessParam *> processParams() override;

    // Values of the current channel, as the view draws them.
    int directWavePos() const { return m_directWavePos[curChan()]; }
    int hyperbolaWidth() const { return m_hyperbolaWidth[curChan()]; }
    float scanInter() const { return m_scanInter[curChan()]; }
    float waveVelocity() const { return m_waveVelocity[curChan()]; }
    // From the view's wheel: stored (within the boxes' ranges) and shown.
    void setHyperbolaWidth(int width);
    void setWaveVelocity(float velocity);
    int curChan() const { return editedChan(); }

public slots:
    void onChanChanged(int index) override;
    void on_spinBox_directwavepos_valueChanged(int value);
    void on_doubleSpinBox_scaninter_valueChanged(double value);
    void on_spinBox_hyperbolawidth_valueChanged(int value);
    void on_doubleSpinBox_wavevelocity_valueChanged(double value);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool checkPreview(const int *traces, int chanCount) override;

private:
    // Largest time-zero sample and width the migration runs with.
    int maxZeroPos(int chan) const;
    int maxWidth(int chan) const;
    qint32 m_directWavePos[MaxChannels];
    qint32 m_hyperbolaWidth[MaxChannels];
    float m_scanInter[MaxChannels];
    float m_waveVelocity[MaxChannels];
    Ui::KirchhoffMigrationDialog *ui;
};
