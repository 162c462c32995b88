#include "production/TThreadLeitura.h"

#include "errors/CatalogoErros.h"
#include "errors/LogProducaoAutomatica.h"
#include "platform/db/Query.h"
#include "production/AcessoLinha.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLeitura, "quorvant.production.reading", QtInfoMsg)

TThreadLeitura::TThreadLeitura(AcessoLinha &linha, ContextoLinha contexto, ProcessadorLeitura::Fabrica fabrica)
    : m_linha(linha), m_contexto(std::move(contexto)), m_fabrica(std::move(fabrica))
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
    m_linha.acorda();
}

qint64 TThreadLeitura::TempoEmMilissegundos(const QDateTime &momento)
{
    const QTime t = momento.time();
    return t.hour() * 3600000LL + t.minute() * 60000LL + t.second() * 1000LL + t.msec();
}

void TThreadLeitura::Monitora(const QString &texto)
{
    m_linha.Monitoragem(texto);
}

void TThreadLeitura::Sincronizar()
{
    m_linha.Sincronizar();
}

void TThreadLeitura::MensagensDescartadas(qsizetype quantidade)
{
    const QString texto =
        QStringLiteral("Fila de leituras cheia: %1 mensagens do equipamento descartadas").arg(quantidade);
    qCWarning(lcLeitura).noquote() << texto;
    m_linha.LeiturasDescartadas(quantidade);
    if (m_log)
        m_log->GravaFalhaInicio(texto, m_contexto.linhaSelecionada);
}

void TThreadLeitura::run()
{
    m_linha.Aguardando();
    dados.FStringAnterior.clear();
    QString excecao;
    bool falhou = false;
    try {
        Q_Aux = std::make_unique<platform::Query>();
        Q_InsereProducao_Automatica = std::make_unique<platform::Query>();
        Q_InsereProducao_Automatica->setSql(LogProducaoAutomatica::insertSql());
        m_log = std::make_unique<LogProducaoAutomatica>(*Q_Aux, *Q_InsereProducao_Automatica);
        const std::unique_ptr<ProcessadorLeitura> processador =
            m_fabrica(m_contexto, [this](const QString &texto) { m_linha.Monitoragem(texto); });
        while (!Terminated()) {
            dados.LimpaDadosLeitura();
            dados.FRetorno = m_linha.ObtemLeitura(dados, *this);
            double idRegistro = 0;
            if (!dados.FRetorno.isEmpty()) {
                Monitora(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") + dados.FRetorno);
                m_linha.Sincronizar();
                if (m_linha.repeteLeitura())
                    dados.FStringAnterior = dados.FRetorno;
                if (dados.vERRO.isEmpty()) {
                    const PipelineGravacao::Resultado r = processador->ProcessaLeitura(dados);
                    idRegistro = r.idRegistroLog;
                    if (r.gravada) {
                        m_linha.Responde(DesfechoLeitura::Sucesso, dados.vERRO);
                        m_linha.Aguardando();
                        m_linha.ExecutaBotaoAtualizar();
                    }
                }
            }
            if (!dados.vERRO.isEmpty()) {
                if (m_linha.repeteLeitura())
                    dados.FStringAnterior = dados.FRetorno;
                const double id =
                    idRegistro != 0 ? idRegistro : m_log->GravaRejeicao(dados.registro(m_contexto.linhaSelecionada));
                if (dados.vImprimiEtiquetaErro == 1)
                    processador->ImpressaoErro(dados, 1, dados.idioma_padrao, QString::number(qint64(id)));
                m_linha.Responde(DesfechoLeitura::Rejeicao, dados.vERRO);
                m_linha.Aguardando();
                m_linha.ExecutaBotaoAtualizar();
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
        caudaExcecao(excecao);

    // The channel belongs to the main thread, which closes it right after
    // this thread ends, before the termination handler.
    Monitora(QStringLiteral("Finally do execute \"LiberaQuerys\""));
    m_log.reset();
    Q_InsereProducao_Automatica.reset();
    Q_Aux.reset();
    Monitora(QStringLiteral("Finally do execute \"Terminate\""));
    m_terminated = true;
}

void TThreadLeitura::caudaExcecao(const QString &mensagem)
{
    qCWarning(lcLeitura) << "reading thread ends on an exception:" << mensagem;
    Monitora(QStringLiteral("ERRO: \"except on E : Exception do\"") + mensagem);
    dados.vERRO = ERROR_9999;
    m_linha.Responde(DesfechoLeitura::Excecao, dados.vERRO, mensagem);
    m_linha.FalhaThread();
    try {
        if (!m_log)
            throw std::runtime_error("the log writer was not made");
        m_log->GravaExcecao(dados.registro(m_contexto.linhaSelecionada), mensagem);
    } catch (const std::exception &e) {
        // The log row itself failed (the database is gone): the thread ends
        // without it.
        qCWarning(lcLeitura) << "exception row not written:" << e.what();
    }
    m_linha.ExecutaBotaoAtualizar();
}
