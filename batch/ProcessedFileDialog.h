#pragma once
// Writes processed copies of the field files of a folder into its "proc"
// sub-folder through the field-file job, under a progress window.
#include <QDialog>
#include <QFileInfo>
#include <QList>

class QProcessParam;
namespace Ui {
class ProcessedFileDialog;
}

class ProcessedFileDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProcessedFileDialog(QWidget *parent = nullptr);
    ~ProcessedFileDialog() override;

    // Output of a field file: <folder>/proc/<base>-P.<suffix>.
    static QString outputPath(const QFileInfo &file);
    // One step per unprocessed data file of the folder; unreadable files and
    // outputs already taken by an earlier file are reported and skipped
    // (refused: how many).
    static QList<QProcessParam *> buildSteps(const QString &folder, int *refused = nullptr);

private slots:
    void on_pushButton_browsein_clicked();
    void on_pushButton_confirm_clicked();
    void on_pushButton_cancel_clicked();
    void onShowProcessAlarm(QString msg);

private:
    Ui::ProcessedFileDialog *ui;
    int m_alarms = 0;
};
