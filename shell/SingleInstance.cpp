#include "SingleInstance.h"

#include <unistd.h>

namespace {
// Attaching and detaching once drops a segment that no process uses any
// more (left by a crash); a segment of a live instance stays.
void dropStaleSegment(QSharedMemory &memory)
{
    if (memory.attach())
        memory.detach();
}
} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString &key) : m_memory(key) {}

bool SingleInstanceGuard::acquire()
{
    if (m_memory.isAttached())
        return true;
    dropStaleSegment(m_memory);
    if (m_memory.create(1, QSharedMemory::ReadWrite))
        return true;
    if (m_memory.error() != QSharedMemory::AlreadyExists)
        return false;
    // A fresh key file can map to the system key of a segment that a crashed
    // process left under another name; now that the file exists, attach finds it.
    dropStaleSegment(m_memory);
    return m_memory.create(1, QSharedMemory::ReadWrite);
}

bool acquireSingleInstance(const QString &key)
{
    static SingleInstanceGuard guard(key);
    return guard.acquire();
}

QString instanceKeyFor(const QString &base, uint userId)
{
    return base + QLatin1Char('-') + QString::number(userId);
}

QString instanceKey(const QString &base)
{
    return instanceKeyFor(base, uint(::getuid()));
}
