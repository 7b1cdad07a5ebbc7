/*
 * Builds the anomaly reports on a worker thread, from a copy of the document taken beforehand.
 * snapshot makes that copy, startReport stores it and starts the thread, and run hands over to
 * createReports. For each document the template is opened, and for each anomaly a picture is
 * rendered and a table filled. The caller and the worker share m_stop, which is polled between
 * steps; m_toShow is written last, so it is to be read once the thread has ended. Failures are
 * gathered while the other documents go on, and told in a single alarm.
 */
#include "WordHandler.h"

#include "core/Constants.h"
#include "core/Exception.h"
#include "core/HeaderCheck.h"
#include "core/ReadFile.h"
#include "writeio/WriteIO.h"
#include "document/ChannelFileKeys.h"
#include "document/GRDView.h"
#include "engine/FileProcessThread.h"
#include "core/TraceIO.h"
#include "platform/office/QWord.h"
#include "views/FileUtils.h"
#include "views/QColorPalette.h"
#include "views/ViewHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <cmath>

namespace {
constexpr int MaxPictureTraces = 1024;
constexpr int MaxPictureRows = 512;
// The kinds fill the low eight bits of the signal's index. Both are below 256, so they never run
// into the count and number shifted in above them.
constexpr int KindDocument = 64;
constexpr int KindAnomaly = 65;

// Prefix "K", km 12 and m 3.5 give "K12+3.50"; the metres are not padded with zeros.
QString pegText(const QString &prefix, int km, float m)
{
    return prefix + QString::asprintf("%d+%.2f", km, double(m));
}

// A magnitude below 1e-6 counts as not given: 0.0000005 prints the text in none, 0.000002 prints
// 0.00000200.
QString coordinateText(double value, const QString &none)
{
    return std::fabs(value) < 1e-6 ? none : QString::asprintf("%.8f", value);
}
} // namespace

WordHandler::WordHandler() : QThread(nullptr)
{
    // The worker reads its own copy of the shared words.
    for (int i = 0; i < 3; ++i)
        m_severity[i] = Severity[i];
}

// The flag is raised before the wait, so the worker leaves at its next check instead of finishing
// all documents. The wait has no time limit: a thread object must not be destroyed while its
// thread still runs.
WordHandler::~WordHandler()
{
    m_stop = true;
    wait();
}

QString WordHandler::templateDir()
{
    QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/template");
    const ViewHost *host = ViewHost::instance();
    if (host && host->language() == 1)
        dir += QStringLiteral("/en");
    return dir;
}

// Without a document the result still carries the template folder, the style and the colours, but
// no documents.
WordHandler::Snapshot WordHandler::snapshot(GRDView *doc, const QStringList &fileBaseNames,
                                            const QStringList &filePaths)
{
    Snapshot s;
    s.templateDir = templateDir();
    if (const ViewHost *host = ViewHost::instance())
        s.style = host->anomalyStyle();
    s.colors = QColorPalette().colorTable();
    if (!doc)
        return s;
    s.pegType = doc->pegType();
    s.scanInter = doc->scanInter(0);
    s.showPlus = doc->showPlus();
    const QList<QFileInfo> files = doc->fileList();
    for (int i = 0; i < fileBaseNames.size(); ++i) {
        const int chan = channelOfFileKey(files, fileBaseNames.at(i));
        if (chan >= files.size() || chan >= doc->chanCount() || !GRDView::validChan(chan))
            continue; // no channel of that name
        Document d;
        // Paths pair with names by position i, so a skipped name does not shift the later ones. A
        // path list that is too short gives an empty path here.
        d.outputPath = filePaths.value(i);
        d.chan = chan;
        d.dataPath = doc->filePath(chan);
        d.scanCount = doc->scanCount(chan);
        d.scanLen = doc->scanLen(chan);
        for (int k = 0; k < doc->excCount(chan); ++k) {
            const Exception *e = doc->exc(k, chan);
            // Empty entries are dropped, so the report numbers the anomalies by their place in
            // this list and not by k.
            if (!e)
                continue;
            Anomaly a;
            a.typeName = e->typeName();
            a.text = e->text();
            a.severity = e->severity();
            e->depthRange(&a.beginDepth, &a.endDepth);
            e->beginPeg(&a.beginKm, &a.beginM);
            e->endPeg(&a.endKm, &a.endM);
            a.lon = e->lon();
            a.lat = e->lat();
            a.rect = e->rect();
            a.centerScan = e->centerScan();
            d.anomalies.append(a);
        }
        d.depthNote = doc->excDepthNote(chan);
        s.documents.append(d);
    }
    return s;
}

void WordHandler::startReport(GRDView *doc, const QStringList &fileBaseNames, const QStringList &filePaths)
{
    startReport(snapshot(doc, fileBaseNames, filePaths));
}

// The copy is stored before start() because the worker reads m_snapshot without a lock; it must
// not change during a run. m_stop is not cleared here, so a handler that was stopped once writes
// nothing more.
void WordHandler::startReport(const Snapshot &snapshot)
{
    m_snapshot = snapshot;
    start();
}

// Only raises the flag and returns at once; the run ends at its next check.
void WordHandler::stop()
{
    m_stop = true;
}

void WordHandler::run()
{
    createReports();
}

// Sleeps in slices so that a stop is noticed after about 20 ms at most: a pause of 50 is slept as
// 20, 20 and 10. Returns false when the run is to stop, also with a pause of 0.
bool WordHandler::pause()
{
    for (int waited = 0; waited < m_pauseMs; waited += 20) {
        if (m_stop)
            return false;
        msleep(qMin(20, m_pauseMs - waited));
    }
    return !m_stop;
}

void WordHandler::createReports()
{
    // The pictures live in a folder of their own that goes with the run.
    writeio::PrivateFolder work(writeio::pictureFolderTemplate());
    // The folder goes before the end is told; what of it stays is named there.
    const auto picturesLeft = [&work]() {
        // The text starts with a line break so that it can follow another message; where it is the
        // whole alarm, mid(1) takes that break off again.
        writeio::FailedRemoval stayed;
        return work.isValid() && !work.remove(&stayed) ? QLatin1Char('\n') + FileProcessThread::removalFailures({stayed})
                                                       : QString();
    };
    if (m_stop)
        return;
    QList<QFileInfo> templates;
    listFilesBySuffix(m_snapshot.templateDir, templates, {QStringLiteral(".dotx")});
    if (templates.isEmpty()) {
        emit showAlarm(tr("创建报告失败, ")
                       + tr("在%1中没有找到报告模板(*.dotx)!").arg(QDir::toNativeSeparators(m_snapshot.templateDir))
                       + picturesLeft());
        return;
    }
    // Of several templates the first one listed is used.
    const QString templatePath = templates.first().absoluteFilePath();
    const QList<Document> &documents = m_snapshot.documents;
    const QString picture = work.isValid() ? work.filePath(tr("异常图像.jpg")) : QString();
    // Without its pictures a report is not written: the temporary folder
    // that could not be made is told with why.
    const QString noPictures = work.isValid() ? QString() : work.errorString();

    // A document that fails does not keep the others from being written;
    // the end names what failed and what was written.
    QStringList finished, failures;
    for (const Document &doc : documents) {
        if (m_stop)
            break;
        const int count = doc.anomalies.size();
        emit excIndexChanged(KindDocument, documents.size(), doc.chan, QVariant(doc.outputPath));
        QWord word;
        if (!word.createDocument(doc.outputPath, templatePath)) {
            failures << word.lastError();
            continue;
        }
        // Copied while the template's table is still unfilled, so that each later paste brings a
        // blank one.
        word.copyTable(1);
        bool stopped = false;
        bool cut = false;
        // A document without anomalies needs no picture, so it is written even when the picture
        // folder could not be made.
        QString pictureWhy = count > 0 ? noPictures : QString();
        for (int n = 1; n <= count; ++n) {
            if (m_stop) {
                stopped = true;
                break;
            }
            // Anomaly 3 of 5 gives 3 << 20 | 5 << 8 | 65 = 3147073. Number and count have twelve
            // bits each, so 4096 wraps to 0.
            const int code = int((quint32(n) & 0xfff) << 20 | (quint32(count) & 0xfff) << 8 | KindAnomaly);
            emit excIndexChanged(code, documents.size(), doc.chan, QVariant(0));
            if (!pause()) {
                stopped = true;
                break;
            }
            const Anomaly &exc = doc.anomalies.at(n - 1);
            // A reason that is already set here comes from the missing picture folder: nothing is
            // filled in, and the check after the loop records the failure.
            if (!pictureWhy.isEmpty())
                break;
            if (!picture.isEmpty() && !saveExcImage(picture, doc, exc, &pictureWhy)) {
                // A data file cut short since the document opened: the
                // report is not written with pictures missing or blank.
                const qint64 size = QFileInfo(doc.dataPath).size();
                // The first 1024 bytes hold no traces and a sample takes two bytes: with scanLen
                // 512 a file of 11264 bytes has (11264 - 1024) / 1024 = 10 traces. A partly
                // written trace is not counted.
                const qint64 have = doc.scanLen > 0 && size > 1024 ? (size - 1024) / (2 * qint64(doc.scanLen)) : 0;
                if (have < doc.scanCount) {
                    failures << FileProcessThread::inputShortMessage(doc.dataPath, have, doc.scanCount);
                    cut = true;
                    break;
                }
                // When neither case applies, the table is filled all the same, and fillExcTable
                // adds a picture only if the file exists.
                if (!pictureWhy.isEmpty())
                    break; // the picture could not be written
            }
            fillExcTable(&word, doc, exc, picture, n);
            // Tables 1 and 2 share a page, and the break after 2 puts 3 on the next. Nothing is
            // pasted after the last anomaly, so no blank table is left at the end.
            if (n < count) {
                word.moveToEnd();
                if (n % 2 == 1)
                    word.typeParagraph();
                else
                    word.insertPageBreak();
                word.paste();
            }
        }
        // A stopped document is dropped unsaved; the finished ones stay.
        if (stopped)
            break;
        if (cut)
            continue; // dropped unsaved, like a stopped one
        if (!pictureWhy.isEmpty()) {
            // A report without its pictures is not a report: dropped unsaved.
            failures << headercheck::withReason(
                tr("保存报告%1失败！- 083").arg(QDir::toNativeSeparators(doc.outputPath)), pictureWhy);
            continue;
        }
        if (count > 0 && !doc.depthNote.isEmpty()) {
            word.moveToEnd();
            word.typeText(doc.depthNote);
        }
        // A path counts as finished only after close() has succeeded.
        if (!word.close()) {
            failures << word.lastError();
            continue;
        }
        finished << doc.outputPath;
    }
    const QString left = picturesLeft();
    if (!failures.isEmpty()) {
        QString text = tr("创建报告失败, ") + failures.join(QLatin1Char('\n'));
        if (!finished.isEmpty()) {
            QStringList names;
            for (const QString &path : qAsConst(finished))
                names << QDir::toNativeSeparators(path);
            text += QLatin1Char('\n') + tr("已写入的报告: ", nullptr, names.size()) + names.join(QStringLiteral(", "));
        }
        emit showAlarm(text + left);
    } else if (!left.isEmpty()) {
        emit showAlarm(left.mid(1));
    }
    // After a stop the finished reports stay on disk, but m_toShow remains empty.
    if (m_stop)
        return;
    m_toShow = finished;
}

// n is both the number printed and the table addressed, so table n must already be in the
// document.
void WordHandler::fillExcTable(QWord *word, const Document &doc, const Anomaly &exc, const QString &picture, int n)
{
    // 12+950 to 13+50 gives 100 m. The absolute value serves profiles whose chainage falls, and
    // the sum is formed in double because a float would lose centimetres at large chainages.
    double length = std::fabs((double(exc.endKm) * 1000 + double(exc.endM))
                              - (double(exc.beginKm) * 1000 + double(exc.beginM)));
    // With equal chainages the length comes from the outline: a width of 160 traces at 5 cm gives
    // 161 * 5 * 0.01 = 8.05 m.
    if (length < 1e-6)
        length = std::trunc(exc.rect.width() + 1) * double(m_snapshot.scanInter) * 0.01;
    const QString none = tr("无");
    // The severity is clamped to the three words held, so a value of 7 prints the third.
    const struct {
        int row, column;
        QString text;
    } cells[] = {
        {1, 2, QString::asprintf("%.2d", n)},
        {1, 4, exc.typeName},
        {1, 6, m_severity[qBound(0, exc.severity, 2)]},
        {2, 4, QString::asprintf("%.2f", double(exc.beginDepth))},
        {2, 6, QString::asprintf("%.2f", double(exc.endDepth))},
        {3, 2, pegText(m_snapshot.pegType, exc.beginKm, exc.beginM)},
        {4, 2, pegText(m_snapshot.pegType, exc.endKm, exc.endM)},
        {2, 2, QString::asprintf("%.2f", length)},
        {3, 4, coordinateText(exc.lon, none)},
        {4, 4, coordinateText(exc.lat, none)},
    };
    for (const auto &c : cells)
        word->setCellText(c.row, c.column, c.text, n);
    if (picture.isEmpty() || !QFileInfo(picture).isFile())
        return;
    const QSize size = QImageReader(picture).size();
    if (size.width() <= 0 || size.height() <= 0)
        return;
    // The height follows from the picture's proportions: 1024 by 512 pixels at width 13 give 6.5.
    word->insertCellPicture(5, 2, picture, 13, 13.0 * size.height() / size.width(), 1, n);
}

bool WordHandler::saveExcImage(const QString &path, const Document &doc, const Anomaly &exc, QString *reason)
{
    // One file name serves every anomaly: an earlier picture must not stand
    // in for one that cannot be made.
    if (!writeio::removeFile(path, reason))
        return false;
    const QImage image = excImage(m_snapshot, doc, exc);
    return writeio::saveImage(image, path, nullptr, -1, reason);
}

QImage WordHandler::excImage(const Snapshot &s, const Document &doc, const Anomaly &exc)
{
    const int scanCount = doc.scanCount;
    // The window is centred on the anomaly but never starts before trace 0: centre 300 gives b =
    // 0, centre 2000 gives 1488. At the far end it is shortened, not moved: with 2100 traces the
    // latter leaves 612.
    const int b = qMax(0, exc.centerScan - MaxPictureTraces / 2);
    int width = MaxPictureTraces;
    if (b + width - 1 >= scanCount)
        width = scanCount - b;
    const int S = doc.scanLen;
    if (width <= 0 || S <= 0 || s.colors.isEmpty())
        return QImage();
    const int R = qMin(S, MaxPictureRows);
    QImage image(width, R, QImage::Format_ARGB32);
    if (image.isNull())
        return QImage();

    // Samples lie trace after trace, so sample y of column x is at x * S + y.
    QVector<qint16> block(qsizetype(width) * S, 0);
    readfile::File file(doc.dataPath);
    if (!readfile::open(file) || !traceio::seekTrace(file, S, b)
        || traceio::readTraces(file, block.data(), S, width) != width)
        return QImage();

    // Spreads -32767 to 32767 over the colours. With 256 colours and gain 1, q is about 255.99: 0
    // falls on index 128, and 32767 gives 256, which the clamp brings back to 255.
    const int C = s.colors.size();
    const float q = 65534.0f / float(C);
    const float g = s.showPlus;
    // With S = 1024 and R = 512 row 10 shows sample 20; the samples between are skipped, not
    // averaged. Up to 512 samples, row and sample are the same.
    for (int y = 0; y < R; ++y) {
        // Rows cover the trace in the proportion R / S, as the outline does.
        const int sample = int(qint64(y) * S / R);
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float v = float(block[qsizetype(x) * S + sample]);
            const int index = qBound(0, int((g * v + 32767.0f) / q), C - 1);
            line[x] = s.colors.at(index) | 0xff000000u;
        }
    }

    // The outline is in traces and samples of the file: x is shifted by b, y scaled by k. At k =
    // 0.5, samples 120 to 200 become rows 60 to 100.
    const float k = float(R) / float(S);
    const QRectF r = exc.rect;
    QPainter painter(&image);
    QPen pen(QColor::fromRgba(s.style.frameColor), s.style.frameWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double top = r.y() * k, bottom = (r.y() + r.height()) * k;
    painter.drawRect(QRectF(r.x() - b, top, r.width(), bottom - top));
    painter.setFont(s.style.font);
    painter.drawText(QRectF(r.x() - b, bottom, r.width(), 200), Qt::AlignHCenter | Qt::AlignTop, exc.text);
    painter.end();
    return image;
}
