#pragma once
// The anomaly type vocabulary: an ordered, checkable list of names; checked
// types are offered where an anomaly's type is chosen.
#include <QDialog>
#include <QStringList>
#include <QVariant>

namespace Ui {
class ExceptionTypeDialog;
}

class ExceptionTypeDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExceptionTypeDialog(QWidget *parent = nullptr);
    ~ExceptionTypeDialog() override;

    // A state converting to true checks its type; a type past the end of a
    // short state list is checked.
    void setExcTypes(const QStringList &types, const QVariantList &checkStates);
    // The names in list order; checkStates gets one truth value per name.
    QStringList excTypes(QVariantList &checkStates) const;

private slots:
    void on_pushButton_add_clicked();
    void on_pushButton_delete_clicked();
    void on_pushButton_up_clicked();
    void on_pushButton_down_clicked();
    void on_pushButton_confirm_clicked();
    void on_pushButton_cancel_clicked();

private:
    void moveCurrent(int by);

    Ui::ExceptionTypeDialog *ui;
};
