/*
 * Gives tests a small TCP server whose received bytes they can wait for. The constructor binds and
 * listens, then starts one thread that serves connections one after another; a mutex guards the
 * results and a condition variable wakes waiting tests. The destructor stops and joins that
 * thread, so clients must have closed their connections by then.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// A raw-port label printer on the loopback: accepts connections on its own
// thread and keeps each connection's bytes once the client has closed it.
// With lendo false it accepts and never reads (a stalled printer).
class SinkTcp
{
public:
    explicit SinkTcp(quint16 porta = 0, bool lendo = true) : m_lendo(lendo)
    {
        m_servidor = ::socket(AF_INET, SOCK_STREAM, 0);
        const int sim = 1;
        ::setsockopt(m_servidor, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        endereco.sin_port = htons(porta);
        if (::bind(m_servidor, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco) != 0 ||
            ::listen(m_servidor, 16) != 0) {
            ::close(m_servidor);
            // Marks the failure for ouvindo(); no thread is started and the destructor has nothing
            // to stop.
            m_servidor = -1;
            return;
        }
        // With porta 0 the system picks the port, so the real number is read back before anyone
        // asks for url().
        socklen_t tamanho = sizeof endereco;
        ::getsockname(m_servidor, reinterpret_cast<sockaddr *>(&endereco), &tamanho);
        m_porta = ntohs(endereco.sin_port);
        m_thread = std::thread([this] { atende(); });
    }
    ~SinkTcp()
    {
        // Wakes the thread from a blocking accept, which then fails and ends the loop. The socket
        // is closed only after the join, while nobody uses it.
        if (m_servidor >= 0)
            ::shutdown(m_servidor, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        if (m_servidor >= 0)
            ::close(m_servidor);
        for (int c : m_parados)
            ::close(c);
    }
    SinkTcp(const SinkTcp &) = delete;
    SinkTcp &operator=(const SinkTcp &) = delete;

    bool ouvindo() const { return m_servidor >= 0; }
    quint16 porta() const { return m_porta; }
    QString url() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(m_porta); }

    // Waits (bounded) until quantas labels were received; returns them all.
    QList<QByteArray> espera(int quantas, std::chrono::milliseconds limite = std::chrono::seconds(30))
    {
        std::unique_lock lock(m_mutex);
        // On a timeout the list may be shorter than asked, so callers check its size.
        m_mudou.wait_for(lock, limite, [&] { return m_recebidas.size() >= quantas; });
        return m_recebidas;
    }
    QList<QByteArray> recebidas()
    {
        std::lock_guard lock(m_mutex);
        return m_recebidas;
    }
    int conexoes()
    {
        std::lock_guard lock(m_mutex);
        return m_conexoes;
    }

private:
    void atende()
    {
        for (;;) {
            const int cliente = ::accept(m_servidor, nullptr, nullptr);
            if (cliente < 0)
                return;
            {
                std::lock_guard lock(m_mutex);
                // Counted on accept, so a client that connects and sends nothing shows up too.
                ++m_conexoes;
            }
            m_mudou.notify_all();
            if (!m_lendo) {
                m_parados.push_back(cliente);
                continue;
            }
            QByteArray dados;
            char buffer[65536];
            for (;;) {
                const ssize_t n = ::recv(cliente, buffer, sizeof buffer, 0);
                // Zero means that the client closed and a negative value is an error; what arrived
                // until then is kept as one label.
                if (n <= 0)
                    break;
                dados.append(buffer, n);
            }
            ::close(cliente);
            {
                std::lock_guard lock(m_mutex);
                m_recebidas << dados;
            }
            m_mudou.notify_all();
        }
    }

    bool m_lendo;
    int m_servidor = -1;
    quint16 m_porta = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_mudou;
    QList<QByteArray> m_recebidas;
    int m_conexoes = 0;
    std::vector<int> m_parados; // only the sink's thread touches it until the join
};
