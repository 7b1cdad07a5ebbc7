// The displayed window read into a buffer that the caller keeps from one
// window to the next, so that panning reads into memory already in use.
#include "GRDView.h"

#include "platform/Prompt.h"
#include "views/QWaveView.h"
#include "core/ReadFile.h"

#include <QFile>
#include <limits>

qint64 GRDView::openViewData(QFile &f, int c, bool quiet)
{
    if (m_firstScan == m_lastScan || !isChanOpen(c) || c >= m_files.size())
        return 0;
    if (!dataFileReady(c, quiet ? ReadReport::Quiet : ReadReport::Always))
        return 0;
    if (!openDataFile(f, c)) {
        if (!quiet)
            prompt::information(nullptr, tr("提示"), tr("打开数据文件") + filePath(c) + tr("失败！- 006"));
        return 0;
    }
    const qint64 n = scanLen(c);
    if (m_firstScan < 0 || m_lastScan < m_firstScan)
        return 0;
    qint64 count = qint64(m_lastScan) - m_firstScan + 1;
    // At most what channel 0's view shows, once it has been laid out.
    if (const int visible = waveView(0)->visibleScanCount(); visible > 0)
        count = qMin<qint64>(count, qint64(visible) + 1);
    // No more than the file holds from the first displayed scan on.
    const qint64 offset = RadarHeader::traceOffset(n, m_firstScan);
    count = qMin(count, qMax<qint64>(0, (f.size() - offset) / (2 * n)));
    const qint64 bytes = count * n * 2;
    if (count < 1 || bytes > std::numeric_limits<int>::max() || !f.seek(offset))
        return 0;
    return bytes;
}

int GRDView::readViewData(QByteArray &into, int c, bool quiet)
{
    readfile::File f;
    const qint64 bytes = openViewData(f, c, quiet);
    qint64 got = 0;
    if (bytes > 0) {
        // Reserved capacity survives the resizes below, even to empty.
        if (into.capacity() < bytes)
            into.reserve(int(bytes));
        into.resize(int(bytes));
        got = f.read(into.data(), bytes);
    }
    into.resize(int(qMax<qint64>(0, got)));
    return int(into.size());
}
