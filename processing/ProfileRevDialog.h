#pragma once
// Flips every channel of a profile: the trace order ("剖面翻转") or the
// polarity of every sample ("极性翻转").
#include "ProcessDialog.h"

class QButtonGroup;
namespace Ui {
class ProfileRevDialog;
}

class ProfileRevDialog : public ProcessDialog {
    Q_OBJECT
public:
    explicit ProfileRevDialog(QWidget *parent = nullptr);
    ~ProfileRevDialog() override;

    void setGrdView(GRDView *view) override;
    void loadDefaultParams() override;
    void showParams(int chan = 0) override;
    void setProcessParam(QProcessParam *step) override;
    QList<QProcessParam *> processParams() override;

    int flipType() const { return m_flipType; }

public slots:
    void onTypeChanged(int id);

private:
    qint32 m_flipType = 0;
    QButtonGroup *m_group;
    Ui::ProfileRevDialog *ui;
};
