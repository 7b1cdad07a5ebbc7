/*
 * Arranges the groups of one ribbon tab in a row, decides which collapse at a given width, and
 * keeps the tab's visibility apart from the widget's. On a page with a bar, setVisible records a
 * flag and notifies the bar, while showContent changes the widget itself.
 */
#include "RibbonPage.h"
#include "RibbonBar.h"
#include "RibbonGroup.h"

#include <QHBoxLayout>

namespace Qtitan {

RibbonPage::RibbonPage(RibbonBar *bar, const QString &title)
    : QWidget(bar ? bar->pageArea() : nullptr), m_bar(bar), m_title(title)
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 0);
    lay->setSpacing(2);
    lay->addStretch(1);
}

void RibbonPage::setTitle(const QString &title)
{
    m_title = title;
    if (m_bar)
        m_bar->pageChanged(this);
}

RibbonGroup *RibbonPage::addGroup(const QString &title)
{
    auto *group = new RibbonGroup(this, title);
    auto *lay = static_cast<QHBoxLayout *>(layout());
    // Inserted before the trailing stretch, which must stay last to keep the groups packed to the
    // left.
    lay->insertWidget(lay->count() - 1, group);
    m_groups.append(group);
    if (m_bar && m_bar->simplifiedMode())
        group->setGroupSize(RibbonControlSizeDefinition::GroupSimplified);
    group->updateTitleRow();
    return group;
}

void RibbonPage::fitGroups(int width)
{
    auto *lay = static_cast<QHBoxLayout *>(layout());
    const QMargins m = lay->contentsMargins();
    QList<RibbonGroup *> shown;
    for (RibbonGroup *g : qAsConst(m_groups))
        if (!g->isHidden())
            shown.append(g);
    int need = m.left() + m.right() + lay->spacing() * shown.size();
    QVector<bool> collapse(shown.size(), false);
    for (RibbonGroup *g : qAsConst(shown))
        need += g->expandedWidth();
    // Take groups of 200, 150 and 100, each 50 when collapsed, and a width of 400. With margins
    // and spacing 460 is needed; collapsing the third gives 410, then the second 310. The next
    // loop leaves the second collapsed (410) but expands the third again (360).
    for (int i = shown.size() - 1; i >= 0 && need > width; --i) {
        const int saved = shown[i]->expandedWidth() - shown[i]->collapsedWidth();
        if (saved <= 0)
            continue;
        collapse[i] = true;
        need -= saved;
    }
    // A narrower group to the right may fit again once a wide one collapsed.
    for (int i = 0; i < shown.size(); ++i) {
        const int extra = shown[i]->expandedWidth() - shown[i]->collapsedWidth();
        if (collapse[i] && need + extra <= width) {
            collapse[i] = false;
            need += extra;
        }
    }
    for (int i = 0; i < shown.size(); ++i)
        shown[i]->setCollapsed(collapse[i]);
}

void RibbonPage::setVisible(bool visible)
{
    if (m_internalVisibility || !m_bar) {
        QWidget::setVisible(visible);
        return;
    }
    if (m_pageVisible == visible)
        return;
    m_pageVisible = visible;
    m_bar->pageChanged(this);
}

void RibbonPage::showContent(bool show)
{
    // The flag sends the override straight to QWidget, so switching pages leaves m_pageVisible
    // alone and does not call back into the bar.
    m_internalVisibility = true;
    QWidget::setVisible(show);
    m_internalVisibility = false;
}

} // namespace Qtitan
