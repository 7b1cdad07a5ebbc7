#pragma once
// Options of the target-list workbook: unit, decimals, positions by distance
// or chainage, and the profile's chainage range.
#include "reports/ReportOptions.h"
#include "reports/TargetOptDialog.h"

namespace Ui {
class TargetListOptDialog;
}

class TargetListOptDialog : public TargetOptDialog {
    Q_OBJECT
public:
    explicit TargetListOptDialog(QWidget *parent = nullptr);
    ~TargetListOptDialog() override;

    void setGrdView(GRDView *view);
    TargetListOpt targetListOpt() const;

private:
    Ui::TargetListOptDialog *ui;
};
