#pragma once
// What a parameter page of the one-click dialog asks of it: a channel's traces
// as the flow's steps before the page's own step leave them.
class EasyProcessSource {
public:
    virtual ~EasyProcessSource() = default;
    // Allocates *data (freed with delete[]) with the channel's traces as the
    // steps before background removal leave them; returns the byte count.
    virtual int readDataBeforeSubBk(short **data, int chan) = 0;
    // The same for the steps before the gain step.
    virtual int readDataBeforePlus(short **data, int chan) = 0;
};
