#pragma once
// Running average of traces along the profile: locally over a window of
// neighbouring traces (method 0) or as recursive stacking (method 1).
#include "ProcessDialog.h"

namespace Ui {
class MoveAveDialog;
}

class MoveAveDialog : public ProcessDialog {
    Q_OBJECT
public:
    explicit MoveAveDialog(QWidget *parent = nullptr);
    ~MoveAveDialog() override;

    void setGrdView(GRDView *view) override;
    void loadDefaultParams() override;
    void showParams(int chan) override;
    void setProcessParam(QProcessParam *step) override;
    QList<QProcessParam *> processParams() override;

    Ui::MoveAveDialog *form() const { return ui; }

public slots:
    void on_comboBox_method_currentIndexChanged(int index);
    void on_spinBox_movewindow_valueChanged(int value);

private:
    qint32 m_method = 0;
    qint32 m_window[MaxChannels];
    Ui::MoveAveDialog *ui;
};
