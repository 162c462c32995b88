#pragma once

#include "conveyor/RespostaEsteira.h"
#include "platform/devices/Mailbox.h"
#include "recording/ContextoLinha.h"
#include "recording/DadosLeitura.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AmbienteLeitura;
class ConsultaPreEtiqueta;

// The channel of one running line to its equipment: a conveyor supplier's
// socket or PLC session, or the serial bar-code reader with its scale.
//
// Threads: made, opened (abre) and closed (fecha, DesconectarThread) in the
// main thread, which owns every socket and port and receives their events;
// the events frame each message and queue it. ObtemLeitura and Responde are
// called from the reading thread only: they wait on the queue and hand the
// answer back to the main thread, and never touch a socket themselves.
class CanalEsteira : public QObject
{
    Q_OBJECT
public:
    explicit CanalEsteira(QString fornecedor, int slots = 0, int filas = 1);
    ~CanalEsteira() override;

    QString fornecedor() const { return m_fornecedor; }

    // Opens the devices or the supplier's connection. Throws when the start
    // must be abandoned (nothing is left open then).
    virtual void abre(const ContextoLinha &contexto) = 0;
    // Closes everything; idempotent.
    virtual void fecha() = 0;
    // The stop's disconnection, before the reading thread is asked to stop.
    virtual void DesconectarThread() { fecha(); }
    // The stop's first step, also when the thread was asked to stop already
    // (the PLC's write flag goes down). Main thread.
    virtual void Parando() {}

    // The reading string of this cycle, or empty; sets dados.vERRO when the
    // reading itself failed. Returns empty at once when the thread is asked
    // to stop.
    virtual QString ObtemLeitura(DadosLeitura &dados, AmbienteLeitura &ambiente) = 0;
    // Wakes ObtemLeitura so that it sees a stop request; any thread.
    void acorda() { m_caixa.wakeAll(); }

    // The answer the equipment expects for an outcome of the last reading,
    // if any.
    virtual std::optional<QString> resposta(DesfechoLeitura desfecho, const QString &vERRO,
                                            const QString &excecao) const;
    // Sends texto to the equipment the last reading came from; dropped when
    // that connection is gone. Reading thread.
    void Responde(const QString &texto);

    // Whether the equipment always reports the piece count.
    virtual bool contagemPecasObrigatoria() const { return false; }
    // Suppliers that may repeat a reading (FStringAnterior applies).
    virtual bool repeteLeitura() const { return false; }
    // The status texts while waiting and while taking a reading.
    virtual QString textoAguardando() const { return QStringLiteral("ERP Disponível - Aguardando..."); }
    virtual QString textoSincronizar() const { return QStringLiteral("Lendo Peso..."); }
    // Main-thread hooks of the same moments (the PLC's flags).
    virtual void Aguardando() {}
    virtual void Sincronizar() {}
    // Where the channel's own monitoring lines go (the line's monitoring
    // log); set before abre. Any thread may call it.
    void setMonitor(std::function<void(const QString &)> monitor) { m_monitor = std::move(monitor); }

    // Queues a framed message as a reading (main thread; also the tests'
    // way in). Returns false when the queue was full.
    bool entrega(const QString &texto, quint64 origem = 0);

protected:
    // Sends texto to the connection origem (main thread).
    virtual void enviaResposta(quint64 origem, const QString &texto);
    // Takes the next queued message, logging dropped ones first; nothing on
    // a stop request.
    std::optional<platform::Mailbox::Message> proximaMensagem(AmbienteLeitura &ambiente, int fila = 0);

    struct Endereco
    {
        QString host;
        quint16 porta = 0;
    };
    // The line's HOST_AUTOMATIZACAO and PORT_AUTOMATIZACAO: of the supplier's
    // first line with "TODAS", else of the chosen line when it is an active
    // automated line of the user (empty otherwise). Main thread.
    static Endereco enderecoAutomatizacao(const ContextoLinha &contexto);
    // The quiet gap that ends a TCP peer's message sent without a line end
    // (setting conveyor/quiet_gap_ms, default 30 ms).
    static std::chrono::milliseconds intervaloSilencio();

    // The pre-label and line look-ups of the reading thread (made there on
    // first use).
    ConsultaPreEtiqueta &preEtiqueta();

    void monitora(const QString &texto) const
    {
        if (m_monitor)
            m_monitor(texto);
    }

    platform::Mailbox m_caixa;
    quint64 m_origemAtual = 0; // reading thread

private:
    QString m_fornecedor;
    std::unique_ptr<ConsultaPreEtiqueta> m_consulta;
    std::function<void(const QString &)> m_monitor;
};
