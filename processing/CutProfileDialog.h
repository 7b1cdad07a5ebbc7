#pragma once
// Cuts a profile: a range of traces, the same on every channel, kept
// ("保留选择") or removed ("删除选择"). While shown, every view lets the user
// drag the range.
#include "ProcessDialog.h"

namespace Ui {
class CutProfileDialog;
}

class CutProfileDialog : public ProcessDialog {
    Q_OBJECT
public:
    explicit CutProfileDialog(QWidget *parent = nullptr);
    ~CutProfileDialog() override;

    void setGrdView(GRDView *view) override;
    void loadDefaultParams() override;
    void showParams(int chan = 0) override;
    QList<QProcessParam *> processParams() override;

    // The range dragged in a view (0-based, either end may be the larger).
    void setScanRange(int begScan, int endScan);

    int cutType() const { return m_cutType; }
    int begScan() const { return m_begScan; }
    int endScan() const { return m_endScan; }

public slots:
    void on_comboBox_cuttype_currentIndexChanged(int index);
    void on_spinBox_begscan_valueChanged(int value);
    void on_spinBox_endscan_valueChanged(int value);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool checkParams() override;

private:
    qint32 m_cutType = 0;
    qint32 m_begScan = 0;
    qint32 m_endScan = 99;
    Ui::CutProfileDialog *ui;
};
