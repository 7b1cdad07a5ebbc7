#pragma once
// The channel views of one profile document: six slots, each a radargram
// above its output pane, stacked in splitters. The document shows one slot
// per channel and drives the views through the pointers kept here.
#include <QDialog>

class OutputView;
class QSplitter;
class QWaveView;

namespace Ui {
class ProfileView;
}

class ProfileView : public QDialog {
    Q_OBJECT
public:
    static constexpr int SlotCount = 6;

    explicit ProfileView(QWidget *parent = nullptr);
    ~ProfileView() override;

    // The outer splitter that holds the six slots.
    QSplitter *splitter() const { return m_splitter; }
    // Slot 0..5; null out of range.
    QSplitter *channelSplitter(int slot) const;
    QWaveView *waveView(int slot) const;
    OutputView *outputView(int slot) const;

signals:
    void dockView();
    void viewResize();

private:
    QSplitter *m_splitter = nullptr;
    QSplitter *m_channelSplitters[SlotCount] = {};
    QWaveView *m_waveViews[SlotCount] = {};
    OutputView *m_outputViews[SlotCount] = {};
    Ui::ProfileView *ui;
};
