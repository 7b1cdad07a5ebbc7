#pragma once
// The document window of one radar profile: one to six channel data files
// recorded together, their headers, marks and interpretation objects, and
// the channel views that show them.
#include "core/RadarHeader.h"

#include <QDialog>
#include <QFileInfo>
#include <QList>

class Mark;

class GRDView : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxChannels = 6;

    explicit GRDView(QWidget *parent = nullptr);
    ~GRDView() override;

    // --- profile and files ---------------------------------------------------
    int chanCount() const { return m_chanCount; }
    QList<QFileInfo> fileList() const { return m_files; }
    int curChan() const { return m_curChan; }

    // --- header values (channel 0 .. chanCount - 1) -------------------------
    // The channel's header as held by the document; callers may edit it.
    RadarHeader *header(int chan) { return &m_headers[chan]; }
    PegRange pegRange() const { return m_headers[0].pegRange(); }
    // Chainage prefix of the current channel, "K" when empty.
    QString pegType() const;
    int horRulerUnit() const;
    int leftRulerUnit() const;
    int rightRulerUnit() const;
    // The stored main-scale step; 0 when none is stored (the ruler then
    // chooses its automatic step).
    double leftLongScaleInter(int chan) const;
    double rightLongScaleInter(int chan) const;
    int leftShortsInLong(int chan) const;
    int rightShortsInLong(int chan) const;
    // Stores the horizontal ruler unit in every channel header and writes
    // each header back to its file.
    void setHorRulerUnit(int unit);

    // --- marks ---------------------------------------------------------------
    // Copy of the channel's marks sorted by scan; the document keeps them.
    QList<Mark *> markList(int chan) const { return m_marks[chan]; }
    int markCount(int chan) const { return m_marks[chan].size(); }

private:
    QWidget *m_mainWindow = nullptr;
    QList<QFileInfo> m_files;
    int m_chanCount = 1;
    int m_curChan = 0;
    RadarHeader m_headers[MaxChannels];
    QList<Mark *> m_marks[MaxChannels];
};
