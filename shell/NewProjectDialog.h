#pragma once
// Collects what a new project needs: the folder to create it in, its name,
// the radar data files to copy into it and a description. Creates nothing.
#include <QDialog>
#include <QFileInfo>
#include <QList>
#include <QMap>

class QCheckBox;
namespace Ui {
class NewProjectDialog;
}

class NewProjectDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewProjectDialog(QWidget *parent = nullptr);
    ~NewProjectDialog() override;

    // chosen folder / name / name + ".prj", cleaned; empty until confirmed.
    QString projectPath() const { return m_projectPath; }
    QList<QFileInfo> fileInfos() const { return m_files; }
    QString description() const;

    // Appends the files larger than 1024 bytes to the table, unchecked.
    void addFiles(const QList<QFileInfo> &files);
    Ui::NewProjectDialog *form() const { return ui; }

private slots:
    void on_pushButton_browse_clicked();
    void on_pushButton_addpath_clicked();
    void on_pushButton_addfiles_clicked();
    void on_pushButton_delete_clicked();
    void on_pushButton_ok_clicked();
    void on_pushButton_close_clicked();
    void onFileSelected(int checkState);

private:
    bool contains(const QFileInfo &file) const;
    void nameAfterFolder(const QString &folder);

    Ui::NewProjectDialog *ui;
    QMap<QString, QCheckBox *> checkBoxes;
    QList<QFileInfo> m_files;
    QString m_projectPath;
    int checkedCount = 0;
};
