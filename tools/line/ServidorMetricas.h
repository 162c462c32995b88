#pragma once

#include "EnderecoEscuta.h"

#include <QByteArray>
#include <QDateTime>
#include <QThread>
#include <memory>

class ContadoresLinha;
class QHttpServer;

// The line's metrics over HTTP: GET /metrics (Prometheus text, or OpenMetrics
// when the scraper asks for it) and GET /healthz (200 while the line runs,
// 503 otherwise). Serves from a thread of its own, so no client (slow, idle,
// huge headers, many connections) reaches the line's event loop; it only
// reads snapshots of the counters.
class ServidorMetricas
{
public:
    explicit ServidorMetricas(std::shared_ptr<const ContadoresLinha> contadores);
    // Stops serving and ends the thread.
    ~ServidorMetricas();
    ServidorMetricas(const ServidorMetricas &) = delete;
    ServidorMetricas &operator=(const ServidorMetricas &) = delete;

    // Starts listening; the port bound (the one asked, or a free one for 0),
    // or 0 when the address cannot be bound (the reason is logged).
    quint16 escuta(const EnderecoEscuta &endereco);

    // The exposition of the counters at agora: OpenMetrics (with "# EOF")
    // when openMetrics, else the Prometheus text format 0.0.4.
    static QByteArray texto(const ContadoresLinha &contadores, bool openMetrics,
                            const QDateTime &agora = QDateTime::currentDateTime());

private:
    std::shared_ptr<const ContadoresLinha> m_contadores;
    QThread m_thread;
    std::unique_ptr<QObject> m_contexto; // lives in m_thread
    QHttpServer *m_servidor = nullptr;   // lives and dies in m_thread
};
