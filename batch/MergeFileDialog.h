#pragma once
// Joins two or more data files into one: the first listed file's header and
// traces, then the traces of the others in the order of the table.
#include <QDialog>
#include <QFileInfo>
#include <QList>
#include <QMap>

class BackgroundTask;
class QCheckBox;
namespace Ui {
class MergeFileDialog;
}

class MergeFileDialog : public QDialog {
    Q_OBJECT
public:
    explicit MergeFileDialog(QWidget *parent = nullptr);
    ~MergeFileDialog() override;

    // One entry per table row, in row order.
    QList<QFileInfo> fileInfos() const;
    void addFiles(const QList<QFileInfo> &files);
    void clearFiles();
    bool isMerging() const;

public slots:
    // While a merge runs: asks whether to stop it, and closes once it has stopped.
    void reject() override;

private slots:
    void on_pushButton_browse_clicked();
    void on_pushButton_add_clicked();
    void on_pushButton_delete_clicked();
    void on_pushButton_merge_clicked();
    void on_pushButton_cancel_clicked();
    void on_checkBox_selectall_stateChanged(int state);
    void onFileSelected(int checkState);

private:

    Ui::MergeFileDialog *ui;
    QMap<QString, QCheckBox *> checkBoxMap;
    int checkedCount = 0;
    BackgroundTask *m_task;
};
