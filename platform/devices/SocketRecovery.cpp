/*
 * Reconnects by following the socket's state changes. A drop goes through lose(), which starts the
 * timer; its timeout runs attempt(), and the outcome returns to onStateChanged(), which emits
 * restored() or starts the next wait. m_lost spans the whole outage, while m_attempting marks a
 * connect under way.
 */
#include "platform/devices/SocketRecovery.h"

#include "platform/devices/ClientSocket.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSocketRecovery, "quorvant.platform.socket.recovery", QtInfoMsg)

namespace platform {

SocketRecovery::SocketRecovery(ClientSocket *socket, QObject *parent) : QObject(parent), m_socket(socket)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SocketRecovery::attempt);
}

SocketRecovery::~SocketRecovery() = default;

void SocketRecovery::watch()
{
    if (!m_socket || m_watching)
        return;
    m_watching = true;
    connect(m_socket, &QAbstractSocket::stateChanged, this, &SocketRecovery::onStateChanged);
    switch (m_socket->state()) {
    case QAbstractSocket::ConnectedState:
        return;
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
        // The first connect is still under way: its outcome decides.
        m_attempting = true;
        // Set without lost(): success will emit restored(), and failure goes straight to the next
        // wait.
        m_lost = true;
        return;
    default:
        m_lost = true;
        m_timer.start(m_delay.next());
    }
}

void SocketRecovery::stop()
{
    m_watching = false;
    m_attempting = false;
    m_timer.stop();
    // Drops the connection made in watch(), so a later watch() does not leave onStateChanged()
    // connected twice.
    if (m_socket)
        m_socket->disconnect(this);
}

QString SocketRecovery::peer() const
{
    // Uses m_socket unchecked; onStateChanged(), the caller, has tested it.
    return m_socket->host() + QLatin1Char(':') + QString::number(m_socket->port());
}

void SocketRecovery::onStateChanged()
{
    if (!m_watching || !m_socket)
        return;
    const QAbstractSocket::SocketState state = m_socket->state();
    if (state == QAbstractSocket::ConnectedState) {
        m_attempting = false;
        if (!m_lost)
            return;
        m_lost = false;
        m_delay.reset();
        qCInfo(lcSocketRecovery).noquote() << "restored" << peer();
        Q_EMIT restored();
        return;
    }
    // Lookup, connecting and closing are passed over; only a fully unconnected socket ends an
    // attempt or a connection.
    if (state != QAbstractSocket::UnconnectedState)
        return;
    if (m_attempting || m_lost) {
        // A failed attempt: wait longer before the next one.
        m_attempting = false;
        if (!m_lost)
            lose(peer() + QStringLiteral(": ") + m_socket->errorString());
        else
            m_timer.start(m_delay.next());
        return;
    }
    lose(peer() + QStringLiteral(": ") + m_socket->errorString());
}

void SocketRecovery::lose(const QString &reason)
{
    m_lost = true;
    qCInfo(lcSocketRecovery).noquote() << "lost" << reason;
    Q_EMIT lost(reason);
    // From a fresh delay the waits are 200, 400, 800, 1600, 3200 and then 5000 ms.
    m_timer.start(m_delay.next());
}

void SocketRecovery::attempt()
{
    // A slot on lost() may call stop() before lose() starts the timer; m_watching then makes that
    // timeout do nothing.
    if (!m_watching || !m_lost || !m_socket)
        return;
    // Whatever is left of the last connection goes first, silently.
    m_socket->abort();
    // Set before connectToHost(), which can change the state, and so run slots, before it returns.
    m_attempting = true;
    m_socket->connectToHost(m_socket->host(), m_socket->port());
}

} // namespace platform
