// Tool modes of the channel views: the starters and stoppers, the floating
// tool panel and the ribbon's manual-mark action kept in step with them.
#include "GRDView.h"

#include "interpretation/QToolWidget.h"
#include "views/OutputView.h"
#include "views/ProfileView.h"
#include "views/QWaveView.h"
#include "views/ViewHost.h"

#include <QAction>
#include <QToolBar>

// Reaches just the channels in use, not all MaxChannels.
void GRDView::setToolModeAll(int mode)
{
    for (int c = 0; c < m_chanCount; ++c)
        waveView(c)->setToolMode(mode);
}

// Does nothing when there is no host, so the starters and stoppers need not check for one.
void GRDView::setManualMarkAction(bool on)
{
    if (ViewHost *host = ViewHost::instance())
        host->setManualMarkChecked(on);
}

// Takes the getter of the action rather than the action, so the stoppers can name a button even
// before the panel exists.
void GRDView::uncheckPanelAction(QAction *(QToolWidget::*action)() const)
{
    if (m_toolWidget)
        (m_toolWidget->*action)()->setChecked(false);
}

// Can be called repeatedly, since the panel is made once. The profile view is its parent and so
// deletes it.
void GRDView::createToolWidget()
{
    if (m_toolWidget)
        return;
    m_toolWidget = new QToolWidget(m_profileView);
    m_toolWidget->move(5, 5);
    m_toolWidget->show();
    m_toolWidget->raise();
    // The event filter repeats this fit each time the profile pane is resized.
    fitToolPanel();
}

// The index comes from the target-type bar and the list from the host. If there is no host or the
// index lies outside its list, m_curTargetType serves instead.
TargetType GRDView::curTargetType() const
{
    if (const ViewHost *host = ViewHost::instance()) {
        const QList<TargetType> types = host->targetTypes();
        if (m_targetTypeIndex >= 0 && m_targetTypeIndex < types.size())
            return types.at(m_targetTypeIndex);
    }
    return m_curTargetType;
}

// --- starters ------------------------------------------------------------------------

void GRDView::setArrowTool() { setToolModeAll(ToolArrow); }

void GRDView::setVelocityEstTool(int chan)
{
    // All channels go back to the arrow first, so that at most one carries the hyperbola. An
    // invalid channel leaves them all on the arrow.
    setToolModeAll(ToolArrow);
    if (validChan(chan) && chan < m_chanCount)
        waveView(chan)->setToolMode(ToolVelocityHyperbola);
}

void GRDView::setKirchhoffTool(int chan)
{
    setToolModeAll(ToolArrow);
    if (validChan(chan) && chan < m_chanCount)
        waveView(chan)->setToolMode(ToolMigrationHyperbola);
}

void GRDView::setCutProfileTool() { setToolModeAll(ToolCutRange); }
void GRDView::endCutProfileTool() { setToolModeAll(ToolArrow); }

void GRDView::setGroundTrackTool()
{
    setToolModeAll(ToolGroundRange);
    // The mode set above has replaced manual marking in the views, so the ribbon's action must not
    // stay checked. The starters below do the same for this reason.
    setManualMarkAction(false);
}

void GRDView::setLayerTrackTool()
{
    setToolModeAll(ToolLayerRange);
    setManualMarkAction(false);
}

void GRDView::setEditLayerTool()
{
    setToolModeAll(ToolEditLayer);
    setManualMarkAction(false);
}

void GRDView::startMarkExc()
{
    setToolModeAll(ToolAnomaly);
    setManualMarkAction(false);
}

// Opens the type bar but leaves the tool mode as it is. The views switch to ToolTarget in
// onToolBarActionGroup, once an entry of the bar is chosen.
void GRDView::startMarkTarget()
{
    if (m_toolWidget)
        m_toolWidget->showTargetTypeBar(true);
    setManualMarkAction(false);
}

void GRDView::startAddExplain()
{
    setToolModeAll(ToolExplain);
    setManualMarkAction(false);
}

void GRDView::startDelTarget()
{
    setToolModeAll(ToolDeleteTarget);
    setManualMarkAction(false);
}

void GRDView::startManualMark()
{
    // Must come before the two calls below, because it puts the views back on the arrow and
    // unchecks the ribbon action.
    resetTools();
    setToolModeAll(ToolManualMark);
    setManualMarkAction(true);
}

namespace {
// A start of -1 means that no range has been picked. The operations on layers then find no range
// and change nothing.
void clearRanges(int (*ranges)[2])
{
    for (int c = 0; c < GRDView::MaxChannels; ++c)
        ranges[c][0] = ranges[c][1] = -1;
}
} // namespace

// Clears the ranges of all channels, so that deleteLayerPart cannot apply one left from an earlier
// use. startMarkSeg and startDelSeg do the same for addVelocitySeg and removeVelocitySegs.
void GRDView::startDelLayerPart()
{
    resetTools();
    clearRanges(m_delLayerRange);
    setToolModeAll(ToolDeleteLayerPart);
}

void GRDView::startMarkSeg()
{
    resetTools();
    clearRanges(m_markSegRange);
    setToolModeAll(ToolMarkSegment);
}

void GRDView::startDelSeg()
{
    resetTools();
    clearRanges(m_delSegRange);
    setToolModeAll(ToolDeleteSegment);
}

// --- stoppers ------------------------------------------------------------------------

void GRDView::endMarkExc()
{
    // The stoppers can also be called from code, when no click has switched the button off, so
    // they uncheck it themselves.
    uncheckPanelAction(&QToolWidget::markExcAction);
    endTool();
}

void GRDView::endMarkTarget()
{
    uncheckPanelAction(&QToolWidget::markTargetAction);
    if (m_toolWidget)
        m_toolWidget->showTargetTypeBar(false);
    endTool();
}

void GRDView::endAddExplain()
{
    uncheckPanelAction(&QToolWidget::addExplainAction);
    endTool();
}

void GRDView::endDelTarget()
{
    uncheckPanelAction(&QToolWidget::delTargetAction);
    endTool();
}

void GRDView::endEditLayer()
{
    uncheckPanelAction(&QToolWidget::editLayerAction);
    endTool();
}

// These three tools have no button in the panel's table of toggles, so going back to the arrow is
// enough.
void GRDView::endDelLayerPart() { endTool(); }
void GRDView::endMarkSeg() { endTool(); }
void GRDView::endDelSeg() { endTool(); }

void GRDView::endManualMark()
{
    endTool();
    setManualMarkAction(false);
}

// Brings the views, the type bar and the ribbon action to their resting state, whichever of these
// tools was active. The stoppers are harmless for a tool that is not running, as they just uncheck
// and set the arrow again.
void GRDView::resetTools()
{
    endMarkExc();
    endMarkTarget();
    endAddExplain();
    endDelTarget();
    endEditLayer();
    endTool();
    setManualMarkAction(false);
}

// --- the panel -------------------------------------------------------------------------

void GRDView::applyToolMargins(bool on)
{
    // The 5 matches the panel's left offset in createToolWidget: a panel 40 wide gives a margin of
    // 45. Switched off, or without a panel, the margin is 0.
    const int width = on && m_toolWidget ? m_toolWidget->geometry().width() + 5 : 0;
    for (int c = 0; c < m_chanCount; ++c) {
        waveView(c)->setToolMargin(on, width);
        outputView(c)->setToolMargin(on, width);
    }
}

void GRDView::onToolBarActionGroup(QAction *action)
{
    QToolWidget *w = m_toolWidget;
    if (!w || !action)
        return;
    // The state after the click: true means that the tool has just been switched on.
    const bool on = action->isChecked();
    ViewHost *host = ViewHost::instance();

    // The checkable tools: switched on, the others go off and the tool
    // starts; switched off, the tool ends.
    struct Toggle {
        QAction *(QToolWidget::*action)() const;
        void (GRDView::*start)();
        void (GRDView::*end)();
    };
    // Ground and layer tracking have no stopper of their own and end with plain endTool. A new
    // checkable tool needs a row here, otherwise its action falls through to the last branch below
    // and is taken for a target type.
    static const Toggle toggles[] = {
        {&QToolWidget::markExcAction, &GRDView::startMarkExc, &GRDView::endMarkExc},
        {&QToolWidget::markTargetAction, &GRDView::startMarkTarget, &GRDView::endMarkTarget},
        {&QToolWidget::addExplainAction, &GRDView::startAddExplain, &GRDView::endAddExplain},
        {&QToolWidget::delTargetAction, &GRDView::startDelTarget, &GRDView::endDelTarget},
        {&QToolWidget::traceGroundAction, &GRDView::setGroundTrackTool, &GRDView::endTool},
        {&QToolWidget::traceLayerAction, &GRDView::setLayerTrackTool, &GRDView::endTool},
        {&QToolWidget::editLayerAction, &GRDView::setEditLayerTool, &GRDView::endEditLayer},
    };
    for (const Toggle &t : toggles) {
        if (action != (w->*t.action)())
            continue;
        if (on) {
            // The other buttons go off before the start, so that two tools never show as active
            // together.
            w->uncheckOtherActions(action);
            // The bar's entries are brought up to date before startMarkTarget shows it.
            if (action == w->markTargetAction())
                w->updateTargetTypeBar();
            (this->*t.start)();
        } else {
            (this->*t.end)();
        }
        return;
    }

    if (action == w->hideAction()) {
        // The panel folds or unfolds first, so that the margin is its new width.
        w->hideToolbar(on);
        // Checked means folded, so the margin is on when the action is off.
        applyToolMargins(!on);
    } else if (action == w->autoDetectAction()) {
        m_autoExcCount = 0;
        if (host)
            host->autoDetect(this);
    } else if (action == w->velocityCalAction()) {
        // Any running tool ends before the host takes over, so its mode cannot linger in the
        // views.
        resetTools();
        if (host)
            host->calibrateWaveVelocity(this);
    } else if (action == w->restoreZoomAction()) {
        for (int c = 0; c < m_chanCount; ++c) {
            if (!m_chanOpen[c])
                continue;
            outputView(c)->restoreZoom();
            waveView(c)->restoreZoom();
            // Puts the cursor back on the trace last pressed in this channel.
            waveView(c)->setCursorScan(m_pressScanIndex[c]);
        }
        const int lead = leadChan();
        // Works out the last scan again for the restored zoom: from scan 100 with a buffer of 500
        // it is 599, or the file's last scan if that comes first. The channels are loaded in a
        // second loop because they all depend on this value.
        m_lastScan = qMin(m_firstScan + waveView(lead)->bufferScanCount() - 1, m_scanCount[lead] - 1);
        for (int c = 0; c < m_chanCount; ++c)
            loadChanView(c);
        updateStatusBar();
    } else {
        // An entry of the target-type bar.
        m_targetTypeIndex = action->data().toInt();
        // Completes what startMarkTarget began: the type is now known to curTargetType, so the bar
        // closes and the views start placing targets.
        w->showTargetTypeBar(false);
        setToolModeAll(ToolTarget);
    }
}
