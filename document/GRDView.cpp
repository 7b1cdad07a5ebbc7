#include "GRDView.h"
#include "core/Mark.h"
#include "platform/Prompt.h"

#include <QFile>
#include <cmath>

GRDView::GRDView(QWidget *parent) : QDialog(parent, Qt::WindowFlags()), m_mainWindow(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
}

GRDView::~GRDView()
{
    for (QList<Mark *> &list : m_marks)
        qDeleteAll(list);
}

QString GRDView::pegType() const
{
    const int c = qBound(0, m_curChan, MaxChannels - 1);
    const QString t = m_headers[c].pegType();
    return t.isEmpty() ? QStringLiteral("K") : t;
}

int GRDView::horRulerUnit() const
{
    const int unit = m_headers[0].horRulerUnit();
    if (unit != 0)
        return unit;
    return m_headers[0].workMode() == 2 ? 8 : 7; // distance wheel: metres, else traces
}

int GRDView::leftRulerUnit() const
{
    const int unit = m_headers[0].leftRulerUnit();
    return unit == 0 ? 1 : unit;
}

int GRDView::rightRulerUnit() const
{
    const int unit = m_headers[0].rightRulerUnit();
    return unit == 0 ? 2 : unit;
}

double GRDView::leftLongScaleInter(int chan) const
{
    const double v = m_headers[chan].leftLongScaleInter();
    return std::abs(v) < 1e-6 ? 0.0 : v;
}

double GRDView::rightLongScaleInter(int chan) const
{
    const double v = m_headers[chan].rightLongScaleInter();
    return std::abs(v) < 1e-6 ? 0.0 : v;
}

int GRDView::leftShortsInLong(int chan) const
{
    const int n = m_headers[chan].leftShortsInLong();
    return n == 0 ? 5 : n;
}

int GRDView::rightShortsInLong(int chan) const
{
    const int n = m_headers[chan].rightShortsInLong();
    return n == 0 ? 5 : n;
}

void GRDView::setHorRulerUnit(int unit)
{
    for (int c = 0; c < m_chanCount && c < MaxChannels; ++c) {
        m_headers[c].setHorRulerUnit(unit & 0xff);
        if (c >= m_files.size())
            continue;
        QFile f(m_files.at(c).absoluteFilePath());
        if (!f.open(QIODevice::ReadWrite) || !m_headers[c].write(&f)) {
            prompt::information(nullptr, tr("提示"), tr("打开数据文件%1失败！- 030").arg(f.fileName()));
            continue;
        }
    }
    update();
}
