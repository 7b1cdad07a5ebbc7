#pragma once
// Options of the profile-image export: output folder and name, channels,
// view, format, trace range and traces (or metres) per picture. Builds the
// job's steps, one per channel.
#include <QDialog>
#include <QList>
#include <QPointer>
#include <memory>

class GRDView;
class QProcessParam;
struct ProfileSnapshot;
namespace Ui {
class ExportImageDialog;
}

class ExportImageDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExportImageDialog(QWidget *parent = nullptr);
    ~ExportImageDialog() override;

    // A document closed since the last binding counts as another one.
    void setGrdView(GRDView *view);
    // The bound document; null once it has closed.
    GRDView *grdView() const;
    // 0 by trace number, 1 by distance, 2 by chainage.
    int exportType() const;
    // New steps of type 33 over the snapshot; the caller owns them.
    QList<QProcessParam *> processParams(const std::shared_ptr<ProfileSnapshot> &snapshot) const;
    // Traces per picture for channel c as the steps carry them (at least 1).
    int scansPerImageOf(int chan) const;

private slots:
    void on_comboBox_type_currentIndexChanged(int index);
    void on_pushButton_confirm_clicked();
    void on_pushButton_cancel_clicked();
    void on_pushButton_browse_clicked();
    void on_spinBox_inter_valueChanged(int value);
    void on_comboBox_chan_currentIndexChanged(int index);

private:
    // Channels the export covers.
    QList<int> chosenChannels() const;
    bool mergeChosen() const;
    // Length of channel c in whole metres, rounded up.
    int lengthMetres(int chan) const;

    Ui::ExportImageDialog *ui;
    QPointer<GRDView> m_grdView;
    bool m_updating = false;
    int m_scansPerImage = 2000;
    int m_metresPerImage = 20;
    int m_horUnit = 0;
};
