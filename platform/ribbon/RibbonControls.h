#pragma once
// Controls that a ribbon group hosts: command buttons, embedded widgets with a
// caption, tool-bar rows, combo boxes, spin boxes, check boxes, labels and
// the slider pane.
#include <QMap>
#include <QToolButton>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QSlider;
class QSpinBox;

namespace Qtitan {

class RibbonGroup;

// How a control looks when its group is shown at one of the group sizes.
class RibbonControlSizeDefinition : public QObject {
    Q_OBJECT
public:
    enum GroupSize { GroupLarge = 0, GroupMedium = 1, GroupSmall = 2, GroupPopup = 3, GroupSimplified = 4 };
    enum ControlImageSize { ImageNone = 0, ImageLarge = 1, ImageSmall = 2 };

    explicit RibbonControlSizeDefinition(QObject *parent = nullptr) : QObject(parent) {}
    ControlImageSize imageSize() const { return m_imageSize; }
    void setImageSize(ControlImageSize size) { m_imageSize = size; }
    bool isLabelVisible() const { return m_labelVisible; }
    void setLabelVisible(bool visible) { m_labelVisible = visible; }

private:
    ControlImageSize m_imageSize = ImageSmall;
    bool m_labelVisible = true;
};

class RibbonControl : public QWidget {
    Q_OBJECT
public:
    explicit RibbonControl(RibbonGroup *parentGroup = nullptr);
    RibbonGroup *parentGroup() const;
    RibbonControlSizeDefinition *sizeDefinition(RibbonControlSizeDefinition::GroupSize size) const;
    QAction *defaultAction() const { return m_defaultAction; }
    virtual void setDefaultAction(QAction *action);
    // Rows of the group the control takes (3 fills the group's height).
    virtual int rowSpan() const { return 1; }
    // Applies the look of the group size (large, simplified, ...).
    virtual void applyGroupSize(RibbonControlSizeDefinition::GroupSize size) { Q_UNUSED(size); }

protected:
    QAction *m_defaultAction = nullptr;
    mutable QMap<int, RibbonControlSizeDefinition *> m_sizeDefinitions;
};

// A command button made from an action: large (text under a 32-pixel icon) or
// small (text beside a 16-pixel icon).
class RibbonButtonControl : public RibbonControl {
    Q_OBJECT
public:
    explicit RibbonButtonControl(RibbonGroup *parentGroup = nullptr);
    QToolButton *widget() const { return m_button; }
    void setDefaultAction(QAction *action) override;
    void setToolButtonStyle(Qt::ToolButtonStyle style);
    Qt::ToolButtonStyle toolButtonStyle() const { return m_style; }
    int rowSpan() const override;
    void applyGroupSize(RibbonControlSizeDefinition::GroupSize size) override;

private:
    QToolButton *m_button;
    Qt::ToolButtonStyle m_style = Qt::ToolButtonTextBesideIcon;
};

// Hosts any widget, with the icon and text of its default action as caption.
class RibbonWidgetControl : public RibbonControl {
    Q_OBJECT
public:
    explicit RibbonWidgetControl(RibbonGroup *parentGroup = nullptr, bool ignoreActionSettings = false);
    QWidget *contentWidget() const { return m_content; }
    // Replaces the hosted widget; the control owns it from then on.
    void setContentWidget(QWidget *widget);
    void setDefaultAction(QAction *action) override;
    int rowSpan() const override;
    QLabel *captionLabel() const { return m_caption; }
    // Re-reads the caption from the default action.
    void refreshCaption() { updateCaption(); }

protected:
    void updateCaption();
    QHBoxLayout *m_layout;
    QLabel *m_icon;
    QLabel *m_caption;
    QWidget *m_content = nullptr;
    bool m_ignoreActionSettings;
};

class RibbonComboBoxControl : public RibbonWidgetControl {
    Q_OBJECT
public:
    explicit RibbonComboBoxControl(RibbonGroup *parentGroup = nullptr);
    QComboBox *widget() const;
};

class RibbonSpinBoxControl : public RibbonWidgetControl {
    Q_OBJECT
public:
    explicit RibbonSpinBoxControl(RibbonGroup *parentGroup = nullptr);
    QSpinBox *widget() const;
};

class RibbonCheckBoxControl : public RibbonWidgetControl {
    Q_OBJECT
public:
    explicit RibbonCheckBoxControl(const QString &text = QString(), RibbonGroup *parentGroup = nullptr);
    QCheckBox *widget() const;
};

class RibbonLabelControl : public RibbonWidgetControl {
    Q_OBJECT
public:
    explicit RibbonLabelControl(const QString &text = QString(), RibbonGroup *parentGroup = nullptr);
    QLabel *widget() const;
};

// A horizontal slider with optional step buttons on both sides.
class RibbonSliderPane : public QWidget {
    Q_OBJECT
public:
    explicit RibbonSliderPane(QWidget *parent = nullptr);
    void setScrollButtons(bool on);
    bool scrollButtons() const { return m_scrollButtons; }
    void setRange(int minimum, int maximum);
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    int minimum() const;
    int maximum() const;
    void setSingleStep(int step);
    int singleStep() const;
    // Moves the slider, kept within the range; emits valueChanged on a change.
    void setSliderPosition(int position);
    int sliderPosition() const;
    int value() const;
    void setValue(int value);
    QSlider *slider() const { return m_slider; }

signals:
    void valueChanged(int value);
    void sliderMoved(int position);

private:
    QSlider *m_slider;
    QToolButton *m_down;
    QToolButton *m_up;
    bool m_scrollButtons = false;
};

class RibbonSliderPaneControl : public RibbonWidgetControl {
    Q_OBJECT
public:
    explicit RibbonSliderPaneControl(RibbonGroup *parentGroup = nullptr);
    RibbonSliderPane *widget() const;
};

// Rows of small buttons and widgets inside one control; a widget begins a row
// of its own, buttons share a row.
class RibbonToolBarControl : public RibbonControl {
    Q_OBJECT
public:
    explicit RibbonToolBarControl(RibbonGroup *parentGroup = nullptr);
    QAction *addAction(const QIcon &icon, const QString &text, Qt::ToolButtonStyle style = Qt::ToolButtonIconOnly,
                       QMenu *menu = nullptr, QToolButton::ToolButtonPopupMode mode = QToolButton::MenuButtonPopup);
    void addAction(QAction *action, Qt::ToolButtonStyle style = Qt::ToolButtonIconOnly, QMenu *menu = nullptr,
                   QToolButton::ToolButtonPopupMode mode = QToolButton::MenuButtonPopup);
    QAction *addWidget(QWidget *widget);
    QAction *addWidget(const QIcon &icon, const QString &text, QWidget *widget);
    QAction *addSeparator();
    QWidget *widgetByAction(QAction *action) const;
    int rowSpan() const override;

private:
    struct Item {
        QAction *action;
        QWidget *widget;
        bool isWidget;
        bool isSeparator;
    };
    void relayout();
    QList<Item> m_items;
};

} // namespace Qtitan
