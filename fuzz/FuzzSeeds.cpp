/*
 * Builds small files of each kind the fuzz targets read and stores them in one folder per target.
 * Helpers return each file as a byte array, going through a temporary file where the fixture is
 * given a path, and put() stores it. writeSeeds() uses ordinary values, while writeFindings()
 * reuses the same builders with extreme or cut ones. Both carry on after a file that could not be
 * stored and report it in the final result.
 */
#include "FuzzSeeds.h"

#include "support/OnnxWriter.h"
#include "support/ProfileWriter.h"

#include "core/BinaryIO.h"
#include "core/Exception.h"
#include "core/Explain.h"
#include "core/Layer.h"
#include "core/QProcessParam.h"
#include "core/Target.h"
#include "detection/ModelResource.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace fuzzseeds {
namespace {

// The call to itself goes one level deep, as adaptivegain is not datafile. If that copy fails, the
// datafile one is not written.
bool put(const QString &dir, const QString &target, const QString &name, const QByteArray &bytes)
{
    // Data files seed both data-file targets.
    if (target == QLatin1String("datafile") && !put(dir, QStringLiteral("adaptivegain"), name, bytes))
        return false;
    if (!QDir().mkpath(dir + QLatin1Char('/') + target))
        return false;
    QFile f(dir + QLatin1Char('/') + target + QLatin1Char('/') + name);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The bytes are read before tmp is destroyed and its folder removed with it. The array is empty
// when the writer fails.
QByteArray profileBytes(ProfileWriter &w)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("p.grd"));
    return w.write(path) ? fileBytes(path) : QByteArray();
}

// A channel's ".rst": ground layer, layers, anomalies, targets and notes.
QByteArray resultBytes(int nodeSize, double targetX, int curveSample)
{
    // The order has to be the one resultFile reads in. The ground layer is one record without a
    // count, while each list after it starts with a 32-bit count, here 1.
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    Layer ground;
    ground.setVisible(true);
    for (int s = 0; s < 40; ++s)
        ground.curve().append(s, 20 + s % 5);
    ground.write(&b);

    BinWriter(&b).i32(1);
    Layer layer;
    layer.setVisible(true);
    layer.setName(QStringLiteral("L1"));
    layer.setNodeSize(nodeSize);
    // Values climb from 60 to 69, but the point at 7, otherwise 61, takes curveSample.
    for (int s = 0; s < 40; ++s)
        layer.curve().append(s, s == 7 ? curveSample : 60 + s / 4);
    layer.write(&b);

    BinWriter(&b).i32(1);
    Exception e;
    e.setPos(30, 40);
    e.setText(QStringLiteral("A"));
    e.write(&b);

    BinWriter(&b).i32(1);
    Target t;
    t.setTypeName(QStringLiteral("T"));
    t.setPos(targetX, 50);
    t.setRadius(6);
    t.write(&b);

    BinWriter(&b).i32(1);
    Explain n;
    n.setPos(10, 10);
    n.setText(QStringLiteral("note"));
    n.write(&b);
    return b.data();
}

QByteArray stepListBytes()
{
    QList<QProcessParam *> steps;
    for (qint32 type : {qint32(StepType::Dewow), qint32(StepType::SubBkWindow), qint32(StepType::MoveAve),
                        qint32(StepType::Migration), qint32(StepType::FirFilter)}) {
        auto *s = new QProcessParam;
        s->setType(type);
        s->setParam(QProcessParam::newStoredBlock(type));
        steps << s;
    }
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    QProcessParam::writeList(&b, steps);
    qDeleteAll(steps);
    return b.data();
}

QByteArray idxBytes(int n)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("p.idx"));
    return writeIdxFile(path, straightTrack(n)) ? fileBytes(path) : QByteArray();
}

} // namespace

bool writeSeeds(const QString &dir)
{
    // put() stands left of && in the lines below so that it runs even when ok is already false.
    bool ok = true;
    // Data files: processed and field forms, realtime settings, odd lengths.
    {
        ProfileWriter w(128, 24);
        w.noise(500).reflector({30, 0.1, 6000}).marks({3, 9});
        ok = put(dir, "datafile", "processed", profileBytes(w)) && ok;
        ProfileWriter f(64, 16);
        f.header().setTag(0);
        RealtimeParam rp = f.header().realtimeParam();
        rp.dewow = 1;
        rp.filterType = 1;
        rp.lowFreq = 100;
        rp.highFreq = 900;
        rp.subBkCount = 4;
        rp.stackCount = 3;
        f.header().setRealtimeParam(rp);
        f.noise(800);
        ok = put(dir, "datafile", "field", profileBytes(f)) && ok;
        ProfileWriter g(256, 4);
        g.header().setGainPoints({1.f, 2.f, 4.f, 8.f});
        g.partialTrailingBytes(37);
        ok = put(dir, "datafile", "gain-partial", profileBytes(g)) && ok;
    }
    ok = put(dir, "result", "channel", resultBytes(3, 20.0, 70)) && ok;
    ok = put(dir, "steplist", "history", stepListBytes()) && ok;
    ok = put(dir, "traceindex", "track", idxBytes(12)) && ok;
    {
        QByteArray rgb;
        // Three bytes per entry, 768 in all; entry 200 is 200, 55, 100.
        for (int i = 0; i < 256; ++i)
            rgb += char(i), rgb += char(255 - i), rgb += char(i / 2);
        ok = put(dir, "palette", "ramp", rgb) && ok;
    }
    {
        OnnxTestModel m;
        m.metadata = {{"names", "{0: 'rebar'}"}, {"stride", "32"}};
        // One model serves two targets: plain for modelmeta, encoded for model.
        const QByteArray model = m.serialize();
        ok = put(dir, "modelmeta", "model", model) && ok;
        ok = put(dir, "model", "resource", modelres::encode(model)) && ok;
    }
    return ok;
}

// The names differ from those in writeSeeds, so both can fill the same folder.
bool writeFindings(const QString &dir)
{
    bool ok = true;
    {
        ProfileWriter f(64, 8);
        f.header().setTag(0);
        RealtimeParam rp;
        rp.dewow = 1;
        rp.filterType = 1;
        rp.lowFreq = 100;
        rp.highFreq = 900;
        f.header().setRealtimeParam(rp);
        f.header().setTimeWnd(3e9f);
        f.noise(800);
        ok = put(dir, "datafile", "time-window-above-int", profileBytes(f)) && ok;
        ProfileWriter p(64, 8);
        // The two ends lie 4294967295 apart, so their difference does not fit a 32-bit int. The
        // lowest int is written as a subtraction because 2147483648 itself does not fit an int.
        p.header().setPegRange(2147483647, 0.f, -2147483647 - 1, 0.f, 1);
        p.header().setScanSpeed(1e20f);
        ok = put(dir, "datafile", "peg-and-speed-extremes", profileBytes(p)) && ok;
    }
    ok = put(dir, "result", "huge-target-position", resultBytes(3, 1e30, 70)) && ok;
    // 1 << 30 still fits an int, but twice that does not.
    ok = put(dir, "result", "huge-node-size", resultBytes(1 << 30, 20.0, 70)) && ok;
    ok = put(dir, "result", "huge-curve-sample", resultBytes(3, 20.0, 2147483647)) && ok;
    {
        QByteArray idx = idxBytes(2);
        const qint64 far = qint64(1) << 60;
        // Eight bytes replace eight, so the file's size, and with it the record count, stays the
        // same. The traceIndex entry also takes these bytes as its far trace number.
        idx.replace(0, 8, QByteArray(reinterpret_cast<const char *>(&far), 8));
        ok = put(dir, "traceindex", "huge-trace-number", idx) && ok;
    }
    {
        OnnxTestModel m;
        m.weightBytesCut = 8;
        const QByteArray model = m.serialize();
        ok = put(dir, "modelmeta", "tensor-cut-short", model) && ok;
        ok = put(dir, "model", "tensor-cut-short", modelres::encode(model)) && ok;
    }
    return ok;
}

} // namespace fuzzseeds
