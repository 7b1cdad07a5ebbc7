#pragma once
// The target-type table: name, marker radius and colour of each kind of
// point target. Rows keep the style words they were loaded with; new rows
// get 0, 0, 0.
#include "core/TargetType.h"

#include <QDialog>
#include <QList>

class QTableWidgetItem;
namespace Ui {
class TargetTypeDialog;
}

class TargetTypeDialog : public QDialog {
    Q_OBJECT
public:
    explicit TargetTypeDialog(QWidget *parent = nullptr);
    ~TargetTypeDialog() override;

    void setTargetTypes(const QList<TargetType> &types);
    // One row per record, in table order.
    QList<TargetType> targetTypes() const;
    // Appends a row (style words 0).
    void addTypeRow(const QString &name, int radius, QRgb color);

private slots:
    void on_pushButton_add_clicked();
    void on_pushButton_delete_clicked();
    void on_pushButton_confirm_clicked();
    void on_pushButton_cancel_clicked();
    void on_tableWidget_type_itemDoubleClicked(QTableWidgetItem *item);
    void onItemChanged(QTableWidgetItem *item);

private:
    Ui::TargetTypeDialog *ui;
    bool m_updating = false;
};
