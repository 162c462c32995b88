#pragma once

#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace platform {

// Text slots written by one thread (device events in the main thread) and
// awaited by another (the reading thread). Every read and write is atomic;
// a writer wakes every waiter, so a wait ends at once on a new text, a stop
// request or its deadline, and never polls.
class Mailbox
{
public:
    explicit Mailbox(int slots) : m_values(slots) {}

    QString value(int slot) const
    {
        std::lock_guard lock(m_mutex);
        return m_values.value(slot);
    }

    void setValue(int slot, const QString &text)
    {
        {
            std::lock_guard lock(m_mutex);
            m_values[slot] = text;
        }
        m_changed.notify_all();
    }

    // Blocks until ready(values) holds, stop is set or the deadline passes;
    // ready runs under the lock on the current values. Returns ready's last
    // answer.
    bool waitUntil(const std::function<bool(const QStringList &values)> &ready, const std::atomic_bool &stop,
                   std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt)
    {
        std::unique_lock lock(m_mutex);
        const auto done = [&] { return stop.load() || ready(m_values); };
        if (deadline)
            m_changed.wait_until(lock, *deadline, done);
        else
            m_changed.wait(lock, done);
        return ready(m_values);
    }

    // Wakes every waiter so that it re-checks its stop flag.
    void wakeAll()
    {
        {
            std::lock_guard lock(m_mutex);
        }
        m_changed.notify_all();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_values;
};

} // namespace platform
