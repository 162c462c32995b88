/*
 * feed() collects bytes in m_pending and calls end() at each CR or LF. A tail without a line end
 * stays pending for later bytes, flush() or, while no line end has been seen, the gap timer.
 */
#include "platform/devices/MessageFramer.h"

namespace platform {

MessageFramer::MessageFramer(std::chrono::milliseconds quietGap, QObject *parent) : QObject(parent)
{
    m_gap.setSingleShot(true);
    m_gap.setInterval(quietGap);
    m_gap.setTimerType(Qt::PreciseTimer);
    connect(&m_gap, &QTimer::timeout, this, &MessageFramer::end);
}

void MessageFramer::feed(const QByteArray &bytes)
{
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype lineEnd = from;
        while (lineEnd < bytes.size() && bytes[lineEnd] != '\r' && bytes[lineEnd] != '\n')
            ++lineEnd;
        // m_pending never exceeds maxMessageSize: with 65530 bytes pending and a run of 10, room
        // is 6, so six bytes are kept and m_cut drops the rest.
        const qsizetype room = maxMessageSize - m_pending.size();
        const qsizetype length = lineEnd - from;
        if (length > room) {
            m_pending.append(bytes.constData() + from, room);
            m_cut = true;
        } else if (!m_cut) {
            m_pending.append(bytes.constData() + from, length);
        }
        if (lineEnd == bytes.size())
            break;
        m_lineEnds = true;
        end();
        from = lineEnd + 1;
    }
    if (m_pending.isEmpty() && !m_cut) {
        m_gap.stop();
        return;
    }
    if (!m_lineEnds)
        m_gap.start();
}

void MessageFramer::flush()
{
    end();
}

void MessageFramer::reset()
{
    m_gap.stop();
    m_pending.clear();
    m_cut = false;
}

void MessageFramer::end()
{
    m_gap.stop();
    m_cut = false;
    if (m_pending.isEmpty())
        return;
    // Emptied before the signal, so a slot that calls feed() or flush() cannot send this text
    // twice.
    const QByteArray message = std::exchange(m_pending, QByteArray());
    Q_EMIT messageReceived(message);
}

} // namespace platform
