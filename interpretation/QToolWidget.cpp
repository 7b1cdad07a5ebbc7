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
    for (QObject *o = parent; o && !m_grdView; o = o->parent())
        m_grdView = qobject_cast<GRDView *>(o);

    m_hideBar = makeBar(this, QSize(32, 20));
    m_hideAction = makeAction(QStringLiteral(":/res/arrow_up.png"), tr("隐藏"), true, this);
    m_hideAction->setToolTip(tr("隐藏工具条"));
    m_hideAction->setChecked(false);
    m_hideBar->addAction(m_hideAction);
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
    m_toolBar->addActions({m_markExcAction, m_markTargetAction, m_addExplainAction, m_delTargetAction,
                           m_velocityCalAction, m_traceGroundAction, m_traceLayerAction, m_editLayerAction,
                           m_restoreZoomAction});
    // Automatic detection goes last, so the tools keep their places.
    m_toolBar->addAction(m_autoDetectAction);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignTop);
    layout->addWidget(m_hideBar, 0, Qt::AlignHCenter);
    layout->addWidget(m_toolBar, 0, Qt::AlignHCenter);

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
    const QRect r = m_toolBar->actionGeometry(m_addExplainAction);
    QPoint at = r.topRight();
    if (QWidget *w = m_targetTypeBar->parentWidget())
        at = mapTo(w, at);
    m_targetTypeBar->move(at + QPoint(2, -10));
    m_targetTypeBar->show();
    m_targetTypeBar->raise();
    m_targetTypeBar->adjustSize();
}

void QToolWidget::uncheckOtherActions(QAction *action)
{
    for (QAction *a : m_toolBar->actions())
        if (a != action)
            a->setChecked(false);
}

void QToolWidget::updateTargetTypeBar()
{
    m_targetTypeBar->clear();
    ViewHost *host = ViewHost::instance();
    if (!host)
        return;
    const QList<TargetType> types = host->targetTypes();
    for (int i = 0; i < types.size(); ++i) {
        QString name = types.at(i).name;
        const int nul = name.indexOf(QChar(0));
        if (nul >= 0)
            name.truncate(nul);
        QAction *a = makeAction(QStringLiteral(":/res/largeButton.png"), name, false, this);
        a->setData(i);
        m_targetTypeBar->addAction(a);
    }
}

void QToolWidget::hideToolbar(bool checked)
{
    m_toolBar->setVisible(!checked);
    m_hideAction->setIcon(QIcon(checked ? QStringLiteral(":/res/arrow_down.png") : QStringLiteral(":/res/arrow_up.png")));
    adjustSize();
}
