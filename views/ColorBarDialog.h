#pragma once
// The palette editor: builds a 256-colour palette from colour stops, loads
// and saves ".rgb" files and previews the palette on the active profile.
#include <QDialog>

namespace Ui {
class ColorBarDialog;
}
class ColorBarWidget;

class ColorBarDialog : public QDialog {
    Q_OBJECT
public:
    explicit ColorBarDialog(QWidget *parent = nullptr);
    ~ColorBarDialog() override;

    ColorBarWidget *colorBar() const;
    bool isPreviewing() const { return m_previewing; }
    // The palette file a preview writes: a free name that sorts after every
    // palette of the folder, so that it is the last palette of the listing.
    QString previewFilePath() const;

public slots:
    // Closing without confirming ends a running preview.
    void reject() override;

private slots:
    void on_pushButton_save_clicked();
    void on_pushButton_apply_clicked();
    void on_pushButton_load_clicked();
    void on_pushButton_ok_clicked();

private:
    bool writeTable(const QString &path);
    void endPreview();

    Ui::ColorBarDialog *ui;
    QWidget *m_mainWindow = nullptr;
    bool m_previewing = false;
    int m_previewNumber = 1;
    QString m_previewPath; // the file the running preview wrote
};
