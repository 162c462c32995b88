#pragma once

#include "conveyor/ConferenciaPreEtiqueta.h"
#include "conveyor/ConfiguracaoCanal.h"
#include "conveyor/DispositivoEsteira.h"
#include "conveyor/LeituraEsteira.h"
#include "conveyor/RespostaEsteira.h"
#include "platform/devices/Mailbox.h"

#include <QObject>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

// The channel of one running line to its equipment: a conveyor supplier's
// socket or PLC session, or the serial bar-code reader with its scale. Every
// supplier's own behaviour lives behind this interface: how a reading is
// taken, what is answered and on which connection, the status texts and the
// PLC's flags, and the periodic restart a supplier asks for. A channel hands
// over readings and sends answers; it interprets nothing and records nothing.
//
// Threads: made (CriaCanalEsteira), opened (abre), started (Iniciando),
// stopped (Parando, DesconectarThread) and closed (fecha) in the main thread,
// which owns every socket and port and receives their events; the events
// frame each message and queue it, tagged with the connection it came from.
// ObtemLeitura, Responde, Aguardando and Sincronizar are called from the
// reading thread: they wait on the queue or queue work to the main thread,
// and never touch a socket themselves.
class CanalEsteira : public QObject
{
    Q_OBJECT
public:
    ~CanalEsteira() override;

    QString fornecedor() const { return m_fornecedor; }

    // Opens the devices or the supplier's connection. Throws when the start
    // must be abandoned (nothing is left open then).
    virtual void abre(const ConfiguracaoCanal &configuracao) = 0;
    // Closes everything; idempotent.
    virtual void fecha() = 0;
    // The stop's disconnection, before the reading thread is asked to stop.
    virtual void DesconectarThread() { fecha(); }
    // The process started with this channel's reading thread.
    virtual void Iniciando() {}
    // The stop's first step, also when the thread was asked to stop already
    // (the PLC's write flag goes down, the restart timer stops).
    virtual void Parando() {}

    // The next reading, with the connection its answer goes to, and its
    // error when the reading itself failed; conferencia checks a pre-label
    // for a channel that needs its line to finish the reading. Returns an
    // empty reading at once when parada is set. Reading thread.
    LeituraEsteira ObtemLeitura(ConferenciaPreEtiqueta &conferencia, const std::atomic_bool &parada);
    // Wakes ObtemLeitura so that it sees parada; any thread.
    void acorda() { m_caixa.wakeAll(); }
    // Answers the equipment for the outcome of leitura when the supplier
    // expects an answer for it: the text goes, from the main thread, to the
    // connection leitura came from, and is dropped when that connection is
    // gone. Reading thread.
    void Responde(const LeituraEsteira &leitura, DesfechoLeitura desfecho, const QString &vERRO,
                  const QString &excecao = {});
    // How long after a message's arrival the equipment still waits for its
    // answer (setting conveyor/deadline_ms, default 8000; the PLC and the
    // serial line have their own).
    virtual std::chrono::milliseconds prazo() const;
    // The answer the equipment expects for an outcome, if any.
    virtual std::optional<QString> resposta(DesfechoLeitura desfecho, const QString &vERRO,
                                            const QString &excecao) const;

    // The waiting and the reading states: queue, to the main thread, the
    // supplier's own step of that moment (the PLC's flags) and the status
    // text (statusPedido). Any thread.
    void Aguardando();
    void Sincronizar();

    // Whether the equipment always reports the piece count.
    virtual bool contagemPecasObrigatoria() const { return false; }
    // Suppliers that may repeat a reading (see repetida).
    virtual bool repeteLeitura() const { return false; }
    // The status texts while waiting and while taking a reading.
    virtual QString textoAguardando() const { return QStringLiteral("ERP Disponível - Aguardando..."); }
    virtual QString textoSincronizar() const { return QStringLiteral("Lendo Peso..."); }
    // Where the channel's monitoring lines go (the line's monitoring log);
    // set before abre. Any thread may call it.
    void setMonitor(std::function<void(const QString &)> monitor) { m_monitor = std::move(monitor); }
    // Where the channel's own log rows go (a failure of its start-up: the
    // message and the line it names), written by the line's log writer; set
    // before abre. Main thread. A failure of the row propagates to the
    // channel's caller.
    void setRegistroLog(std::function<void(const QString &mensagem, const QVariant &idLinhaProducao)> registro)
    {
        m_registroLog = std::move(registro);
    }

    // Queues a framed message as a reading, with the object its answer goes
    // to (main thread; also the tests' way in). Returns false when the queue
    // was full.
    bool entrega(const QString &texto, QObject *origem = nullptr);

Q_SIGNALS:
    // A status text for the window (main thread).
    void statusPedido(const QString &texto);
    // The supplier asks for the process to be stopped and started again with
    // a new reading thread and channel (main thread).
    void reinicioPedido();
    // A device of the channel is up or down; detalhe says why it went down
    // (main thread).
    void dispositivoAlterado(DispositivoEsteira dispositivo, bool ativo, const QString &detalhe);
    // The channel cannot do its work although the line runs (its port cannot
    // be used), motivo saying why in the operator's words; an empty motivo
    // when that is over (main thread).
    void impedimentoAlterado(const QString &motivo);

protected:
    // capacidade bounds each reading queue (messages beyond it are dropped
    // and counted).
    CanalEsteira(QString fornecedor, int slots = 0, int filas = 1,
                 qsizetype capacidade = platform::Mailbox::defaultCapacity);

    // The supplier's way of taking a reading (ObtemLeitura without the
    // count of dropped messages).
    virtual LeituraEsteira obtem(ConferenciaPreEtiqueta &conferencia, const std::atomic_bool &parada) = 0;
    // Sends texto to the connection origem, which may be gone (main thread).
    virtual void enviaResposta(QObject *origem, const QString &texto);
    // The supplier's steps of Aguardando and Sincronizar (main thread).
    virtual void aoAguardar() {}
    virtual void aoSincronizar() {}
    // Takes the next queued message; nothing on a stop request.
    std::optional<platform::Mailbox::Message> proximaMensagem(const std::atomic_bool &parada, int fila = 0);

    // The repeat rule, in two parts. The same text twice in a row is one
    // message: proximaMensagemNova takes the next message of queue 0 whose
    // trimmed text is not empty and differs from the last one it took (the
    // message comes with its text trimmed; nothing on a stop request). And,
    // for suppliers that repeat readings (repeteLeitura), a text equal to
    // the previous reading's is no reading: repetida. The previous reading
    // is the last one taken with a text or an error (FStringAnterior).
    // Reading thread.
    std::optional<platform::Mailbox::Message> proximaMensagemNova(const std::atomic_bool &parada);
    bool repetida(const QString &texto) const { return repeteLeitura() && texto == m_anterior; }
    const QString &leituraAnterior() const { return m_anterior; }

    // The quiet gap that ends a TCP peer's message sent without a line end
    // (setting conveyor/quiet_gap_ms, default 30 ms).
    static std::chrono::milliseconds intervaloSilencio();

    void monitora(const QString &texto) const
    {
        if (m_monitor)
            m_monitor(texto);
    }
    void registraLog(const QString &mensagem, const QVariant &idLinhaProducao) const
    {
        if (m_registroLog)
            m_registroLog(mensagem, idLinhaProducao);
    }

    platform::Mailbox m_caixa;

private:
    QString m_fornecedor;
    QString m_ultimaMensagem; // reading thread: the last message taken by proximaMensagemNova
    QString m_anterior;       // reading thread: the previous reading's text (FStringAnterior)
    std::function<void(const QString &)> m_monitor;
    std::function<void(const QString &, const QVariant &)> m_registroLog;
};
