#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

// What one thread hands another (device events in the main thread, the
// reading thread waiting): text slots that keep their last value, and
// first-in-first-out queues of framed messages. Every read and write is
// atomic; a writer wakes every waiter, so a wait ends at once on new data, a
// stop request or its deadline, and never polls.
//
// A queue is bounded by a count and by the bytes of text it holds; a push
// into a full queue drops the message and counts it, so the consumer can tell
// (takeDropped).
class Mailbox
{
public:
    struct Message
    {
        QString text;
        // The connection or device it came from, when its answer goes back
        // there; null once that object is gone. Copy and drop it on any
        // thread; dereference it only on the object's own thread.
        QPointer<QObject> origin;
        // When it was queued: a reading's deadline counts from here.
        std::chrono::steady_clock::time_point received = std::chrono::steady_clock::now();
    };

    static constexpr qsizetype defaultCapacity = 10000;
    static constexpr qsizetype defaultByteCapacity = 32 * 1024 * 1024;

    explicit Mailbox(int slots, int queues = 0, qsizetype capacity = defaultCapacity,
                     qsizetype byteCapacity = defaultByteCapacity)
        : m_values(slots), m_versions(size_t(slots), 0), m_queues(size_t(queues)), m_capacity(capacity),
          m_byteCapacity(byteCapacity)
    {
    }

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
            ++m_versions[size_t(slot)];
        }
        m_changed.notify_all();
    }

    // Blocks until the slot is written after version (each write counts,
    // also of an equal text), stop is set or the deadline passes. Returns the
    // text then and updates version; nothing on a stop or at the deadline.
    std::optional<QString> waitWrite(int slot, quint64 &version, const std::atomic_bool &stop,
                                     std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock lock(m_mutex);
        const auto done = [&] { return stop.load() || m_versions[size_t(slot)] != version; };
        m_changed.wait_until(lock, deadline, done);
        if (stop.load() || m_versions[size_t(slot)] == version)
            return std::nullopt;
        version = m_versions[size_t(slot)];
        return m_values.value(slot);
    }

    quint64 version(int slot) const
    {
        std::lock_guard lock(m_mutex);
        return m_versions[size_t(slot)];
    }

    // Appends to a queue; false (and counted) when the queue is full.
    bool push(int queue, Message message)
    {
        {
            std::lock_guard lock(m_mutex);
            Queue &q = m_queues.at(size_t(queue));
            const qsizetype bytes = message.text.size() * qsizetype(sizeof(QChar));
            if (qsizetype(q.messages.size()) >= m_capacity || q.bytes + bytes > m_byteCapacity) {
                ++q.dropped;
                return false;
            }
            q.bytes += bytes;
            q.messages.push_back(std::move(message));
        }
        m_changed.notify_all();
        return true;
    }

    // Blocks until the queue holds a message (taken and returned), stop is
    // set or the deadline passes (nothing returned).
    std::optional<Message> waitPop(int queue, const std::atomic_bool &stop,
                                   std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt)
    {
        std::unique_lock lock(m_mutex);
        Queue &q = m_queues.at(size_t(queue));
        const auto done = [&] { return stop.load() || !q.messages.empty(); };
        if (deadline)
            m_changed.wait_until(lock, *deadline, done);
        else
            m_changed.wait(lock, done);
        if (stop.load() || q.messages.empty())
            return std::nullopt;
        Message m = std::move(q.messages.front());
        q.messages.pop_front();
        q.bytes -= m.text.size() * qsizetype(sizeof(QChar));
        return m;
    }

    // The messages dropped since the last call.
    qsizetype takeDropped(int queue)
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_queues.at(size_t(queue)).dropped, 0);
    }

    // Blocks until ready(values) holds, stop is set or the deadline passes;
    // ready runs under the lock on the current slot values. Returns ready's
    // last answer.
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
    struct Queue
    {
        std::deque<Message> messages;
        qsizetype bytes = 0;
        qsizetype dropped = 0;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_values;
    std::vector<quint64> m_versions;
    std::vector<Queue> m_queues;
    qsizetype m_capacity;
    qsizetype m_byteCapacity;
};

} // namespace platform
