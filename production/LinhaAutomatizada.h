#pragma once

#include "platform/db/Query.h"
#include "production/ContadoresLinha.h"
#include "production/DesfechoCaixa.h"
#include "production/LinhaPermitida.h"
#include "production/ProcessadorLeitura.h"
#include "production/RegistroLog.h"
#include "recording/ContextoLinha.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class CanalEsteira;
class TThreadLeitura;

// One automated line: the lines the database user may run, the start on one
// of them and a day, the stop, its state and its log rows. While it runs it
// holds its reading threads (the current one and any still ending), each
// with the channel to the equipment it reads from. Lives in the main thread,
// where every member is called; a reading thread talks to its own channel,
// and reaches the line only through queued signals and the monitoring log.
// The window's state shows it and the headless runner drives it.
//
// The main thread sends every answer to the equipment: while a line exists,
// no wait of this thread on the database server is longer than two seconds
// (a silent path would hold the answers until the kernel gives up, a quarter
// of an hour later).
class LinhaAutomatizada : public QObject
{
    Q_OBJECT
public:
    // A monitoring line longer than this is cut (the full text is not kept).
    static constexpr qsizetype tamanhoMaximoMonitor = 4096;

    // Where the line is, as the operator's start and stop left it: starting
    // from cria() to inicia(), stopping from para() to its current thread's
    // end. A current thread that ends on its own (on an error) leaves the
    // line stopped.
    enum class Estado { Parada, Iniciando, Rodando, Parando };
    Q_ENUM(Estado)

    using FabricaCanal = std::function<std::unique_ptr<CanalEsteira>(const ContextoLinha &contexto)>;

    explicit LinhaAutomatizada(QObject *parent = nullptr);
    // Stops every reading thread and waits for it.
    ~LinhaAutomatizada() override;

    void setFabricaCanal(FabricaCanal fabrica) { m_fabricaCanal = std::move(fabrica); }
    void setFabricaProcessador(ProcessadorLeitura::Fabrica fabrica) { m_fabricaProcessador = std::move(fabrica); }

    // The lines this database user may run, "TODAS" first (see
    // LinhaPermitida), read again at each call. Throws DatabaseError.
    QList<LinhaPermitida> linhasPermitidas();
    // The first of linhasPermitidas() with this id; none when the user may
    // not run it. Throws DatabaseError.
    std::optional<LinhaPermitida> linhaPermitida(qint64 id);

    // The start: what a reading thread of linha knows (contexto), its
    // channel opened (cria), and the thread started (inicia) with
    // "utiliza_rendimento" of the configuration; status "Aguardando a
    // pesagem...". dia is the day whose log rows registrosDesde() reads.
    // Throws when the start must be abandoned: nothing is left open then,
    // the line is stopped, and a database error has marked the database
    // down. Does nothing while the start holds (ligada()).
    void inicia(const LinhaPermitida &linha, const QDate &dia);
    // What a reading thread of linha knows, read now: the line's row, its
    // processes of manual exit weighing (Q_Processo), the plant parameters
    // (Q_Parametros) and the station's peripheral parameters
    // (Q_ParametrosProducao, by NomeEstacao()). The two parameter rows are
    // those of the first line's company (the company of "TODAS"), as the
    // window reads them when it opens. Throws DatabaseError.
    ContextoLinha contexto(const LinhaPermitida &linha);
    // Of the last start; before any, line id 0 (every line) and an invalid
    // day.
    const LinhaPermitida &linhaEscolhida() const { return m_escolhida; }
    QDate dia() const { return m_dia; }

    // The stop: status "Parado"; disconnects the current thread's channel
    // and asks the thread to stop. Its end follows (threadEncerrada).
    void para();
    // Asks every thread to stop and waits for them; no signal follows.
    void encerraTudo();

    Estado estado() const { return m_estado; }
    // The operator's start holds (starting or running): the window's button
    // stops.
    bool ligada() const { return m_estado == Estado::Iniciando || m_estado == Estado::Rodando; }

    // The log rows of the line idLinha (0: every line) on dia past desdeId,
    // oldest first; the newest limite of them when there are more. Main
    // thread; throws DatabaseError.
    QList<RegistroLog> registrosDesde(double idLinha, const QDate &dia, double desdeId, int limite);
    // The same of the line and day of the last start.
    QList<RegistroLog> registrosDesde(double desdeId, int limite)
    {
        return registrosDesde(double(m_escolhida.id), m_dia, desdeId, limite);
    }

    TThreadLeitura *threadAtual() const;
    CanalEsteira *canalAtual() const;
    QString fornecedor() const; // of the current thread; empty without one
    // Today's counters, rebuilt from the log at each cria(); shared with
    // readers on other threads (the metrics server) and the reading thread.
    std::shared_ptr<ContadoresLinha> contadores() const { return m_contadores; }

    // Monitoring lines are passed on only while monitoring is on.
    void setMonitorar(bool monitorar) { m_monitorar = monitorar; }
    bool monitorar() const { return m_monitorar.load(); }
    // Any thread; the line is cut and handed to the main thread.
    void Monitoragem(const QString &texto);

Q_SIGNALS:
    void estadoAlterado(LinhaAutomatizada::Estado estado);
    // The status line's text: the channel's and the line's own ("Aguardando
    // a pesagem..." at a start, "Parado" at a stop and when the current
    // thread ended). The same text may come twice in a row.
    void statusPedido(const QString &texto);
    void atualizacaoPedida();
    void linhaMonitor(const QString &linha);
    // The current thread's loop ended on an exception (before its end),
    // with the exception's message.
    void threadFalhou(const QString &motivo);
    // The current thread answered a reading.
    void leituraRespondida(const DesfechoCaixa &desfecho);
    // A reading's outcome reached the database (TThreadLeitura::leituraRegistrada).
    void leituraRegistrada();
    // A thread ended and its channel is closed; atual says whether it was
    // the current one (a thread replaced by a restart is not). After the
    // current one's end the line is stopped (status "Parado").
    void threadEncerrada(bool atual);
    // The current channel's supplier asks for a restart (the PLC's periodic
    // one).
    void reinicioPedido();
    // A device of the line changed state (main thread); texto is the line
    // printed for it (ContadoresLinha::textoDispositivo).
    void dispositivoAlterado(const QString &dispositivo, const QString &texto);

private:
    class Execucao;
    class RegistroDispositivos;
    // The start's steps. cria makes the line's channel (which decides the
    // supplier of "TODAS"), opens it and makes the reading thread (not
    // started) as the current one; it throws when the start must be
    // abandoned, and nothing is left open then. inicia starts the current
    // thread after clearing its reading state, and tells its channel.
    // descarta undoes a start that failed after cria: the current thread,
    // never started, goes with its channel, closed; the line is stopped
    // (status "Parado").
    void cria(const ContextoLinha &contexto);
    void inicia(const QVariant &utiliza_rendimento);
    void descarta();
    void terminou(quint64 id);
    void setEstado(Estado estado);
    // The stopped line: the link down, every other device not used.
    void desligaDispositivos();
    void aoMudarDispositivo(const QString &dispositivo, const ContadoresLinha::Dispositivo &estado);

    FabricaCanal m_fabricaCanal;
    ProcessadorLeitura::Fabrica m_fabricaProcessador;
    QHash<quint64, std::shared_ptr<Execucao>> m_execucoes;
    quint64 m_atual = 0; // id of the current execution; 0 when none
    quint64 m_proximoId = 1;
    std::atomic_bool m_monitorar{false};
    std::shared_ptr<ContadoresLinha> m_contadores = std::make_shared<ContadoresLinha>();
    std::unique_ptr<RegistroDispositivos> m_registro; // the main thread's log rows
    QString m_idLinha;                                // of the last cria()
    Estado m_estado = Estado::Parada;
    platform::Query m_registrosDesde; // registrosDesde()'s rows
    // The statements of a start, on "Data_Base".
    platform::Query Q_Empresa;
    platform::Query Q_Processo;
    platform::Query Q_Parametros;
    platform::Query Q_ParametrosProducao;
    LinhaPermitida m_escolhida;
    QDate m_dia;
};
