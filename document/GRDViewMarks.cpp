// Marks, stored as bit 0x4000 of the second word of a scan in every channel
// file, and the deletion of a scan from every channel file.
#include "GRDView.h"
#include "core/ReadFile.h"

#include "core/Exception.h"
#include "core/Explain.h"
#include "core/Mark.h"
#include "core/Target.h"
#include "core/HeaderCheck.h"
#include "writeio/WriteIO.h"
#include "engine/MarkIO.h"
#include "platform/Prompt.h"
#include "views/QWaveView.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <climits>
#include <vector>

bool GRDView::checkedScan(int c, int scan) const
{
    return c >= 0 && c < m_files.size() && m_chanOpen[c] && scan >= 0 && scan < m_scanCount[c];
}

void GRDView::addMark(Mark *mark)
{
    if (!mark)
        return;
    const int scan = mark->scan();
    // A mark shows only once every channel file holds it.
    if (writeMark(mark)) {
        for (int c = 0; c < m_files.size(); ++c) {
            if (!checkedScan(c, scan))
                continue;
            QList<Mark *> &list = m_marks[c];
            int i = 0;
            while (i < list.size() && list.at(i)->scan() < scan)
                ++i;
            if (i < list.size() && list.at(i)->scan() == scan)
                continue;
            list.insert(i, new Mark(scan, mark->value()));
        }
    }
    delete mark;
}

bool GRDView::writeMark(const Mark *mark)
{
    ++m_fileEdits; // the views reload what they hold
    if (!mark)
        return false;
    // A pass still reading marks would see the words of an edit put back.
    for (int c = 0; c < m_files.size(); ++c)
        finishMarkScan(c);
    writeio::BlockEdit edit;
    for (int c = 0; c < m_files.size(); ++c)
        if (checkedScan(c, mark->scan()))
            edit.addMarkWords(filePath(c), scanLen(c), {mark->scan()}, 0x4000);
    return applyMarkEdit(edit, false);
}

void GRDView::deleteMark(int scan)
{
    deleteMarks({scan});
}

void GRDView::clearMark(const Mark *mark, int c)
{
    ++m_fileEdits; // the views reload what they hold
    if (!mark || !checkedScan(c, mark->scan()))
        return;
    finishMarkScan(c); // a pass still reading would see words put back
    writeio::BlockEdit edit;
    edit.addMarkWords(filePath(c), scanLen(c), {mark->scan()}, 0);
    applyMarkEdit(edit, true);
}

qint64 GRDView::markStep(bool byDistance, int scansInterval, float disInterval, int c) const
{
    qint64 step = scansInterval;
    if (byDistance) {
        const double d = double(disInterval) / (double(scanInter(c)) / 100);
        step = d > 0 && d < 1e9 ? qint64(d) : 0;
    }
    return qMax<qint64>(1, step); // a smaller step would never advance
}

int GRDView::markLimit(int c) const
{
    return qMax(2000, m_scanCount[c] / 100);
}

void GRDView::addMarks(bool byDistance, int begScan, int endScan, int scansInterval, float disInterval)
{
    ++m_fileEdits; // the views reload what they hold
    for (int c = 0; c < m_files.size(); ++c)
        finishMarkScan(c);
    // Count first: a channel would lose its whole list past the limit, so
    // nothing is written when any channel would hold more marks than that.
    for (int c = 0; c < m_files.size(); ++c) {
        if (!m_chanOpen[c])
            continue;
        const qint64 step = markStep(byDistance, scansInterval, disInterval, c);
        const qint64 first = qMax<qint64>(0, begScan);
        const qint64 last = qMin(endScan, m_scanCount[c] - 1);
        qint64 total = 0;
        if (last >= begScan) {
            // scans begScan + k * step inside [first, last]
            const qint64 k0 = first > begScan ? (first - begScan + step - 1) / step : 0;
            const qint64 k1 = (last - begScan) / step;
            total = qMax<qint64>(0, k1 - k0 + 1);
        }
        for (const Mark *m : qAsConst(m_marks[c])) {
            const qint64 s = m->scan();
            const bool generated = s >= first && s <= last && (s - begScan) % step == 0;
            total += generated ? 0 : 1;
        }
        if (total > markLimit(c)) {
            prompt::information(nullptr, tr("提示"),
                                tr("生成标记%1个超出上限%2，未写入任何标记！- 057", nullptr, int(qMin<qint64>(total, INT_MAX)))
                                    .arg(total)
                                    .arg(markLimit(c)));
            return;
        }
    }
    // Every channel file gets all its marks, or none gets any.
    writeio::BlockEdit edit;
    for (int c = 0; c < m_files.size(); ++c) {
        if (!m_chanOpen[c])
            continue;
        const int last = qMin(endScan, m_scanCount[c] - 1);
        const qint64 step = markStep(byDistance, scansInterval, disInterval, c);
        QList<qint64> scans;
        for (qint64 s = begScan; s <= last; s += step)
            if (s >= 0)
                scans << s;
        edit.addMarkWords(filePath(c), scanLen(c), scans, 0x4000);
    }
    if (!applyMarkEdit(edit, false))
        return;
    for (int c = 0; c < m_files.size(); ++c)
        if (m_chanOpen[c])
            loadMarks(c);
    showFromScan(0, true);
}

int GRDView::markCountUpTo(int scan, int c) const
{
    const QList<Mark *> &list = m_marks[c];
    for (int i = list.size() - 1; i >= 0; --i)
        if (list.at(i)->scan() <= scan)
            return i + 1;
    return 0;
}

void GRDView::deleteScan(int scan)
{
    ++m_fileEdits; // the views reload what they hold
    if (scan < 0)
        return;
    // Refused whole before any file is touched: a file left without a trace
    // no longer opens, and one that changed under the document would be
    // shifted from traces it no longer has.
    QStringList refusals;
    for (int c = 0; c < m_files.size(); ++c) {
        if (!checkedScan(c, scan))
            continue;
        if (const DataFileState state = dataFileState(c); state != DataFileState::Present)
            refusals << dataFileChange(c, state);
        else if (m_scanCount[c] <= 1)
            refusals << tr("数据文件%1只剩这一道，不能删除！- 109").arg(filePath(c));
    }
    if (!refusals.isEmpty()) {
        fileChangesTold();
        prompt::information(nullptr, tr("提示"), refusals.join(QLatin1Char('\n')));
        return;
    }
    // The files are rewritten below: their mark passes finish first.
    for (int c = 0; c < MaxChannels; ++c)
        finishMarkScan(c);

    // Every channel's new file, and the index records that follow the scans,
    // is written whole beside its file first; the files are replaced only
    // when all are, so that a write failing part way changes none.
    writeio::FileRewrite rewrite;
    QList<int> chans;
    QStringList idxPaths;
    bool notOpened = false; // a channel file refused before anything was written
    for (int c = 0; c < m_files.size() && !rewrite.failed(); ++c) {
        if (!checkedScan(c, scan)) // this file has no such scan: it stays as it is
            continue;
        chans << c;
        readfile::File in(filePath(c));
        if (!readfile::open(in)) {
            rewrite.fail(in.fileName(), headercheck::readProblem(in));
            notOpened = true;
            break;
        }
        writeio::CheckedFile *out = rewrite.begin(in.fileName());
        notOpened = !out;
        QString failedPath, reason;
        if (out && !writeio::copyWithoutTrace(in, *out, scanLen(c), m_scanCount[c], scan, &failedPath, &reason))
            rewrite.fail(failedPath, reason.isEmpty() ? shortFileReason(m_scanCount[c] - 1) : reason);
        const auto idx = m_idxFiles.constFind(chanKey(c));
        if (out && idx != m_idxFiles.constEnd() && !idxPaths.contains(idx->absoluteFilePath())) {
            idxPaths << idx->absoluteFilePath();
            readfile::File idxIn(idx->absoluteFilePath());
            // An index gone meanwhile has no records to keep in step.
            if (idxIn.exists() && !rewrite.failed()) {
                if (!readfile::open(idxIn))
                    rewrite.fail(idxIn.fileName(), headercheck::readProblem(idxIn));
                else if (writeio::CheckedFile *idxOut = rewrite.begin(idxIn.fileName()))
                    copyIdxWithoutRecord(idxIn, *idxOut, scan, rewrite);
            }
        }
    }
    if (notOpened) {
        rewrite.commit(); // discards the working files begun
        fileChangesTold(); // the one message of this command names the file
        prompt::information(nullptr, tr("提示"),
                            headercheck::withReason(tr("打开数据文件%1失败！- 031").arg(rewrite.failedPath()),
                                                    rewrite.reason()));
        return;
    }
    if (!rewrite.commit()) {
        // A channel whose file could not be put back follows it.
        QStringList changed;
        for (int c : qAsConst(chans))
            if (rewrite.replaced().contains(filePath(c))) {
                changed << filePath(c);
                applyDeletedScan(c, scan);
            }
        fileChangesTold(); // the one message of this command names the file
        reportUnwrittenFiles(rewrite.failedPath(), rewrite.reason(), changed);
        if (changed.isEmpty())
            return; // the views show what the files still hold
    } else {
        for (int c : qAsConst(chans))
            applyDeletedScan(c, scan);
    }
    for (int c = 0; c < m_chanCount; ++c) {
        loadChanView(c);
        waveView(c)->setSelectedScan(-1);
    }
}

// The document follows a file that lost the scan: its count, its marks and
// the results after it.
void GRDView::applyDeletedScan(int c, int scan)
{
    m_scanCount[c] -= 1;
    loadMarks(c);
    shiftResultsAfterDelete(c, scan);
}

namespace {
// A position in scan units after scan s was removed.
double shifted(double x, int s)
{
    if (x >= s + 1)
        return x - 1;
    return x > s ? s : x;
}

int shifted(int x, int s) { return x > s ? x - 1 : x; }

void shiftCurve(LayerCurve &curve, int s)
{
    std::vector<std::pair<int, int> > pts;
    pts.reserve(size_t(curve.count()));
    for (int i = 0; i < curve.count(); ++i) {
        const CurvePoint *p = curve.at(i);
        if (p->scan() != s)
            pts.emplace_back(shifted(p->scan(), s), p->sample());
    }
    curve.clear();
    for (const auto &p : pts)
        curve.append(p.first, p.second);
}

void shiftPoints(LayerPointList &list, int s)
{
    std::vector<std::pair<float, int> > pts;
    pts.reserve(size_t(list.count()));
    for (int i = 0; i < list.count(); ++i) {
        const LayerPoint *p = list.at(i);
        if (p->scan() != s)
            pts.emplace_back(p->value(), shifted(p->scan(), s));
    }
    list.clear();
    for (const auto &p : pts)
        list.append(new LayerPoint(p.first, p.second));
}

QList<LayerSegment> shiftSegments(const QList<LayerSegment> &in, int s)
{
    QList<LayerSegment> out;
    for (LayerSegment seg : in) {
        const bool emptied = seg.beginScan == s && seg.endScan == s;
        seg.beginScan = shifted(seg.beginScan, s);
        seg.endScan = shifted(seg.endScan, s);
        if (!emptied)
            out.append(seg);
    }
    return out;
}

void shiftLayer(Layer &l, int s)
{
    shiftCurve(l.curve(), s);
    shiftPoints(l.ampList(), s);
    shiftPoints(l.timeList(), s);
    shiftPoints(l.velocityList(), s);
    shiftPoints(l.thickList(), s);
    l.setDesignSegments(shiftSegments(l.designSegments(), s));
    l.setVelocitySegments(shiftSegments(l.velocitySegments(), s));
    l.setReportSegments(shiftSegments(l.reportSegments(), s));
}
} // namespace

void GRDView::shiftResultsAfterDelete(int c, int s)
{
    if (m_zeroLayers[c].isVisible())
        m_zeroLayers[c].clear(); // rebuilt for the new scan count when asked for
    const bool any = m_groundLayers[c].isVisible() || !m_layers[c].isEmpty() || !m_excs[c].isEmpty()
        || !m_targets[c].isEmpty() || !m_explains[c].isEmpty();
    if (!any)
        return;
    shiftLayer(m_groundLayers[c], s);
    for (Layer *l : qAsConst(m_layers[c]))
        shiftLayer(*l, s);
    for (Exception *e : qAsConst(m_excs[c])) {
        const QRectF r = e->rect();
        const double left = shifted(r.left(), s), right = shifted(r.right(), s);
        e->setRect(QRectF(left, r.top(), right - left, r.height()));
        calcExcPos(e, c);
    }
    for (Target *t : qAsConst(m_targets[c]))
        t->setPos(shifted(t->pos().x(), s), t->pos().y());
    for (Explain *e : qAsConst(m_explains[c]))
        e->setPos(shifted(e->pos().x(), s), e->pos().y());
    m_modified[c] = true;
}
