#pragma once

#include <QtGlobal>
#include <mutex>

// The label lock: label jobs that print to a port (not through the spooler)
// hold it from their first label to their last, so that their labels do not
// interleave on one printer. One per process (instancia()); usable with
// std::unique_lock.
class TFixCriticalSection
{
public:
    static TFixCriticalSection &instancia();

    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    TFixCriticalSection() = default;
    Q_DISABLE_COPY_MOVE(TFixCriticalSection)
    std::mutex m_mutex;
};
