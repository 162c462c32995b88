#include "conveyor/CanalEsteira.h"

#include "conveyor/ConsultaPreEtiqueta.h"
#include "platform/db/Query.h"
#include "platform/process/Settings.h"
#include "recording/ValoresLinha.h"
#include "session/ConsultasJanela.h"

CanalEsteira::CanalEsteira(QString fornecedor, int slots, int filas, qsizetype capacidade)
    : m_caixa(slots, filas, capacidade), m_fornecedor(std::move(fornecedor))
{
}

CanalEsteira::~CanalEsteira() = default;

LeituraEsteira CanalEsteira::ObtemLeitura(DadosLeitura &dados, const std::atomic_bool &parada)
{
    LeituraEsteira leitura = obtem(dados, parada);
    leitura.descartadas = m_caixa.takeDropped(0);
    return leitura;
}

std::optional<QString> CanalEsteira::resposta(DesfechoLeitura, const QString &, const QString &) const
{
    return std::nullopt;
}

void CanalEsteira::Responde(const LeituraEsteira &leitura, DesfechoLeitura desfecho, const QString &vERRO,
                            const QString &excecao)
{
    const std::optional<QString> texto = resposta(desfecho, vERRO, excecao);
    if (!texto)
        return;
    QMetaObject::invokeMethod(
        this, [this, origem = leitura.origem, texto = *texto] { enviaResposta(origem.data(), texto); },
        Qt::QueuedConnection);
}

void CanalEsteira::enviaResposta(QObject *, const QString &) {}

void CanalEsteira::Aguardando()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            aoAguardar();
            Q_EMIT statusPedido(textoAguardando());
        },
        Qt::QueuedConnection);
}

void CanalEsteira::Sincronizar()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            aoSincronizar();
            Q_EMIT statusPedido(textoSincronizar());
        },
        Qt::QueuedConnection);
}

bool CanalEsteira::entrega(const QString &texto, QObject *origem)
{
    return m_caixa.push(0, {texto, origem});
}

std::optional<platform::Mailbox::Message> CanalEsteira::proximaMensagem(const std::atomic_bool &parada, int fila)
{
    return m_caixa.waitPop(fila, parada);
}

ConsultaPreEtiqueta &CanalEsteira::preEtiqueta()
{
    if (!m_consulta)
        m_consulta = std::make_unique<ConsultaPreEtiqueta>();
    return *m_consulta;
}

QVariantMap CanalEsteira::linhaDoUsuario(const QString &fornecedor)
{
    platform::Query linhas;
    linhas.setSql(ConsultasJanela::validaTodasLinhas(fornecedor));
    linhas.open();
    return ValoresLinha::linhaAtual(linhas);
}

CanalEsteira::Endereco CanalEsteira::enderecoAutomatizacao(const ContextoLinha &contexto) const
{
    if (contexto.todas) {
        return {m_linhaTodas.value(QStringLiteral("HOST_AUTOMATIZACAO")).toString(),
                quint16(m_linhaTodas.value(QStringLiteral("PORT_AUTOMATIZACAO")).toUInt())};
    }
    platform::Query linha;
    linha.setSql(ConsultasJanela::linhaProducao());
    linha.paramByName(QStringLiteral("id_linha_producao")).setAsFloat(contexto.idLinhaEscolhida());
    linha.open();
    if (linha.eof())
        return {};
    return {linha.fieldByName(QStringLiteral("HOST_AUTOMATIZACAO")).asString(),
            quint16(linha.fieldByName(QStringLiteral("PORT_AUTOMATIZACAO")).asInteger())};
}

std::chrono::milliseconds CanalEsteira::intervaloSilencio()
{
    const int ms = platform::Settings::value(QStringLiteral("conveyor/quiet_gap_ms"), 30).toInt();
    return std::chrono::milliseconds(std::max(1, ms));
}
