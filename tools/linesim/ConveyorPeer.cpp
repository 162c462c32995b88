/*
 * Drives a blocking client socket: connecting drops the old connection, and bytes read through
 * collect are both returned and kept.
 */
#include "ConveyorPeer.h"

#include <QElapsedTimer>

bool ConveyorPeer::connectTo(const QString &host, quint16 port, int timeoutMs)
{
    m_socket.abort();
    m_socket.connectToHost(host, port);
    return m_socket.waitForConnected(timeoutMs);
}

void ConveyorPeer::send(const QByteArray &bytes)
{
    m_socket.write(bytes);
    m_socket.flush();
}

QByteArray ConveyorPeer::collect()
{
    const QByteArray bytes = m_socket.readAll();
    m_received += QString::fromLatin1(bytes);
    return bytes;
}

QByteArray ConveyorPeer::waitForAnswer(int timeoutMs)
{
    QByteArray answer;
    QElapsedTimer wait;
    wait.start();
    // The last slice can start just before the deadline, so the wait may overrun timeoutMs by up
    // to 200 ms.
    while (answer.isEmpty() && wait.elapsed() < timeoutMs && connected())
        if (m_socket.waitForReadyRead(200))
            answer += collect();
    return answer;
}
