#pragma once

#include "platform/devices/RetryDelay.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace platform {

class ClientSocket;

// Keeps a client socket connected to a device across drops: when the
// connection ends or cannot be made, lost() is emitted once and the socket
// connects again to the same host and port after each RetryDelay wait;
// restored() is emitted once when it is connected again. Attempts are silent.
//
// The socket is not owned and must outlive this object or be stopped first;
// both live in the same thread, whose event loop drives the attempts.
// watch() starts after the first connect was asked for (a socket not
// connected then counts as lost, without lost()).
class SocketRecovery : public QObject
{
    Q_OBJECT
public:
    explicit SocketRecovery(ClientSocket *socket, QObject *parent = nullptr);
    ~SocketRecovery() override;

    void watch();
    void stop();
    bool isLost() const { return m_lost; }

Q_SIGNALS:
    // The connection ended; reason names host:port and what happened.
    void lost(const QString &reason);
    // Connected again.
    void restored();

private:
    void onStateChanged();
    void lose(const QString &reason);
    void attempt();
    QString peer() const;

    QPointer<ClientSocket> m_socket;
    QTimer m_timer;
    RetryDelay m_delay;
    bool m_lost = false;
    bool m_watching = false;
    bool m_attempting = false;
};

} // namespace platform
