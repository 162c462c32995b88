#include "conveyor/CanalTorfresma.h"

#include "conveyor/FornecedorEsteira.h"
#include "errors/CatalogoErros.h"

CanalTorfresma::CanalTorfresma() : CanalServidorEsteira(FornecedorEsteira::Torfresma) {}

std::optional<QString> CanalTorfresma::resposta(DesfechoLeitura desfecho, const QString &vERRO,
                                                const QString &excecao) const
{
    return RespostaEsteira::para(desfecho, vERRO, excecao);
}

const QString *CanalTorfresma::erroRelatado(const QString &bruto) const
{
    // Looked for in this order; the first found counts.
    const std::pair<const char *, const QString *> erros[] = {
        {"ERRO1", &ERROR_0024}, {"ERRO2", &ERROR_0025}, {"ERRO3", &ERROR_0026}, {"ERRO4", &ERROR_0027}};
    for (const auto &[texto, erro] : erros) {
        if (bruto.contains(QLatin1String(texto)))
            return erro;
    }
    return nullptr;
}
