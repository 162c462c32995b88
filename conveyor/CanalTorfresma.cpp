/*
 * Binds the shared server channel to Torfresma: error codes in the raw message become catalogue
 * rejections 24 to 27, and a reading's outcome becomes a 200, 400 or 500 text.
 */
#include "conveyor/CanalTorfresma.h"

#include "conveyor/FornecedorEsteira.h"
#include "errors/CatalogoErros.h"

CanalTorfresma::CanalTorfresma() : CanalServidorEsteira(FornecedorEsteira::Torfresma) {}

std::optional<QString> CanalTorfresma::resposta(DesfechoLeitura desfecho, const QString &vERRO,
                                                const QString &excecao) const
{
    return RespostaEsteira::para(desfecho, vERRO, excecao);
}

std::optional<Rejeicao> CanalTorfresma::erroRelatado(const QString &bruto) const
{
    // Looked for in this order; the first found counts.
    const std::pair<const char *, int> erros[] = {{"ERRO1", 24}, {"ERRO2", 25}, {"ERRO3", 26}, {"ERRO4", 27}};
    for (const auto &[texto, codigo] : erros) {
        // A substring match: text around the code does not matter, so "xxERRO3" yields rejection
        // 26.
        if (bruto.contains(QLatin1String(texto)))
            return Rejeicao(codigo);
    }
    return std::nullopt;
}
