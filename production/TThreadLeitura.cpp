#include "production/TThreadLeitura.h"
#include "session/FornecedorEsteira.h"

#include "errors/CatalogoErros.h"
#include "errors/LogProducaoAutomatica.h"
#include "production/EtapasLeitura.h"
#include "production/TF_ProducaoAutomatizada.h"

#include <QLoggingCategory>
#include <QRandomGenerator>

Q_LOGGING_CATEGORY(lcLeitura, "quorvant.production.reading", QtInfoMsg)

namespace {


} // namespace

TThreadLeitura::TThreadLeitura(TF_ProducaoAutomatizada &janela, std::unique_ptr<EtapasLeitura> etapas)
    : m_janela(janela), m_etapas(std::move(etapas))
{
    setObjectName(QStringLiteral("TThreadLeitura"));
    FRetorno.clear();
    platform::Query &linha = janela.Q_Empresa;
    if (janela.linhaEscolhida() >= 0 && janela.linhaEscolhida() < linha.recordCount()) {
        linha.moveTo(janela.linhaEscolhida());
        vEsteira = linha.fieldByName(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT")).asString();
        vImprimiEtiquetaErro = qint32(linha.fieldByName(QStringLiteral("IMPRIME_ETIQUETA_ERRO")).asInteger());
        linhaSelecionada = linha.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asString();
    }
    janela.limpaMonitor();
    CriaQuerys();
    m_etapas->Prepara(*this);
}

TThreadLeitura::~TThreadLeitura()
{
    Terminate();
    wait();
}

void TThreadLeitura::finalizaDispositivos()
{
    if (m_finalizado)
        return;
    m_finalizado = true;
    try {
        m_etapas->Finaliza(*this);
    } catch (const std::exception &e) {
        qCWarning(lcLeitura) << "closing the devices failed:" << e.what();
    }
}

void TThreadLeitura::Terminate()
{
    m_terminated = true;
    m_janela.caixaPostal().wakeAll();
}

platform::Query &TThreadLeitura::query(const QString &nome)
{
    auto it = m_queries.find(nome);
    if (it == m_queries.end())
        throw std::logic_error(("Query not created: " + nome).toStdString());
    return *it->second;
}

void TThreadLeitura::CriaQuerys()
{
    for (const QString &nome : m_janela.nomesTemplates()) {
        auto q = std::make_unique<platform::Query>();
        q->setSql(m_janela.templateSql(nome));
        m_queries[nome] = std::move(q);
    }
    auto insert = std::make_unique<platform::Query>();
    insert->setSql(LogProducaoAutomatica::insertSql());
    m_queries[QStringLiteral("Q_InsereProducao_Automatica")] = std::move(insert);
}

void TThreadLeitura::LiberaQuerys()
{
    m_queries.clear();
}

void TThreadLeitura::LimpaDadosLeitura()
{
    m_janela.setCaixa(TF_ProducaoAutomatizada::RetornoComPortLeitor, QString());
    m_janela.setCaixa(TF_ProducaoAutomatizada::RetornoComPortBalanca, QString());
    vERRO.clear();
    FCodigoProduto.clear();
    FNumeroCaixa.clear();
    FTemperatura.clear();
    FTipoLinha.clear();
    FPecas.clear();
    FPeso.clear();
    FPesoUN.clear();
    FSequencialProduto.clear();
    FRetorno.clear();
    numero_op.clear();
    layout_padrao = true;
    data_producao = QVariant();
    data_Validade = QVariant();
    data_abate = QVariant();
    vIdLoteEntrada = 0;
    vPesoPadraoReal = 0;
    vIdProcesso = 0;
    vEmpresa = 0;
}

qint64 TThreadLeitura::TempoEmMilissegundos(const QDateTime &momento)
{
    const QTime t = momento.time();
    return t.hour() * 3600000LL + t.minute() * 60000LL + t.second() * 1000LL + t.msec();
}

QString TThreadLeitura::textoAguardando() const
{
    if (vEsteira == FornecedorEsteira::Asuan)
        return QStringLiteral("ERP Disponível - Aguardando Retorno...");
    if (vEsteira == FornecedorEsteira::Aplipack)
        return QStringLiteral("ERP Disponível - Aguardando Retorno Server Aplipack...");
    return QStringLiteral("ERP Disponível - Aguardando...");
}

QString TThreadLeitura::textoSincronizar() const
{
    if (vEsteira == FornecedorEsteira::Asuan)
        return QStringLiteral("Processando Retorno...");
    if (vEsteira == FornecedorEsteira::Aplipack)
        return QStringLiteral("Executando Processo...");
    return QStringLiteral("Lendo Peso...");
}

void TThreadLeitura::Aguardando()
{
    const QString texto = textoAguardando();
    QMetaObject::invokeMethod(&m_janela, [j = &m_janela, texto] { j->setEdtprogresso(texto); }, Qt::QueuedConnection);
}

void TThreadLeitura::Sincronizar()
{
    const QString texto = textoSincronizar();
    QMetaObject::invokeMethod(&m_janela, [j = &m_janela, texto] { j->setEdtprogresso(texto); }, Qt::QueuedConnection);
}

void TThreadLeitura::ExecutaBotaoAtualizar()
{
    QMetaObject::invokeMethod(&m_janela, [j = &m_janela] { j->atualizaGrade(); }, Qt::QueuedConnection);
}

void TThreadLeitura::Responde(const QString &texto)
{
    QMetaObject::invokeMethod(&m_janela, [j = &m_janela, texto] { j->enviaResposta(texto); }, Qt::QueuedConnection);
}

void TThreadLeitura::Monitora(const QString &texto)
{
    m_janela.Monitoragem(texto);
}

RegistroLeitura TThreadLeitura::registro() const
{
    RegistroLeitura r;
    r.vERRO = vERRO;
    r.FRetorno = FRetorno;
    r.FNumeroCaixa = FNumeroCaixa;
    r.vLinhaProducao = vLinhaProducao;
    r.vIdLoteEntrada = vIdLoteEntrada;
    r.data_producao = data_producao;
    r.numero_op = numero_op;
    r.linhaSelecionada = linhaSelecionada;
    return r;
}

bool TThreadLeitura::fornecedorRepeteLeitura() const
{
    return vEsteira == FornecedorEsteira::Asuan || vEsteira == FornecedorEsteira::Torfresma || vEsteira == FornecedorEsteira::WRAutomacao;
}

void TThreadLeitura::run()
{
    Aguardando();
    FStringAnterior.clear();
    QString excecao;
    bool falhou = false;
    try {
        LogProducaoAutomatica log(query(QStringLiteral("Q_Aux")), query(QStringLiteral("Q_InsereProducao_Automatica")));
        while (!Terminated()) {
            LimpaDadosLeitura();
            FRetorno = m_etapas->ObtemLeitura(*this);
            if (!FRetorno.isEmpty()) {
                Monitora(QStringLiteral("Valor Retorno GetValue(PLC) valido: ") + FRetorno);
                Sincronizar();
                if (fornecedorRepeteLeitura())
                    FStringAnterior = FRetorno;
                if (vERRO.isEmpty() && m_etapas->ProcessaLeitura(*this)) {
                    if (FornecedorRecebeResposta(vEsteira, DesfechoLeitura::Sucesso))
                        Responde(RespostaSucesso());
                    Aguardando();
                    ExecutaBotaoAtualizar();
                }
            }
            if (!vERRO.isEmpty()) {
                if (fornecedorRepeteLeitura())
                    FStringAnterior = FRetorno;
                const double id = log.GravaRejeicao(registro());
                if (vImprimiEtiquetaErro == 1)
                    m_etapas->ImpressaoErro(*this, 1, idioma_padrao, QString::number(qint64(id)));
                if (FornecedorRecebeResposta(vEsteira, DesfechoLeitura::Rejeicao))
                    Responde(RespostaRejeicao(vERRO));
                Aguardando();
                ExecutaBotaoAtualizar();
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

    // The devices belong to the window's thread, which closes them right
    // after this thread ends (finalizaDispositivos), before the handler.
    pesagemAtiva = false;
    Monitora(QStringLiteral("Finally do execute \"LiberaQuerys\""));
    LiberaQuerys();
    Monitora(QStringLiteral("Finally do execute \"Terminate\""));
    m_terminated = true;
}

void TThreadLeitura::caudaExcecao(const QString &mensagem)
{
    qCWarning(lcLeitura) << "reading thread ends on an exception:" << mensagem;
    Monitora(QStringLiteral("ERRO: \"except on E : Exception do\"") + mensagem);
    vERRO = ERROR_9999;
    if (FornecedorRecebeResposta(vEsteira, DesfechoLeitura::Excecao))
        Responde(RespostaExcecao(vERRO, mensagem));
    m_janela.setVErroThread(true);
    m_janela.setVReiniciaThread(m_janela.cbReiniciaThread());
    try {
        LogProducaoAutomatica log(query(QStringLiteral("Q_Aux")), query(QStringLiteral("Q_InsereProducao_Automatica")));
        log.GravaExcecao(registro(), mensagem);
    } catch (const std::exception &e) {
        // The log row itself failed: the thread ends without it.
        qCWarning(lcLeitura) << "exception row not written:" << e.what();
    }
    ExecutaBotaoAtualizar();
}
