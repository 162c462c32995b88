/*
 * Takes the place of a label printer during the bench: a thread accepts one connection after
 * another, discards the bytes and counts the connection once the sender has closed it.
 */
#pragma once

#include <QString>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// A network label printer on the loopback that reads and drops everything,
// on its own thread, counting the labels (connections) it got.
class SinkLoopback
{
public:
    SinkLoopback()
    {
        m_servidor = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so the system picks a free one; getsockname then reads it back for
        // url().
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_servidor, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_servidor, 64);
        socklen_t n = sizeof a;
        ::getsockname(m_servidor, reinterpret_cast<sockaddr *>(&a), &n);
        m_porta = ntohs(a.sin_port);
        m_thread = std::thread([this] {
            char buffer[65536];
            for (int c; (c = ::accept(m_servidor, nullptr, nullptr)) >= 0;) {
                while (::recv(c, buffer, sizeof buffer, 0) > 0) {
                }
                ::close(c);
                ++m_etiquetas;
            }
        });
    }
    ~SinkLoopback()
    {
        ::shutdown(m_servidor, SHUT_RDWR);
        // The shutdown wakes the thread out of accept. The descriptor is closed only after the
        // join, when the thread no longer uses it.
        m_thread.join();
        ::close(m_servidor);
    }
    QString url() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(m_porta); }
    int etiquetas() const { return m_etiquetas.load(); }

private:
    int m_servidor = -1;
    unsigned short m_porta = 0;
    std::atomic_int m_etiquetas{0};
    std::thread m_thread;
};
