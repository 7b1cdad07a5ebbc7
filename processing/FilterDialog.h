#pragma once
// Digital filtering: FIR (type 9) or Butterworth IIR (type 10) low-pass,
// high-pass, band-pass or band-stop per channel, with the spectrum of the
// last clicked trace before and after the filter.
#include "ProcessDialog.h"

class QButtonGroup;
namespace Ui {
class FilterDialog;
}

class FilterDialog : public ProcessDialog {
    Q_OBJECT
public:
    static constexpr int FirOrder = 30;
    static constexpr int FirWindow = 1;
    enum FilterKind { Fir = 1, Iir = 2 };

    explicit FilterDialog(QWidget *parent = nullptr);
    ~FilterDialog() override;

    void setGrdView(GRDView *view) override;
    void loadDefaultParams() override;
    void showParams(int chan) override;
    void setProcessParam(QProcessParam *step) override;
    QList<QProcessParam *> processParams() override;
    void updateSpectrum(int chan);
    // The trace the user pressed in channel chan.
    void setScanData(const short *scanData, int chan);

    Ui::FilterDialog *form() const { return ui; }
    int filterType(int chan) const { return m_filterType[clampChan(chan)]; }
    int bandType(int chan) const { return m_bandType[clampChan(chan)]; }
    int lowFreq(int chan) const;
    int highFreq(int chan) const;

public slots:
    void on_toolButton_zoomin_clicked();
    void on_toolButton_zoomout_clicked();
    void on_toolButton_restore_clicked();
    void on_spinBox_bandlow_valueChanged(int value);
    void on_spinBox_bandhigh_valueChanged(int value);
    void onFilterTypeChanged(int id);
    void onBandTypeChanged(int id);
    void onBandFreqLowChanged(int low);
    void onBandFreqHighChanged(int high);

protected:
    void showEvent(QShowEvent *event) override;
    bool checkParams() override;

private:
    static int clampChan(int chan) { return qBound(0, chan, MaxChannels - 1); }
    int currentChan() const;
    void enableByBandType(int chan);
    // Whether the band edges of channel chan can be filtered with.
    bool usableBand(int chan) const;
    int &low(int chan);
    int &high(int chan);

    qint32 m_filterType[MaxChannels];
    qint32 m_bandType[MaxChannels];
    qint32 m_firLow[MaxChannels];
    qint32 m_firHigh[MaxChannels];
    qint32 m_iirLow[MaxChannels];
    qint32 m_iirHigh[MaxChannels];
    qint16 m_trace[8192] = {};
    QButtonGroup *m_filterGroup;
    QButtonGroup *m_bandGroup;
    Ui::FilterDialog *ui;
};
