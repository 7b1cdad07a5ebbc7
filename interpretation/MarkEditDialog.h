#pragma once
// The mark editor: lists the user marks of the bound profile (channel 0) and
// asks the document to go to, insert, delete and generate marks. One
// instance lives with the main window and is rebound each time it is shown.
#include <QDialog>
#include <QPointer>

class GRDView;
class QTableWidgetItem;
namespace Ui {
class MarkEditDialog;
}

class MarkEditDialog : public QDialog {
    Q_OBJECT
public:
    explicit MarkEditDialog(QWidget *parent = nullptr);
    ~MarkEditDialog() override;

    // Binds the dialog; the generation fields are reset only for another
    // document than the one bound before.
    void setGrdView(GRDView *view);
    GRDView *grdView() const;
    // Refills the table from the document's marks of channel 0.
    void updateMarkTable();

private slots:
    void on_pushButton_insert_clicked();
    void on_tableWidget_mark_itemClicked(QTableWidgetItem *item);
    void on_pushButton_delete_clicked();
    void on_pushButton_deleteall_clicked();
    void on_pushButton_createmark_clicked();
    void on_pushButton_confirm_clicked();
    void on_pushButton_cancel_clicked();
    void onGrdViewClosed();

private:
    void selectRow(int row);

    Ui::MarkEditDialog *ui;
    // Guarded: a closed document leaves the dialog unbound, never dangling.
    QPointer<GRDView> m_grdView;
};
