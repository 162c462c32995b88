/*
 * Drives one production line from the main thread: reads the line's settings, opens its channel,
 * runs a reading thread on it and passes what the thread tells to the window. A start goes through
 * contexto(), cria() and inicia(QVariant). A stop has two halves: para() asks the thread to end
 * and returns, and terminou() closes the channel once the thread has finished. Executions sit in
 * m_execucoes by id, with m_atual naming the current one (0: none), so a late end is told apart
 * from the line now running. Device states flow through m_contadores, whose observer brings them
 * back here for the window and the log.
 */
#include "production/LinhaAutomatizada.h"

#include "conveyor/CanalEsteira.h"
#include "errors/CatalogoErros.h"
#include "errors/LogProducaoAutomatica.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Dialect.h"
#include "platform/process/ExceptionHandler.h"
#include "platform/text/DateTimeFormat.h"
#include "production/CanalDaLinha.h"
#include "production/TThreadLeitura.h"
#include "session/CommonRoutines.h"
#include "session/ConsultasJanela.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcLinha, "quorvant.production.line", QtInfoMsg)

namespace {

const QString parado = QStringLiteral("Parado");

} // namespace

// One reading thread with the channel it reads from; the main thread owns
// both.
class LinhaAutomatizada::Execucao
{
public:
    explicit Execucao(std::unique_ptr<CanalEsteira> c) : canal(std::move(c)) {}
    // The thread goes first: it uses the channel until it has ended.
    ~Execucao() { thread.reset(); }

    // Queued calls to the main thread use the channel as their context:
    // they are dropped with it.
    std::unique_ptr<CanalEsteira> canal;
    // Declared after canal because the constructor of the thread takes a reference to the channel,
    // which has to exist first and go last.
    std::unique_ptr<TThreadLeitura> thread;
};

// The main thread's log writer: the rows of a serial device that went away
// and came back (one when it went down, one when it is back, none per
// attempt) and the channel's start-up failures. Main thread, on its
// connection.
class LinhaAutomatizada::RegistroDispositivos
{
public:
    // The writer is made on first use, so a line that logs nothing from here never creates it.
    LogProducaoAutomatica &log()
    {
        if (!m_log)
            m_log = std::make_unique<LogProducaoAutomatica>();
        return *m_log;
    }

    // Turns a state change of the reader or the scale into a log row; other devices are ignored.
    // Each Inativo passed in gives a row, so callers must pass changes and not repeats. Example
    // for the reader: Ativo first writes nothing, Inativo with detail "x" writes the disconnected
    // message plus ": x", and the next Ativo writes the reconnected one. Inativo, NaoUsado, Ativo
    // writes no reconnected row.
    void registra(const QString &dispositivo, ContadoresLinha::Estado estado, const QString &detalhe,
                  const QString &idLinha)
    {
        const bool leitor = dispositivo == QLatin1String("leitor");
        if (!leitor && dispositivo != QLatin1String("balanca"))
            return;
        const ContadoresLinha::Estado anterior = m_anteriores.value(dispositivo, ContadoresLinha::Estado::NaoUsado);
        // Remembered before the row is written, so a failed write does not distort how the next
        // change is judged.
        m_anteriores.insert(dispositivo, estado);
        QString mensagem;
        if (estado == ContadoresLinha::Estado::Inativo)
            mensagem = (leitor ? MENSAGEM_LEITOR_DESCONECTADO : MENSAGEM_BALANCA_DESCONECTADA) +
                       (detalhe.isEmpty() ? QString() : QStringLiteral(": ") + detalhe);
        else if (estado == ContadoresLinha::Estado::Ativo && anterior == ContadoresLinha::Estado::Inativo)
            mensagem = leitor ? MENSAGEM_LEITOR_RECONECTADO : MENSAGEM_BALANCA_RECONECTADA;
        if (mensagem.isEmpty())
            return;
        try {
            // An id that is not a number, such as the empty one of a context without a single
            // line, is passed as 0.
            log().GravaFalhaInicio(mensagem, idLinha.toLongLong());
        } catch (const std::exception &e) {
            // A lost row is only warned about: this runs from device reports, and an exception
            // here would escape into whatever made the report.
            qCWarning(lcLinha) << "device row not written:" << e.what();
        }
    }

private:
    QHash<QString, ContadoresLinha::Estado> m_anteriores;
    std::unique_ptr<LogProducaoAutomatica> m_log;
};

LinhaAutomatizada::LinhaAutomatizada(QObject *parent)
    : QObject(parent), m_fabricaCanal(CanalDaLinha::cria), m_fabricaProcessador(ProcessadorLeitura::padrao)
{
    // Set on the backend's dialect, not on one query, and held until the destructor lifts it.
    platform::Dialect::of(platform::Dialect::Backend::PostgreSql).setAnswerBound(std::chrono::seconds(2));
    Q_Processo.setSql(ConsultasJanela::processo());
    Q_Parametros.setSql(ConsultasJanela::parametros());
    Q_ParametrosProducao.setSql(ConsultasJanela::parametrosProducao());
    // Reports come from any thread (the reading thread's printer outcome);
    // they reach this object's thread queued, and are dropped with it.
    m_contadores->setObservadorDispositivo(
        [this](const QString &dispositivo, const ContadoresLinha::Dispositivo &estado) {
            // With AutoConnection a change made on this object's own thread is handled before
            // setEstadoDispositivo() returns, while one from another thread waits for the event
            // loop. m_atual is therefore read at the time of handling, not of the report.
            QMetaObject::invokeMethod(
                this, [this, dispositivo, estado] { aoMudarDispositivo(dispositivo, estado); }, Qt::AutoConnection);
        });
}

LinhaAutomatizada::~LinhaAutomatizada()
{
    // The observer goes first, so reports made while the threads wind down no longer call into an
    // object being destroyed. The answer bound is lifted last, after those threads have ended.
    m_contadores->setObservadorDispositivo({});
    encerraTudo();
    platform::Dialect::of(platform::Dialect::Backend::PostgreSql).setAnswerBound(std::nullopt);
}

QList<LinhaPermitida> LinhaAutomatizada::linhasPermitidas()
{
    return LinhaPermitida::le(Q_Empresa);
}

std::optional<LinhaPermitida> LinhaAutomatizada::linhaPermitida(qint64 id)
{
    // Reads the list again on each call, so a line withdrawn since the last look gives nullopt.
    for (const LinhaPermitida &l : linhasPermitidas())
        if (l.id == id)
            return l;
    return std::nullopt;
}

// Copies what a start needs from the database into plain values, so the reading thread does not
// depend on the main thread's queries. Each query is closed before its parameters change, then
// opened again for fresh rows.
ContextoLinha LinhaAutomatizada::contexto(const LinhaPermitida &linha)
{
    const QList<LinhaPermitida> permitidas = linhasPermitidas();
    // The company comes from the first permitted line, whichever line was chosen; with none
    // permitted the queries run with a null company.
    const QVariant empresa = permitidas.isEmpty() ? QVariant() : QVariant(permitidas.first().codigoEmpresa);
    Q_Processo.close();
    Q_Processo.paramByName(QStringLiteral("ID_LINHA_PRODUCAO")).setAsFloat(double(linha.id));
    Q_Processo.open();
    Q_Parametros.close();
    Q_Parametros.paramByName(QStringLiteral("codigo_empresa")).setValue(empresa);
    Q_Parametros.open();
    const QString estacao = NomeEstacao();
    Q_ParametrosProducao.close();
    Q_ParametrosProducao.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresa);
    Q_ParametrosProducao.paramByName(QStringLiteral("NOME_ESTACAO")).setAsString(estacao);
    Q_ParametrosProducao.open();

    ContextoLinha c;
    c.linha = linha.linha;
    // A choice with no single line behind it leaves both the supplier and the selected id empty.
    c.vEsteira = c.linha ? c.linha->fornecedor_esteira_automat : QString();
    c.linhaSelecionada = c.linha ? QString::number(linha.id) : QString();
    c.todas = linha.todas();
    // The de() calls read the open queries, so they must come before the closes below.
    c.processo = ProcessoLinha::de(Q_Processo);
    c.parametrosProducao = ParametrosBalanca::de(Q_ParametrosProducao);
    c.parametros = ParametrosPlanta::de(Q_Parametros);
    c.nomeEstacao = estacao;
    c.sqlParametros = ConsultasJanela::parametros();
    c.sqlLinhaProducao = ConsultasJanela::linhaProducao();
    Q_Processo.close();
    Q_Parametros.close();
    Q_ParametrosProducao.close();
    return c;
}

// Starts the chosen line, or does nothing when one is already on. The choice and the day are
// stored before anything can fail, so they survive a failed start.
void LinhaAutomatizada::inicia(const LinhaPermitida &linha, const QDate &dia)
{
    if (ligada())
        return;
    m_escolhida = linha;
    m_dia = dia;
    try {
        cria(contexto(linha));
        Q_EMIT statusPedido(QStringLiteral("Aguardando a pesagem..."));
        // Read after cria(), so a failure here leaves an execution whose thread never started; the
        // catch below discards it. A null setting is passed on as 0.
        const QVariant rendimento = ValorConfiguracao(QStringLiteral("utiliza_rendimento"));
        inicia(rendimento.isNull() ? QVariant(0) : rendimento);
    } catch (const std::exception &e) {
        descarta();
        // A database failure also marks "banco" down, with the database's own message; any other
        // exception leaves that state alone. Both are rethrown to the caller.
        if (const auto *erro = dynamic_cast<const platform::DatabaseError *>(&e))
            m_contadores->setEstadoDispositivo(QStringLiteral("banco"), false, erro->message());
        throw;
    }
}

void LinhaAutomatizada::aoMudarDispositivo(const QString &dispositivo, const ContadoresLinha::Dispositivo &estado)
{
    // Rows are written only while an execution is current. cria() sets m_atual at its end, so on a
    // start from rest a device that fails while the channel opens is shown in the window but gets
    // no row from here.
    if (m_atual != 0) {
        if (!m_registro)
            m_registro = std::make_unique<RegistroDispositivos>();
        m_registro->registra(dispositivo, estado.estado, estado.detalhe, m_idLinha);
    }
    Q_EMIT dispositivoAlterado(dispositivo, ContadoresLinha::textoDispositivo(dispositivo, estado));
}

// Builds an execution without starting its thread. The channel and then the execution belong to
// locals until the insert near the end, so an exception before that destroys them and m_atual
// stays as it was.
void LinhaAutomatizada::cria(const ContextoLinha &contexto)
{
    const auto monitora = [this](const QString &texto) { Monitoragem(texto); };
    std::unique_ptr<CanalEsteira> canal = m_fabricaCanal(contexto);
    canal->setMonitor(monitora);
    canal->setRegistroLog([this](const QString &mensagem, const QVariant &idLinhaProducao) {
        if (!m_registro)
            m_registro = std::make_unique<RegistroDispositivos>();
        m_registro->log().GravaFalhaInicio(mensagem, idLinhaProducao);
    });
    // The channel reports its devices from the main thread, also while it
    // opens; the link is up unless the channel says otherwise.
    m_idLinha = contexto.linhaSelecionada;
    // States are cleared and the link set up before the channel is connected and opened: done
    // later, this would overwrite what the channel reports while opening.
    m_contadores->esqueceDispositivos();
    m_contadores->setEstadoDispositivo(QStringLiteral("esteira"), true);
    connect(canal.get(), &CanalEsteira::dispositivoAlterado, this,
            [this](DispositivoEsteira dispositivo, bool ativo, const QString &detalhe) {
                m_contadores->setEstadoDispositivo(chaveDispositivo(dispositivo), ativo, detalhe);
            });
    m_contadores->setImpedimento(QString());
    connect(canal.get(), &CanalEsteira::impedimentoAlterado, this,
            [this](const QString &motivo) { m_contadores->setImpedimento(motivo); });
    // Opened after the handlers are connected, since a report made during the opening would
    // otherwise be lost.
    canal->abre(CanalDaLinha::configuracao(contexto, canal->fornecedor()));
    try {
        // Counts today's rows, not those of m_dia, which is the day chosen at the start. A failure
        // is only warned about, so the line can run without its earlier counts.
        m_contadores->reconstroi(contexto.linhaSelecionada, QDate::currentDate());
    } catch (const std::exception &e) {
        qCWarning(lcLinha) << "counters not rebuilt from the log:" << e.what();
    }
    ContextoLinha doCanal = contexto;
    // The thread is given the supplier the channel reports, which takes the place of the
    // configured one.
    doCanal.vEsteira = canal->fornecedor();
    doCanal.contagemPecasObrigatoria = canal->contagemPecasObrigatoria();
    // The printer shows how the last box label's printing went, told by its
    // job (down while a queue holds it), and a label that did not come out
    // counts; the counters are safe from the job's thread.
    doCanal.aoImprimir = [contadores = m_contadores](DesfechoImpressao desfecho, const QString &motivo) {
        // The lambda captures the counters and not this, so a print job that ends late does not
        // touch this object.
        contadores->setEstadoDispositivo(QStringLiteral("impressora"), desfecho == DesfechoImpressao::Impressa, motivo);
        if (desfecho == DesfechoImpressao::Falhou)
            contadores->registraFalhaImpressao();
    };
    // Shared, so that a method holding its own copy can remove the execution from the map and
    // still close its channel.
    auto execucao = std::make_shared<Execucao>(std::move(canal));
    CanalEsteira *c = execucao->canal.get();
    execucao->thread =
        std::make_unique<TThreadLeitura>(*c, std::move(doCanal), m_fabricaProcessador, monitora, m_contadores);
    TThreadLeitura *t = execucao->thread.get();
    connect(c, &CanalEsteira::statusPedido, this, &LinhaAutomatizada::statusPedido);
    connect(c, &CanalEsteira::reinicioPedido, this, &LinhaAutomatizada::reinicioPedido);
    // The thread emits from its own thread: these arrive queued, in order,
    // before its end (finished).
    connect(t, &TThreadLeitura::atualizacaoPedida, c, [this] { Q_EMIT atualizacaoPedida(); });
    connect(t, &TThreadLeitura::falhou, c, [this](const QString &motivo) { Q_EMIT threadFalhou(motivo); });
    connect(t, &TThreadLeitura::respondida, c, [this](const DesfechoCaixa &d) { Q_EMIT leituraRespondida(d); });
    connect(t, &TThreadLeitura::leituraRegistrada, c, [this] { Q_EMIT leituraRegistrada(); });
    const quint64 id = m_proximoId++;
    // Runs in this thread once the reading thread has finished; an execution
    // already gone (encerraTudo) is not there to find, so nothing dangles.
    connect(
        t, &QThread::finished, this, [this, id] { terminou(id); }, Qt::QueuedConnection);
    m_execucoes.insert(id, execucao);
    m_atual = id;
    setEstado(Estado::Iniciando);
}

// Starts the current execution's thread, or sets the line running again when its thread is already
// at work. Does nothing without an execution.
void LinhaAutomatizada::inicia(const QVariant &utiliza_rendimento)
{
    const auto execucao = m_execucoes.value(m_atual);
    if (!execucao)
        return;
    TThreadLeitura *thread = execucao->thread.get();
    // Filled in before start(), so a new thread finds these values from its first cycle.
    thread->entre.utiliza_rendimento = utiliza_rendimento;
    thread->entre.idioma = 0;
    execucao->canal->Iniciando();
    // QThread would accept a second start() after finishing; the isFinished() test keeps an ended
    // thread, whose terminou() is due, from running again.
    if (!thread->isRunning() && !thread->isFinished())
        thread->start();
    m_contadores->setRodando(thread->isRunning());
    setEstado(Estado::Rodando);
}

// Asks the line to stop and returns without waiting: the state stays Parando until terminou()
// makes it Parada. With no execution it goes to Parada at once.
void LinhaAutomatizada::para()
{
    Q_EMIT statusPedido(parado);
    const auto execucao = m_execucoes.value(m_atual);
    if (!execucao) {
        setEstado(Estado::Parada);
        return;
    }
    setEstado(Estado::Parando);
    execucao->canal->Parando();
    m_contadores->setRodando(false);
    // Told before the stop's status; the thread's end repeats nothing.
    disconnect(execucao->canal.get(), &CanalEsteira::dispositivoAlterado, this, nullptr);
    disconnect(execucao->canal.get(), &CanalEsteira::impedimentoAlterado, this, nullptr);
    m_contadores->setImpedimento(QString());
    // Comes after the disconnects, so a late report of the channel cannot put a device back in
    // use.
    desligaDispositivos();
    // A second call while the thread is still ending skips this, so the channel is not
    // disconnected from it twice.
    if (!execucao->thread->Terminated()) {
        execucao->canal->DesconectarThread();
        execucao->thread->Terminate();
    }
    Monitoragem(QStringLiteral("Finalizando Processo"));
}

// Ends every execution and blocks until the threads are gone. The map is emptied first, so a
// terminou() still queued finds nothing to do. The state is set directly, with no signal, as this
// also runs in the destructor.
void LinhaAutomatizada::encerraTudo()
{
    const auto execucoes = std::exchange(m_execucoes, {});
    m_atual = 0;
    m_estado = Estado::Parada;
    // All are told to end before the first wait, so they wind down side by side and not one after
    // another.
    for (const auto &e : execucoes)
        e->thread->Terminate();
    for (const auto &e : execucoes) {
        e->thread->wait();
        // Closed only after the wait, because the thread may use its channel until it ends.
        e->canal->fecha();
    }
}

// Undoes a start whose thread never ran, for which no finished signal would come. A running or
// finished thread is left to terminou().
void LinhaAutomatizada::descarta()
{
    const auto execucao = m_execucoes.value(m_atual);
    if (!execucao || execucao->thread->isRunning() || execucao->thread->isFinished())
        return;
    m_execucoes.remove(m_atual);
    m_atual = 0;
    Q_EMIT statusPedido(parado);
    setEstado(Estado::Parada);
    m_contadores->setRodando(false);
    disconnect(execucao->canal.get(), &CanalEsteira::dispositivoAlterado, this, nullptr);
    // inicia() calls this from its catch block: an exception leaving fecha() here would replace
    // the start's own error.
    platform::ExceptionHandler::guarded([&] { execucao->canal->fecha(); });
    desligaDispositivos();
}

// The link is shown as down and the other devices as not used. "banco" is left as it is, since the
// database's state does not depend on the line.
void LinhaAutomatizada::desligaDispositivos()
{
    m_contadores->setEstadoDispositivo(QStringLiteral("esteira"), false);
    for (const QString &nome : ContadoresLinha::nomesDispositivos()) {
        if (nome != QLatin1String("esteira") && nome != QLatin1String("banco"))
            m_contadores->setEstadoDispositivo(nome, ContadoresLinha::Estado::NaoUsado);
    }
}

// Second half of a stop, also reached when the thread ends by itself. take() makes it run once per
// execution.
void LinhaAutomatizada::terminou(quint64 id)
{
    const auto execucao = m_execucoes.take(id);
    if (!execucao)
        return;
    // QThread emits finished just before the thread is really over; without this wait the
    // execution could be destroyed under a thread still ending.
    execucao->thread->wait();
    const bool atual = id == m_atual;
    if (atual) {
        m_atual = 0;
        m_estado = Estado::Parada; // told with threadEncerrada
        m_contadores->setRodando(false);
    }
    disconnect(execucao->canal.get(), &CanalEsteira::dispositivoAlterado, this, nullptr);
    platform::ExceptionHandler::guarded([&] { execucao->canal->fecha(); });
    // Told after the channel is closed, so a listener that starts the line again does not meet the
    // old channel open. An execution that is no longer current changes neither the devices nor the
    // state shown.
    if (atual) {
        desligaDispositivos();
        Q_EMIT statusPedido(parado);
        Q_EMIT estadoAlterado(m_estado);
    }
    Q_EMIT threadEncerrada(atual);
}

void LinhaAutomatizada::setEstado(Estado estado)
{
    if (m_estado == estado)
        return;
    m_estado = estado;
    Q_EMIT estadoAlterado(estado);
}

// Reads at most limite log rows of the line and day from desdeId on, and returns them oldest
// first. The query is kept between calls and gets its SQL only the first time.
QList<RegistroLog> LinhaAutomatizada::registrosDesde(double idLinha, const QDate &dia, double desdeId, int limite)
{
    platform::Query &q = m_registrosDesde;
    if (q.sql().isEmpty())
        q.setSql(ConsultasJanela::mainTable(ConsultasJanela::FiltroGrade::DesdeId));
    q.close();
    q.paramByName(QStringLiteral("data_criacao")).setAsDate(dia);
    q.paramByName(QStringLiteral("id_linha_producao")).setAsFloat(idLinha);
    q.paramByName(QStringLiteral("desde_id")).setAsFloat(desdeId);
    q.paramByName(QStringLiteral("linhas")).setAsInteger(limite);
    q.open();
    // A null column becomes nullopt, so a weight that was not recorded is told apart from a weight
    // of 0.
    const auto texto = [&q](const QString &coluna) -> std::optional<QString> {
        const platform::Field f = q.fieldByName(coluna);
        return f.isNull() ? std::nullopt : std::optional(f.asString());
    };
    const auto numero = [&q](const QString &coluna) -> std::optional<double> {
        const platform::Field f = q.fieldByName(coluna);
        return f.isNull() ? std::nullopt : std::optional(f.asFloat());
    };
    // Newest first from the database.
    QList<RegistroLog> registros(q.recordCount());
    for (int row = 0; row < q.recordCount(); ++row) {
        q.moveTo(row);
        // Fills the list from its end to turn the order round: with 3 rows, row 0 goes to index 2
        // and row 2 to index 0.
        RegistroLog &r = registros[q.recordCount() - 1 - row];
        r.id = q.fieldByName(QStringLiteral("ID_PRODUCAO_AUTOMATICA")).asFloat();
        r.dataCriacao = q.fieldByName(QStringLiteral("DATA_CRIACAO")).asDateTime();
        r.idPreEtiqueta = texto(QStringLiteral("ID_PRE_ETIQUETA"));
        r.codigoProduto = texto(QStringLiteral("CODIGO_PRODUTO"));
        r.peso = numero(QStringLiteral("PESO"));
        r.tara = numero(QStringLiteral("TARA"));
        r.pesoLiquido = numero(QStringLiteral("PESO_LIQUIDO"));
        r.mensagem = q.fieldByName(QStringLiteral("MENSAGEM")).asString();
    }
    q.close();
    return registros;
}

// Borrowed pointer, null with no current execution; it is valid only until that execution is
// removed, so callers should not keep it.
TThreadLeitura *LinhaAutomatizada::threadAtual() const
{
    const auto execucao = m_execucoes.value(m_atual);
    return execucao ? execucao->thread.get() : nullptr;
}

CanalEsteira *LinhaAutomatizada::canalAtual() const
{
    const auto execucao = m_execucoes.value(m_atual);
    return execucao ? execucao->canal.get() : nullptr;
}

QString LinhaAutomatizada::fornecedor() const
{
    const TThreadLeitura *thread = threadAtual();
    return thread ? thread->vEsteira() : QString();
}

// Called from the main thread and handed to the reading thread too. The time is stamped here, so a
// line that waits in the event queue still shows when it was made.
void LinhaAutomatizada::Monitoragem(const QString &texto)
{
    if (!m_monitorar)
        return;
    QString linha = platform::formatDateTime(QStringLiteral("dd/mm/yyyy hh:mm:ss:zzz"), QDateTime::currentDateTime()) +
                    QStringLiteral(": ") + texto;
    // The size includes the 25 characters of date, time and separator. The note with the full size
    // is added after the cut, so a shortened line ends up somewhat longer than the limit.
    if (linha.size() > tamanhoMaximoMonitor) {
        const qsizetype total = linha.size();
        linha.truncate(tamanhoMaximoMonitor);
        linha += QStringLiteral("… (%1 caracteres)").arg(total);
    }
    QMetaObject::invokeMethod(
        this, [this, linha] { Q_EMIT linhaMonitor(linha); }, Qt::AutoConnection);
}
