#pragma once
// Horizontal resampling: the trace count of every channel divided
// ("抽道") or multiplied ("插道") by N + 1.
#include "ProcessDialog.h"

class QButtonGroup;
namespace Ui {
class HorResampleDialog;
}

class HorResampleDialog : public ProcessDialog {
    Q_OBJECT
public:
    explicit HorResampleDialog(QWidget *parent = nullptr);
    ~HorResampleDialog() override;

    void setGrdView(GRDView *view) override;
    void loadDefaultParams() override;
    void showParams(int chan = 0) override;
    void setProcessParam(QProcessParam *step) override;
    QList<QProcessParam *> processParams() override;

    int resampleType() const { return m_resampleType; }
    int factor() const { return m_factor; }

public slots:
    void on_spinBox_scans_valueChanged(int value);
    void onTypeChanged(int id);

private:
    // Largest N: 20 and the first channel's trace count; extraction stays
    // below the shortest channel's count so that traces remain.
    int maxFactor() const;
    qint32 m_resampleType = 0;
    qint32 m_factor = 1;
    QButtonGroup *m_group;
    Ui::HorResampleDialog *ui;
};
