/*
 * Binds the shared server channel to WR Automação: "NO READ" in the raw message becomes rejection
 * 28, and only the exception outcome produces an answer text.
 */
#include "conveyor/CanalWRAutomacao.h"

#include "conveyor/FornecedorEsteira.h"
#include "errors/CatalogoErros.h"

CanalWRAutomacao::CanalWRAutomacao() : CanalServidorEsteira(FornecedorEsteira::WRAutomacao) {}

std::optional<QString> CanalWRAutomacao::resposta(DesfechoLeitura desfecho, const QString &vERRO,
                                                  const QString &excecao) const
{
    if (desfecho == DesfechoLeitura::Excecao)
        return RespostaEsteira::excecao(vERRO, excecao);
    // Sucesso and Rejeicao yield nothing, not even a 400 text.
    return std::nullopt;
}

std::optional<Rejeicao> CanalWRAutomacao::erroRelatado(const QString &bruto) const
{
    if (bruto.contains(QLatin1String("NO READ")))
        return Rejeicao(28);
    return std::nullopt;
}
