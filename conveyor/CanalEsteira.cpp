#include "conveyor/CanalEsteira.h"

#include "conveyor/AmbienteLeitura.h"
#include "conveyor/ConsultaPreEtiqueta.h"
#include "platform/db/Query.h"
#include "platform/process/Settings.h"
#include "session/ConsultasJanela.h"

CanalEsteira::CanalEsteira(QString fornecedor, int slots, int filas)
    : m_caixa(slots, filas), m_fornecedor(std::move(fornecedor))
{
}

CanalEsteira::~CanalEsteira() = default;

std::optional<QString> CanalEsteira::resposta(DesfechoLeitura, const QString &, const QString &) const
{
    return std::nullopt;
}

void CanalEsteira::Responde(const QString &texto)
{
    QMetaObject::invokeMethod(
        this, [this, origem = m_origemAtual, texto] { enviaResposta(origem, texto); }, Qt::QueuedConnection);
}

void CanalEsteira::enviaResposta(quint64, const QString &) {}

bool CanalEsteira::entrega(const QString &texto, quint64 origem)
{
    return m_caixa.push(0, {texto, origem});
}

std::optional<platform::Mailbox::Message> CanalEsteira::proximaMensagem(AmbienteLeitura &ambiente, int fila)
{
    auto mensagem = m_caixa.waitPop(fila, ambiente.terminatedFlag());
    if (const qsizetype descartadas = m_caixa.takeDropped(fila); descartadas > 0)
        ambiente.MensagensDescartadas(descartadas);
    return mensagem;
}

ConsultaPreEtiqueta &CanalEsteira::preEtiqueta()
{
    if (!m_consulta)
        m_consulta = std::make_unique<ConsultaPreEtiqueta>();
    return *m_consulta;
}

CanalEsteira::Endereco CanalEsteira::enderecoAutomatizacao(const ContextoLinha &contexto)
{
    if (contexto.todas) {
        return {contexto.linhaEsteira.value(QStringLiteral("HOST_AUTOMATIZACAO")).toString(),
                quint16(contexto.linhaEsteira.value(QStringLiteral("PORT_AUTOMATIZACAO")).toUInt())};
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
