#include "production/LinhaAutomatizada.h"

#include "conveyor/CanalEsteira.h"
#include "conveyor/FabricaCanalEsteira.h"
#include "platform/process/ExceptionHandler.h"
#include "platform/text/DateTimeFormat.h"
#include "production/TThreadLeitura.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcLinha, "quorvant.production.line", QtInfoMsg)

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
    std::unique_ptr<TThreadLeitura> thread;
};

LinhaAutomatizada::LinhaAutomatizada(QObject *parent)
    : QObject(parent), m_fabricaCanal(CriaCanalEsteira), m_fabricaProcessador(ProcessadorLeitura::padrao)
{
}

LinhaAutomatizada::~LinhaAutomatizada()
{
    encerraTudo();
}

void LinhaAutomatizada::cria(const ContextoLinha &contexto)
{
    const auto monitora = [this](const QString &texto) { Monitoragem(texto); };
    std::unique_ptr<CanalEsteira> canal = m_fabricaCanal(contexto);
    canal->setMonitor(monitora);
    canal->abre(contexto);
    try {
        m_contadores->reconstroi(contexto.linhaSelecionada, QDate::currentDate());
    } catch (const std::exception &e) {
        qCWarning(lcLinha) << "counters not rebuilt from the log:" << e.what();
    }
    m_contadores->setEstadoDispositivo(QStringLiteral("esteira"), true);
    ContextoLinha doCanal = contexto;
    doCanal.vEsteira = canal->fornecedor();
    doCanal.contagemPecasObrigatoria = canal->contagemPecasObrigatoria();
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
    connect(t, &TThreadLeitura::falhou, c, [this] { Q_EMIT threadFalhou(); });
    const quint64 id = m_proximoId++;
    // Runs in this thread once the reading thread has finished; an execution
    // already gone (encerraTudo) is not there to find, so nothing dangles.
    connect(
        t, &QThread::finished, this, [this, id] { terminou(id); }, Qt::QueuedConnection);
    m_execucoes.insert(id, execucao);
    m_atual = id;
}

void LinhaAutomatizada::inicia(const QVariant &utiliza_rendimento)
{
    const auto execucao = m_execucoes.value(m_atual);
    if (!execucao)
        return;
    TThreadLeitura *thread = execucao->thread.get();
    thread->LimpaDadosLeitura();
    thread->dados.utiliza_rendimento = utiliza_rendimento;
    thread->dados.idioma = 0;
    execucao->canal->Iniciando();
    if (!thread->isRunning() && !thread->isFinished())
        thread->start();
    m_contadores->setRodando(thread->isRunning());
}

void LinhaAutomatizada::para()
{
    const auto execucao = m_execucoes.value(m_atual);
    if (!execucao)
        return;
    execucao->canal->Parando();
    m_contadores->setRodando(false);
    if (!execucao->thread->Terminated()) {
        execucao->canal->DesconectarThread();
        execucao->thread->Terminate();
    }
}

void LinhaAutomatizada::encerraTudo()
{
    const auto execucoes = std::exchange(m_execucoes, {});
    m_atual = 0;
    for (const auto &e : execucoes)
        e->thread->Terminate();
    for (const auto &e : execucoes) {
        e->thread->wait();
        e->canal->fecha();
    }
}

void LinhaAutomatizada::terminou(quint64 id)
{
    const auto execucao = m_execucoes.take(id);
    if (!execucao)
        return;
    execucao->thread->wait();
    const bool atual = id == m_atual;
    if (atual) {
        m_atual = 0;
        m_contadores->setRodando(false);
        m_contadores->setEstadoDispositivo(QStringLiteral("esteira"), false);
    }
    platform::ExceptionHandler::guarded([&] { execucao->canal->fecha(); });
    Q_EMIT threadEncerrada(atual);
}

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

void LinhaAutomatizada::Monitoragem(const QString &texto)
{
    if (!m_monitorar)
        return;
    QString linha = platform::formatDateTime(QStringLiteral("dd/mm/yyyy hh:mm:ss:zzz"), QDateTime::currentDateTime()) +
                    QStringLiteral(": ") + texto;
    if (linha.size() > tamanhoMaximoMonitor) {
        const qsizetype total = linha.size();
        linha.truncate(tamanhoMaximoMonitor);
        linha += QStringLiteral("… (%1 caracteres)").arg(total);
    }
    QMetaObject::invokeMethod(
        this, [this, linha] { Q_EMIT linhaMonitor(linha); }, Qt::AutoConnection);
}
