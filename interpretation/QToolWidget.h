#pragma once
// The floating panel of interpretation tools in the top-left corner of a
// profile's channel views. It only holds the actions and their checked
// state; every triggered action goes to the document's onToolBarActionGroup,
// which switches the tool of all channel views.
#include <QPointer>
#include <QWidget>

class GRDView;
class QAction;
class QHBoxLayout;
class QToolBar;

class QToolWidget : public QWidget {
    Q_OBJECT
public:
    // parent: the document's channel-view container.
    explicit QToolWidget(QWidget *parent = nullptr);

    QAction *hideAction() const { return m_hideAction; }
    QAction *autoDetectAction() const { return m_autoDetectAction; }
    QAction *markExcAction() const { return m_markExcAction; }
    QAction *markTargetAction() const { return m_markTargetAction; }
    QAction *addExplainAction() const { return m_addExplainAction; }
    QAction *delTargetAction() const { return m_delTargetAction; }
    QAction *editLayerAction() const { return m_editLayerAction; }
    QAction *restoreZoomAction() const { return m_restoreZoomAction; }
    QAction *traceGroundAction() const { return m_traceGroundAction; }
    QAction *traceLayerAction() const { return m_traceLayerAction; }
    QAction *velocityCalAction() const { return m_velocityCalAction; }
    QToolBar *toolBar() const { return m_toolBar; }
    QToolBar *targetTypeBar() const { return m_targetTypeBar; }

    // The tools in their order, and the bars (columns) that show them.
    QList<QAction *> toolActions() const { return m_toolActions; }
    QList<QToolBar *> toolColumns() const { return m_columns; }
    // The column of a tool.
    QToolBar *columnOf(QAction *action) const;
    // Lays the tools out in as few columns as keep the panel at most height
    // pixels tall (one column per tool at most); true when the columns changed.
    bool fitHeight(int height);

    // Shows the target-type bar beside the panel, or hides it.
    void showTargetTypeBar(bool visible);
    // Unchecks every tool of the main bar but action.
    void uncheckOtherActions(QAction *action);
    // Rebuilds the target-type bar from the main window's target types; an
    // entry's data is its row.
    void updateTargetTypeBar();

public slots:
    void hideToolbar(bool checked);

private:
    QPointer<GRDView> m_grdView;
    QAction *m_hideAction = nullptr;
    QAction *m_autoDetectAction = nullptr;
    QAction *m_markExcAction = nullptr;
    QAction *m_markTargetAction = nullptr;
    QAction *m_addExplainAction = nullptr;
    QAction *m_delTargetAction = nullptr;
    QAction *m_editLayerAction = nullptr;
    QAction *m_restoreZoomAction = nullptr;
    QAction *m_traceGroundAction = nullptr;
    QAction *m_traceLayerAction = nullptr;
    QAction *m_velocityCalAction = nullptr;
    // Lays the tools out in count columns, the first ones fullest.
    void setColumnCount(int count);

    QToolBar *m_hideBar = nullptr;
    QToolBar *m_toolBar = nullptr; // the first column
    QList<QToolBar *> m_columns;
    QList<QAction *> m_toolActions;
    QHBoxLayout *m_columnLayout = nullptr;
    int m_toolStep = 0; // one tool's height with the spacing below it; 0 until measured
    int m_barBase = 0;  // a column's height beside its tools
    QToolBar *m_targetTypeBar = nullptr;
};
