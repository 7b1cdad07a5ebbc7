#pragma once
// The picker of the one-click dialog: the step kinds a channel's flow does
// not hold yet; each double click adds one to the flow.
#include <QDialog>

class EasyProcessDialog;
class QListWidgetItem;
namespace Ui {
class BatchMethodDialog;
}

class BatchMethodDialog : public QDialog {
    Q_OBJECT
public:
    explicit BatchMethodDialog(EasyProcessDialog *parent);
    ~BatchMethodDialog() override;

    void setMethods(const QList<qint32> &present);
    Ui::BatchMethodDialog *form() const { return ui; }

public slots:
    void on_listWidget_method_itemDoubleClicked(QListWidgetItem *item);

private:
    EasyProcessDialog *m_flow;
    Ui::BatchMethodDialog *ui;
};
