// Writes interpretation results (".rst") and trace marks for the two-channel
// demo profile of scripts/make_demo_profile.py, so that a hand or scripted
// run has layers, anomalies, targets, notes and marks to look at.
//
// usage: make_demo_results FOLDER [NAME]   (NAME defaults to "demo-L")
#include "core/BinaryIO.h"
#include "core/Exception.h"
#include "core/Explain.h"
#include "core/Layer.h"
#include "core/Target.h"

#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <cmath>

namespace {
// The section order is fixed: the ground curve has no count before it, then layers, exceptions,
// targets and notes each follow an i32 count of 1. QSaveFile writes to a temporary file, so path
// is replaced only when commit() succeeds. shift moves the layer curve in y.
bool writeResults(const QString &path, int shift)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    Layer ground;
    ground.setName(QStringLiteral("ground"));
    ground.setVisible(true);
    for (int k = 0; k < 1500; ++k)
        ground.appendCurvePoint(k, 28);
    ground.write(&f);

    Layer layer;
    layer.setName(QStringLiteral("1"));
    layer.setVisible(true);
    layer.setColorIndex(2);
    // The curve swings 40 around 230 + shift and is truncated to int: with shift 0, k = 0 gives
    // 230 and k = 471 gives 269, since the sine stays just under 1.
    for (int k = 0; k < 1500; ++k)
        layer.appendCurvePoint(k, int(230 + shift + 40 * std::sin(k / 300.0)));
    BinWriter(&f).i32(1);
    layer.write(&f);

    Exception exc;
    exc.setTypeName(QString::fromUtf8("空洞"));
    exc.setText(QString::fromUtf8("空洞"));
    exc.setShape(1);
    exc.setRect(QRectF(400, 150, 160, 120));
    exc.setCenterScan(480);
    exc.setPenWidth(2);
    exc.setPenColor(qRgb(255, 0, 0));
    exc.setColor(qRgb(255, 0, 0));
    exc.setPos(480, 150);
    BinWriter(&f).i32(1);
    exc.write(&f);

    Target target;
    target.setPos(230, 120);
    target.setColor(qRgb(0, 200, 0));
    target.setRadius(8);
    target.setTypeName(QString::fromUtf8("钢筋"));
    BinWriter(&f).i32(1);
    target.write(&f);

    Explain note;
    note.setText(QString::fromUtf8("注释"));
    note.setColor(qRgb(0, 0, 255));
    note.setPos(1000, 60);
    BinWriter(&f).i32(1);
    note.write(&f);
    return f.commit();
}

// Sets the mark bit (0x4000 of word 1) of the given traces.
bool markTraces(const QString &path, std::initializer_list<int> traces)
{
    QFile f(path);
    // ReadWrite keeps the existing contents, where WriteOnly alone would truncate the file.
    if (!f.open(QIODevice::ReadWrite))
        return false;
    for (int k : traces) {
        // Skips a 1024-byte header, k traces of 512 two-byte words and word 0 of the trace: k =
        // 300 seeks to 308226. qint64 makes the product 64-bit.
        if (!f.seek(1024 + qint64(k) * 512 * 2 + 2))
            return false;
        const quint16 word = 0x4000;
        f.write(reinterpret_cast<const char *>(&word), 2);
    }
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("demo-L");
    // Channel 1 gets shift 0 and channel 2 gets 15, so the two layer curves differ. The first
    // failure ends the run with 1.
    for (int c = 1; c <= 2; ++c) {
        const QString base = folder + QLatin1Char('/') + name + QString::number(c);
        if (!writeResults(base + QStringLiteral(".rst"), 15 * (c - 1))
            || !markTraces(base + QStringLiteral(".grd"), {300, 750, 1200}))
            return 1;
    }
    return 0;
}
