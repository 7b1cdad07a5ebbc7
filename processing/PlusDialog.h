#pragma once
// Gain along time, one curve per channel: a gain type (manual, time,
// adaptive, compensation, automatic or exponential) times a polyline of
// 3 to 9 dB points bent on the trace last clicked in the profile. The step
// stores the resulting factor per sample; its type names the gain type.
#include "ProcessDialog.h"

#include <QVector>

#include <QSet>
#include <memory>

class EasyProcessSource;
class QSingleWaveView;
namespace writeio {
class PrivateFolder;
}
namespace Ui {
class PlusDialog;
}

class PlusDialog : public ProcessDialog {
    Q_OBJECT
public:
    static constexpr int TypeCount = 6;
    enum GainType { Manual = 0, Time = 1, Adaptive = 2, Compensation = 3, Automatic = 4, Exponential = 5 };
    // The step type of each gain type.
    static qint32 stepTypeOf(int gainType);

    explicit PlusDialog(QWidget *parent = nullptr);
    ~PlusDialog() override;

    void setEasyProcessDialog(EasyProcessSource *dialog) { m_easyDialog = dialog; }

    void setGrdView(GRDView *view) override;
    void loadDefaultParams() override;
    void showParams(int chan) override;
    void setProcessParam(QProcessParam *step) override;
    QList<QProcessParam *> processParams() override;

    // The trace the user pressed (scanIndex) in channel chan.
    void setScanData(const short *scanData, long scanIndex, int chan);
    // Chooses gain type plusType for channel chan and shows its curve; an
    // estimate whose flow failed before is tried again.
    void updatePlusCurve(int plusType, int chan);
    int plusType(int chan) const { return m_type[qBound(0, chan, MaxChannels - 1)]; }

    QSingleWaveView *waveView(int chan) const { return m_views[qBound(0, chan, MaxChannels - 1)]; }
    Ui::PlusDialog *form() const { return ui; }
    // Estimates run so far (cache fills), for checking the cache.
    int estimateCount() const { return m_estimates; }
    // Runs of the flow before the gain so far (one-click), for checking that
    // an unchanged flow is not run again.
    int flowRunCount() const { return m_flowRuns; }

public slots:
    void on_comboBox_plustype_currentIndexChanged(int index);
    void on_spinBox_expvalue_valueChanged(int value);
    void on_spinBox_pluspointnum_valueChanged(int value);
    void on_pushButton_resetplus_clicked();
    void onMouseMoved(int pos);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The bound profile's clicked traces and the edited channel's entries.
    void showBoundParams();
    // Drops every estimate and the flow output they came from.
    void dropCaches();
    // Shows the channel's curve of a type; a flow that failed is not run
    // (nor told) again.
    void showPlusCurve(int plusType, int chan);
    void fillExponential(int chan);
    // Fills the channel's cache of an estimated type from path; on failure
    // the estimator's message is shown and nothing is cached.
    bool estimate(int type, int chan, const QString &path);
    // Writes into dir the channel's data file run through steps (the flow's
    // steps before the gain); its path, or empty after telling the user.
    QString runFlowBeforeGain(const writeio::PrivateFolder &dir, int chan, const QList<QProcessParam *> &steps);
    // The channel's data file run through the flow's steps before the gain,
    // in a private temporary folder; run again only when the channel, its
    // file or those steps changed, which also drops the channel's estimates.
    // Empty after telling the user.
    QString flowOutput(int chan);

    EasyProcessSource *m_easyDialog = nullptr;
    QVector<double> m_cache[TypeCount][MaxChannels]; // empty: not computed
    qint32 m_type[MaxChannels];
    qint32 m_exponent[MaxChannels];
    qint32 m_pointCount[MaxChannels];
    qint32 m_scanIndex[MaxChannels];
    qint32 m_samplePos[MaxChannels];
    QSingleWaveView *m_views[MaxChannels];
    int m_estimates = 0;
    // The last flow output: what it was made from, its folder and file.
    struct FlowRun {
        QByteArray key;
        std::unique_ptr<writeio::PrivateFolder> dir;
        QString path;
    };
    FlowRun m_flowRun;
    // Flows (by key) whose run failed and was told: not run and told again
    // until the next choice.
    QSet<QByteArray> m_failedFlows;
    // The type index the last chosen change went to, until its activation.
    int m_changedTo = -1;
    int m_flowRuns = 0;
    Ui::PlusDialog *ui;
};
