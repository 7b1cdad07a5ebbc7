#pragma once
// Shows a background job while it runs (animation, step text, path, current
// file, elapsed time) and stops it when the user closes the window and
// confirms. exec() returns 1 when the job ran to its end, 0 when stopped.
#include <QDialog>
#include <QPointer>
#include <QVariant>

class QThread;
class QTimer;
namespace Ui {
class ProgressDialog;
}

class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    // ProgressKind: 1 field files, 2 processing, 3 profile export,
    // 4 thickness report, 5 anomaly report, 6 project creation, 7 import,
    // 8 batch processing, 9 saving layer thickness.
    explicit ProgressDialog(QWidget *parent = nullptr);
    ~ProgressDialog() override;

    // The worker the close handler stops (through its onStop slot, or stop
    // for kind 5) and waits for. Not owned.
    void setThread(QThread *thread);
    void setProgressKind(int kind);
    int progressKind() const { return m_kind; }
    void setPath(const QString &path);

    // "用时:" + [days "天 "] + hh:mm:ss of a count of milliseconds.
    static QString elapsedTimeText(qint64 ms);

public slots:
    // step: message code in bits 0-7, counters in the bits above for the
    // codes that show them.
    void onProcessStepChanged(int step, int size, int chanIndex, QVariant value);
    void onProcessStepChanged(int step, int size, int chanIndex);
    void onProcessStepChanged(int step, int size);
    void onFileNameChanged(QString fileName, int fileCount, int index);
    void onFinished();
    void updatePixmap();

protected:
    void closeEvent(QCloseEvent *event) override;

public slots:
    // Escape and other rejections go through the close handler.
    void reject() override;

private:
    QString fileLine(const QString &caption, const QString &path, int chanIndex, int size) const;

    Ui::ProgressDialog *ui;
    QPointer<QThread> m_thread;
    QTimer *m_timer;
    int m_frame = 1;
    qint64 m_startTime;
    int m_kind = 1;
    bool m_stopConfirmed = false;
};
