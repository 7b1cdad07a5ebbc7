#pragma once
// What a parameter page of the one-click dialog asks of it: a channel's traces
// as the flow's steps before the page's own step leave them, or those steps.
#include <QList>

class QProcessParam;

class EasyProcessSource {
public:
    virtual ~EasyProcessSource() = default;
    // Allocates *data (freed with delete[]) with the channel's traces as the
    // steps before background removal leave them; returns the byte count.
    virtual int readDataBeforeSubBk(short **data, int chan) = 0;
    // New copies of the channel's steps that run before the gain step, in
    // flow order (the caller owns them); none when the flow cannot run.
    virtual QList<QProcessParam *> stepsBeforePlus(int chan) = 0;
};
