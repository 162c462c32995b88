/*
 * Runs the loop that takes one reading at a time from the line's channel, hands it to the
 * processor, answers the equipment and reports the outcome to the counters and by signals. The log
 * writer and the processor are made in run(); each pass then goes through NovoCiclo and Ciclo. A
 * refused reading or an unavailable database costs only that reading, and its exception row waits
 * in m_pendentes when it cannot be written. Other exceptions leave the loop through caudaExcecao
 * and end the thread.
 */
#include "production/TThreadLeitura.h"

#include "conveyor/CanalEsteira.h"
#include "errors/CatalogoErros.h"
#include "errors/LogProducaoAutomatica.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include "platform/text/StrToFloat.h"
#include "production/ConferenciaLeitura.h"
#include "production/ContadoresLinha.h"
#include "recording/LeituraRecusada.h"

#include <QLoggingCategory>

// Debug messages are off by default, so the lines written per reading stay silent unless the
// category is turned up.
Q_LOGGING_CATEGORY(lcLeitura, "quorvant.production.reading", QtInfoMsg)

TThreadLeitura::TThreadLeitura(CanalEsteira &canal, ContextoLinha contexto, ProcessadorLeitura::Fabrica fabrica,
                               ProcessadorLeitura::Monitor monitora, std::shared_ptr<ContadoresLinha> contadores)
    : m_canal(canal), m_contexto(std::move(contexto)), m_fabrica(std::move(fabrica)), m_monitora(std::move(monitora)),
      m_contadores(std::move(contadores))
{
    setObjectName(QStringLiteral("TThreadLeitura"));
    // Set in the body because m_parada is declared after m_contexto and does not exist yet while
    // the initializer list fills the context.
    m_contexto.parada = m_parada.get_token();
    // Without a line the setting is 0, and Ciclo prints an error label only for 1.
    entre.vImprimiEtiquetaErro = m_contexto.linha ? m_contexto.linha->imprime_etiqueta_erro : 0;
}

// A QThread must not be destroyed while it runs, and run() uses the members until its end, hence
// the wait.
TThreadLeitura::~TThreadLeitura()
{
    Terminate();
    wait();
}

void TThreadLeitura::Terminate()
{
    // The flag goes up before the channel is woken: a wait that ends then finds it set, where the
    // other order could let the loop go back to waiting.
    m_terminated = true;
    m_parada.request_stop();
    m_canal.acorda();
}

// Milliseconds since midnight, the date being ignored: 01:02:03.004 gives 3600000 + 120000 + 3000
// + 4 = 3723004.
qint64 TThreadLeitura::TempoEmMilissegundos(const QDateTime &momento)
{
    const QTime t = momento.time();
    return t.hour() * 3600000LL + t.minute() * 60000LL + t.second() * 1000LL + t.msec();
}

void TThreadLeitura::Monitora(const QString &texto) const
{
    if (m_monitora)
        m_monitora(texto);
}

// Called by NovoCiclo for a positive count. The loss goes to the application log, the counters and
// the line's own log, each of the last two only when present.
void TThreadLeitura::MensagensDescartadas(qsizetype quantidade)
{
    const QString texto =
        QStringLiteral("Fila de leituras cheia: %1 mensagens do equipamento descartadas").arg(quantidade);
    qCWarning(lcLeitura).noquote() << texto;
    if (m_contadores)
        m_contadores->registraDescartadas(quantidade);
    if (m_log)
        m_log->GravaFalhaInicio(texto, m_contexto.linhaSelecionada);
}

void TThreadLeitura::run()
{
    // Outside the box's transaction too (a rejection's row, a look-up) no
    // answer of the server is awaited longer than the equipment waits.
    platform::Dialect::of(platform::Dialect::Backend::PostgreSql).setAnswerBound(m_canal.prazo());
    m_canal.Aguardando();
    // The reading in hand: its answer goes where it came from, also the
    // exception's answer.
    LeituraEsteira leitura;
    // Declared outside the try so that caudaExcecao can still use them; they are empty if the
    // factory throws before the first reading.
    DadosLeitura dados;
    QString excecao;
    bool falhou = false;
    try {
        // Made before the processor, which is given a reference to it. The processor is local to
        // the try block, so it is gone before the reset below.
        m_log = std::make_unique<LogProducaoAutomatica>();
        const std::unique_ptr<ProcessadorLeitura> processador = m_fabrica(m_contexto, m_monitora, *m_log);
        ConferenciaLeitura conferencia(entre);
        while (!Terminated()) {
            // Both are emptied before the wait: if ObtemLeitura throws, the exception must not be
            // answered or logged as the previous reading.
            dados = {};
            m_log->NovaLeitura();
            leitura = {};
            leitura = m_canal.ObtemLeitura(conferencia, m_terminated);
            dados = NovoCiclo(leitura);
            m_respondida = false;
            try {
                Ciclo(dados, leitura, *processador);
            } catch (const platform::DatabaseError &e) {
                // The database could not take the reading now (away, timed
                // out, locked, full): the line stays up for the next one.
                const PrazoLeitura &prazo = dados.leitura.prazo;
                // The thread survives when the database is unavailable or when the reading's
                // deadline has passed, whatever the error. With a limit at 10:00:05, another
                // database error at 10:00:04 is rethrown and ends the thread; the same error at
                // 10:00:06 costs only this reading.
                if (!e.unavailable() && !(prazo.definido() && std::chrono::steady_clock::now() >= prazo.limite))
                    throw;
                BancoIndisponivel(dados, leitura, e.message());
            }
        }
    } catch (const std::exception &e) {
        falhou = true;
        excecao = QString::fromUtf8(e.what());
    } catch (...) {
        falhou = true;
        excecao = QStringLiteral("unknown exception");
    }
    // Runs while m_log still exists, since the exception's row is written through it.
    if (falhou)
        caudaExcecao(dados, leitura, excecao);

    // The channel belongs to the main thread, which closes it right after
    // this thread ends, before the termination handler.
    Monitora(QStringLiteral("Finally do execute \"LiberaQuerys\""));
    // Freed here, in the thread that made it, because its statements belong to this thread's
    // connection.
    m_log.reset();
    Monitora(QStringLiteral("Finally do execute \"Terminate\""));
    // Also after an exception, so Terminated() tells that the loop is over even when nobody called
    // Terminate().
    m_terminated = true;
}

DadosLeitura TThreadLeitura::NovoCiclo(const LeituraEsteira &leitura)
{
    DadosLeitura dados;
    dados.rejeicao = leitura.erro;
    if (leitura.peso)
        dados.apuracao.Peso_Gravar = *leitura.peso;
    if (leitura.descartadas > 0)
        MensagensDescartadas(leitura.descartadas);
    dados.leitura.FRetorno = leitura.texto;
    // Without a text there is no deadline, and the invalid timer makes Responde count the outcome
    // with -1 seconds.
    if (leitura.texto.isEmpty()) {
        m_desdeLeitura.invalidate();
    } else {
        m_desdeLeitura.start();
        dados.leitura.prazo.limite = leitura.prazo;
        // A peer that answers on its connection: gone, nobody takes the "200".
        if (leitura.origem && m_canal.resposta(DesfechoLeitura::Sucesso, {}, {}))
            dados.leitura.prazo.origemPresente = [origem = leitura.origem] { return !origem.isNull(); };
        if (m_contadores)
            m_contadores->setPrazoEmCurso(leitura.prazo);
    }
    return dados;
}

// A rejection may be in dados from the channel, which skips the processor, or be there once the
// processor returns; both end in the same branch at the bottom.
void TThreadLeitura::Ciclo(DadosLeitura &dados, const LeituraEsteira &leitura, ProcessadorLeitura &processador)
{
    if (!dados.leitura.FRetorno.isEmpty()) {
        Monitora(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") + dados.leitura.FRetorno);
        m_canal.Sincronizar();
        if (!dados.rejeicao) {
            PipelineGravacao::Resultado r;
            try {
                r = processador.ProcessaLeitura(dados, entre);
            } catch (const LeituraRecusada &e) {
                Recusa(dados, leitura, e.motivo());
                // Recusa has already answered and has set a rejection in dados; going on would log
                // and answer the reading a second time.
                return;
            }
            // The processor came back without a database error, so the database is shown as up and
            // the rows held back get their turn.
            bancoAtivo();
            GravaPendentes();
            if (r.gravada) {
                Responde(dados, leitura, DesfechoLeitura::Sucesso);
                Q_EMIT leituraRegistrada();
                m_canal.Aguardando();
                Q_EMIT atualizacaoPedida();
            }
        }
    }
    if (dados.rejeicao) {
        // A sample's row was written with its pre-label's update.
        const double id = m_log->GravaRejeicaoDaLeitura(dados.registro(entre, m_contexto.linhaSelecionada));
        if (entre.vImprimiEtiquetaErro == 1)
            processador.ImpressaoErro(dados, 1, entre.idioma_padrao, QString::number(qint64(id)));
        Responde(dados, leitura, DesfechoLeitura::Rejeicao);
        Q_EMIT leituraRegistrada();
        m_canal.Aguardando();
        Q_EMIT atualizacaoPedida();
    }
}

void TThreadLeitura::BancoIndisponivel(DadosLeitura &dados, const LeituraEsteira &leitura, const QString &mensagem)
{
    dados.rejeicao = Rejeicao(9999);
    dados.apuracao.vIdLoteEntrada = 0;
    // The equipment is answered before the connection is dealt with, and never twice for the same
    // reading.
    if (!m_respondida)
        Responde(dados, leitura, DesfechoLeitura::Excecao, mensagem);
    platform::Database *banco = platform::Database::find(QStringLiteral("Data_Base"));
    if (banco)
        banco->dropBrokenConnection();
    // One warning when the database goes, none per reading after it.
    if (m_contadores && m_contadores->setEstadoDispositivo(QStringLiteral("banco"), false, mensagem))
        qCWarning(lcLeitura).noquote() << "the database cannot take readings:" << mensagem;
    else
        qCDebug(lcLeitura).noquote() << "reading not taken:" << mensagem;
    // Written once the database takes rows again.
    if (m_pendentes.size() < maximoPendentes)
        m_pendentes.push_back({dados.registro(entre, m_contexto.linhaSelecionada), mensagem});
    // At 1000 held rows the newest is the one not kept; the oldest stay in order.
    m_canal.Aguardando();
}

// A failure is reported only by the false result and a debug line, so the caller decides whether
// to keep the row.
bool TThreadLeitura::GravaLinhaExcecao(const RegistroLeitura &registro, const QString &mensagem)
{
    // Bounded: the next reading must not wait on a database that cannot
    // take the row now.
    try {
        platform::Transaction transacao(platform::Database::byName(QStringLiteral("Data_Base")),
                                        std::chrono::steady_clock::now() + std::chrono::seconds(1));
        m_log->GravaExcecao(registro, mensagem);
        transacao.commit();
        return true;
    } catch (const std::exception &e) {
        qCDebug(lcLeitura) << "exception row not written yet:" << e.what();
        return false;
    }
}

void TThreadLeitura::GravaPendentes()
{
    // A row leaves the queue only once written. If the second of three fails, the first is gone
    // and two remain in order; stopping there avoids waiting up to a second for each remaining
    // row.
    while (!m_pendentes.empty() && GravaLinhaExcecao(m_pendentes.front().first, m_pendentes.front().second))
        m_pendentes.pop_front();
}

void TThreadLeitura::bancoAtivo()
{
    if (m_contadores)
        m_contadores->setEstadoDispositivo(QStringLiteral("banco"), true);
}

void TThreadLeitura::Recusa(DadosLeitura &dados, const LeituraEsteira &leitura, const QString &motivo)
{
    // Nothing of the reading was recorded; the peer, if still there, hears
    // the general error, and the line goes on.
    qCDebug(lcLeitura).noquote() << "reading" << dados.leitura.FRetorno << "not recorded:" << motivo;
    Monitora(QStringLiteral("Leitura recusada: ") + motivo);
    dados.rejeicao = Rejeicao(9999);
    dados.apuracao.vIdLoteEntrada = 0;
    // The answer goes out before the row is tried, which may take up to a second. Unlike
    // BancoIndisponivel, this leaves the database's shown state alone.
    Responde(dados, leitura, DesfechoLeitura::Excecao, motivo);
    const RegistroLeitura registro = dados.registro(entre, m_contexto.linhaSelecionada);
    if (!GravaLinhaExcecao(registro, motivo) && m_pendentes.size() < maximoPendentes)
        m_pendentes.push_back({registro, motivo});
    m_canal.Aguardando();
    Q_EMIT atualizacaoPedida();
}

void TThreadLeitura::Responde(const DadosLeitura &dados, const LeituraEsteira &leitura, DesfechoLeitura desfecho,
                              const QString &excecao)
{
    // Set before anything else, so that a database error later in the cycle does not bring a
    // second answer from BancoIndisponivel.
    m_respondida = true;
    const QString vERRO = dados.rejeicao ? dados.rejeicao->texto() : QString();
    // The largest time point stands for no reading in hand; NovoCiclo sets the real limit with the
    // next text.
    if (m_contadores)
        m_contadores->setPrazoEmCurso(std::chrono::steady_clock::time_point::max());
    if (m_contadores)
        m_contadores->registraDesfecho(desfecho, vERRO,
                                       m_desdeLeitura.isValid() ? double(m_desdeLeitura.nsecsElapsed()) / 1e9 : -1.0);
    m_canal.Responde(leitura, desfecho, vERRO, excecao);
    DesfechoCaixa resumo;
    resumo.desfecho = desfecho;
    resumo.vERRO = vERRO;
    resumo.excecao = excecao;
    resumo.codigoProduto = dados.leitura.FCodigoProduto;
    resumo.quando = QDateTime::currentDateTime();
    // A success shows the weight that was recorded. Other outcomes have only the text received, in
    // grams: "12500" gives 12.5. If it does not parse, the summary's weight keeps its initial
    // value.
    if (desfecho == DesfechoLeitura::Sucesso) {
        resumo.numeroCaixa = dados.apuracao.numero_caixa;
        resumo.peso = dados.apuracao.Peso_Gravar;
    } else if (double gramas = 0;
               platform::tryStrToFloat(dados.leitura.FPeso, gramas, platform::NumberFormat::invariant())) {
        resumo.peso = gramas / 1000;
    }
    Q_EMIT respondida(resumo);
}

// The answer and the signal come before the log row, because the database may be the very thing
// that failed.
void TThreadLeitura::caudaExcecao(DadosLeitura &dados, const LeituraEsteira &leitura, const QString &mensagem)
{
    qCWarning(lcLeitura) << "reading thread ends on an exception:" << mensagem;
    Monitora(QStringLiteral("ERRO: \"except on E : Exception do\"") + mensagem);
    dados.rejeicao = Rejeicao(9999);
    Responde(dados, leitura, DesfechoLeitura::Excecao, mensagem);
    // The database is down when the thread's connection was lost or could
    // not be opened; a statement that failed on a live connection says
    // nothing of it.
    if (m_contadores) {
        platform::Database *banco = platform::Database::find(QStringLiteral("Data_Base"));
        if (banco && (banco->dropBrokenConnection() || !banco->isConnected()))
            m_contadores->setEstadoDispositivo(QStringLiteral("banco"), false, mensagem);
    }
    Q_EMIT falhou(mensagem);
    try {
        // The log writer is missing when its own construction threw; the throw takes that case to
        // the same warning as a failed write.
        if (!m_log)
            throw std::runtime_error("the log writer was not made");
        m_log->GravaExcecao(dados.registro(entre, m_contexto.linhaSelecionada), mensagem);
    } catch (const std::exception &e) {
        // The log row itself failed (the database is gone): the thread ends
        // without it.
        qCWarning(lcLeitura) << "exception row not written:" << e.what();
    }
    Q_EMIT atualizacaoPedida();
}
