#pragma once
// The anomalies of a profile as tables, one tab per listed channel file, and
// the starting point of the anomaly exports. Built for one modal run:
// construct, setGrdView, exec.
#include <QDialog>
#include <QPointer>
#include <QStringList>

class GRDView;
class QTableWidget;
namespace Ui {
class ExceptioListDialog;
}

class ExceptioListDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExceptioListDialog(QWidget *parent = nullptr);
    ~ExceptioListDialog() override;

    // Binds the document and builds one table per channel-file key (the
    // document's per-channel key, see document/ChannelFileKeys.h). The dialog
    // closes, and holds no document, once view closes.
    void setGrdView(GRDView *view, const QStringList &fileBaseNames);
    GRDView *grdView() const;
    // The files an export covers: the chosen channel's, or all of them
    // when "所有通道" is chosen.
    QStringList exportFileList() const;

private slots:
    void on_pushButton_report_clicked();
    void on_pushButton_coor_clicked();
    void on_pushButton_kml_clicked();
    void on_pushButton_close_clicked();
    void on_pushButton_reportforms_clicked();
    void on_comboBox_chan_currentIndexChanged(int index);

private:
    QTableWidget *buildTable(const QString &key);

    Ui::ExceptioListDialog *ui;
    QPointer<GRDView> m_grdView;
    QStringList m_fileBaseNames;
};
