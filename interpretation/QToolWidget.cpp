/*
 * Builds the tool panel and spreads its fixed set of actions over one or more vertical bars. The
 * panel owns the actions, so they can move between bars without being recreated. fitHeight picks
 * the number of columns for a given height and setColumnCount rebuilds them. Each bar passes its
 * triggers to the GRDView found among the panel's ancestors; without one, no bar is connected to a
 * document. A separate bar, filled from ViewHost's target types, is placed beside the panel on
 * request.
 */
#include "QToolWidget.h"

#include "core/TargetType.h"
#include "document/GRDView.h"
#include "views/ViewHost.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
QAction *makeAction(const QString &icon, const QString &text, bool checkable, QObject *parent)
{
    auto *a = new QAction(QIcon(icon), text, parent);
    a->setCheckable(checkable);
    return a;
}

QToolBar *makeBar(QWidget *parent, const QSize &iconSize)
{
    auto *bar = new QToolBar(parent);
    bar->setOrientation(Qt::Vertical);
    bar->setIconSize(iconSize);
    return bar;
}
} // namespace

QToolWidget::QToolWidget(QWidget *parent) : QWidget(parent)
{
    // Takes the nearest GRDView up the parent chain, since the panel's direct parent may be just a
    // container inside it.
    for (QObject *o = parent; o && !m_grdView; o = o->parent())
        m_grdView = qobject_cast<GRDView *>(o);

    m_hideBar = makeBar(this, QSize(32, 20));
    m_hideAction = makeAction(QStringLiteral(":/res/arrow_up.png"), tr("隐藏"), true, this);
    m_hideAction->setToolTip(tr("隐藏工具条"));
    m_hideAction->setChecked(false);
    m_hideBar->addAction(m_hideAction);
    // triggered is not emitted by setChecked, so code that changes the check mark itself must also
    // call hideToolbar.
    connect(m_hideAction, &QAction::triggered, this, &QToolWidget::hideToolbar);

    m_toolBar = makeBar(this, QSize(32, 32));
    m_autoDetectAction = makeAction(QStringLiteral(":/res/auto_detect.png"), tr("自动识别"), false, this);
    m_markExcAction = makeAction(QStringLiteral(":/res/mark_exc.png"), tr("标注异常"), true, this);
    m_markTargetAction = makeAction(QStringLiteral(":/res/mark_target.png"), tr("标注目标"), true, this);
    m_addExplainAction = makeAction(QStringLiteral(":/res/add_explain.png"), tr("添加说明"), true, this);
    m_delTargetAction = makeAction(QStringLiteral(":/res/del_target.png"), tr("删除目标"), true, this);
    m_velocityCalAction = makeAction(QStringLiteral(":/res/velocity_cal.png"), tr("波速标定"), false, this);
    m_traceGroundAction = makeAction(QStringLiteral(":/res/trace_ground.png"), tr("地面追踪"), true, this);
    m_traceLayerAction = makeAction(QStringLiteral(":/res/trace_layer.png"), tr("层位追踪"), true, this);
    m_editLayerAction = makeAction(QStringLiteral(":/res/edit_layer.png"), tr("层位标注"), true, this);
    m_restoreZoomAction = makeAction(QStringLiteral(":/res/restore_zoom.png"), tr("还原剖面"), false, this);
    m_restoreZoomAction->setToolTip(tr("恢复剖面缩放"));
    // Automatic detection goes last, so the tools keep their places.
    m_toolActions = {m_markExcAction,     m_markTargetAction,  m_addExplainAction, m_delTargetAction,
                     m_velocityCalAction, m_traceGroundAction, m_traceLayerAction, m_editLayerAction,
                     m_restoreZoomAction, m_autoDetectAction};
    m_toolBar->addActions(m_toolActions);
    m_columns << m_toolBar;

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignTop);
    layout->addWidget(m_hideBar, 0, Qt::AlignHCenter);
    m_columnLayout = new QHBoxLayout;
    m_columnLayout->setSpacing(1);
    m_columnLayout->setAlignment(Qt::AlignTop);
    m_columnLayout->addWidget(m_toolBar, 0, Qt::AlignTop);
    layout->addLayout(m_columnLayout);

    // Child of the document window, so that it floats beside the panel.
    m_targetTypeBar = makeBar(m_grdView ? static_cast<QWidget *>(m_grdView.data()) : this, QSize(32, 32));
    m_targetTypeBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_targetTypeBar->setAutoFillBackground(true);
    updateTargetTypeBar();
    m_targetTypeBar->hide();

    if (m_grdView) {
        for (QToolBar *bar : {m_hideBar, m_toolBar, m_targetTypeBar})
            connect(bar, &QToolBar::actionTriggered, m_grdView.data(), &GRDView::onToolBarActionGroup);
    }
    setFocusPolicy(Qt::ClickFocus);
    adjustSize();
    setAutoFillBackground(true);
}

void QToolWidget::showTargetTypeBar(bool visible)
{
    if (!visible) {
        m_targetTypeBar->hide();
        return;
    }
    // The tool may sit in any column after a new layout, so its place is looked up each time.
    QToolBar *column = columnOf(m_addExplainAction);
    const QRect r = column->actionGeometry(m_addExplainAction);
    // Beside the panel, level with the tool.
    QPoint at(width(), column->mapTo(this, r.topLeft()).y());
    if (QWidget *w = m_targetTypeBar->parentWidget())
        at = mapTo(w, at);
    // With a panel 40 px wide and the tool's top at y = 120, the bar lands at (42, 110) in panel
    // coordinates.
    m_targetTypeBar->move(at + QPoint(2, -10));
    m_targetTypeBar->show();
    m_targetTypeBar->raise();
    m_targetTypeBar->adjustSize();
}

// setChecked emits no triggered signal, so the document is not called again for the tools switched
// off here. A null action unchecks them all.
void QToolWidget::uncheckOtherActions(QAction *action)
{
    for (QAction *a : qAsConst(m_toolActions))
        if (a != action)
            a->setChecked(false);
}

void QToolWidget::updateTargetTypeBar()
{
    m_targetTypeBar->clear();
    // Without a host the bar stays empty.
    ViewHost *host = ViewHost::instance();
    if (!host)
        return;
    const QList<TargetType> types = host->targetTypes();
    for (int i = 0; i < types.size(); ++i) {
        QString name = types.at(i).name;
        // A QString can hold NUL characters; the label ends at the first one.
        const int nul = name.indexOf(QChar(0));
        if (nul >= 0)
            name.truncate(nul);
        QAction *a = makeAction(QStringLiteral(":/res/largeButton.png"), name, false, this);
        a->setData(i);
        m_targetTypeBar->addAction(a);
    }
}

// Only the tool columns are hidden. The bar with the hide button stays, so that the tools can be
// brought back.
void QToolWidget::hideToolbar(bool checked)
{
    for (QToolBar *column : qAsConst(m_columns))
        column->setVisible(!checked);
    m_hideAction->setIcon(QIcon(checked ? QStringLiteral(":/res/arrow_down.png") : QStringLiteral(":/res/arrow_up.png")));
    // The layout learns of the hidden or shown columns only when it runs:
    // run it now, so that the panel takes its new size at once.
    layout()->activate();
    adjustSize();
}

QToolBar *QToolWidget::columnOf(QAction *action) const
{
    for (QToolBar *column : m_columns)
        if (column->actions().contains(action))
            return column;
    // An action found in no column, null included, falls back to the first column, so the result
    // is never null.
    return m_toolBar;
}

void QToolWidget::setColumnCount(int count)
{
    // At least one column remains, so the removal loop below never reaches m_toolBar, which is the
    // first entry.
    count = qBound(1, count, int(m_toolActions.size()));
    // The buttons a bar made for its tools go later; until then they would
    // still pass their tool's trigger on to the bar.
    for (QToolBar *column : qAsConst(m_columns))
        for (QAction *a : column->actions())
            if (QWidget *button = column->widgetForAction(a))
                button->disconnect();
    while (m_columns.size() < count) {
        QToolBar *column = makeBar(this, m_toolBar->iconSize());
        if (m_grdView)
            connect(column, &QToolBar::actionTriggered, m_grdView.data(), &GRDView::onToolBarActionGroup);
        m_columnLayout->addWidget(column, 0, Qt::AlignTop);
        m_columns << column;
    }
    // A column no longer needed goes later too: this runs from resize and
    // style events, while the application may still hold its widgets (a
    // style change polishes every widget it listed before).
    while (m_columns.size() > count) {
        QToolBar *column = m_columns.takeLast();
        m_columnLayout->removeWidget(column);
        column->hide();
        column->disconnect();
        column->deleteLater();
    }
    // Rounds up, so the first columns are fullest: 10 tools in 3 columns give 4 per column, laid
    // out as 4, 4 and 2.
    const int perColumn = (int(m_toolActions.size()) + count - 1) / count;
    // Every column is emptied before any is filled, otherwise a moved tool could show in two bars
    // at once. clear() only detaches the actions.
    for (QToolBar *column : qAsConst(m_columns))
        column->clear();
    for (int i = 0; i < m_toolActions.size(); ++i)
        m_columns.at(i / perColumn)->addAction(m_toolActions.at(i));
    // A new layout made while the tools are hidden must not bring them back.
    const bool shown = !m_hideAction->isChecked();
    for (QToolBar *column : qAsConst(m_columns))
        column->setVisible(shown);
    adjustSize();
}

bool QToolWidget::fitHeight(int height)
{
    // A bar of k tools is m_barBase + k * m_toolStep - spacing tall, measured on the first column.
    const int n = int(m_toolActions.size());
    // Measured once, on the first call, while the first column still holds all the tools;
    // setColumnCount is called only further down. With a bar 390 px tall, 10 tools, a step of 38
    // and no spacing, the base is 10.
    if (m_toolStep <= 0) {
        QWidget *button = m_toolBar->widgetForAction(m_toolActions.constFirst());
        const int spacing = m_toolBar->layout() ? qMax(0, m_toolBar->layout()->spacing()) : 0;
        m_toolStep = (button ? button->sizeHint().height() : m_toolBar->iconSize().height() + 6) + spacing;
        m_barBase = m_toolBar->sizeHint().height() - (n * m_toolStep - spacing);
    }
    const int spacing = m_toolBar->layout() ? qMax(0, m_toolBar->layout()->spacing()) : 0;
    int count = 1;
    // Tries the fewest columns first. With a step of 38, a base of 10, no spacing, a hide bar of
    // 26 and a height of 300, one column needs 417 and two need 227, so two are used. The extra 1
    // is the layout's spacing under the hide bar. If nothing fits, the loop ends at one tool per
    // column.
    for (; count < n; ++count) {
        const int perColumn = (n + count - 1) / count;
        if (m_hideBar->sizeHint().height() + 1 + m_barBase + perColumn * m_toolStep - spacing <= height)
            break;
    }
    // An unchanged count skips the rebuild, so repeated resizing does not recreate the bars.
    if (count == m_columns.size())
        return false;
    setColumnCount(count);
    return true;
}
