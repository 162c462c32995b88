#include "production/LinhaAutomatizada.h"

#include "conveyor/CanalEsteira.h"
#include "conveyor/FabricaCanalEsteira.h"
#include "platform/process/ExceptionHandler.h"
#include "platform/text/DateTimeFormat.h"
#include "production/AcessoLinha.h"
#include "production/TThreadLeitura.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcLinha, "quorvant.production.line", QtInfoMsg)

// One reading thread with its channel: what the thread sees of the line.
// The main thread owns both; the thread calls the members below, which only
// use the channel's thread-safe side or queue to the main thread.
class LinhaAutomatizada::Execucao : public AcessoLinha
{
public:
    Execucao(LinhaAutomatizada &linha, std::unique_ptr<CanalEsteira> canal) : m_linha(&linha), m_canal(std::move(canal))
    {
    }
    // The thread goes first: it uses the channel until it has ended.
    ~Execucao() override { thread.reset(); }

    QString ObtemLeitura(DadosLeitura &dados, AmbienteLeitura &ambiente) override
    {
        return m_canal->ObtemLeitura(dados, ambiente);
    }
    void Responde(DesfechoLeitura desfecho, const QString &vERRO, const QString &excecao) override
    {
        if (const auto texto = m_canal->resposta(desfecho, vERRO, excecao))
            m_canal->Responde(*texto);
    }
    bool repeteLeitura() const override { return m_canal->repeteLeitura(); }
    void Monitoragem(const QString &texto) override { m_linha->Monitoragem(texto); }
    void Aguardando() override
    {
        const QString texto = m_canal->textoAguardando();
        QMetaObject::invokeMethod(
            m_canal.get(),
            [c = m_canal.get(), l = m_linha, texto] {
                c->Aguardando();
                Q_EMIT l->statusPedido(texto);
            },
            Qt::QueuedConnection);
    }
    void Sincronizar() override
    {
        const QString texto = m_canal->textoSincronizar();
        QMetaObject::invokeMethod(
            m_canal.get(),
            [c = m_canal.get(), l = m_linha, texto] {
                c->Sincronizar();
                Q_EMIT l->statusPedido(texto);
            },
            Qt::QueuedConnection);
    }
    void ExecutaBotaoAtualizar() override
    {
        QMetaObject::invokeMethod(
            m_canal.get(), [l = m_linha] { Q_EMIT l->atualizacaoPedida(); }, Qt::QueuedConnection);
    }
    void FalhaThread() override
    {
        QMetaObject::invokeMethod(
            m_canal.get(), [l = m_linha] { Q_EMIT l->threadFalhou(); }, Qt::QueuedConnection);
    }
    void acorda() override { m_canal->acorda(); }

    CanalEsteira &canal() { return *m_canal; }
    std::unique_ptr<TThreadLeitura> thread;

private:
    LinhaAutomatizada *m_linha;
    // Queued calls use the channel as their context: they are dropped with it.
    std::unique_ptr<CanalEsteira> m_canal;
};

LinhaAutomatizada::LinhaAutomatizada(QObject *parent)
    : QObject(parent), m_fabricaCanal(CriaCanalEsteira), m_fabricaProcessador(ProcessadorLeitura::padrao)
{
    m_timer.setInterval(intervaloTimerThread);
    connect(&m_timer, &QTimer::timeout, this, &LinhaAutomatizada::reinicioPedido);
}

LinhaAutomatizada::~LinhaAutomatizada()
{
    encerraTudo();
}

void LinhaAutomatizada::cria(const ContextoLinha &contexto)
{
    std::unique_ptr<CanalEsteira> canal = m_fabricaCanal(contexto.vEsteira);
    canal->setMonitor([this](const QString &texto) { Monitoragem(texto); });
    canal->abre(contexto);
    ContextoLinha doCanal = contexto;
    doCanal.contagemPecasObrigatoria = canal->contagemPecasObrigatoria();
    auto execucao = std::make_shared<Execucao>(*this, std::move(canal));
    execucao->thread = std::make_unique<TThreadLeitura>(*execucao, std::move(doCanal), m_fabricaProcessador);
    const quint64 id = m_proximoId++;
    // Runs in this thread once the reading thread has finished; an execution
    // already gone (encerraTudo) is not there to find, so nothing dangles.
    connect(
        execucao->thread.get(), &QThread::finished, this, [this, id] { terminou(id); }, Qt::QueuedConnection);
    m_execucoes.insert(id, execucao);
    m_atual = id;
}

void LinhaAutomatizada::inicia(const QVariant &utiliza_rendimento)
{
    TThreadLeitura *thread = threadAtual();
    if (!thread)
        return;
    thread->LimpaDadosLeitura();
    thread->dados.utiliza_rendimento = utiliza_rendimento;
    thread->dados.idioma = 0;
    if (!thread->isRunning() && !thread->isFinished())
        thread->start();
}

void LinhaAutomatizada::para()
{
    const auto execucao = m_execucoes.value(m_atual);
    if (!execucao)
        return;
    execucao->canal().Parando();
    if (!execucao->thread->Terminated()) {
        execucao->canal().DesconectarThread();
        execucao->thread->Terminate();
    }
}

void LinhaAutomatizada::encerraTudo()
{
    m_timer.stop();
    const auto execucoes = std::exchange(m_execucoes, {});
    m_atual = 0;
    for (const auto &e : execucoes)
        e->thread->Terminate();
    for (const auto &e : execucoes) {
        e->thread->wait();
        e->canal().fecha();
    }
}

void LinhaAutomatizada::terminou(quint64 id)
{
    const auto execucao = m_execucoes.take(id);
    if (!execucao)
        return;
    execucao->thread->wait();
    const bool atual = id == m_atual;
    if (atual)
        m_atual = 0;
    platform::ExceptionHandler::guarded([&] { execucao->canal().fecha(); });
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
    return execucao ? &execucao->canal() : nullptr;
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
