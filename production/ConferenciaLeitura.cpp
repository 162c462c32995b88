#include "production/ConferenciaLeitura.h"

#include "errors/CatalogoErros.h"
#include "recording/ConsultaPreEtiqueta.h"
#include "recording/DadosLeitura.h"

ConferenciaLeitura::ConferenciaLeitura(DadosLeitura &dados) : m_dados(dados) {}

ConferenciaLeitura::~ConferenciaLeitura() = default;

ConsultaPreEtiqueta &ConferenciaLeitura::consulta()
{
    if (!m_consulta)
        m_consulta = std::make_unique<ConsultaPreEtiqueta>();
    return *m_consulta;
}

ConferenciaPreEtiqueta::Resultado ConferenciaLeitura::linhaDe(double idPreEtiqueta)
{
    if (!consulta().linha(m_dados))
        return {.erro = ERROR_0014};
    return {.idPreEtiqueta = idPreEtiqueta, .limitePesagemMs = m_dados.vLimite};
}

ConferenciaPreEtiqueta::Resultado ConferenciaLeitura::porNumero(double idPreEtiqueta)
{
    const auto pre = consulta().porNumero(idPreEtiqueta);
    m_dados.vLinhaProducao = pre ? pre->idLinhaProducao : 0;
    if (!pre)
        return {.erro = ERROR_0004};
    return linhaDe(pre->idPreEtiqueta);
}

ConferenciaPreEtiqueta::Resultado ConferenciaLeitura::porIdAlfanumerico(const QString &idAlfa)
{
    const auto pre = consulta().porIdAlfanumerico(idAlfa);
    if (!pre)
        return {.erro = ERROR_0004};
    m_dados.vLinhaProducao = pre->idLinhaProducao;
    return linhaDe(pre->idPreEtiqueta);
}
