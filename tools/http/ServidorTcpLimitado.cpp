#include "ServidorTcpLimitado.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTcpSocket>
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
    if (m_abertas >= m_maxConexoes) {
        ::close(int(descritor));
        if (m_recusadas++ == 0)
            qCWarning(lcHttp) << "connection limit reached:" << m_maxConexoes << "connections; closing new ones";
        return;
    }
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descritor)) {
        delete socket;
        ::close(int(descritor));
        return;
    }
    socket->setReadBufferSize(bufferLeitura);
    ++m_abertas;
    connect(socket, &QObject::destroyed, this, [this] { --m_abertas; });
    QTimer::singleShot(m_vidaMs, socket, [s = QPointer<QTcpSocket>(socket)] {
        if (s) {
            s->abort();
            s->deleteLater();
        }
    });
    addPendingConnection(socket);
}
