#include "RibbonGroup.h"
#include "RibbonPage.h"
#include "RibbonStyle.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace Qtitan {

static const int kRowHeight = 24;
static const int kContentHeight = 3 * kRowHeight + 4;

RibbonGroup::RibbonGroup(RibbonPage *page, const QString &title) : QWidget(page), m_title(title)
{
    m_content = new QWidget(this);
    m_content->setFixedHeight(kContentHeight);
    new QHBoxLayout(m_content);
    m_content->layout()->setContentsMargins(2, 2, 2, 2);
    m_content->layout()->setSpacing(2);

    m_titleLabel = new QLabel(title, this);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_optionButton = new QToolButton(this);
    m_optionButton->setAutoRaise(true);
    m_optionButton->setFixedSize(14, 14);
    m_optionButton->setArrowType(Qt::DownArrow);
    m_optionButton->setFocusPolicy(Qt::NoFocus);
    m_optionButton->hide();
    connect(m_optionButton, &QToolButton::clicked, this, [this] {
        if (m_optionAction)
            m_optionAction->trigger();
    });

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(4, 0, 2, 1);
    titleRow->addWidget(m_titleLabel, 1);
    titleRow->addWidget(m_optionButton);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 1, 4, 1);
    lay->setSpacing(0);
    lay->addWidget(m_content);
    lay->addLayout(titleRow);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    updateTitleColours();
}

RibbonPage *RibbonGroup::ribbonPage() const { return qobject_cast<RibbonPage *>(parentWidget()); }

void RibbonGroup::setTitle(const QString &title)
{
    m_title = title;
    m_titleLabel->setText(title);
}

QAction *RibbonGroup::addAction(const QIcon &icon, const QString &text, Qt::ToolButtonStyle style, QMenu *menu,
                                QToolButton::ToolButtonPopupMode mode)
{
    auto *action = new QAction(icon, text, this);
    return addAction(action, style, menu, mode);
}

QAction *RibbonGroup::addAction(QAction *action, Qt::ToolButtonStyle style, QMenu *menu,
                                QToolButton::ToolButtonPopupMode mode)
{
    QWidget::addAction(action);
    if (menu)
        action->setMenu(menu);
    auto *control = new RibbonButtonControl(this);
    control->setDefaultAction(action);
    control->setToolButtonStyle(style);
    if (menu)
        control->widget()->setPopupMode(mode);
    m_items.append({control, false, nullptr, action});
    relayout();
    return action;
}

QAction *RibbonGroup::addWidget(QWidget *widget)
{
    return addWidget(QIcon(), QString(), widget);
}

QAction *RibbonGroup::addWidget(const QIcon &icon, const QString &text, QWidget *widget)
{
    for (const Item &it : m_items) {
        auto *host = qobject_cast<RibbonWidgetControl *>(it.control.data());
        if (host && host->contentWidget() == widget) {
            host->refreshCaption();
            return it.action;
        }
    }
    auto *action = new QAction(icon, text, this);
    QWidget::addAction(action);
    auto *control = new RibbonWidgetControl(this);
    control->setContentWidget(widget);
    control->setDefaultAction(action);
    m_items.append({control, false, nullptr, action});
    relayout();
    return action;
}

void RibbonGroup::addControl(RibbonControl *control)
{
    control->setParent(this);
    QAction *action = control->defaultAction();
    if (!action) {
        action = new QAction(this);
        control->setDefaultAction(action);
    }
    m_items.append({control, false, nullptr, action});
    relayout();
}

QAction *RibbonGroup::addSeparator()
{
    auto *action = new QAction(this);
    action->setSeparator(true);
    auto *line = new QFrame(m_content);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    m_items.append({nullptr, true, line, action});
    relayout();
    return action;
}

RibbonControl *RibbonGroup::controlByAction(QAction *action) const
{
    for (const Item &it : m_items)
        if (it.control && (it.action == action || it.control->defaultAction() == action))
            return it.control;
    return nullptr;
}

QList<RibbonControl *> RibbonGroup::controls() const
{
    QList<RibbonControl *> list;
    for (const Item &it : m_items)
        if (it.control)
            list.append(it.control);
    return list;
}

int RibbonGroup::controlCount() const { return controls().size(); }

void RibbonGroup::setOptionButtonVisible(bool visible)
{
    m_optionVisible = visible;
    m_optionButton->setVisible(visible && m_optionAction && m_size != RibbonControlSizeDefinition::GroupSimplified);
}

void RibbonGroup::setOptionButtonAction(QAction *action)
{
    m_optionAction = action;
    setOptionButtonVisible(m_optionVisible);
}

void RibbonGroup::setGroupSize(RibbonControlSizeDefinition::GroupSize size)
{
    if (m_size == size)
        return;
    m_size = size;
    const bool simplified = size == RibbonControlSizeDefinition::GroupSimplified;
    m_titleLabel->setVisible(!simplified);
    m_content->setFixedHeight(simplified ? 34 : kContentHeight);
    setOptionButtonVisible(m_optionVisible);
    relayout();
}

void RibbonGroup::relayout()
{
    auto *lay = static_cast<QHBoxLayout *>(m_content->layout());
    while (QLayoutItem *item = lay->takeAt(0)) {
        if (QLayout *l = item->layout())
            while (QLayoutItem *inner = l->takeAt(0))
                delete inner;
        delete item;
    }
    const bool simplified = m_size == RibbonControlSizeDefinition::GroupSimplified;
    QVBoxLayout *column = nullptr;
    int used = 0;
    for (const Item &it : m_items) {
        if (it.isSeparator) {
            lay->addWidget(it.separator);
            it.separator->show();
            column = nullptr;
            continue;
        }
        RibbonControl *c = it.control;
        if (!c)
            continue;
        if (c->parentWidget() != m_content)
            c->setParent(m_content);
        c->applyGroupSize(m_size);
        c->show();
        if (simplified) {
            lay->addWidget(c, 0, Qt::AlignVCenter);
            continue;
        }
        const int span = c->rowSpan();
        if (span >= 3) {
            lay->addWidget(c, 0, Qt::AlignTop);
            column = nullptr;
            continue;
        }
        if (!column || used + span > 3) {
            column = new QVBoxLayout;
            column->setSpacing(0);
            column->setContentsMargins(0, 0, 0, 0);
            lay->addLayout(column);
            used = 0;
        }
        column->addWidget(c, 0, Qt::AlignLeft);
        used += span;
    }
    for (int i = 0; i < lay->count(); ++i)
        if (auto *col = qobject_cast<QVBoxLayout *>(lay->itemAt(i)->layout()))
            col->addStretch(1);
    updateGeometry();
}

void RibbonGroup::updateTitleColours()
{
    const RibbonTheme t = currentRibbonTheme();
    QPalette pal = m_titleLabel->palette();
    pal.setColor(QPalette::WindowText, t.groupTitle);
    m_titleLabel->setPalette(pal);
}

bool RibbonGroup::event(QEvent *event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        updateTitleColours();
    return QWidget::event(event);
}

void RibbonGroup::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const RibbonTheme t = currentRibbonTheme();
    p.setPen(t.border);
    const int x = width() - 1;
    p.drawLine(x, 4, x, height() - 4);
}

} // namespace Qtitan
