#pragma once
// Options of the amplitude CSV export: channels, output folder, base name and
// traces per file. Builds the job's steps, one per channel.
#include <QDialog>
#include <QList>
#include <QPointer>

class GRDView;
class QProcessParam;
namespace Ui {
class ExportAmplitudeDialog;
}

class ExportAmplitudeDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExportAmplitudeDialog(QWidget *parent = nullptr);
    ~ExportAmplitudeDialog() override;

    // A document closed since the last binding counts as another one.
    void setGrdView(GRDView *view);
    // The bound document; null once it has closed.
    GRDView *grdView() const;
    // New steps of type 34; the caller owns them.
    QList<QProcessParam *> processParams() const;

private slots:
    void on_pushButton_browse_clicked();
    void on_comboBox_chan_currentIndexChanged(int index);
    void on_pushButton_confirm_clicked();
    void on_pushButton_cancel_clicked();

private:
    Ui::ExportAmplitudeDialog *ui;
    QPointer<GRDView> m_grdView;
    bool m_updating = false;
};
