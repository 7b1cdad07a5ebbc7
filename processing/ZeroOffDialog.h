#pragma once
// Dewow (zero-value correction): removes each trace's slowly varying offset
// with a running mean whose window follows from the antenna frequency, the
// time window and the correction degree.
#include "ProcessDialog.h"

namespace Ui {
class ZeroOffDialog;
}

class ZeroOffDialog : public ProcessDialog {
    Q_OBJECT
public:
    // Correction degrees in percent, the items of the degree selector.
    static constexpr int RatioCount = 3;
    static const int Ratios[RatioCount];

    explicit ZeroOffDialog(QWidget *parent = nullptr);
    ~ZeroOffDialog() override;

    void setGrdView(GRDView *view) override;
    void loadDefaultParams() override;
    void showParams(int chan) override;
    void setProcessParam(QProcessParam *step) override;
    QList<QProcessParam *> processParams() override;

    Ui::ZeroOffDialog *form() const { return ui; }

public slots:
    void on_lineEdit_timewnd_textEdited(const QString &text);
    void on_lineEdit_antfreq_textEdited(const QString &text);
    void on_comboBox_ratio_currentIndexChanged(int index);

private:
    qint32 m_ratioIndex[MaxChannels];
    float m_timeWnd[MaxChannels];
    qint32 m_freq[MaxChannels];
    Ui::ZeroOffDialog *ui;
};
