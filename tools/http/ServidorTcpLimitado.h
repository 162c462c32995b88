#pragma once

#include <QTcpServer>

// The TCP side of an HTTP endpoint that hostile clients cannot hold: at most
// maxConexoes connections at a time (further ones are closed as they are
// accepted) and none lives longer than vidaMs, whether it sends slowly,
// sends a header without end or just stays idle. Handed to
// QAbstractHttpServer::bind(), which owns it afterwards. Lives in the thread
// of that server.
class ServidorTcpLimitado : public QTcpServer
{
    Q_OBJECT
public:
    explicit ServidorTcpLimitado(int maxConexoes = 64, int vidaMs = 10000, QObject *parent = nullptr);

    int abertas() const { return m_abertas; }
    qint64 recusadas() const { return m_recusadas; }

protected:
    void incomingConnection(qintptr descritor) override;

private:
    int m_maxConexoes;
    int m_vidaMs;
    int m_abertas = 0;
    qint64 m_recusadas = 0;
};
