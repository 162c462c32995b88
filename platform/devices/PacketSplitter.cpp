#include "platform/devices/PacketSplitter.h"

#include <QIODevice>

namespace platform {

PacketSplitter::PacketSplitter(QObject *parent) : QObject(parent) {}

void PacketSplitter::setDevice(QIODevice *device)
{
    disconnect(m_readConnection);
    disconnect(m_closeConnection);
    reset();
    m_device = device;
    if (!device)
        return;
    m_readConnection = connect(device, &QIODevice::readyRead, this, &PacketSplitter::readDevice);
    m_closeConnection = connect(device, &QIODevice::aboutToClose, this, &PacketSplitter::reset);
}

void PacketSplitter::readDevice()
{
    if (m_device)
        feed(m_device->readAll());
}

void PacketSplitter::feed(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    if (m_stop.isEmpty()) {
        m_buffer.clear();
        m_started = false;
        Q_EMIT packetReceived(bytes);
        return;
    }

    m_buffer += bytes;
    // Emitting may run a slot that changes the strings or feeds us again, so
    // every pass reads the members afresh and leaves them consistent.
    for (;;) {
        if (!m_started) {
            if (!m_start.isEmpty()) {
                const qsizetype at = m_buffer.indexOf(m_start);
                if (at < 0) {
                    // Keep what could be the beginning of a split start string.
                    m_buffer = m_buffer.right(m_start.size() - 1);
                    return;
                }
                m_buffer.remove(0, at + m_start.size());
            }
            m_started = true;
        }
        const qsizetype stop = m_buffer.indexOf(m_stop);
        if (stop < 0) {
            if (m_start.size() + m_buffer.size() >= maxBufferSize) {
                m_buffer.clear();
                m_started = false;
            }
            return;
        }
        const QByteArray packet = m_buffer.left(stop);
        m_buffer.remove(0, stop + m_stop.size());
        m_started = false;
        Q_EMIT packetReceived(packet);
        if (m_stop.isEmpty() || m_buffer.isEmpty())
            return;
    }
}

} // namespace platform
