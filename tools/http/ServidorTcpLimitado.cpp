/*
 * Wraps each accepted descriptor in a socket, makes room for it, starts its lifetime timer and
 * then queues it for the HTTP server. m_abertas tracks the sockets without owning them.
 */
#include "ServidorTcpLimitado.h"

#include <QLoggingCategory>
#include <QTimer>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcHttp, "quorvant.http", QtInfoMsg)

namespace {
// A request line with its headers is far below this; more unread bytes are
// not taken from the kernel.
constexpr qint64 bufferLeitura = 64 * 1024;
} // namespace

ServidorTcpLimitado::ServidorTcpLimitado(int maxConexoes, int vidaMs, QObject *parent)
    : QTcpServer(parent), m_maxConexoes(maxConexoes), m_vidaMs(vidaMs)
{
    setMaxPendingConnections(maxConexoes);
}

void ServidorTcpLimitado::incomingConnection(qintptr descritor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descritor)) {
        delete socket;
        ::close(int(descritor));
        return;
    }
    // Sockets already destroyed leave null entries; they must go before the count, or they would
    // push out live connections.
    std::erase_if(m_abertas, [](const QPointer<QTcpSocket> &s) { return s.isNull(); });
    while (int(m_abertas.size()) >= m_maxConexoes) {
        // Warns on the first eviction only, so a flood does not fill the log.
        if (m_despejadas++ == 0)
            qCWarning(lcHttp) << "connection limit reached:" << m_maxConexoes << "connections; closing the oldest";
        const QPointer<QTcpSocket> velha = m_abertas.front();
        m_abertas.pop_front();
        if (velha) {
            velha->abort();
            velha->deleteLater();
        }
    }
    socket->setReadBufferSize(bufferLeitura);
    m_abertas.emplace_back(socket);
    // The socket is the timer's context, so destroying it earlier cancels the call.
    QTimer::singleShot(m_vidaMs, socket, [s = QPointer<QTcpSocket>(socket)] {
        if (s) {
            s->abort();
            s->deleteLater();
        }
    });
    addPendingConnection(socket);
}
