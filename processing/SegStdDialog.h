#pragma once
// Segmented distance normalisation: the profile is cut at its marks and each
// segment resampled to the traces its length in metres calls for at a
// chosen density. One table row per pair of consecutive marks of the first
// channel.
#include "ProcessDialog.h"

class QTableWidgetItem;
namespace Ui {
class SegStdDialog;
}

class SegStdDialog : public ProcessDialog {
    Q_OBJECT
public:
    explicit SegStdDialog(QWidget *parent = nullptr);
    ~SegStdDialog() override;

    void setGrdView(GRDView *view) override;
    void loadDefaultParams() override;
    void showParams(int) override {}
    QList<QProcessParam *> processParams() override;

    // Rebuilds the table from the first channel's marks.
    void updateMarkTable();

    // A metre value as the table shows it: no trailing zeros (2.5, 5, 10).
    static QString lengthText(double metres);

public slots:
    void on_doubleSpinBox_markinter_editingFinished();
    void on_tableWidget_mark_itemChanged(QTableWidgetItem *item);

protected:
    bool checkParams() override;

private:
    // Refusal of a length typed for row row, or empty when it is accepted.
    QString lengthRefusal(int row) const;
    QList<int> markScans() const;
    Ui::SegStdDialog *ui;
};
