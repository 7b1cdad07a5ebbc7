// How interpretation objects enter and leave a channel's lists: numbering of
// picked layers, deleting and sorting, and the docks that show the lists.
#include "GRDView.h"

#include "core/Exception.h"
#include "core/Explain.h"
#include "core/Target.h"
#include "platform/Prompt.h"
#include "views/OutputView.h"
#include "views/QWaveView.h"
#include "views/ViewHost.h"

#include <QMessageBox>
#include <algorithm>

namespace {
// The channel's selection refers to obj: forget it.
template <typename T>
bool forgetSelection(QObject **selected, Exception **selectedExc, T *obj)
{
    bool was = false;
    if (*selected == obj) {
        *selected = nullptr;
        was = true;
    }
    if (static_cast<QObject *>(*selectedExc) == static_cast<QObject *>(obj))
        *selectedExc = nullptr;
    return was;
}
} // namespace

void GRDView::removeLayer(Layer *layer, int chan)
{
    if (!validChan(chan) || !m_layers[chan].removeOne(layer))
        return;
    for (int i = 0; i < m_layers[chan].size(); ++i) {
        Layer *l = m_layers[chan].at(i);
        const int n = i + 1;
        l->setName(tr("第%1层").arg(n));
        l->setLabelCaption(tr("层号:"));
        l->setLabelText(QString::number(n));
        l->setColorIndex(n);
    }
    if (m_selectedObj[chan] == layer)
        m_selectedObj[chan] = nullptr;
    setModified(chan);
}

void GRDView::deleteSelectedLayer()
{
    const int c = m_curChan;
    if (!validChan(c))
        return;
    auto *selected = qobject_cast<Layer *>(m_selectedObj[c]);
    if ((selected == &m_groundLayers[c] || m_layers[c].contains(selected)) && !resultsEditable(c))
        return;
    if (prompt::question(nullptr, tr("询问"), tr("确认删除选中层位?"), QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::Yes)
        == QMessageBox::No)
        return;
    auto *layer = qobject_cast<Layer *>(m_selectedObj[c]);
    if (layer == &m_groundLayers[c]) {
        m_groundLayers[c].clear();
        setModified(c);
    } else if (layer && m_layers[c].contains(layer)) {
        removeLayer(layer, c);
        delete layer; // a tracking job still filling it reports to a layer that is gone: see applyTrackBlock
    }
    m_selectedObj[c] = nullptr;
    repaintView(c);
    outputView(c)->update();
}

void GRDView::addExplain(Explain *explain, int chan)
{
    if (!explain || !validChan(chan))
        return;
    if (!resultsEditable(chan)) {
        delete explain;
        return;
    }
    if (const ViewHost *host = ViewHost::instance()) {
        const ExplainStyle style = host->explainStyle();
        explain->setColor(style.titleColor);
        explain->setFont(style.font);
    }
    explain->setParent(this);
    m_explains[chan].append(explain);
    setModified(chan);
    explain->select();
    m_selectedObj[chan] = explain;
}

bool GRDView::deleteExplain(Explain *explain, int chan)
{
    if (!validChan(chan) || !explain || !m_explains[chan].contains(explain) || !resultsEditable(chan))
        return false;
    m_explains[chan].removeOne(explain);
    setModified(chan);
    forgetSelection(&m_selectedObj[chan], &m_selectedExc[chan], explain);
    delete explain;
    return true;
}

bool GRDView::deleteTarget(Target *target, int chan)
{
    if (!validChan(chan) || !target || !m_targets[chan].contains(target) || !resultsEditable(chan))
        return false;
    m_targets[chan].removeOne(target);
    forgetSelection(&m_selectedObj[chan], &m_selectedExc[chan], target);
    delete target;
    updateTargetDock();
    repaintView(chan);
    outputView(chan)->update();
    setModified(chan);
    return true;
}

void GRDView::deleteTargetsIn(const QRectF &rect)
{
    const int c = m_curChan;
    if (!validChan(c))
        return;
    const QList<Target *> list = m_targets[c];
    if (std::none_of(list.begin(), list.end(), [&rect](const Target *t) { return rect.contains(t->pos()); })
        || !resultsEditable(c))
        return;
    for (int i = list.size() - 1; i >= 0; --i)
        if (rect.contains(list.at(i)->pos()))
            deleteTarget(list.at(i), c);
    repaintViews();
}

bool GRDView::deleteExc(Exception *exc, int chan)
{
    if (!validChan(chan) || !exc || !m_excs[chan].contains(exc) || !resultsEditable(chan))
        return false;
    m_excs[chan].removeOne(exc);
    if (m_selectedObj[chan] == exc || m_selectedExc[chan] == exc) {
        m_selectedObj[chan] = nullptr;
        m_selectedExc[chan] = nullptr;
    }
    delete exc;
    updateExcDock();
    outputView(chan)->update();
    setModified(chan);
    return true;
}

void GRDView::deleteExcs(int chan, bool unconfirmedOnly)
{
    if (!validChan(chan))
        return;
    if (m_selectedObj[chan])
        clearSelection(chan);
    QList<Exception *> &list = m_excs[chan];
    for (int i = list.size() - 1; i >= 0; --i) {
        Exception *e = list.at(i);
        if (unconfirmedOnly && e->shape() >= 0)
            continue;
        list.removeAt(i);
        if (m_selectedObj[chan] == e || m_selectedExc[chan] == e) {
            m_selectedObj[chan] = nullptr;
            m_selectedExc[chan] = nullptr;
        }
        delete e;
    }
    updateExcDock();
    setModified(chan);
    repaintView(chan);
    outputView(chan)->update();
}

bool GRDView::targetLessThan(const Target *a, const Target *b) { return a->pos().x() < b->pos().x(); }
bool GRDView::excLessThan(const Exception *a, const Exception *b) { return a->centerScan() < b->centerScan(); }

template <typename T, typename Less>
bool GRDView::sortChannels(QList<T *> (&lists)[MaxChannels], Less less)
{
    // Only a channel whose order changes has results to save; the command is
    // refused when one of them could not be saved.
    QList<int> unsorted;
    for (int c = 0; c < m_chanCount; ++c)
        if (!std::is_sorted(lists[c].begin(), lists[c].end(), less))
            unsorted << c;
    if (!resultsEditableIn(unsorted))
        return false;
    for (int c : qAsConst(unsorted)) {
        std::sort(lists[c].begin(), lists[c].end(), less);
        setModified(c);
    }
    return true;
}

void GRDView::sortTargets()
{
    if (sortChannels(m_targets, targetLessThan))
        updateTargetDock();
}

void GRDView::sortExcs()
{
    if (sortChannels(m_excs, excLessThan))
        updateExcDock();
}
