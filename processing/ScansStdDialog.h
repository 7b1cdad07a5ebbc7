#pragma once
// Distance normalisation of every channel: the traces resampled so that
// every stretch between consecutive marks holds the same number of traces
// ("标记间"), or so that the profile gets a new total ("总道数").
#include "ProcessDialog.h"

namespace Ui {
class ScansStdDialog;
}

class ScansStdDialog : public ProcessDialog {
    Q_OBJECT
public:
    explicit ScansStdDialog(QWidget *parent = nullptr);
    ~ScansStdDialog() override;

    void setGrdView(GRDView *view) override;
    void loadDefaultParams() override;
    void showParams(int chan = 0) override;
    void setProcessParam(QProcessParam *step) override;
    QList<QProcessParam *> processParams() override;

    // Shortest and longest stretch between consecutive marks of channel
    // chan, counting both marks' traces (100000 and 1 without a pair).
    void markScanRange(int *minScans, int *maxScans, int chan) const;

    int stdType() const { return m_stdType; }
    int scansAfter() const { return m_scansAfter; }
    int markScans() const { return m_markScans; }
    float markDis() const { return m_markDis; }

public slots:
    void on_comboBox_stdtype_currentIndexChanged(int index);
    void on_spinBox_scansafter_valueChanged(int value);
    void on_doubleSpinBox_markdis_valueChanged(double value);
    void on_spinBox_markscans_valueChanged(int value);

protected:
    bool checkParams() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Pixels the style leaves on either side of a choice's text in the
    // type box's field.
    static constexpr int TypeTextInset = 1;
    void showRows();
    void fitTypeCombo();
    qint32 m_stdType = 1;
    qint32 m_scansBef[MaxChannels];
    qint32 m_scansAfter = 1;
    qint32 m_markScans = 1;
    float m_markDis = 10.f;
    Ui::ScansStdDialog *ui;
};
