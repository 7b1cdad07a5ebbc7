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

// The guard's key of one user: base with the user id. The system's segments
// are shared by all users, and one user's instance (or a segment it left)
// must neither stop another user's start nor be reached by it.
QString instanceKeyFor(const QString &base, uint userId);
// The key of the user running this process.
QString instanceKey(const QString &base);
