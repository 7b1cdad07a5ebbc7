/*
 * Hands one input's bytes to the program's own file readers, then passes what they yield to
 * processing or painting code. Readers that take a device get an in-memory buffer; those that take
 * a path get a file in a scratch folder, which initialise() must have made beforehand. Results are
 * not checked, except in stepList, which compares what it wrote with the input and aborts on a
 * mismatch. Callers find an entry by name through the table in targets().
 */
#include "FuzzEntries.h"

#include "core/DrawParam.h"
#include "core/Exception.h"
#include "core/Explain.h"
#include "core/Layer.h"
#include "core/QProcessParam.h"
#include "core/RadarHeader.h"
#include "core/RecordList.h"
#include "core/Target.h"
#include "core/TraceIndexRecord.h"
#include "detection/Detector.h"
#include "engine/FileProcessThread.h"
#include "core/TraceIO.h"
#include "platform/onnx/OnnxMetadata.h"
#include "views/QColorPalette.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QVector>
#include <cstdlib>
#include <cstring>

namespace fuzzentry {
namespace {

// Empty until initialise() fills it. The string is built before the exit handler is registered
// there, so it is still alive when that handler reads it.
QString &scratchDir()
{
    static QString dir;
    return dir;
}

// Each entry uses a fixed name, so an input overwrites the one before it. Folders inside the name
// must already exist, as QFile does not create them.
QString writeScratch(const char *name, const uint8_t *data, size_t size)
{
    const QString path = scratchDir() + QLatin1Char('/') + QLatin1String(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

// QBuffer keeps a pointer to the byte array, not a copy, so both objects belong to the caller and
// must outlive the use of the returned device.
QBuffer *bufferOf(const uint8_t *data, size_t size, QByteArray &bytes, QBuffer &buffer)
{
    bytes = QByteArray(reinterpret_cast<const char *>(data), int(size));
    buffer.setBuffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return &buffer;
}

DrawParam plotParam()
{
    DrawParam p;
    p.setTraceWidth(1.5f);
    p.setSampleHeight(0.75f);
    p.setOrigin(4, 4);
    p.setBeginScan(0);
    p.setEndScan(200);
    p.setXRange(0, 320);
    p.setYRange(0, 240);
    return p;
}

} // namespace

void initialise()
{
    // The application lives until the process ends: destroying it from an
    // exit handler would run after Qt's own globals are gone.
    static QGuiApplication *app = nullptr;
    if (!QCoreApplication::instance()) {
        // The platform plugin is chosen in the application's constructor, so this has to be set
        // first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication holds on to argc by reference and to argv, so they must last as long as
        // it does.
        static int argc = 1;
        static char name[] = "mirdale_fuzz";
        static char *argv[] = {name, nullptr};
        app = new QGuiApplication(argc, argv);
    }
    // Fonts are loaded once here, not while the first input runs (their
    // caches would look like that input's leak).
    QImage warm(32, 16, QImage::Format_RGB32);
    QPainter painter(&warm);
    painter.drawText(2, 12, QStringLiteral("Aa1"));
    if (scratchDir().isEmpty()) {
        QTemporaryDir dir;
        // The folder must outlast this object, which ends with the block; the exit handler removes
        // it instead.
        dir.setAutoRemove(false);
        scratchDir() = dir.path();
        QDir(scratchDir()).mkpath(QStringLiteral("palette"));
        std::atexit([] { QDir(scratchDir()).removeRecursively(); });
    }
}

void dataFile(const uint8_t *data, size_t size)
{
    QByteArray bytes;
    QBuffer buffer;
    QIODevice *dev = bufferOf(data, size, bytes, buffer);
    RadarHeader h;
    if (!h.read(dev) || !h.isValid(dev->size()))
        return;
    (void)h.scanSpeed();
    (void)h.pegLength();
    (void)h.scanInter();
    (void)h.velocity();
    (void)h.explain();
    (void)h.pegType();
    const int scanLen = h.scanLen();
    const qint64 traces = h.scanCount(dev->size());

    // A window of traces, through the realtime processing of field files.
    FileProcessThread job;
    // At most 32 traces: with 512 samples each, buf holds 16384 values however many traces the
    // file has.
    const qint64 window = qMin<qint64>(traces, 32);
    QVector<qint16> buf(int(window * scanLen));
    if (window > 0 && traceio::seekTrace(*dev, scanLen, 0)
        && traceio::readTraces(*dev, buf.data(), scanLen, window) == window)
        for (qint64 k = 0; k < window; ++k)
            job.processRealtimeScan(buf.data() + k * scanLen, h);

    // The estimators read the file by path.
    const QString path = writeScratch("data.grd", data, size);
    // The estimators receive a bare pointer without a length, so there is room for the longest
    // trace allowed.
    QVector<double> out(RadarHeader::MaxScanLen);
    job.calcMeanScan(path, out.data());
    job.calcTimeGain(path, out.data());
    job.calcAutoGain(path, out.data());
    job.calcCompensationGain(path, out.data());
}

void adaptiveGain(const uint8_t *data, size_t size)
{
    const QString path = writeScratch("adaptive.grd", data, size);
    FileProcessThread job;
    QVector<double> out(RadarHeader::MaxScanLen);
    job.calcAdaptiveGain(path, out.data());
}

void resultFile(const uint8_t *data, size_t size)
{
    QByteArray bytes;
    QBuffer buffer;
    QIODevice *dev = bufferOf(data, size, bytes, buffer);
    Layer ground;
    // The lists own what the readers add until qDeleteAll below. The chained && stops at the first
    // failed read: if excs fails, targets and explains stay empty and their loops do nothing.
    QList<Layer *> layers;
    QList<Exception *> excs;
    QList<Target *> targets;
    QList<Explain *> explains;
    // The document's order; whatever was read before a damaged record is
    // painted too, as a damaged file must not break painting either.
    ground.read(dev) && readRecordList(dev, layers) && readRecordList(dev, excs) && readRecordList(dev, targets)
        && readRecordList(dev, explains);

    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const DrawParam p = plotParam();
    ground.draw(&painter, p);
    for (Layer *l : qAsConst(layers))
        l->draw(&painter, p);
    for (Exception *e : qAsConst(excs))
        e->paint(&painter, p);
    for (Target *t : qAsConst(targets))
        t->paint(&painter, p);
    for (Explain *e : qAsConst(explains))
        e->paint(&painter, p, false);
    painter.end();
    qDeleteAll(layers);
    qDeleteAll(excs);
    qDeleteAll(targets);
    qDeleteAll(explains);
}

void stepList(const uint8_t *data, size_t size)
{
    QByteArray bytes;
    QBuffer buffer;
    QIODevice *dev = bufferOf(data, size, bytes, buffer);
    QList<QProcessParam *> steps;
    const bool taken = QProcessParam::readList(dev, steps);
    // What was read is written again, as saving a history does, and gives
    // back the same bytes: a history carried into an output loses nothing.
    QBuffer again;
    again.open(QIODevice::WriteOnly);
    const bool written = QProcessParam::writeList(&again, steps);
    qDeleteAll(steps);
    // Only accepted input has to match. The whole input is compared, so a good list with one extra
    // byte behind it aborts too, unless readList refuses it.
    if (taken && (!written || again.data() != bytes))
        std::abort();
}

void traceIndex(const uint8_t *data, size_t size)
{
    QByteArray bytes;
    QBuffer buffer;
    QIODevice *dev = bufferOf(data, size, bytes, buffer);
    const qint64 n = TraceIndexRecord::count(dev->size());
    TraceIndexRecord r;
    for (qint64 k = 0; k < qMin<qint64>(n, 64); ++k)
        r.read(dev, k);
    // One past the last record: with 100 records the calls are for 0 to 63, then 100.
    r.read(dev, n);
    // A trace number taken from the file itself.
    qint64 far = 0;
    // Fewer than 8 input bytes leave the rest of far zero. The result may be negative or far
    // beyond n.
    std::memcpy(&far, data, qMin(size, sizeof far));
    r.read(dev, far);
}

void palette(const uint8_t *data, size_t size)
{
    const QString dir = scratchDir() + QStringLiteral("/palette");
    writeScratch("palette/a.rgb", data, size);
    QColorPalette::setPaletteDir(dir);
    QColorPalette p;
    p.load(0);
    for (int i = 0; i < p.colorCount(); ++i)
        (void)p.color(i);
}

void modelResource(const uint8_t *data, size_t size)
{
    const QString path = writeScratch("model.enc", data, size);
    Detector d;
    d.loadModel(path);
}

void modelMetadata(const uint8_t *data, size_t size)
{
    ort::MetadataEntries entries;
    ort::readOnnxMetadata(reinterpret_cast<const char *>(data), qint64(size), &entries);
    ort::checkOnnxTensors(reinterpret_cast<const char *>(data), qint64(size));
}

// These names are also the folder names used by the seed writer, so a rename has to be made in
// both places.
const FuzzTarget *targets(size_t *count)
{
    static const FuzzTarget all[] = {
        {"datafile", dataFile},       {"adaptivegain", adaptiveGain},  {"result", resultFile},
        {"steplist", stepList},
        {"traceindex", traceIndex},   {"palette", palette},            {"model", modelResource},
        {"modelmeta", modelMetadata},
    };
    *count = sizeof all / sizeof all[0];
    return all;
}

// The match is exact and case-sensitive; an unknown name gives nullptr.
Entry entryNamed(const char *name)
{
    size_t n = 0;
    const FuzzTarget *all = targets(&n);
    for (size_t i = 0; i < n; ++i)
        if (std::strcmp(all[i].name, name) == 0)
            return all[i].entry;
    return nullptr;
}

} // namespace fuzzentry
