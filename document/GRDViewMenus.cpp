// The ten context menus of a profile window: built once, chosen by the pane,
// tool and selection under a right click, and dispatched in one slot.
#include "GRDView.h"
#include "document/DocumentBinding.h"

#include "core/Exception.h"
#include "core/Explain.h"
#include "core/Target.h"
#include "interpretation/QToolWidget.h"
#include "interpretation/RulerPropDialog.h"
#include "views/OutputView.h"
#include "views/ProfileView.h"
#include "views/QWaveView.h"
#include "views/ViewHost.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QMenu>

using MA = GRDView::MenuAction;
using CM = GRDView::ContextMenu;

namespace {
// The dialogs of the main window (none without one).
ViewHost *host() { return ViewHost::instance(); }
} // namespace

// Each action is made once, owned by this view, and shared by the menus that list it, so a tick or
// enabled state set on an action shows in all of them. The actions go into m_menuActions and the
// menus into m_contextMenus, both indexed by enum value. prepareContextMenu and onClickedMenu read
// these arrays, so this must run before the first right click.
void GRDView::createMenus()
{
    // One row per action. The text is only marked for translation here, and icon may be null for
    // an entry without a picture.
    struct Spec {
        MA id;
        const char *text;
        const char *icon;
        bool checkable;
    };
    // The rows may stand in any order because the id, not the position, decides the slot. The
    // table is static and shared by all documents, so it holds plain strings, and tr() is applied
    // when the actions of a document are made.
    static const Spec specs[] = {
        {MA::TrackPositive, QT_TR_NOOP("追踪正相"), ":/res/trace_positive.png", false},
        {MA::TrackNegative, QT_TR_NOOP("追踪负相"), ":/res/trace_negative.png", false},
        {MA::CancelTrack, QT_TR_NOOP("取消追踪"), ":/res/cancel_trace.png", false},
        {MA::Spectrum, QT_TR_NOOP("查看频谱"), ":/res/spectrum.png", false},
        {MA::Amplitude, QT_TR_NOOP("查看振幅"), ":/res/amplitude.png", false},
        {MA::SaveProfile, QT_TR_NOOP("保存剖面"), nullptr, false},
        {MA::GridLeft, QT_TR_NOOP("左标尺"), nullptr, true},
        {MA::GridRight, QT_TR_NOOP("右标尺"), nullptr, true},
        {MA::RefLines, QT_TR_NOOP("参考标线"), nullptr, true},
        {MA::HorScans, QT_TR_NOOP("道号"), nullptr, true},
        {MA::HorDistance, QT_TR_NOOP("距离"), nullptr, true},
        {MA::HorPeg, QT_TR_NOOP("桩号"), nullptr, true},
        {MA::LeftTime, QT_TR_NOOP("时间"), nullptr, true},
        {MA::LeftDepth, QT_TR_NOOP("深度"), nullptr, true},
        {MA::LeftSamples, QT_TR_NOOP("采样点数"), nullptr, true},
        {MA::LeftProps, QT_TR_NOOP("属性"), nullptr, false},
        {MA::RightTime, QT_TR_NOOP("时间"), nullptr, true},
        {MA::RightDepth, QT_TR_NOOP("深度"), nullptr, true},
        {MA::RightSamples, QT_TR_NOOP("采样点数"), nullptr, true},
        {MA::RightProps, QT_TR_NOOP("属性"), nullptr, false},
        {MA::MapPane, QT_TR_NOOP("地图视图"), nullptr, true},
        {MA::ProfilePane, QT_TR_NOOP("剖面视图"), nullptr, true},
        {MA::OutputPane, QT_TR_NOOP("输出视图"), nullptr, true},
        {MA::DeleteBadScan, QT_TR_NOOP("删除废道"), ":/res/del_wiggle.png", false},
        {MA::AmpCurve, QT_TR_NOOP("振幅曲线"), nullptr, true},
        {MA::LayerCurve, QT_TR_NOOP("层位曲线"), nullptr, true},
        {MA::ExcDist, QT_TR_NOOP("异常分布"), nullptr, true},
        {MA::TargetDist, QT_TR_NOOP("目标分布"), nullptr, true},
        {MA::OutputHorRuler, QT_TR_NOOP("水平标尺"), nullptr, true},
        {MA::DesignThick, QT_TR_NOOP("设计厚度"), nullptr, true},
        {MA::LayerFill, QT_TR_NOOP("层位填充"), nullptr, true},
        {MA::DeleteTarget, QT_TR_NOOP("删除目标"), ":/res/del_regin_target.png", false},
        {MA::DeleteExplain, QT_TR_NOOP("删除说明"), ":/res/del_explain.png", false},
        {MA::DeleteExc, QT_TR_NOOP("删除异常"), ":/res/del_exc.png", false},
        {MA::ExcStyle, QT_TR_NOOP("异常样式"), ":/res/exc_style.png", false},
        {MA::DeleteLayer, QT_TR_NOOP("全部删除"), ":/res/del_layer.png", false},
        {MA::DeleteLayerPart, QT_TR_NOOP("部分删除"), ":/res/del_partlayer.png", false},
        {MA::MarkSeg, QT_TR_NOOP("标记分段"), ":/res/markseg.png", false},
        {MA::DeleteSeg, QT_TR_NOOP("删除分段"), ":/res/deleteseg.png", false},
        {MA::SegReport, QT_TR_NOOP("分段报表"), nullptr, false},
        {MA::LayerThick, QT_TR_NOOP("层厚计算"), ":/res/cal_thickness.png", false},
        {MA::LayerPointLine, QT_TR_NOOP("点线转换"), ":/res/point_line.png", false},
        {MA::ThickReport, QT_TR_NOOP("层厚报表"), ":/res/thickness_report.png", false},
        {MA::ExportThick, QT_TR_NOOP("导出层厚"), ":/res/save_layer.png", false},
        {MA::FlattenGround, QT_TR_NOOP("校平地面"), ":/res/flatten_ground.png", false},
        {MA::DeleteGround, QT_TR_NOOP("删除地面"), ":/res/del_ground.png", false},
        {MA::GroundPointLine, QT_TR_NOOP("点线转换"), ":/res/point_line.png", false},
    };
    for (const Spec &s : specs) {
        auto *a = new QAction(tr(s.text), this);
        if (s.icon)
            a->setIcon(QIcon(QString::fromLatin1(s.icon)));
        // Qt flips a checkable action before it emits triggered, so onClickedMenu reads the state
        // the user has just asked for, not the old one.
        a->setCheckable(s.checkable);
        // An id left out of the table would have no action stored here, so a new MenuAction value
        // needs a row as well as a case in onClickedMenu.
        m_menuActions[int(s.id)] = a;
    }
    const auto act = [this](MA id) { return m_menuActions[int(id)]; };
    // Only these top-level menus are connected. QMenu also emits triggered for actions chosen in
    // its submenus, so connecting a submenu too would run onClickedMenu twice for one click.
    const auto menu = [this](CM id) {
        auto *m = new QMenu(this);
        m_contextMenus[int(id)] = m;
        connect(m, &QMenu::triggered, this, &GRDView::onClickedMenu);
        return m;
    };
    // The same three pane actions sit in the wave, output and map menus, so one call of
    // preparePaneEntries brings all three up to date.
    const auto panes = [&](QMenu *m) { m->addActions({act(MA::ProfilePane), act(MA::MapPane), act(MA::OutputPane)}); };

    menu(CM::Track)->addActions({act(MA::TrackPositive), act(MA::TrackNegative), act(MA::CancelTrack)});

    QMenu *wave = menu(CM::Wave);
    wave->addActions({act(MA::Spectrum), act(MA::Amplitude), act(MA::SaveProfile)});
    wave->addSeparator();
    panes(wave);
    wave->addSeparator();
    // The submenus are made with addMenu on the wave menu rather than through the lambda above:
    // they have no ContextMenu id, and their clicks arrive through the parent menu.
    QMenu *grid = wave->addMenu(QIcon(QStringLiteral(":/res/grid_line.png")), tr("网格标线"));
    grid->addActions({act(MA::GridLeft), act(MA::GridRight)});
    wave->addAction(act(MA::RefLines));
    wave->addSeparator();
    QMenu *hor = wave->addMenu(QIcon(QStringLiteral(":/res/hor_ruler.png")), tr("水平标尺"));
    hor->addActions({act(MA::HorScans), act(MA::HorDistance), act(MA::HorPeg)});
    QMenu *left = wave->addMenu(QIcon(QStringLiteral(":/res/right_ruler.png")), tr("左标尺"));
    left->addActions({act(MA::LeftTime), act(MA::LeftDepth), act(MA::LeftSamples)});
    left->addSeparator();
    left->addAction(act(MA::LeftProps));
    QMenu *right = wave->addMenu(QIcon(QStringLiteral(":/res/left_ruler.png")), tr("右标尺"));
    right->addActions({act(MA::RightTime), act(MA::RightDepth), act(MA::RightSamples)});
    right->addSeparator();
    right->addAction(act(MA::RightProps));

    menu(CM::WiggleScan)->addAction(act(MA::DeleteBadScan));

    QMenu *output = menu(CM::Output);
    output->addActions({act(MA::AmpCurve), act(MA::LayerCurve), act(MA::ExcDist), act(MA::TargetDist)});
    output->addSeparator();
    output->addAction(act(MA::OutputHorRuler));
    output->addSeparator();
    output->addActions({act(MA::DesignThick), act(MA::LayerFill)});
    output->addSeparator();
    panes(output);

    panes(menu(CM::Map));
    menu(CM::Target)->addAction(act(MA::DeleteTarget));
    menu(CM::Explain)->addAction(act(MA::DeleteExplain));
    menu(CM::Exc)->addActions({act(MA::DeleteExc), act(MA::ExcStyle)});
    QMenu *layer = menu(CM::Layer);
    layer->addActions({act(MA::DeleteLayer), act(MA::DeleteLayerPart), act(MA::LayerThick), act(MA::LayerPointLine),
                       act(MA::ThickReport), act(MA::ExportThick)});
    layer->addSeparator();
    layer->addActions({act(MA::MarkSeg), act(MA::DeleteSeg)});
    menu(CM::Ground)->addActions({act(MA::FlattenGround), act(MA::DeleteGround), act(MA::GroundPointLine)});
}

// --- choice and preparation ----------------------------------------------------------------

void GRDView::preparePaneEntries()
{
    // Without index files the profile and map entries are hidden. The output entry depends instead
    // on the profile pane being shown.
    const bool hasIdx = !m_idxFiles.isEmpty();
    menuAction(MA::ProfilePane)->setVisible(hasIdx);
    menuAction(MA::MapPane)->setVisible(hasIdx);
    menuAction(MA::OutputPane)->setVisible(m_profilePaneShown);
    menuAction(MA::ProfilePane)->setChecked(m_profilePaneShown);
    menuAction(MA::MapPane)->setChecked(m_mapPaneShown);
    // The state is read from the output view of channel 0, which stands for the whole pane.
    menuAction(MA::OutputPane)->setChecked(outputView(0)->isVisible());
}

// Picks the menu for a pane and refreshes its shared actions, but does not show it; null means no
// menu. The tests run from the most specific to the general: a tracking tool, a selected wiggle
// scan, a selected object, then the plain wave menu. Moving a test changes which menu wins when
// several conditions hold.
QMenu *GRDView::prepareContextMenu(QObject *pane)
{
    // The clamp keeps the index inside the per-channel arrays: a current channel of -1, for
    // example, is treated as 0.
    const int c = qBound(0, m_curChan, MaxChannels - 1);
    // The cast only tests what kind of pane sent the request. The menu is then prepared for the
    // view of the current channel, which need not be the view that was clicked.
    if (auto *view = qobject_cast<QWaveView *>(pane)) {
        Q_UNUSED(view)
        QWaveView *v = waveView(c);
        // While a ground or layer range is being tracked, the tracking menu comes up even if an
        // object is selected.
        if (v->toolMode() == ToolGroundRange || v->toolMode() == ToolLayerRange)
            return contextMenu(CM::Track);
        // The display mode is taken from channel 0, the selected scan from the current channel.
        // The click must fall on the selected scan, because the entry in this menu deletes the
        // scan under the cursor.
        if (waveView(0)->viewMode() == ViewWiggle && v->selectedScan() == m_cursorScan)
            return contextMenu(CM::WiggleScan);
        if (QObject *obj = m_selectedObj[c]) {
            if (qobject_cast<Exception *>(obj))
                return contextMenu(CM::Exc);
            if (qobject_cast<Target *>(obj))
                return contextMenu(CM::Target);
            if (qobject_cast<Explain *>(obj))
                return contextMenu(CM::Explain);
            if (auto *layer = qobject_cast<Layer *>(obj)) {
                // The ground is a Layer like the others, so the type cannot tell it apart. It is
                // recognised by its address in m_groundLayers.
                if (layer == &m_groundLayers[c])
                    return contextMenu(CM::Ground);
                // The report and the export work on computed thicknesses, so they stay disabled
                // until the layer has some.
                menuAction(MA::ThickReport)->setEnabled(layer->hasThick());
                menuAction(MA::ExportThick)->setEnabled(layer->hasThick());
                menuAction(MA::LayerThick)->setEnabled(host());
                return contextMenu(CM::Layer);
            }
            // A selected object of some other type gets no menu at all; it does not fall through
            // to the wave menu.
            return nullptr;
        }
        preparePaneEntries();
        const QWaveView *v0 = waveView(0);
        for (MA a : {MA::Spectrum, MA::Amplitude, MA::RefLines})
            menuAction(a)->setEnabled(host());
        // The peg unit can be chosen only with a peg length above zero; the small threshold
        // absorbs rounding in the stored floating-point value.
        menuAction(MA::HorPeg)->setEnabled(m_headers[c].pegLength() > 1e-6);
        // A hidden ruler gives 0, which matches none of the codes below, so no unit is ticked. The
        // codes 7, 8 and 9 must stay the same as those onClickedMenu passes to setHorRulerUnit.
        const int hor = v0->showHorRuler() ? horRulerUnit() : 0;
        menuAction(MA::HorScans)->setChecked(hor == 7);
        menuAction(MA::HorDistance)->setChecked(hor == 8);
        menuAction(MA::HorPeg)->setChecked(hor == 9);
        const int leftStored = m_headers[0].leftRulerUnit();
        // A stored 0 means no unit was chosen and counts as time. With the ruler shown, 0 becomes
        // 1 and the time entry is ticked; with it hidden, the result is 0 and nothing is ticked.
        const int left = v0->showLeftRuler() ? (leftStored == 0 ? 1 : leftStored) : 0;
        menuAction(MA::LeftTime)->setChecked(left == 1);
        menuAction(MA::LeftDepth)->setChecked(left == 2);
        menuAction(MA::LeftSamples)->setChecked(left == 3);
        const int rightStored = m_headers[0].rightRulerUnit();
        // The right ruler works the same way, except that a stored 0 counts as depth: shown with 0
        // it becomes 2.
        const int right = v0->showRightRuler() ? (rightStored == 0 ? 2 : rightStored) : 0;
        menuAction(MA::RightTime)->setChecked(right == 1);
        menuAction(MA::RightDepth)->setChecked(right == 2);
        menuAction(MA::RightSamples)->setChecked(right == 3);
        // One grid follows either the left ruler (1) or the right one (2), so at most one of the
        // two entries is ticked.
        const int grid = v0->showGrid() ? v0->gridRuler() : 0;
        menuAction(MA::GridLeft)->setChecked(grid == 1);
        menuAction(MA::GridRight)->setChecked(grid == 2);
        // Reference lines are read from the current channel, since onClickedMenu switches them for
        // that channel alone.
        menuAction(MA::RefLines)->setChecked(waveView(c)->showRefLines());
        return contextMenu(CM::Wave);
    }
    if (qobject_cast<OutputView *>(pane)) {
        preparePaneEntries();
        const OutputView *o = outputView(c);
        const int mode = o->outputMode();
        menuAction(MA::AmpCurve)->setChecked(mode == OutputAmplitude);
        menuAction(MA::LayerCurve)->setChecked(mode == OutputLayerThick);
        // Both distributions share one output mode and have a flag each, so both entries can be
        // ticked together. In another mode neither is ticked, even if its flag is still set.
        menuAction(MA::ExcDist)->setChecked(mode == OutputDistribution && o->showExcDist());
        menuAction(MA::TargetDist)->setChecked(mode == OutputDistribution && o->showTargetDist());
        menuAction(MA::OutputHorRuler)->setChecked(o->showHorRuler());
        const bool layerCurve = mode == OutputLayerThick;
        // Design thickness and fill apply only to the layer curve. Design thickness also needs the
        // main window, whose dialog is opened when it is switched on.
        menuAction(MA::DesignThick)->setEnabled(layerCurve && host());
        menuAction(MA::LayerFill)->setEnabled(layerCurve);
        menuAction(MA::DesignThick)->setChecked(o->showDesignThick());
        menuAction(MA::LayerFill)->setChecked(o->layerFill());
        return contextMenu(CM::Output);
    }
    // The map may arrive as the pane itself or as a view inside it. The second case is matched by
    // class name through the meta-object, which needs no declaration of the class here.
    if (pane && (pane == mapPane() || pane->inherits("MapView"))) {
        preparePaneEntries();
        return contextMenu(CM::Map);
    }
    return nullptr;
}

void GRDView::onShowContextMenu(QContextMenuEvent *event)
{
    // The pane is the signal's sender, so this has to run as a slot. Called directly, sender() is
    // null and no menu appears.
    QMenu *menu = prepareContextMenu(sender());
    if (!menu)
        return;
    if (menu == contextMenu(CM::Track)) {
        // popup() returns at once, while exec() below blocks until the menu closes. In both cases
        // the choice arrives through the triggered signal. A null event falls back to the cursor
        // position.
        menu->popup(event ? event->globalPos() : QCursor::pos());
        return;
    }
    menu->exec(QCursor::pos());
}

// --- dispatch ------------------------------------------------------------------------------

void GRDView::onClickedMenu(QAction *action)
{
    // The action is turned back into its id by pointer; one that is not in the table leaves -1 and
    // is ignored.
    int id = -1;
    for (int i = 0; i < int(MA::Count); ++i)
        if (m_menuActions[i] == action)
            id = i;
    if (id < 0)
        return;
    const int c = qBound(0, m_curChan, MaxChannels - 1);
    const bool on = action->isChecked();
    QWaveView *v = waveView(c);
    // Applies a change to the output view of each channel and repaints it, so the channels stay
    // alike. The lambda below does the same for the wave views.
    const auto outputs = [this](const auto &f) {
        for (int k = 0; k < m_chanCount; ++k) {
            f(outputView(k));
            outputView(k)->update();
        }
    };
    const auto views = [this](const auto &f) {
        for (int k = 0; k < m_chanCount; ++k) {
            f(waveView(k));
            waveView(k)->update();
        }
    };
    switch (MA(id)) {
    case MA::TrackPositive:
    case MA::TrackNegative: {
        // The phase is passed as a sign: 1 for positive, -1 for negative. The active tool then
        // decides whether the ground or a layer is tracked.
        const int phase = MA(id) == MA::TrackPositive ? 1 : -1;
        if (v->toolMode() == ToolGroundRange)
            trackGround(phase);
        else
            trackLayer(phase);
        break;
    }
    case MA::CancelTrack: {
        // Read before the tool is reset: after setToolModeAll the mode is the arrow, and the layer
        // button would be unchecked even when ground tracking was cancelled.
        const bool ground = v->toolMode() == ToolGroundRange;
        setToolModeAll(ToolArrow);
        uncheckPanelAction(ground ? &QToolWidget::traceGroundAction : &QToolWidget::traceLayerAction);
        break;
    }
    case MA::Spectrum:
        if (host())
            host()->showSpectrumDialog(this);
        break;
    case MA::Amplitude:
        if (host())
            host()->showAmplitudeDialog(this);
        break;
    case MA::SaveProfile:
        saveProfile2Jpg();
        break;
    case MA::DeleteBadScan:
        deleteScan(m_cursorScan);
        break;
    case MA::AmpCurve:
        // The new check state is ignored: clicking the ticked entry keeps the mode, and
        // prepareContextMenu restores the tick next time.
        outputs([](OutputView *o) { o->setOutputMode(OutputAmplitude); });
        break;
    case MA::LayerCurve:
        outputs([](OutputView *o) { o->setOutputMode(OutputLayerThick); });
        break;
    case MA::ExcDist:
    case MA::TargetDist: {
        const bool exc = MA(id) == MA::ExcDist;
        // The current channel's flags decide for all channels what remains after an entry is
        // unticked.
        const OutputView *cur = outputView(c);
        // Ticking one distribution leaves the other's flag alone. Unticking one keeps the
        // distribution mode if the other is still shown; otherwise the views return to the
        // amplitude curve. With both shown, unticking exceptions leaves targets; unticking targets
        // after that leads back to amplitude.
        if (on) {
            outputs([exc](OutputView *o) {
                o->setOutputMode(OutputDistribution);
                exc ? o->setShowExcDist(true) : o->setShowTargetDist(true);
            });
        } else if (exc ? cur->showTargetDist() : cur->showExcDist()) {
            outputs([exc](OutputView *o) { exc ? o->setShowExcDist(false) : o->setShowTargetDist(false); });
        } else {
            outputs([exc](OutputView *o) {
                o->setOutputMode(OutputAmplitude);
                exc ? o->setShowExcDist(false) : o->setShowTargetDist(false);
            });
        }
        break;
    }
    case MA::OutputHorRuler:
        outputs([on](OutputView *o) { o->setShowHorRuler(on); });
        break;
    case MA::DesignThick:
        if (on) {
            // The dialog runs its own event loop, in which this document may be closed. The
            // guarded pointers turn null then, and the tick is taken back only if both objects
            // still exist. setChecked does not emit triggered, so this slot is not entered again.
            QPointer<GRDView> self(this);
            QPointer<QAction> a(action);
            if (!host() || host()->execDesignThickDialog(this) != QDialog::Accepted) {
                if (self && a)
                    a->setChecked(false);
                break;
            }
        }
        outputView(c)->setShowDesignThick(on);
        outputView(c)->update();
        break;
    case MA::LayerFill:
        outputs([on](OutputView *o) { o->setLayerFill(on); });
        break;
    case MA::DeleteExc:
        // The cast gives null when the selection is of another type; prepareContextMenu offers
        // this menu only while an Exception is selected.
        deleteExc(qobject_cast<Exception *>(m_selectedObj[c]), c);
        repaintViews();
        break;
    case MA::DeleteTarget:
        deleteTarget(qobject_cast<Target *>(m_selectedObj[c]), c);
        repaintViews();
        break;
    case MA::DeleteExplain:
        deleteExplain(qobject_cast<Explain *>(m_selectedObj[c]), c);
        repaintViews();
        break;
    case MA::ExcStyle:
        editExcStyle();
        break;
    case MA::DeleteLayer:
        deleteSelectedLayer();
        break;
    case MA::DeleteLayerPart:
    case MA::MarkSeg:
    case MA::DeleteSeg:
        // These three start a tool of their own, so the click is ignored unless the arrow tool is
        // active.
        if (v->toolMode() != ToolArrow)
            break;
        if (MA(id) == MA::DeleteLayerPart)
            startDelLayerPart();
        else if (MA(id) == MA::MarkSeg)
            startMarkSeg();
        else
            startDelSeg();
        break;
    case MA::SegReport:
        break;
    case MA::LayerThick:
        calcLayerThick();
        break;
    case MA::LayerPointLine:
    case MA::GroundPointLine:
        toggleLayerFill();
        break;
    case MA::ThickReport:
        showLayerReport();
        setModified(c);
        break;
    case MA::ExportThick:
        exportLayerThick();
        break;
    case MA::FlattenGround:
        flattenGround();
        break;
    case MA::DeleteGround:
        // Asked before anything changes, so a refusal leaves the ground, the modified flag and the
        // views as they were.
        if (!resultsEditable(c))
            break;
        // The ground layer is a member of the array, not a heap object like those in m_layers, so
        // it is emptied in place and never deleted.
        m_groundLayers[c].clear();
        setModified(c);
        groundChanged(c);
        repaintViews();
        break;
    case MA::ProfilePane:
        showProfileView(on);
        break;
    case MA::MapPane:
        showMapView(on);
        break;
    case MA::OutputPane:
        showOutputView(on);
        break;
    case MA::HorScans:
    case MA::HorDistance:
    case MA::HorPeg:
        // Unticking the current unit hides the ruler in all channels and leaves the stored unit
        // alone. Choosing another unit shows the ruler and then sets that unit.
        views([on](QWaveView *w) { w->setShowHorRuler(on); });
        if (on)
            setHorRulerUnit(MA(id) == MA::HorScans ? 7 : MA(id) == MA::HorDistance ? 8 : 9);
        break;
    case MA::LeftTime:
    case MA::LeftDepth:
    case MA::LeftSamples:
        // Only a ticked unit is applied. Unticking the current one changes nothing, and its tick
        // returns when the menu is next prepared.
        if (on)
            setLeftRulerUnit(MA(id) == MA::LeftTime ? 1 : MA(id) == MA::LeftDepth ? 2 : 3);
        break;
    case MA::RightTime:
    case MA::RightDepth:
    case MA::RightSamples:
        if (on)
            setRightRulerUnit(MA(id) == MA::RightTime ? 1 : MA(id) == MA::RightDepth ? 2 : 3);
        break;
    case MA::LeftProps:
    case MA::RightProps: {
        // A child of this document: it goes when the document does.
        QPointer<RulerPropDialog> dialog(new RulerPropDialog(this));
        dialog->setRulerSide(MA(id) == MA::LeftProps ? 1 : 2);
        // If the document closes while the dialog is open, the dialog goes with it and the guarded
        // pointer becomes null. The delete that follows then does nothing instead of freeing it
        // twice.
        docbinding::execWhileOpen(dialog, this);
        delete dialog.data();
        break;
    }
    case MA::GridLeft:
    case MA::GridRight: {
        const int ruler = MA(id) == MA::GridLeft ? 1 : 2;
        // The ruler is changed only when the grid is switched on. With the left grid shown,
        // clicking the right entry sets ruler 2, and the left tick disappears at the next
        // preparation; clicking the ticked entry hides the grid.
        views([on, ruler](QWaveView *w) {
            w->setShowGrid(on);
            if (on)
                w->setGridRuler(ruler);
        });
        break;
    }
    case MA::RefLines: {
        // Switching off needs no dialog. Switching on takes effect only if the dialog is accepted;
        // otherwise the tick set by the click is undone.
        if (!on) {
            v->setShowRefLines(false);
            break;
        }
        const QPointer<GRDView> self(this);
        const QPointer<QAction> checked(action);
        if (!host() || host()->execRefLineDialog(this) != QDialog::Accepted) {
            if (self && checked)
                checked->setChecked(false);
            break;
        }
        v->setShowRefLines(true);
        break;
    }
    // Count is the number of actions, not an action. It bounds the search above and is listed so
    // that the switch names it too.
    case MA::Count:
        break;
    }
}
