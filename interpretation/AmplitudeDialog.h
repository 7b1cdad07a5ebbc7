#pragma once
// The samples of the clicked trace of a profile as a table: sample number,
// raw amplitude, time and voltage.
#include "TraceViewDialog.h"

class QTableWidget;

class AmplitudeDialog : public TraceViewDialog {
    Q_OBJECT
public:
    static constexpr int MaxScanLen = 8192;

    explicit AmplitudeDialog(QWidget *parent = nullptr);

    void setGrdView(GRDView *view);
    // A clicked trace of channel chan of the bound profile; ignored while
    // the dialog is hidden.
    void setScanData(const short *scanData, int chan);
    // Replaces the rows with the n samples over a time window in ns.
    void fillAmplitudeTable(const short *scanData, int n, float timeWnd);
    QTableWidget *table() const { return m_table; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTableWidget *m_table = nullptr;
};
