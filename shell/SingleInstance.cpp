#include "SingleInstance.h"

SingleInstanceGuard::SingleInstanceGuard(const QString &key) : m_memory(key) {}

bool SingleInstanceGuard::acquire()
{
    if (m_memory.isAttached())
        return true;
    // Attaching and detaching once drops a segment that no process uses any
    // more (left by a crash); a segment of a live instance stays.
    if (m_memory.attach())
        m_memory.detach();
    return m_memory.create(1, QSharedMemory::ReadWrite);
}

bool acquireSingleInstance(const QString &key)
{
    static SingleInstanceGuard guard(key);
    return guard.acquire();
}
