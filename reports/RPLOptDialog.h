#pragma once
// Options of the rebar workbook: those of the target list plus the design
// cover and spacing with their admissible deviations.
#include "reports/ReportOptions.h"
#include "reports/TargetOptDialog.h"

namespace Ui {
class RPLOptDialog;
}

class RPLOptDialog : public TargetOptDialog {
    Q_OBJECT
public:
    explicit RPLOptDialog(QWidget *parent = nullptr);
    ~RPLOptDialog() override;

    void setGrdView(GRDView *view);
    RPLOpt rplOpt() const;

private:
    Ui::RPLOptDialog *ui;
};
