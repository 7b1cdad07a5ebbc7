// Marks are read after the first picture: one background pass per channel
// file; the views draw what has arrived, and what needs the whole list waits
// for the pass.
#include "GRDView.h"
#include "ui_GRDView.h"

#include "core/Mark.h"
#include "engine/MarkScan.h"
#include "views/OutputView.h"
#include "views/QWaveView.h"

#include <algorithm>

void GRDView::loadMarks(int c)
{
    if (!isChanOpen(c) || c >= m_files.size())
        return;
    stopMarkScan(c);
    qDeleteAll(m_marks[c]);
    m_marks[c].clear();
    if (scanLen(c) < 2 || m_scanCount[c] <= 0)
        return;
    auto *scan = new MarkScan(filePath(c), scanLen(c), m_scanCount[c], markLimit(c));
    m_markScan[c] = scan;
    connect(scan, &MarkScan::progress, this, [this, c, scan] {
        if (m_markScan[c] == scan)
            takeScannedMarks(c);
    }, Qt::QueuedConnection);
    connect(scan, &QThread::finished, this, [this, c, scan] {
        if (m_markScan[c] == scan)
            finishMarkScan(c);
    }, Qt::QueuedConnection);
    scan->start(QThread::LowPriority);
    showMarkScanProgress();
}

void GRDView::stopMarkScan(int c)
{
    MarkScan *scan = m_markScan[c];
    if (!scan)
        return;
    m_markScan[c] = nullptr;
    scan->stop();
    scan->wait();
    delete scan;
}

void GRDView::takeScannedMarks(int c)
{
    MarkScan *scan = m_markScan[c];
    if (!scan)
        return;
    const QVector<int> found = scan->takeFound();
    if (scan->overLimit()) {
        // More marks than a survey sets: the word carries something else.
        qDeleteAll(m_marks[c]);
        m_marks[c].clear();
    } else if (!found.isEmpty()) {
        // Marks added by the user meanwhile are already in the list.
        QList<Mark *> &list = m_marks[c];
        QList<Mark *> merged;
        merged.reserve(list.size() + found.size());
        int i = 0;
        for (int s : found) {
            while (i < list.size() && list.at(i)->scan() < s)
                merged.append(list.at(i++));
            if (i < list.size() && list.at(i)->scan() == s)
                continue;
            merged.append(new Mark(s, 0));
        }
        while (i < list.size())
            merged.append(list.at(i++));
        list.swap(merged);
    } else {
        showMarkScanProgress();
        return;
    }
    if (c < m_chanCount) {
        if (QWaveView *v = waveView(c))
            v->update();
    }
    showMarkScanProgress();
}

void GRDView::finishMarkScan(int c)
{
    if (!validChan(c) || !m_markScan[c])
        return;
    m_markScan[c]->wait();
    takeScannedMarks(c);
    stopMarkScan(c);
    showMarkScanProgress();
    updateStatusBar();
}

bool GRDView::marksComplete(int c) const { return !validChan(c) || !m_markScan[c]; }

QList<Mark *> GRDView::markList(int c) const
{
    if (!validChan(c))
        return {};
    // Callers ask for the whole list: a pass still running is waited for.
    const_cast<GRDView *>(this)->finishMarkScan(c);
    return m_marks[c];
}

int GRDView::markCount(int c) const { return markList(c).size(); }

void GRDView::showMarkScanProgress()
{
    qint64 done = 0, total = 0;
    for (int c = 0; c < MaxChannels; ++c)
        if (m_markScan[c]) {
            done += m_markScan[c]->scanned();
            total += m_markScan[c]->scanCount();
        }
    if (total <= 0) {
        ui->label_statusmark->setToolTip(QString());
        return;
    }
    const int percent = int(done * 100 / total);
    ui->label_statusmark->setText(tr("读取标记…%1%").arg(percent));
    ui->label_statusmark->setToolTip(tr("正在读取标记，标记计数稍后完整"));
    fitStatusStrip(); // the field is as wide as the progress
}
