#pragma once

#include <QTcpSocket>

namespace platform {

// A TCP client that remembers where it was last asked to connect, so that a
// failed or dropped connection can still be named ("host:port") after the
// socket forgot its peer. Connecting is asynchronous as for any QTcpSocket.
// Thread: the thread that owns the object.
class ClientSocket : public QTcpSocket
{
    Q_OBJECT

public:
    using QTcpSocket::connectToHost;
    using QTcpSocket::QTcpSocket;

    void connectToHost(const QString &hostName, quint16 port, OpenMode mode = ReadWrite,
                       NetworkLayerProtocol protocol = AnyIPProtocol) override;

    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    bool isActive() const { return state() == ConnectedState; }

private:
    QString m_host;
    quint16 m_port = 0;
};

} // namespace platform
