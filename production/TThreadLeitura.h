#pragma once

#include "conveyor/LeituraEsteira.h"
#include "conveyor/RespostaEsteira.h"
#include "production/DesfechoCaixa.h"
#include "production/ProcessadorLeitura.h"
#include "recording/ContextoLinha.h"
#include "recording/DadosLeitura.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <deque>
#include <memory>
#include <stop_token>

class CanalEsteira;
class ContadoresLinha;
class LogProducaoAutomatica;

// The reading thread of a running line: per cycle it takes one reading from
// its channel, has it recorded, answers the equipment on the connection the
// reading came from, logs the outcome and asks for the window's refresh.
// Made and owned by the line in the main thread together with its channel,
// which outlives it; started once, never restarted. Its queries are made in
// the thread and run on the thread's own connection.
class TThreadLeitura : public QThread
{
    Q_OBJECT
public:
    // contadores, when given, hears every outcome and dropped reading.
    TThreadLeitura(CanalEsteira &canal, ContextoLinha contexto, ProcessadorLeitura::Fabrica fabrica,
                   ProcessadorLeitura::Monitor monitora, std::shared_ptr<ContadoresLinha> contadores = {});
    ~TThreadLeitura() override;

    // Asks the loop to stop; any wait of ObtemLeitura ends at once. Any thread.
    void Terminate();
    bool Terminated() const { return m_terminated.load(); }

    const ContextoLinha &contexto() const { return m_contexto; }
    QString vEsteira() const { return m_contexto.vEsteira; }

    // What the thread carries from one reading to the next. The main thread
    // sets it up before start() (utiliza_rendimento, idioma); then only this
    // thread touches it. Each reading's own state is a DadosLeitura made
    // fresh in run().
    EntreLeituras entre;
    static qint64 TempoEmMilissegundos(const QDateTime &momento);

Q_SIGNALS:
    // Emitted from the reading thread; receivers in the main thread get
    // them queued. After every logged reading:
    void atualizacaoPedida();
    // Each answered reading, after its counters.
    void respondida(const DesfechoCaixa &desfecho);
    // The loop ended on an exception (before the thread ends); motivo is
    // the exception's message.
    void falhou(const QString &motivo);
    // A reading's outcome reached the database (a box or a rejection row
    // written): the database answers the line again.
    void leituraRegistrada();

protected:
    void run() override;

private:
    void Monitora(const QString &texto) const;
    void MensagensDescartadas(qsizetype quantidade);
    void caudaExcecao(DadosLeitura &dados, const LeituraEsteira &leitura, const QString &mensagem);
    // A reading refused past its deadline or its connection: answered with
    // the general error and logged; the loop goes on.
    void Recusa(DadosLeitura &dados, const LeituraEsteira &leitura, const QString &motivo);
    // The reading's cycle as the channel delivered it.
    DadosLeitura NovoCiclo(const LeituraEsteira &leitura);
    // One reading from the moment it was taken to its answer and rows.
    void Ciclo(DadosLeitura &dados, const LeituraEsteira &leitura, ProcessadorLeitura &processador);
    // The database could not take the reading: rolled back, answered with
    // the general error unless answered already, the database shown down.
    void BancoIndisponivel(DadosLeitura &dados, const LeituraEsteira &leitura, const QString &mensagem);
    // The exception row of a reading that was not recorded, waiting at most
    // a second for the database; false when it could not be written.
    bool GravaLinhaExcecao(const RegistroLeitura &registro, const QString &mensagem);
    // The rows the database could not take before, oldest first, until one
    // fails again.
    void GravaPendentes();
    void bancoAtivo();
    // Counts the outcome, then answers on the reading's own connection.
    void Responde(const DadosLeitura &dados, const LeituraEsteira &leitura, DesfechoLeitura desfecho,
                  const QString &excecao = {});

    CanalEsteira &m_canal;
    ContextoLinha m_contexto;
    ProcessadorLeitura::Fabrica m_fabrica;
    ProcessadorLeitura::Monitor m_monitora;
    std::shared_ptr<ContadoresLinha> m_contadores;
    QElapsedTimer m_desdeLeitura; // since the reading in hand was taken
    bool m_respondida = false;    // the reading in hand was answered
    // Exception rows of readings the database could not take, kept (up to
    // maximoPendentes; more are not logged) until it takes rows again.
    static constexpr size_t maximoPendentes = 1000;
    std::deque<std::pair<RegistroLeitura, QString>> m_pendentes;
    std::atomic_bool m_terminated{false};
    // Stopped by Terminate: ends what the thread's label jobs wait for.
    std::stop_source m_parada;
    // The thread's log writer, with its statements; made and freed in run().
    std::unique_ptr<LogProducaoAutomatica> m_log;
};
