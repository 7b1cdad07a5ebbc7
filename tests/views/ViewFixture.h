#pragma once
// A profile document with generated channel files, set up as the document
// sets up its channel views, for the paint tests of the views.
#include "support/ProfileWriter.h"

#include "core/Mark.h"
#include "document/GRDView.h"
#include "views/OutputView.h"
#include "views/QWaveView.h"
#include "views/ViewHost.h"

#include <QFileInfo>
#include <QTemporaryDir>

struct ProfileFixture {
    QTemporaryDir dir;
    GRDView doc;
    QList<QVector<qint16>> samples; // per channel, as stored
    QList<QFileInfo> files;

    // Writes one file per writer and opens them as the document's channels.
    void open(const QList<ProfileWriter> &writers, const QList<QList<int>> &marks = {})
    {
        samples.clear();
        files.clear();
        for (int c = 0; c < writers.size(); ++c) {
            ProfileWriter w = writers.at(c);
            const QString path = dir.filePath(QStringLiteral("line_%1.grd").arg(c + 1));
            w.write(path);
            files.append(QFileInfo(path));
            samples.append(w.samples());
            *doc.header(c) = w.header();
            QList<Mark *> list;
            for (int s : marks.value(c))
                list.append(new Mark(s, 0));
            doc.setMarks(list, c);
        }
        doc.setChannelFiles(files);
    }

    int traces(int chan) const { return samples.at(chan).size() / doc.scanLen(chan); }

    // Channel description, rulers and display image of a radargram.
    void setUp(QWaveView &v, int chan, int width = 1200, int height = 560)
    {
        const RadarHeader &h = *doc.header(chan);
        v.setChanNum(chan);
        v.setScanLen(h.scanLen());
        v.setTimeWnd(h.timeWnd());
        v.setDielConst(h.dielConst());
        v.setScanInter(h.scanInter() > 1e-6f ? h.scanInter() : 5.f);
        v.setDisplayKind(1);
        v.setShowLeftRuler(true);
        v.setShowRightRuler(true);
        v.setShowHorRuler(true);
        v.setToolMargin(false, 32);
        v.resize(width, height);
        v.setGrdView(&doc);
        v.initImage(width, 512);
        v.resetView();
    }

    void setUp(OutputView &o, int chan, int width = 1200, int height = 200)
    {
        const RadarHeader &h = *doc.header(chan);
        o.setChanNum(chan);
        o.setOutputMode(OutputAmplitude);
        o.setScanLen(h.scanLen());
        o.setTimeWnd(h.timeWnd());
        o.setDielConst(h.dielConst());
        o.setScanInter(h.scanInter() > 1e-6f ? h.scanInter() : 5.f);
        o.setShowLeftRuler(true);
        o.setShowRightRuler(true);
        o.setShowHorRuler(false);
        o.setToolMargin(false, 32);
        o.resize(width, height);
        o.setGrdView(&doc);
        o.resetView();
    }

    // The window from scan first on, in chunks of 1000 scans, as the document loads it.
    void load(QWaveView &v, int chan, int first, OutputView *o = nullptr)
    {
        const int len = doc.scanLen(chan);
        const int count = traces(chan);
        v.clearImage();
        const int n = qMax(0, qMin(v.bufferScanCount(), count - first));
        for (int done = 0; done < n; done += 1000) {
            const int chunk = qMin(1000, n - done);
            v.loadScans(samples.at(chan).constData() + qint64(first + done) * len, uint(chunk * len * 2), len, done);
        }
        v.setScanWindow(count, first);
        doc.setDisplayedScans(first, qMax(first, v.endScan()));
        if (o)
            o->setScanWindow(count, first);
    }
};

// A main window as the views see it, answering from plain fields.
class TestHost : public ViewHost {
public:
    TestHost() { install(this); }
    ~TestHost() override { install(nullptr); }
    GRDView *activeGrdView() const override { return active; }
    AnomalyOutlineStyle exceptionStyle() const override { return style; }
    HyperbolaTool velocityEstimation() const override { return velocity; }
    HyperbolaTool kirchhoffMigration() const override { return migration; }

    GRDView *active = nullptr;
    AnomalyOutlineStyle style;
    HyperbolaTool velocity;
    HyperbolaTool migration;
};
