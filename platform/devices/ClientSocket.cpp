/*
 * Records host and port before starting the connection, so they are already set if it fails.
 */
#include "platform/devices/ClientSocket.h"

namespace platform {

void ClientSocket::connectToHost(const QString &hostName, quint16 port, OpenMode mode, NetworkLayerProtocol protocol)
{
    m_host = hostName;
    m_port = port;
    QTcpSocket::connectToHost(hostName, port, mode, protocol);
}

} // namespace platform
