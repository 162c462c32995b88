/*
 * Passes work between the reading thread and the main thread for an equipment channel. Messages
 * enter through entrega and wait in the mailbox until the supplier's obtem takes them;
 * ObtemLeitura wraps obtem and adds the deadline, the count of dropped messages and the memory of
 * the previous text. Answers and status steps go the other way as queued calls on this object, so
 * they run in its thread.
 */
#include "conveyor/CanalEsteira.h"

#include "platform/process/Settings.h"

CanalEsteira::CanalEsteira(QString fornecedor, int slots, int filas, qsizetype capacidade)
    : m_caixa(slots, filas, capacidade), m_fornecedor(std::move(fornecedor))
{
}

CanalEsteira::~CanalEsteira() = default;

LeituraEsteira CanalEsteira::ObtemLeitura(ConferenciaPreEtiqueta &conferencia, const std::atomic_bool &parada)
{
    LeituraEsteira leitura = obtem(conferencia, parada);
    // max() means that obtem set no deadline of its own; a reading without text gets none here.
    if (!leitura.texto.isEmpty() && leitura.prazo == std::chrono::steady_clock::time_point::max())
        leitura.prazo = std::chrono::steady_clock::now() + prazo();
    leitura.descartadas = m_caixa.takeDropped(0);
    // A rejected repeat has an empty text, which is stored too: of "A", "A", "A" the second is a
    // repeat and the third counts as new.
    if (repeteLeitura() && (!leitura.texto.isEmpty() || leitura.erro))
        m_anterior = leitura.texto;
    return leitura;
}

std::chrono::milliseconds CanalEsteira::prazo() const
{
    // The TCP suppliers' equipment gives up on an answer after about 10 s;
    // the answer must be on its way before that.
    return std::chrono::milliseconds(
        platform::Settings::value(QStringLiteral("conveyor/deadline_ms"), 8000).toLongLong());
}

std::optional<QString> CanalEsteira::resposta(DesfechoLeitura, const QString &, const QString &) const
{
    return std::nullopt;
}

void CanalEsteira::Responde(const LeituraEsteira &leitura, DesfechoLeitura desfecho, const QString &vERRO,
                            const QString &excecao)
{
    const std::optional<QString> texto = resposta(desfecho, vERRO, excecao);
    if (!texto)
        return;
    // origem.data() is evaluated when the queued call runs, not when it is queued.
    QMetaObject::invokeMethod(
        this, [this, origem = leitura.origem, texto = *texto] { enviaResposta(origem.data(), texto); },
        Qt::QueuedConnection);
}

void CanalEsteira::enviaResposta(QObject *, const QString &) {}

void CanalEsteira::Aguardando()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            aoAguardar();
            Q_EMIT statusPedido(textoAguardando());
        },
        Qt::QueuedConnection);
}

void CanalEsteira::Sincronizar()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            aoSincronizar();
            Q_EMIT statusPedido(textoSincronizar());
        },
        Qt::QueuedConnection);
}

bool CanalEsteira::entrega(const QString &texto, QObject *origem)
{
    return m_caixa.push(0, {texto, origem});
}

std::optional<platform::Mailbox::Message> CanalEsteira::proximaMensagem(const std::atomic_bool &parada, int fila)
{
    return m_caixa.waitPop(fila, parada);
}

std::optional<platform::Mailbox::Message> CanalEsteira::proximaMensagemNova(const std::atomic_bool &parada)
{
    for (;;) {
        std::optional<platform::Mailbox::Message> mensagem = proximaMensagem(parada);
        if (!mensagem)
            return std::nullopt;
        mensagem->text = mensagem->text.trimmed();
        // Blank messages do not reset the memory: "A ", "", "A", "B" yields "A" and then "B".
        if (!mensagem->text.isEmpty() && mensagem->text != m_ultimaMensagem) {
            m_ultimaMensagem = mensagem->text;
            return mensagem;
        }
    }
}

std::chrono::milliseconds CanalEsteira::intervaloSilencio()
{
    const int ms = platform::Settings::value(QStringLiteral("conveyor/quiet_gap_ms"), 30).toInt();
    // Zero, negative or unreadable settings become 1 ms.
    return std::chrono::milliseconds(std::max(1, ms));
}
