#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QPointer>

namespace platform {

// Cuts a byte stream from a serial device into packets between a start and a
// stop string.
//
// A packet is what lies between the start string and the next stop string
// found after it, both left out; bytes before the start string are dropped;
// with an empty start string a packet starts at the first byte received (and
// right after the previous stop string). A packet still incomplete when the
// buffered bytes reach maxBufferSize is dropped. With an empty stop string
// nothing is framed: every chunk is a packet as it arrives.
//
// Bytes come from feed() or from a bound device (setDevice), whose readyRead
// this object answers by reading everything available; the buffer is emptied
// when the device closes or another is bound. Changing a string takes effect
// with the next bytes. Thread: the owner's, which must be the device's.
class PacketSplitter : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype maxBufferSize = 1024;

    explicit PacketSplitter(QObject *parent = nullptr);

    void setStartString(const QByteArray &start) { m_start = start; }
    QByteArray stopString() const { return m_stop; }
    void setStopString(const QByteArray &stop) { m_stop = stop; }

    QIODevice *device() const { return m_device; }
    // Not owned; nullptr unbinds.
    void setDevice(QIODevice *device);

    void feed(const QByteArray &bytes);
    void reset() { m_buffer.clear(); }

Q_SIGNALS:
    void packetReceived(const QByteArray &packet);

private:
    void readDevice();

    QByteArray m_start;
    QByteArray m_stop;
    QByteArray m_buffer;    // from the start string on, or unframed text
    bool m_started = false; // m_buffer begins after a start string
    QPointer<QIODevice> m_device;
    QMetaObject::Connection m_readConnection;
    QMetaObject::Connection m_closeConnection;
};

} // namespace platform
