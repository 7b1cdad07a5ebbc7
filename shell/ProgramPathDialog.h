#pragma once
// Chooses the paint, text-editor and calculator programs that the home page
// starts: a path or a program name per kind, or empty for the one found on
// the PATH. Stored in the settings when confirmed.
#include <QDialog>

class QLineEdit;
namespace Ui {
class ProgramPathDialog;
}

class ProgramPathDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProgramPathDialog(QWidget *parent = nullptr);
    ~ProgramPathDialog() override;

    // The field of a kind (programs::Kind).
    QLineEdit *pathEdit(int kind) const;

public slots:
    void on_pushButton_paint_clicked();
    void on_pushButton_notepad_clicked();
    void on_pushButton_calc_clicked();
    void on_pushButton_confirm_clicked();
    void on_pushButton_cancel_clicked();

private:
    void browse(int kind);

    Ui::ProgramPathDialog *ui;
};
