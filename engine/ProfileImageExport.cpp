// Profile images (job 17): each chosen channel's traces cut into sections,
// each section rendered and saved as a picture; with merging, the channels'
// pictures of a section stacked into one picture.
#include "ProfileImageExport.h"
#include "FileProcessThread.h"
#include "writeio/WriteIO.h"
#include "QImageView.h"
#include "core/ReadFile.h"
#include "core/TraceIO.h"
#include "core/Exception.h"
#include "core/FolderNames.h"
#include "core/HeaderCheck.h"
#include "core/Explain.h"
#include "core/Layer.h"
#include "core/Local8Bit.h"
#include "core/Target.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <cerrno>
#include <memory>
#include <vector>

void ExportImageParam::setName(const QString &text)
{
    name = local8::decode(local8::encodeBounded(text, MaxNameBytes));
}

namespace imageexport {

int sectionScans(int scansPerImage, int viewType)
{
    const int w = qMax(1, scansPerImage);
    return viewType == 1 ? (w + 3) / 4 * 4 : w;
}

int sectionCount(int begScan, int endScan, int width)
{
    const qint64 R = qint64(endScan) - begScan + 1;
    return R < 1 || width < 1 ? 0 : int((R + width - 1) / width);
}

int sectionWidth(int begScan, int endScan, int width, int k, int viewType)
{
    const qint64 R = qint64(endScan) - begScan + 1;
    const qint64 rest = R - qint64(k) * width;
    if (rest >= width)
        return width;
    return viewType == 1 ? int((rest + 3) / 4 * 4) : int(rest);
}

QSize pictureSize(const std::shared_ptr<ProfileSnapshot> &snapshot, int chan, int scans, int viewKind)
{
    QImageView view;
    view.setSnapshot(snapshot);
    view.setChanNum(chan);
    const QSize s = view.calcImageSize(scans, QImageView::PlotHeight, viewKind == 1);
    return viewKind == 2 ? QSize(s.width(), 2 * s.height() + 2) : s;
}

int maxScansPerImage(const std::shared_ptr<ProfileSnapshot> &snapshot, int viewKind, int channels,
                     const QString &format)
{
    if (!snapshot)
        return 0;
    const int pps = snapshot->viewType == 1 ? 1 : 16;
    const QSize base = pictureSize(snapshot, 0, 0, viewKind); // width without traces
    const qint64 h = qint64(base.height()) * qMax(1, channels);
    if (h < 1)
        return 0;
    qint64 maxWidth = MaxPixels / h;
    if (format.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0) {
        if (h > MaxJpgSide)
            return 0;
        maxWidth = qMin<qint64>(maxWidth, MaxJpgSide);
    }
    qint64 scans = (maxWidth - base.width()) / pps;
    if (snapshot->viewType == 1)
        scans = scans / 4 * 4; // sections are rounded up to a multiple of 4
    return int(qBound<qint64>(0, scans, QImageView::MaxScans));
}

namespace {
template <typename T> std::unique_ptr<T> copyByRecord(const T &from)
{
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    auto to = std::make_unique<T>();
    if (!from.write(&buf) || !buf.seek(0) || !to->read(&buf))
        return nullptr;
    return to;
}
} // namespace

std::unique_ptr<Layer> copyLayer(const Layer &layer)
{
    auto to = std::make_unique<Layer>();
    to->copyFrom(layer);
    return to;
}
std::unique_ptr<Exception> copyException(const Exception &exc) { return copyByRecord(exc); }
std::unique_ptr<Target> copyTarget(const Target &target) { return copyByRecord(target); }
std::unique_ptr<Explain> copyExplain(const Explain &explain) { return copyByRecord(explain); }

} // namespace imageexport

namespace {
QString channelFolder(int chan) { return QStringLiteral("CH%1").arg(chan + 1, 2, 10, QLatin1Char('0')); }

// A picture too large to be made in memory.
QString noRoomForPicture() { return headercheck::writeProblem(ENOMEM); }
} // namespace

void FileProcessThread::exportProfileImages()
{
    if (m_steps.isEmpty())
        return;
    emit processStepChanged(StepCode::JobBegins, nullptr);
    QProcessParam *summary = newWorkRecord(); // sent with code 14 or 16
    const int n = m_steps.size();
    bool failed = false;
    // Pictures saved per step and section (their working files), for the
    // merged pictures.
    std::vector<QStringList> saved(static_cast<size_t>(n));
    auto pictureFailed = [&](const QString &path, const QString &why) {
        exportProblem(headercheck::withReason(tr("保存图片") + path + tr("失败！- 073"), why));
        failed = true;
    };
    // The new pictures are written as working files and replace an earlier
    // export of the same name only once all of them are written; after a
    // failure or a stop the earlier set stays whole.
    StagedExport staged;
    // A picture written as a staged working file of target; null (why says
    // why) when it could not be written whole.
    QString why;
    auto stagePicture = [&](const QImage &image, const QString &target,
                            const QString &format) -> writeio::WorkingFile * {
        why.clear();
        const QByteArray bytes = writeio::encodeImage(image, format.toLatin1(), -1, &why);
        if (bytes.isEmpty())
            return nullptr;
        writeio::WorkingFile *f = staged.files.stage(target, &why);
        if (!f)
            return nullptr;
        if (f->file().write(bytes.constData(), bytes.size()) != bytes.size()) {
            why = f->failure();
            return nullptr;
        }
        return f->finish(&why) ? f : nullptr;
    };

    for (int i = 0; i < n && !m_stop.load(); ++i) {
        QProcessParam *step = m_steps.at(i);
        const auto *p = step ? step->paramAs<ExportImageParam>() : nullptr;
        if (!p || !p->snapshot || !p->snapshot->validChan(step->chan()))
            continue;
        const std::shared_ptr<ProfileSnapshot> snap = p->snapshot;
        summary->copyParam(*step); // before code 12 hands the step over
        emit processStepChanged(StepCode::StepBegins, step);

        const int c = step->chan();
        const bool multi = snap->chanCount() > 1;
        const QString top = step->outFilePath() + QLatin1Char('/') + p->name + foldernames::ending(foldernames::ProfileExport);
        const QString folder = multi ? top + QLatin1Char('/') + channelFolder(c) : top;
        const QString suffix = QLatin1Char('.') + p->format;
        const bool last = i == n - 1;
        const bool merge = p->mergeChannels && multi;

        // An earlier export of this name is replaced; anything else stays and
        // the user is told.
        const QString esc = QRegularExpression::escape(p->name);
        const QString fmtEsc = QRegularExpression::escape(p->format);
        const QRegularExpression own(QStringLiteral("^%1(-\\d+){1,2}\\.%2$").arg(esc, fmtEsc),
                                     QRegularExpression::CaseInsensitiveOption);
        if (multi && i == 0) {
            QStringList chanDirs;
            for (int k = 0; k < snap->chanCount(); ++k)
                chanDirs << channelFolder(k);
            staged.prepare({top, own, chanDirs});
        }
        staged.prepare({folder, own, {}});
        QString folderWhy;
        if (!staged.folders.make(folder, &folderWhy)) {
            exportProblem(headercheck::withReason(tr("创建文件夹") + folder + tr("失败！- 087"), folderWhy));
            failed = true;
            stepDone(step);
            continue;
        }

        readfile::File in(step->filePath());
        RadarHeader h;
        if (!openExportInput(in, h, "失败！- 012")) {
            failed = true;
            stepDone(step);
            continue;
        }
        const int S = h.scanLen();
        const qint64 fileTraces = h.scanCount(in.size());
        const int W = imageexport::sectionScans(p->scansPerImage, snap->viewType);
        const int begScan = qMax(0, p->begScan);
        const int endScan = p->endScan;
        const int sections = imageexport::sectionCount(begScan, endScan, W);
        // The traces asked for must all be there: a file cut short since its
        // document opened is not drawn with blank traces.
        if (sections > 0 && fileTraces < qint64(endScan) + 1) {
            exportProblem(inputShortMessage(in.fileName(), fileTraces, qint64(endScan) + 1));
            failed = true;
            stepDone(step);
            continue;
        }
        std::unique_ptr<qint16[]> buf(new qint16[size_t(qMin(W, 1000)) * size_t(S)]);
        bool readShort = false;

        for (int k = 0; k < sections && !m_stop.load(); ++k) {
            emit processStepChanged(StepCode::StepProgress, step);
            const int first = begScan + k * W;
            const int w = imageexport::sectionWidth(begScan, endScan, W, k, snap->viewType);
            const int lastScan = first + w - 1;
            QString file = folder + QLatin1Char('/') + p->name + QLatin1Char('-');
            if (n != 1)
                file += QString::number(c + 1) + QLatin1Char('-');
            file += QString::number(k + 1) + suffix;

            QImageView view;
            view.setSnapshot(snap);
            view.setChanNum(c);
            view.setScanRange(first, lastScan);
            const QSize size = view.calcImageSize(w, QImageView::PlotHeight, false);
            const int height = p->viewKind == 2 ? 2 * size.height() + 2 : size.height();
            QImage image;
            if (qint64(size.width()) * height <= imageexport::MaxPixels)
                image = QImage(size.width(), height, QImage::Format_RGB32);
            if (image.isNull()) {
                pictureFailed(file, noRoomForPicture());
                break; // the channel's remaining sections are skipped
            }
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                if (p->viewKind == 1) {
                    view.calcImageSize(w, QImageView::PlotHeight, true);
                    view.drawOutputView(&painter, QPointF(0, 0));
                } else {
                    view.initImage(w, QImageView::PlotHeight);
                    qint64 done = 0;
                    // A section rounded up past the last trace asked for keeps its blank tail.
                    const qint64 want = qBound<qint64>(0, qint64(endScan) + 1 - first, w);
                    readShort = want > 0 && !traceio::seekTrace(in, S, first);
                    while (!readShort && done < want && !m_stop.load()) {
                        const qint64 n = qMin<qint64>(1000, want - done);
                        if (traceio::readTraces(in, buf.get(), S, n) != n) {
                            readShort = true;
                            break;
                        }
                        view.setTraceData(reinterpret_cast<const char *>(buf.get()), n * S * 2, S, int(done));
                        done += n;
                    }
                    view.drawProfileView(&painter);
                    if (p->viewKind == 2) {
                        view.calcImageSize(w, QImageView::PlotHeight, true);
                        view.drawOutputView(&painter, QPointF(0, size.height() + 2));
                    }
                }
            }
            if (m_stop.load())
                break; // a picture cut short by a stop is not saved
            // The output view reads its traces itself: the file must still
            // hold this section's traces once it is drawn (one look per section).
            readShort = readShort || h.scanCount(in.size()) < qMin<qint64>(lastScan, endScan) + 1;
            if (readShort) {
                const qint64 have = h.scanCount(in.size());
                exportProblem(have <= endScan ? inputShortMessage(in.fileName(), have, qint64(endScan) + 1)
                                              : tr("打开数据文件") + in.fileName() + tr("失败！- 012"));
                failed = true;
                break; // nothing of a channel that cannot be read whole
            }
            QStringList &names = saved[size_t(i)]; // entry k: section k's picture, empty when missing
            while (names.size() < k)
                names.append(QString());
            if (writeio::WorkingFile *picture = stagePicture(image, file, p->format)) {
                names.append(picture->path());
            } else {
                names.append(QString());
                pictureFailed(file, why);
            }
            image = QImage();

            if (merge && last) {
                // Sizes first, then one channel picture at a time into the merged one.
                QStringList parts;
                int width = 0, bandHeight = 0;
                for (int s = 0; s < n; ++s) {
                    const QString part = k < saved[size_t(s)].size() ? saved[size_t(s)].at(k) : QString();
                    const QSize size = part.isEmpty() ? QSize() : QImageReader(part).size();
                    width = qMax(width, size.width());
                    bandHeight = qMax(bandHeight, size.height());
                    parts << part;
                }
                const QString mergedFile = top + QLatin1Char('/') + p->name + QLatin1Char('-')
                    + QString::number(k + 1) + suffix;
                QImage merged;
                if (width > 0 && qint64(width) * bandHeight * n <= imageexport::MaxPixels)
                    merged = QImage(width, bandHeight * n, QImage::Format_ARGB32);
                if (merged.isNull()) {
                    pictureFailed(mergedFile, noRoomForPicture());
                } else {
                    merged.fill(Qt::transparent);
                    {
                        QPainter painter(&merged);
                        for (int s = 0; s < n; ++s) {
                            const QImage part = parts.at(s).isEmpty() ? QImage() : QImage(parts.at(s));
                            if (!part.isNull())
                                painter.drawImage(0, s * bandHeight, part);
                        }
                    }
                    if (!stagePicture(merged, mergedFile, p->format))
                        pictureFailed(mergedFile, why);
                }
            }
            step->setProgress(qMin(first + w, endScan + 1));
        }
        in.close();
        stepDone(step);
    }
    const QString notPlaced = finishStagedExport(staged, !failed && !m_stop.load(), &why);
    if (!notPlaced.isEmpty())
        pictureFailed(notPlaced, why);
    endExport(failed);
    emit processStepChanged(failed || m_stop.load() ? StepCode::JobStopped : StepCode::JobDone, summary);
}
