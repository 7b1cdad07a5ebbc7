/*
 * Prepares the input of an image export job from a list of channel files: first a snapshot with
 * one entry per path, then one export step per entry. The steps share the snapshot through a
 * shared_ptr, while each has its own parameter object.
 */
#pragma once
// Profile-image export jobs for tests: a snapshot of channel files in a grey
// palette and one export step per channel.
#include "core/Layer.h"
#include "engine/ProfileImageExport.h"

#include <QFile>

inline QVector<QRgb> greyPalette()
{
    QVector<QRgb> p;
    for (int i = 0; i < 256; ++i)
        p << qRgb(i, i, i);
    return p;
}

inline std::shared_ptr<ProfileSnapshot> snapshotOf(const QStringList &paths, int viewType = 1)
{
    auto s = std::make_shared<ProfileSnapshot>();
    s->viewType = viewType;
    s->palette = greyPalette();
    for (const QString &p : paths) {
        ChannelSnapshot c;
        c.path = p;
        QFile f(p);
        RadarHeader h;
        // A file that cannot be opened or whose header cannot be read still gets an entry, just
        // without the lengths from its header. Channel numbers therefore stay in line with the
        // paths.
        if (f.open(QIODevice::ReadOnly) && h.read(&f)) {
            c.scanLen = h.scanLen();
            c.scanCount = int(h.scanCount(f.size()));
        }
        c.timeWnd = 30;
        c.maxDepth = 1.5;
        c.ground = std::make_unique<Layer>();
        // Moved because the layer is held by a unique_ptr, which cannot be copied.
        s->chans.push_back(std::move(c));
    }
    return s;
}

inline QList<QProcessParam *> imageExportSteps(const std::shared_ptr<ProfileSnapshot> &snap, const QString &out,
                                               const QString &name, int beg, int end, int perImage, int view = 0,
                                               bool merge = false, const QString &format = "png")
{
    // The steps are created with new and not released here, so the receiver of the list must see
    // to that.
    QList<QProcessParam *> list;
    for (int c = 0; c < snap->chanCount(); ++c) {
        auto *b = new ExportImageParam;
        b->snapshot = snap;
        b->setName(name);
        b->format = format;
        b->mergeChannels = merge;
        b->viewKind = view;
        b->begScan = beg;
        b->endScan = end;
        b->scansPerImage = perImage;
        auto *s = new QProcessParam;
        s->setType(StepType::ExportImage);
        s->setChan(c);
        s->setFilePath(snap->chans[size_t(c)].path);
        s->setOutFilePath(out);
        s->setParam(b);
        list << s;
    }
    return list;
}
