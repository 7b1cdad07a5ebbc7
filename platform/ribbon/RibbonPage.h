#pragma once
// One tab of the ribbon: a row of titled groups.
#include <QWidget>

namespace Qtitan {

class RibbonBar;
class RibbonGroup;

class RibbonPage : public QWidget {
    Q_OBJECT
public:
    RibbonPage(RibbonBar *bar, const QString &title);
    RibbonBar *ribbonBar() const { return m_bar; }
    QString title() const { return m_title; }
    void setTitle(const QString &title);

    RibbonGroup *addGroup(const QString &title);
    QList<RibbonGroup *> groups() const { return m_groups; }
    int groupCount() const { return m_groups.size(); }
    RibbonGroup *group(int index) const { return m_groups.value(index); }

    // Collapses groups, from the right, until the page fits the width, and
    // expands those that fit again.
    void fitGroups(int width);

    // Showing or hiding a page shows or hides its tab.
    void setVisible(bool visible) override;
    bool isPageVisible() const { return m_pageVisible; }

private:
    friend class RibbonBar;
    void showContent(bool show);
    RibbonBar *m_bar;
    QString m_title;
    QList<RibbonGroup *> m_groups;
    bool m_pageVisible = true;
    bool m_internalVisibility = false;
};

} // namespace Qtitan
