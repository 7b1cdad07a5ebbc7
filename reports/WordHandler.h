#pragma once
// Writes the anomaly report: one word-processor document per channel file of
// a profile, made from the report template, with one filled copy of the
// template's table and a radargram picture per anomaly, two tables a page.
// startReport copies on the GUI thread everything the run reads of the
// document; the worker then reads only that copy and the data files.
#include "core/DisplayStyles.h"

#include <QRectF>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <QVector>
#include <atomic>

class GRDView;
class QWord;

class WordHandler : public QThread {
    Q_OBJECT
public:
    // What the report prints of one anomaly.
    struct Anomaly {
        QString typeName;
        QString text;
        int severity = 0;
        float beginDepth = 0, endDepth = 0;
        int beginKm = 0, endKm = 0;
        float beginM = 0, endM = 0;
        double lon = 0, lat = 0;
        QRectF rect; // traces, samples
        int centerScan = 0;
    };
    // One output document: a channel file and its anomalies.
    struct Document {
        QString outputPath;
        int chan = -1;
        QString dataPath;
        int scanCount = 0;
        int scanLen = 0;
        QList<Anomaly> anomalies;
        // Below the last table: what the depths are counted from (none when
        // empty).
        QString depthNote;
    };
    // Everything a run reads besides the data files.
    struct Snapshot {
        QList<Document> documents;
        QString templateDir;
        QString pegType;
        float scanInter = 5; // cm, channel 0
        float showPlus = 1;
        QVector<QRgb> colors; // palette 0
        ExceptionStyle style;
    };

    WordHandler();
    ~WordHandler() override;

    // Copies what the run needs of doc (names matching no channel are
    // skipped) and starts the thread. Called once, on the GUI thread.
    void startReport(GRDView *doc, const QStringList &fileBaseNames, const QStringList &filePaths);
    // Starts a run on a prepared copy (tests).
    void startReport(const Snapshot &snapshot);
    static Snapshot snapshot(GRDView *doc, const QStringList &fileBaseNames, const QStringList &filePaths);
    // "template" beside the program, "template/en" for the English interface.
    static QString templateDir();

    // The reports a run wrote whole, to be shown once it has ended (none
    // after a stop).
    QStringList reportsToShow() const { return m_toShow; }
    // Pause before each anomaly, milliseconds (1000 unless set).
    void setAnomalyPause(int ms) { m_pauseMs = ms; }
    // The report picture of an anomaly: at most 1024 traces by 512 rows of
    // the data file, in palette 0, with the outline and title drawn. A null
    // image for an empty window or an unreadable file.
    static QImage excImage(const Snapshot &s, const Document &doc, const Anomaly &exc);

signals:
    // index: bits 0-7 kind (64 document begun, 65 anomaly), bits 8-19 the
    // document's anomaly count, bits 20-31 the anomaly number from 1.
    void excIndexChanged(int index, int size, int chanIndex, QVariant value);
    void excIndexChanged(int index, int size, int chanIndex = 0);
    void showAlarm(QString msg);

public slots:
    void stop();

protected:
    void run() override;

private:
    void createReports();
    void fillExcTable(QWord *word, const Document &doc, const Anomaly &exc, const QString &picture, int n);
    // The anomaly's picture saved to path; false when it could not be made,
    // with why in reason when it could not be written.
    bool saveExcImage(const QString &path, const Document &doc, const Anomaly &exc, QString *reason);
    bool pause();

    Snapshot m_snapshot;
    QString m_severity[3];
    std::atomic<bool> m_stop{false};
    int m_pauseMs = 1000;
    QStringList m_toShow;
};
