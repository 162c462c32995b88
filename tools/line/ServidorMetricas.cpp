/*
 * Answers HTTP requests for the line's counters from a dedicated thread. The constructor starts
 * that thread and parks an empty QObject in it; escuta and the destructor post their work to that
 * object and wait, so the HTTP server is created, used and deleted in one thread. Each request
 * takes a fresh snapshot through foto: /metrics renders it with texto, /healthz reduces it to one
 * word or reason and a status code. The counters are shared with the rest of the program, and the
 * handlers hold their own reference to them.
 */
#include "ServidorMetricas.h"

#include "ServidorTcpLimitado.h"
#include "production/ContadoresLinha.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMetricas, "quorvant.line.metrics", QtInfoMsg)

namespace {

// Quotes a label value. Backslashes are escaped first, otherwise those added for quotes and
// newlines would be doubled: a"b becomes "a\"b".
QByteArray rotulo(const QString &valor)
{
    QByteArray v = valor.toUtf8();
    v.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n");
    return '"' + v + '"';
}

// Fifteen significant digits keep a limit such as 0.1 printing as 0.1, where seventeen would show
// its binary rounding error.
QByteArray numero(double v)
{
    return QByteArray::number(v, 'g', 15);
}

// A family's HELP and TYPE lines. OpenMetrics names a counter's family
// without its "_total".
void cabecalho(QByteArray &out, const char *nome, const char *tipo, const char *ajuda, bool openMetrics)
{
    // Just the header loses the suffix: under OpenMetrics quorvant_boxes_total is announced as
    // quorvant_boxes, while texto still writes the sample under its full name.
    QByteArray familia(nome);
    if (openMetrics && qstrcmp(tipo, "counter") == 0 && familia.endsWith("_total"))
        familia.chop(6);
    out += "# HELP " + familia + ' ' + ajuda + '\n';
    out += "# TYPE " + familia + ' ' + tipo + '\n';
}

} // namespace

ServidorMetricas::ServidorMetricas(std::shared_ptr<const ContadoresLinha> contadores)
    : m_contadores(std::move(contadores)), m_contexto(std::make_unique<QObject>())
{
    m_thread.setObjectName(QStringLiteral("ServidorMetricas"));
    m_contexto->moveToThread(&m_thread);
    m_thread.start();
}

ServidorMetricas::~ServidorMetricas()
{
    // The server must be deleted in its own thread, and before quit, since a call queued after the
    // event loop ends would never run and this wait would not return.
    QMetaObject::invokeMethod(
        m_contexto.get(), [this] { delete std::exchange(m_servidor, nullptr); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    // A QThread must not be destroyed while running; once it has finished, m_contexto can be
    // deleted from this thread.
    m_thread.wait();
}

quint16 ServidorMetricas::escuta(const EnderecoEscuta &endereco)
{
    quint16 porta = 0;
    // Blocks until the lambda has run, which is why porta can be captured by reference. Calling
    // escuta from m_thread itself would deadlock.
    QMetaObject::invokeMethod(
        m_contexto.get(),
        [this, endereco, &porta] {
            // The routes are registered on the first call; a further call just adds another
            // listener to the same server.
            if (!m_servidor) {
                m_servidor = new QHttpServer;
                const std::shared_ptr<const ContadoresLinha> contadores = m_contadores;
                m_servidor->route(QStringLiteral("/metrics"), QHttpServerRequest::Method::Get,
                                  [contadores](const QHttpServerRequest &pedido) {
                                      // A plain substring match: a missing Accept header, or one
                                      // naming other types, gets the Prometheus text.
                                      const bool om = pedido.value("Accept").contains("application/openmetrics-text");
                                      return QHttpServerResponse(
                                          om ? QByteArrayLiteral("application/openmetrics-text; version=1.0.0; "
                                                                 "charset=utf-8")
                                             : QByteArrayLiteral("text/plain; version=0.0.4; charset=utf-8"),
                                          texto(*contadores, om));
                                  });
                m_servidor->route(QStringLiteral("/healthz"), QHttpServerRequest::Method::Get, [contadores] {
                    // The first cause that applies is reported, so a stopped line says "stopped"
                    // even with its database away. A database with no recorded state counts as
                    // reachable.
                    const ContadoresLinha::Foto f = contadores->foto();
                    // A running line that cannot work (its port is taken, a
                    // reading overdue, the database away) is not healthy.
                    const QByteArray corpo = !f.rodando                 ? QByteArrayLiteral("stopped\n")
                                             : !f.impedimento.isEmpty() ? "blocked: " + f.impedimento.toUtf8() + '\n'
                                             : f.atrasada ? QByteArrayLiteral("reading held past its deadline\n")
                                             : !f.dispositivos.value(QStringLiteral("banco"), true)
                                                 ? QByteArrayLiteral("database unreachable\n")
                                                 : QByteArrayLiteral("running\n");
                    // The status is derived from the body, so the "running" text here and above
                    // must change together.
                    return QHttpServerResponse(QByteArrayLiteral("text/plain; charset=utf-8"), corpo,
                                               corpo == "running\n"
                                                   ? QHttpServerResponse::StatusCode::Ok
                                                   : QHttpServerResponse::StatusCode::ServiceUnavailable);
                });
            }
            auto *tcp = new ServidorTcpLimitado;
            // On failure porta stays 0 and m_servidor keeps its routes, so escuta can be called
            // again with another address.
            if (!tcp->listen(endereco.endereco, endereco.porta)) {
                qCWarning(lcMetricas) << "cannot listen on" << endereco.endereco.toString() << endereco.porta << ":"
                                      << tcp->errorString();
                delete tcp;
                return;
            }
            porta = tcp->serverPort();
            // bind makes the listener a child of m_servidor, so deleting the server also closes
            // the port.
            m_servidor->bind(tcp);
        },
        Qt::BlockingQueuedConnection);
    return porta;
}

QByteArray ServidorMetricas::texto(const ContadoresLinha &contadores, bool openMetrics, const QDateTime &agora)
{
    // One snapshot feeds the whole exposition, so its figures belong to the same moment.
    const ContadoresLinha::Foto f = contadores.foto(agora);
    const QByteArray linha = "line=" + rotulo(f.linha);
    QByteArray out;
    cabecalho(out, "quorvant_boxes_total", "counter", "Boxes recorded today.", openMetrics);
    out += "quorvant_boxes_total{" + linha + "} " + QByteArray::number(f.caixas) + '\n';
    cabecalho(out, "quorvant_rejections_total", "counter", "Rejection log rows today by catalogue code.", openMetrics);
    // With no rejections the family has its header and no samples.
    for (auto it = f.rejeicoes.cbegin(); it != f.rejeicoes.cend(); ++it)
        out += "quorvant_rejections_total{" + linha + ",code=" + rotulo(it.key()) + "} " +
               QByteArray::number(it.value()) + '\n';
    cabecalho(out, "quorvant_readings_dropped_total", "counter",
              "Equipment messages dropped today by a full reading queue.", openMetrics);
    out += "quorvant_readings_dropped_total{" + linha + "} " + QByteArray::number(f.leiturasDescartadas) + '\n';
    cabecalho(out, "quorvant_label_failures_total", "counter", "Recorded boxes whose label failed today.", openMetrics);
    out += "quorvant_label_failures_total{" + linha + "} " + QByteArray::number(f.falhasEtiqueta) + '\n';
    cabecalho(out, "quorvant_device_up", "gauge", "Whether a device of the line is up (1) or down (0).", openMetrics);
    for (auto it = f.dispositivos.cbegin(); it != f.dispositivos.cend(); ++it)
        out += "quorvant_device_up{" + linha + ",device=" + rotulo(it.key()) + "} " + (it.value() ? "1" : "0") + '\n';
    cabecalho(out, "quorvant_box_seconds", "histogram", "Time from a reading to its answer, in seconds.", openMetrics);
    // Buckets are cumulative in the exposition but separate in the snapshot: counts of 2, 3 and 1
    // are written as 2, 5 and 6. The entry beyond the last limit becomes "+Inf".
    qint64 acumulado = 0;
    for (size_t i = 0; i < f.respostas.size(); ++i) {
        acumulado += f.respostas[i];
        const QByteArray le =
            i < ContadoresLinha::limitesSegundos.size() ? numero(ContadoresLinha::limitesSegundos[i]) : "+Inf";
        out += "quorvant_box_seconds_bucket{" + linha + ",le=" + '"' + le + '"' + "} " + QByteArray::number(acumulado) +
               '\n';
    }
    out += "quorvant_box_seconds_sum{" + linha + "} " + numero(f.somaSegundos) + '\n';
    // After the loop acumulado holds the total of all buckets, so the count equals the last bucket
    // written.
    out += "quorvant_box_seconds_count{" + linha + "} " + QByteArray::number(acumulado) + '\n';
    cabecalho(out, "quorvant_line_running", "gauge", "Whether the line's reading thread runs (1) or not (0).",
              openMetrics);
    out += "quorvant_line_running{" + linha + "} " + (f.rodando ? "1" : "0") + '\n';
    cabecalho(out, "quorvant_reading_overdue", "gauge", "Whether a reading is held past its deadline (1) or not (0).",
              openMetrics);
    out += "quorvant_reading_overdue{" + linha + "} " + (f.atrasada ? "1" : "0") + '\n';
    // OpenMetrics requires this marker at the very end; a new family has to be added above it.
    if (openMetrics)
        out += "# EOF\n";
    return out;
}
