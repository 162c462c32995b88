/*
 * Checks a pre-label in two steps: porNumero or porIdAlfanumerico finds it and puts its line in
 * entre, then linhaDe reads that line's row for the error-label flag and the weighing limit. A
 * pre-label not found ends with rejection 4, a line not found with 14.
 */
#include "production/ConferenciaLeitura.h"

#include "errors/CatalogoErros.h"
#include "recording/ConsultaPreEtiqueta.h"
#include "recording/EntreLeituras.h"

ConferenciaLeitura::ConferenciaLeitura(EntreLeituras &entre) : m_entre(entre) {}

ConferenciaLeitura::~ConferenciaLeitura() = default;

ConsultaPreEtiqueta &ConferenciaLeitura::consulta()
{
    if (!m_consulta)
        m_consulta = std::make_unique<ConsultaPreEtiqueta>();
    return *m_consulta;
}

ConferenciaPreEtiqueta::Resultado ConferenciaLeitura::linhaDe(double idPreEtiqueta)
{
    // Needs vLinhaProducao set by the caller beforehand. When the line has no row, the error-label
    // flag keeps its previous value.
    const auto linha = consulta().linha(m_entre.vLinhaProducao);
    if (!linha)
        return {.erro = Rejeicao(14)};
    m_entre.vImprimiEtiquetaErro = linha->imprime_etiqueta_erro;
    return {.idPreEtiqueta = idPreEtiqueta, .limitePesagemMs = linha->timeout_pesagem};
}

ConferenciaPreEtiqueta::Resultado ConferenciaLeitura::porNumero(double idPreEtiqueta)
{
    const auto pre = consulta().porNumero(idPreEtiqueta);
    m_entre.vLinhaProducao = pre ? pre->idLinhaProducao : 0;
    if (!pre)
        return {.erro = Rejeicao(4)};
    return linhaDe(pre->idPreEtiqueta);
}

ConferenciaPreEtiqueta::Resultado ConferenciaLeitura::porIdAlfanumerico(const QString &idAlfa)
{
    const auto pre = consulta().porIdAlfanumerico(idAlfa);
    if (!pre)
        return {.erro = Rejeicao(4)};
    m_entre.vLinhaProducao = pre->idLinhaProducao;
    return linhaDe(pre->idPreEtiqueta);
}
