/*
 * Tells the server channel which text is an error report and leaves successes and rejections
 * unanswered.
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
    return std::nullopt;
}

// The returned pointer refers to the catalogue's own string; obtem() copies it into vERRO, and
// null leaves vERRO cleared.
const QString *CanalWRAutomacao::erroRelatado(const QString &bruto) const
{
    return bruto.contains(QLatin1String("NO READ")) ? &ERROR_0028 : nullptr;
}
