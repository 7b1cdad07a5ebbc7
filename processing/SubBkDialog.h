#pragma once
// Background removal: the mean trace of the whole profile (type 11) or a
// running mean over neighbouring traces (type 12) is subtracted from every
// trace, over a chosen range of samples.
#include "ProcessDialog.h"

#include <QVector>

class EasyProcessSource;
namespace Ui {
class SubBkDialog;
}

class SubBkDialog : public ProcessDialog {
    Q_OBJECT
public:
    explicit SubBkDialog(QWidget *parent = nullptr);
    ~SubBkDialog() override;

    // The one-click dialog whose pre-processed traces the mean trace is
    // computed from in easy mode.
    void setEasyProcessDialog(EasyProcessSource *dialog) { m_easyDialog = dialog; }

    void setGrdView(GRDView *view) override;
    void loadDefaultParams() override;
    void showParams(int chan) override;
    void setProcessParam(QProcessParam *step) override;
    QList<QProcessParam *> processParams() override;

    Ui::SubBkDialog *form() const { return ui; }

public slots:
    void on_comboBox_method_currentIndexChanged(int index);
    void on_spinBox_movewindow_valueChanged(int value);
    void on_spinBox_startpoint_valueChanged(int value);
    void on_spinBox_endpoint_valueChanged(int value);

protected:
    void preparePreviewStep(QProcessParam *step, int chan) override;

private:
    // Computes channel chan's mean trace into its cache from path; on failure
    // the estimator's message is shown and the cache is released.
    bool estimateMean(int chan, const QString &path);
    // The channel's mean trace, from its data file or (in easy mode) from the
    // one-click flow's traces; false when it cannot be computed.
    bool computeMean(int chan);

    EasyProcessSource *m_easyDialog = nullptr;
    qint32 m_method = 0;
    qint32 m_window[MaxChannels];
    qint32 m_firstSample[MaxChannels];
    qint32 m_lastSample[MaxChannels];
    QVector<double> m_mean[MaxChannels]; // empty: none cached
    Ui::SubBkDialog *ui;
};
