#pragma once

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <deque>

// The TCP side of an HTTP endpoint that hostile clients cannot hold: at most
// maxConexoes connections at a time (a new one closes the oldest, so a flood
// of idle connections never locks a scraper out) and none lives longer than
// vidaMs, whether it sends slowly, sends a header without end or just stays
// idle; at most 64 KB of a request wait unread. Handed to
// QAbstractHttpServer::bind(), which owns it afterwards. Lives in the thread
// of that server.
class ServidorTcpLimitado : public QTcpServer
{
    Q_OBJECT
public:
    explicit ServidorTcpLimitado(int maxConexoes = 64, int vidaMs = 10000, QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr descritor) override;

private:
    int m_maxConexoes;
    int m_vidaMs;
    std::deque<QPointer<QTcpSocket>> m_abertas; // oldest first
    qint64 m_despejadas = 0;
};
