#pragma once
// Refuses a second running instance through a one-byte shared-memory segment.
#include <QSharedMemory>

class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const QString &key);
    // True when this process now holds the segment. A segment left behind by
    // a crashed instance is removed first; a live instance still refuses.
    bool acquire();

private:
    QSharedMemory m_memory;
};

// The process-wide guard for the given key, kept until the process ends.
bool acquireSingleInstance(const QString &key);
