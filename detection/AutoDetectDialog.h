#pragma once
// Options of an automatic detection run on a profile: the channels and the
// two detector thresholds. Builds one detection step per chosen channel.
#include <QDialog>
#include <QList>
#include <QPointer>

class GRDView;
class QProcessParam;

namespace Ui {
class AutoDetectDialog;
}

class AutoDetectDialog : public QDialog {
    Q_OBJECT
public:
    explicit AutoDetectDialog(QWidget *parent = nullptr);
    ~AutoDetectDialog() override;

    // Binds the dialog to a document. The same document keeps the choices of
    // its last run; another one (or one that replaced a closed document)
    // gets the channel list anew and the default thresholds.
    void setGrdView(GRDView *view);
    GRDView *grdView() const;
    // One step of type 37 per chosen channel; the caller owns them.
    QList<QProcessParam *> processParams() const;

    static QString modelPath() { return QStringLiteral(":/res/radar.enc"); }

private slots:
    void on_pushButton_confirm_clicked();
    void on_pushButton_cancel_clicked();

private:
    Ui::AutoDetectDialog *ui;
    QPointer<GRDView> m_grdView;
};
