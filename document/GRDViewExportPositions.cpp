// Which channel files an anomaly-position export can write: those with a
// trace index and at least one anomaly whose centre trace has a fix, after
// the positions are computed afresh.
#include "GRDView.h"

#include "core/Exception.h"
#include "document/ChannelFileKeys.h"
#include "platform/Prompt.h"

bool GRDView::hasExcPosition(const Exception *e) { return e && (e->lon() != 0 || e->lat() != 0); }

namespace {
// Channel keys whose file has a trace-index file; the others are named once
// and left out.
QStringList namesWithIdx(const QMap<QString, QFileInfo> &idx, const QList<QFileInfo> &files, const QStringList &names)
{
    QStringList with, without;
    for (const QString &n : names) {
        const int c = channelOfFileKey(files, n);
        (c < files.size() && idx.contains(files.at(c).baseName()) ? with : without) << n;
    }
    if (!without.isEmpty())
        prompt::information(nullptr, GRDView::tr("提示"),
                            GRDView::tr("该文件不包含坐标信息！") + QLatin1Char('\n') + without.join(QLatin1Char('\n')));
    return with;
}
} // namespace

QStringList GRDView::namesWithExcPositions(const QStringList &fileBaseNames)
{
    QStringList with, without;
    for (const QString &n : namesWithIdx(m_idxFiles, m_files, fileBaseNames)) {
        const int c = channelOfFileKey(m_files, n);
        refreshExcPositions(c);
        bool any = false;
        for (int j = 0; j < excCount(c) && !any; ++j)
            any = hasExcPosition(exc(j, c));
        (any ? with : without) << n;
    }
    if (!without.isEmpty())
        prompt::information(nullptr, tr("提示"),
                            tr("没有可导出的异常坐标！") + QLatin1Char('\n') + without.join(QLatin1Char('\n')));
    return with;
}

