#pragma once
// Picks further data files for a one-click flow. A file is taken when its
// header agrees with one of the profile's channel files in antenna frequency,
// samples per trace and time window, and joins the list of that channel.
#include <QDialog>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QStringList>

class QCheckBox;
namespace Ui {
class BatchFileDialog;
}

class BatchFileDialog : public QDialog {
    Q_OBJECT
public:
    explicit BatchFileDialog(QWidget *parent = nullptr);
    ~BatchFileDialog() override;

    void setCurrentFiles(const QStringList &files);
    void getFileLists(QList<QList<QFileInfo>> &lists) const { lists = m_fileLists; }

    // Adds chosen paths as the add button does after its file dialog.
    void addPaths(const QStringList &paths);
    Ui::BatchFileDialog *form() const { return ui; }
    QMap<QString, QCheckBox *> checkBoxes() const { return m_checkBoxMap; }

public slots:
    void on_pushButton_add_clicked();
    void on_pushButton_delete_clicked();
    void on_pushButton_confirm_clicked();
    void on_pushButton_cancel_clicked();
    void on_checkBox_selectall_stateChanged(int state);
    void onFileSelected(int checkState);

private:
    void addFiles(const QList<QFileInfo> &files);
    void assignToChannels(const QList<QFileInfo> &files);
    void clearFiles();

    Ui::BatchFileDialog *ui;
    QStringList m_currentFiles;
    QList<QList<QFileInfo>> m_fileLists;
    QMap<QString, QCheckBox *> m_checkBoxMap;
    int m_checkedCount = 0;
};
