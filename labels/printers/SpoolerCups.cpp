/*
 * Submits one document as a CUPS job and tells at which step it failed. Each Imprime opens its own
 * connection, fetches the destinations, picks one, then creates the job, sends the data and
 * finishes the document. Calls share the current printer's name, which SelecionaImpressora sets
 * and Imprime reads when it is given no printer. Server failures come back in a Resultado, not as
 * exceptions.
 */
#include "labels/printers/SpoolerCups.h"

#include "platform/process/Settings.h"

#include <QLoggingCategory>
#include <cups/cups.h>
#include <memory>
#include <mutex>

Q_LOGGING_CATEGORY(lcSpooler, "quorvant.labels.cups", QtInfoMsg)

namespace {

std::mutex mutexAtual;
QString atual; // guarded by mutexAtual

// Closes the connection on every way out of a function. unique_ptr does not call its deleter for a
// null pointer, so a failed connection needs no test here.
struct FechaHttp
{
    void operator()(http_t *http) const { httpClose(http); }
};
using Conexao = std::unique_ptr<http_t, FechaHttp>;

// Owns the array that CUPS allocates; a copy would free it twice. Pointers from destinos() and
// busca() point into it and die with this object.
class Destinos
{
public:
    // The call belongs in the body: in the initializer list it would run before m_destinos gets
    // its nullptr, which would then overwrite the fetched array.
    explicit Destinos(http_t *http) { m_quantidade = cupsGetDests2(http, &m_destinos); }
    ~Destinos() { cupsFreeDests(m_quantidade, m_destinos); }
    Destinos(const Destinos &) = delete;
    Destinos &operator=(const Destinos &) = delete;

    int quantidade() const { return m_quantidade; }
    cups_dest_t *destinos() const { return m_destinos; }
    // The named destination, or the default one for an empty name.
    const cups_dest_t *busca(const QString &nome) const
    {
        // The named QByteArray keeps the UTF-8 bytes alive during the lookup.
        const QByteArray n = nome.toUtf8();
        return cupsGetDest(nome.isEmpty() ? nullptr : n.constData(), nullptr, m_quantidade, m_destinos);
    }

private:
    int m_quantidade = 0;
    cups_dest_t *m_destinos = nullptr;
};

int tempoLimiteMs()
{
    bool ok = false;
    const int ms = platform::Settings::value(QStringLiteral("labels/cups_timeout_ms"), 10000).toInt(&ok);
    return ok && ms > 0 ? ms : 10000;
}

// Ends a stalled exchange with the server: CUPS asks again at each timeout.
int desiste(http_t *, void *)
{
    // Returning 0 makes CUPS give up; 1 would make it go on waiting.
    return 0;
}

Conexao conecta()
{
    const int ms = tempoLimiteMs();
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ms, nullptr);
    // httpConnect2 takes milliseconds but httpSetTimeout takes seconds, so 10000 becomes 10.0
    // here.
    if (http)
        httpSetTimeout(http, ms / 1000.0, desiste, nullptr);
    return Conexao(http);
}

SpoolerCups::Resultado falha(SpoolerCups::Etapa etapa)
{
    SpoolerCups::Resultado r;
    r.etapa = etapa;
    r.codigo = int(cupsLastError());
    r.detalhe = QString::fromUtf8(cupsLastErrorString());
    // 0 is the IPP status for success, so a failure that left no status is reported as an internal
    // error instead.
    if (r.codigo == 0)
        r.codigo = int(IPP_STATUS_ERROR_INTERNAL);
    qCWarning(lcSpooler) << "print job failed at step" << int(etapa) << r.codigo << r.detalhe;
    return r;
}

} // namespace

void SpoolerCups::SelecionaImpressora(const QString &parteNome)
{
    // Without a connection the earlier selection stays and the caller is not told.
    const Conexao http = conecta();
    if (!http)
        return;
    const Destinos destinos(http.get());
    // An empty parteNome is contained in every name and therefore selects the first destination.
    const QString procurado = parteNome.toUpper();
    for (int i = 0; i < destinos.quantidade(); ++i) {
        const QString nome = QString::fromUtf8(destinos.destinos()[i].name);
        if (nome.toUpper().contains(procurado)) {
            // The lock covers just the assignment, so a slow server does not hold up readers of
            // the current printer.
            std::lock_guard lock(mutexAtual);
            atual = nome;
            return;
        }
    }
}

QString SpoolerCups::impedimento(const QString &fila, int estado, const QString &razoes)
{
    // A "-warning" or "-report" suffix only warns: the queue still prints.
    const auto tem = [&](QLatin1StringView razao) {
        for (const QString &r : razoes.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString t = r.trimmed();
            if (t == razao || t == razao + QLatin1String("-error"))
                return true;
        }
        return false;
    };
    // With state 5, the reasons "media-empty-error,paused" give the out-of-paper text, while
    // "media-empty-warning" does not match and falls to the stopped text below.
    if (tem(QLatin1StringView("media-empty")) || tem(QLatin1StringView("media-needed")))
        return QStringLiteral("Impressora %1 sem papel !").arg(fila);
    if (estado == int(IPP_PSTATE_STOPPED))
        return QStringLiteral("Impressora %1 parada !").arg(fila);
    return {};
}

QString SpoolerCups::impressoraAtual()
{
    std::lock_guard lock(mutexAtual);
    return atual;
}

void SpoolerCups::reinicia()
{
    std::lock_guard lock(mutexAtual);
    atual.clear();
}

SpoolerCups::Resultado SpoolerCups::Imprime(const QString &impressora, const QByteArray &dados, const QString &titulo,
                                            const char *formato)
{
    const Conexao http = conecta();
    if (!http)
        return falha(Etapa::Abrir);
    const Destinos destinos(http.get());
    // The printer asked for comes first, then the current printer; when both names are empty,
    // busca takes the default destination.
    const cups_dest_t *destino = destinos.busca(impressora.isEmpty() ? impressoraAtual() : impressora);
    if (!destino) {
        // The search runs over the array already fetched, so the last CUPS status says nothing
        // about the miss and is replaced by not-found.
        Resultado r = falha(Etapa::Abrir);
        r.codigo = int(IPP_STATUS_ERROR_NOT_FOUND);
        return r;
    }
    // The queue's state is read before the job is sent but does not hold it back; it only fills
    // aviso at the end. A missing state option counts as 0, which is not the stopped state.
    const char *estado = cupsGetOption("printer-state", destino->num_options, destino->options);
    const QString motivo =
        impedimento(QString::fromUtf8(destino->name), estado ? QByteArray(estado).toInt() : 0,
                    QString::fromUtf8(cupsGetOption("printer-state-reasons", destino->num_options, destino->options)));
    const QByteArray tituloUtf8 = titulo.toUtf8();
    const int job = cupsCreateJob(http.get(), destino->name, tituloUtf8.constData(), 0, nullptr);
    // Job ids are positive, and at this point there is no job to cancel.
    if (job <= 0)
        return falha(Etapa::Adicionar);
    // HTTP_STATUS_CONTINUE means that the server is ready for more data. The final 1 marks this as
    // the job's last document.
    if (cupsStartDocument(http.get(), destino->name, job, tituloUtf8.constData(), formato, 1) != HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(http.get(), dados.constData(), size_t(dados.size())) != HTTP_STATUS_CONTINUE) {
        // falha must run before the cancel, whose own request would replace the last CUPS error.
        // The cancel keeps a half-sent job from staying in the queue.
        const Resultado r = falha(Etapa::Transferir);
        cupsCancelJob2(http.get(), destino->name, job, 0);
        return r;
    }
    // The server's verdict on the document arrives here, so data that was sent in full can still
    // be refused.
    if (cupsFinishDocument(http.get(), destino->name) != IPP_STATUS_OK) {
        const Resultado r = falha(Etapa::Escalonar);
        cupsCancelJob2(http.get(), destino->name, job, 0);
        return r;
    }
    qCDebug(lcSpooler) << "job" << job << "on" << destino->name << dados.size() << "bytes";
    // The default etapa is Nenhuma, so ok() is true even when aviso is set.
    Resultado r;
    if (!motivo.isEmpty()) {
        qCWarning(lcSpooler) << "print job" << job << "held by its queue:" << motivo;
        r.aviso = motivo;
    }
    return r;
}

SpoolerCups::Resultado SpoolerCups::ImprimeRaw(const QString &impressora, const QByteArray &dados,
                                               const QString &titulo)
{
    // The raw type asks CUPS to send the data without converting it, as printer command languages
    // need.
    return Imprime(impressora, dados, titulo, CUPS_FORMAT_RAW);
}

SpoolerCups::Resultado SpoolerCups::ImprimeTexto(const QString &impressora, const QByteArray &dados,
                                                 const QString &titulo)
{
    return Imprime(impressora, dados, titulo, CUPS_FORMAT_TEXT);
}
