#include "production/TThreadLeitura.h"

#include "conveyor/CanalEsteira.h"
#include "errors/CatalogoErros.h"
#include "errors/LogProducaoAutomatica.h"
#include "platform/db/Query.h"
#include "platform/text/StrToFloat.h"
#include "production/ConferenciaLeitura.h"
#include "production/ContadoresLinha.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLeitura, "quorvant.production.reading", QtInfoMsg)

TThreadLeitura::TThreadLeitura(CanalEsteira &canal, ContextoLinha contexto, ProcessadorLeitura::Fabrica fabrica,
                               ProcessadorLeitura::Monitor monitora, std::shared_ptr<ContadoresLinha> contadores)
    : m_canal(canal), m_contexto(std::move(contexto)), m_fabrica(std::move(fabrica)), m_monitora(std::move(monitora)),
      m_contadores(std::move(contadores))
{
    setObjectName(QStringLiteral("TThreadLeitura"));
    m_contexto.parada = m_parada.get_token();
    dados.FRetorno.clear();
    dados.vImprimiEtiquetaErro = m_contexto.valorLinha(QStringLiteral("IMPRIME_ETIQUETA_ERRO")).toInt();
}

TThreadLeitura::~TThreadLeitura()
{
    Terminate();
    wait();
}

void TThreadLeitura::Terminate()
{
    m_terminated = true;
    m_parada.request_stop();
    m_canal.acorda();
}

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
    m_canal.Aguardando();
    // The reading in hand: its answer goes where it came from, also the
    // exception's answer.
    LeituraEsteira leitura;
    QString excecao;
    bool falhou = false;
    try {
        Q_Aux = std::make_unique<platform::Query>();
        Q_InsereProducao_Automatica = std::make_unique<platform::Query>();
        Q_InsereProducao_Automatica->setSql(LogProducaoAutomatica::insertSql());
        m_log = std::make_unique<LogProducaoAutomatica>(*Q_Aux, *Q_InsereProducao_Automatica);
        const std::unique_ptr<ProcessadorLeitura> processador = m_fabrica(m_contexto, m_monitora);
        ConferenciaLeitura conferencia(dados);
        while (!Terminated()) {
            dados.LimpaDadosLeitura();
            leitura = {};
            leitura = m_canal.ObtemLeitura(conferencia, m_terminated);
            dados.vERRO = leitura.erro;
            if (leitura.peso)
                dados.Peso_Gravar = *leitura.peso;
            if (leitura.descartadas > 0)
                MensagensDescartadas(leitura.descartadas);
            dados.FRetorno = leitura.texto;
            if (leitura.texto.isEmpty())
                m_desdeLeitura.invalidate();
            else
                m_desdeLeitura.start();
            double idRegistro = 0;
            if (!dados.FRetorno.isEmpty()) {
                Monitora(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") + dados.FRetorno);
                m_canal.Sincronizar();
                if (dados.vERRO.isEmpty()) {
                    const PipelineGravacao::Resultado r = processador->ProcessaLeitura(dados);
                    idRegistro = r.idRegistroLog;
                    if (r.gravada) {
                        Responde(leitura, DesfechoLeitura::Sucesso);
                        m_canal.Aguardando();
                        Q_EMIT atualizacaoPedida();
                    }
                }
            }
            if (!dados.vERRO.isEmpty()) {
                const double id =
                    idRegistro != 0 ? idRegistro : m_log->GravaRejeicao(dados.registro(m_contexto.linhaSelecionada));
                if (dados.vImprimiEtiquetaErro == 1)
                    processador->ImpressaoErro(dados, 1, dados.idioma_padrao, QString::number(qint64(id)));
                Responde(leitura, DesfechoLeitura::Rejeicao);
                m_canal.Aguardando();
                Q_EMIT atualizacaoPedida();
            }
        }
    } catch (const std::exception &e) {
        falhou = true;
        excecao = QString::fromUtf8(e.what());
    } catch (...) {
        falhou = true;
        excecao = QStringLiteral("unknown exception");
    }
    if (falhou)
        caudaExcecao(leitura, excecao);

    // The channel belongs to the main thread, which closes it right after
    // this thread ends, before the termination handler.
    Monitora(QStringLiteral("Finally do execute \"LiberaQuerys\""));
    m_log.reset();
    Q_InsereProducao_Automatica.reset();
    Q_Aux.reset();
    Monitora(QStringLiteral("Finally do execute \"Terminate\""));
    m_terminated = true;
}

void TThreadLeitura::Responde(const LeituraEsteira &leitura, DesfechoLeitura desfecho, const QString &excecao)
{
    if (m_contadores)
        m_contadores->registraDesfecho(desfecho, dados.vERRO,
                                       m_desdeLeitura.isValid() ? double(m_desdeLeitura.nsecsElapsed()) / 1e9 : -1.0);
    m_canal.Responde(leitura, desfecho, dados.vERRO, excecao);
    DesfechoCaixa resumo;
    resumo.desfecho = desfecho;
    resumo.vERRO = dados.vERRO;
    resumo.excecao = excecao;
    resumo.codigoProduto = dados.FCodigoProduto;
    resumo.quando = QDateTime::currentDateTime();
    if (desfecho == DesfechoLeitura::Sucesso) {
        resumo.numeroCaixa = dados.numero_caixa;
        resumo.peso = dados.Peso_Gravar;
    } else if (double gramas = 0; platform::tryStrToFloat(dados.FPeso, gramas, platform::NumberFormat::invariant())) {
        resumo.peso = gramas / 1000;
    }
    Q_EMIT respondida(resumo);
}

void TThreadLeitura::caudaExcecao(const LeituraEsteira &leitura, const QString &mensagem)
{
    qCWarning(lcLeitura) << "reading thread ends on an exception:" << mensagem;
    Monitora(QStringLiteral("ERRO: \"except on E : Exception do\"") + mensagem);
    dados.vERRO = ERROR_9999;
    Responde(leitura, DesfechoLeitura::Excecao, mensagem);
    Q_EMIT falhou(mensagem);
    try {
        if (!m_log)
            throw std::runtime_error("the log writer was not made");
        m_log->GravaExcecao(dados.registro(m_contexto.linhaSelecionada), mensagem);
    } catch (const std::exception &e) {
        // The log row itself failed (the database is gone): the thread ends
        // without it.
        qCWarning(lcLeitura) << "exception row not written:" << e.what();
    }
    Q_EMIT atualizacaoPedida();
}
