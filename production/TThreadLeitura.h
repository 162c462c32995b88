#pragma once

#include "conveyor/AmbienteLeitura.h"
#include "production/ProcessadorLeitura.h"
#include "recording/ContextoLinha.h"
#include "recording/DadosLeitura.h"

#include <QDateTime>
#include <QThread>
#include <atomic>
#include <memory>
#include <stop_token>

class AcessoLinha;
class LogProducaoAutomatica;
namespace platform {
class Query;
}

// The reading thread of a running line: per cycle it obtains one reading,
// has it recorded, answers the equipment, logs the outcome and has the
// window refresh its grid. Made and owned by the line in the main thread,
// started once, never restarted; it sees the line only through AcessoLinha.
// Its queries are made in the thread and run on the thread's own connection.
class TThreadLeitura : public QThread, private AmbienteLeitura
{
    Q_OBJECT
public:
    TThreadLeitura(AcessoLinha &linha, ContextoLinha contexto, ProcessadorLeitura::Fabrica fabrica);
    ~TThreadLeitura() override;

    // Asks the loop to stop; any wait of ObtemLeitura ends at once. Any thread.
    void Terminate();
    bool Terminated() const { return m_terminated.load(); }

    const ContextoLinha &contexto() const { return m_contexto; }
    QString vEsteira() const { return m_contexto.vEsteira; }

    // The reading's state. The main thread sets it up before start()
    // (LimpaDadosLeitura, utiliza_rendimento, idioma); then only this
    // thread touches it.
    DadosLeitura dados;
    void LimpaDadosLeitura() { dados.LimpaDadosLeitura(); }
    static qint64 TempoEmMilissegundos(const QDateTime &momento);

protected:
    void run() override;

private:
    // AmbienteLeitura
    const std::atomic_bool &terminatedFlag() const override { return m_terminated; }
    void Monitora(const QString &texto) override;
    void Sincronizar() override;
    void MensagensDescartadas(qsizetype quantidade) override;

    void caudaExcecao(const QString &mensagem);

    AcessoLinha &m_linha;
    ContextoLinha m_contexto;
    ProcessadorLeitura::Fabrica m_fabrica;
    std::atomic_bool m_terminated{false};
    // Stopped by Terminate: ends what the thread's label jobs wait for.
    std::stop_source m_parada;
    std::unique_ptr<platform::Query> Q_Aux;
    std::unique_ptr<platform::Query> Q_InsereProducao_Automatica;
    std::unique_ptr<LogProducaoAutomatica> m_log;
};
