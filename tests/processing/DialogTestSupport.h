#pragma once
// Shared helpers of the processing dialog tests: stored step bytes, a
// little-endian byte builder, form widgets by name and generated profiles.
#include "document/DocTestSupport.h"

#include "core/QProcessParam.h"
#include "processing/AltSpinBox.h"
#include "processing/EasyProcessSource.h"
#include "processing/ProcessDialog.h"
#include "views/QWaveView.h"

#include <QBuffer>
#include <QComboBox>
#include <QDataStream>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <initializer_list>
#include <memory>
#include <vector>

using namespace doctest;

namespace {
// The stored form of a step (int32 type, then its block).
inline QByteArray stored(const QProcessParam *step)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    step->write(&b);
    return b.data();
}

// The stored form of the dialog's step for channel chan.
inline QByteArray stepBytes(ProcessDialog &d, int chan = 0)
{
    const QList<QProcessParam *> steps = d.processParams();
    const QByteArray b = chan < steps.size() ? stored(steps.at(chan)) : QByteArray();
    qDeleteAll(steps);
    return b;
}

struct Le {
    QByteArray bytes;
    QDataStream s{&bytes, QIODevice::WriteOnly};
    Le()
    {
        s.setByteOrder(QDataStream::LittleEndian);
        s.setFloatingPointPrecision(QDataStream::SinglePrecision);
    }
    Le &i32(qint32 v) { s << v; return *this; }
    Le &f32(float v) { s << v; return *this; }
    Le &f64(double v)
    {
        s.setFloatingPointPrecision(QDataStream::DoublePrecision);
        s << v;
        s.setFloatingPointPrecision(QDataStream::SinglePrecision);
        return *this;
    }
};

// Two channels with their own time window and antenna frequency.
struct TwoChannels {
    QTemporaryDir dir;
    QList<QFileInfo> files;
    std::unique_ptr<GRDView> doc;
    explicit TwoChannels(int traces = 300, int scanLen = 256)
    {
        ProfileWriter w(scanLen, traces);
        w.noise(300).reflector({60, 0, 6000}).reflector({150, 0.05, -4000});
        w.header().setTimeWnd(20.f);
        w.header().setFreq(900);
        files = writeProfile(dir.path(), {"L1"}, w);
        w.header().setTimeWnd(15.5f);
        w.header().setFreq(1500);
        files += writeProfile(dir.path(), {"L2"}, w);
        doc = openDoc(files, "L1-L2");
    }
};

// The form's widgets by object name.
struct Form {
    QDialog *d;
    template <typename T = QWidget> T *get(const char *name) const
    {
        T *w = d->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    QComboBox *combo(const char *n) const { return get<QComboBox>(n); }
    QLineEdit *edit(const char *n) const { return get<QLineEdit>(n); }
    AltSpinBox *spin(const char *n) const { return get<AltSpinBox>(n); }
    QPushButton *button(const char *n) const { return get<QPushButton>(n); }
};

// Waits until the processing jobs writing the outputs of the documents under
// top are done: they read and write the test's temporary folder.
inline bool outputJobsDone(const QWidget &top, int timeoutMs = 20000)
{
    return QTest::qWaitFor(
        [&top] {
            for (const GRDView *v : top.findChildren<GRDView *>())
                if (v->isWaitingForOutput())
                    return false;
            return true;
        },
        timeoutMs);
}

inline QImage shown(GRDView *doc, int chan)
{
    return doc->waveView(chan)->image().copy();
}

struct FlowSource : EasyProcessSource {
    QVector<qint16> traces;
    int readDataBeforeSubBk(short **data, int) override
    {
        *data = new short[traces.size()];
        std::copy(traces.constBegin(), traces.constEnd(), *data);
        return traces.size() * 2;
    }
    // Steps before the gain, handed out as copies.
    std::vector<std::unique_ptr<QProcessParam>> steps;
    QList<QProcessParam *> stepsBeforePlus(int) override
    {
        QList<QProcessParam *> copies;
        for (const auto &s : steps)
            copies << s->clone();
        return copies;
    }
};
// One expected widget of a form: object name, class and (for labels) text.
struct WidgetExpect {
    QDialog *dialog;
    const char *name;
    const char *cls;
    const char *text;
};
inline void checkWidgets(std::initializer_list<WidgetExpect> rows)
{
    for (const WidgetExpect &e : rows) {
        QWidget *w = e.dialog->findChild<QWidget *>(e.name);
        QVERIFY2(w, e.name);
        QCOMPARE(w->metaObject()->className(), e.cls);
        if (auto *l = qobject_cast<QLabel *>(w))
            QCOMPARE(l->text(), QString::fromUtf8(e.text));
    }
}
} // namespace
