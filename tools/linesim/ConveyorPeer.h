#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpSocket>

// The equipment's side of a conveyor that connects to the workstation
// (Torfresma, WR Automação): connects to the line's port, sends messages and
// keeps every byte the line answers. Used by quorvant-linesim and by the
// tests. The socket belongs to the thread that made the peer; answers are
// taken from it by collect (after its readyRead) or waitForAnswer.
class ConveyorPeer
{
public:
    ConveyorPeer() = default;
    Q_DISABLE_COPY_MOVE(ConveyorPeer)

    // Connects to host:port (a fresh connection); false when that failed
    // within timeoutMs.
    bool connectTo(const QString &host, quint16 port, int timeoutMs = 5000);
    // Sends bytes as they stand (the caller adds the line end).
    void send(const QByteArray &bytes);
    // Takes what the line answered since the last call into received; the
    // bytes taken.
    QByteArray collect();
    // Blocks until answer bytes come (collected and returned), timeoutMs
    // passes or the connection is gone (nothing returned). Never on a thread
    // whose event loop serves the line.
    QByteArray waitForAnswer(int timeoutMs);
    // Everything collected, as 8-bit text (answers carry no line end).
    const QString &received() const { return m_received; }
    void clearReceived() { m_received.clear(); }
    bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    QTcpSocket &socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    QString m_received;
};
