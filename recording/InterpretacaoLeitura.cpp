#include "recording/InterpretacaoLeitura.h"

#include "errors/CatalogoErros.h"
#include "errors/LogProducaoAutomatica.h"
#include "platform/text/StrToFloat.h"
#include "platform/text/StrToInt.h"
#include "platform/text/Variants.h"
#include "recording/ConsultasGravacao.h"
#include "recording/StringLeitura.h"
#include "recording/ValoresLinha.h"
#include "session/CommonRoutines.h"

#include <stdexcept>

using namespace ValoresLinha;

namespace {

// The pre-label number as the database keys it; 0 when it is not a number.
double numeroPreEtiqueta(const QString &texto)
{
    return platform::strToFloatDef(texto, 0);
}

} // namespace

InterpretacaoLeitura::InterpretacaoLeitura(const ContextoLinha &contexto) : m_contexto(contexto)
{
    if (m_contexto.sqlLinhaProducao.isEmpty())
        throw std::logic_error("ContextoLinha::sqlLinhaProducao is empty");
    m_bloqueio.setSql(ConsultasGravacao::bloqueiaPreEtiqueta());
    m_preEtiqueta.setSql(ConsultasGravacao::preEtiquetaLinha());
    m_linhaProducao.setSql(m_contexto.sqlLinhaProducao);
    m_sif.setSql(ConsultasGravacao::sifEmpresa());
}

void InterpretacaoLeitura::Interpreta(DadosLeitura &dados)
{
    if (dados.FRetorno.isEmpty() || !dados.vERRO.isEmpty())
        return;
    const StringLeitura leitura(dados.FRetorno);

    // 1. Product: a code that is not a number ends the thread.
    dados.FCodigoProduto = leitura.codigoProduto();
    if (dados.vERRO = leitura.erroProduto(); !dados.vERRO.isEmpty())
        return;

    // 2. Pre-label.
    dados.FNumeroCaixa = leitura.preEtiqueta();
    if (dados.vERRO = leitura.erroPreEtiqueta(); !dados.vERRO.isEmpty())
        return;

    // 3. Consumed check, after taking the pre-label's lock.
    const double idPreEtiqueta = numeroPreEtiqueta(dados.FNumeroCaixa);
    m_bloqueio.close();
    m_bloqueio.paramByName(QStringLiteral("id_pre_etiqueta")).setAsFloat(idPreEtiqueta);
    m_bloqueio.open();
    m_bloqueio.close();
    if (LogProducaoAutomatica::PreEtiquetaConsumida(m_consumida, idPreEtiqueta)) {
        dados.vERRO = ERROR_0005;
        return;
    }

    // 4. Pre-label, its line and a pending sample.
    VerificaPreEtiqueta(dados);
    if (!dados.vERRO.isEmpty())
        return;

    // 5. The inspection number of the line's company.
    m_sif.close();
    m_sif.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(dados.vEmpresa);
    m_sif.open();
    dados.codigoSIF =
        m_sif.eof() ? 0 : platform::strToIntDef(m_sif.fieldByName(QStringLiteral("sif")).asString().trimmed(), 0);
    m_sif.close();

    // 6. Class, line type and the gross weight in grams.
    dados.FTemperatura = leitura.temperatura();
    dados.FTipoLinha = leitura.tipoLinha();
    dados.FPeso = leitura.peso();
    dados.Peso_Gravar = leitura.gramas().value_or(0) / 1000;
    if (dados.vERRO = leitura.erroPeso(); !dados.vERRO.isEmpty())
        return;

    // 7. Pieces; a PLC must always report them.
    dados.FPecas = leitura.pecas();
    if (dados.vERRO = leitura.erroPecas(m_contexto.contagemPecasObrigatoria); !dados.vERRO.isEmpty())
        return;

    // 8. Origin of the production from the line's process type.
    dados.Operacao = texto(dados.linhaProducao, "TIPO_PROCESSO");
    dados.v_origem = dados.Operacao;
    static const std::pair<const char *, const char *> origens[] = {
        {"D", "P"}, {"E", "E"}, {"M", "M"}, {"I", "I"}, {"T", "T"}};
    for (const auto &[processo, origem] : origens) {
        if (dados.Operacao == QLatin1String(processo))
            dados.Origem = QLatin1String(origem);
    }

    // 9. Warehouse: the window's process, else the line's, else the order
    // item the previous reading resolved.
    const double almoxarifadoProcesso =
        platform::varToFloat(m_contexto.valorProcesso(QStringLiteral("CODIGO_ALMOXARIFADO")));
    if (almoxarifadoProcesso > 0)
        dados.codigo_almoxarifado = almoxarifadoProcesso;
    else if (!nulo(dados.linhaProducao, "CODIGO_ALMOXARIFADO_PRODUCAO"))
        dados.codigo_almoxarifado = numero(dados.linhaProducao, "CODIGO_ALMOXARIFADO_PRODUCAO");
    else
        dados.codigo_almoxarifado = numero(dados.ordemProducao, "CODIGO_ALMOXARIFADO");

    // 10. Flags, and the plant's yield setting once per thread.
    dados.producao = false;
    dados.reprocessa = false;
    dados.reimpressao = false;
    if (platform::isEmptyOrNull(dados.utiliza_rendimento)) {
        const QVariant valor = ValorConfiguracao(QStringLiteral("utiliza_rendimento"));
        dados.utiliza_rendimento = platform::isNull(valor) ? QVariant(0) : valor;
    }
}

void InterpretacaoLeitura::VerificaPreEtiqueta(DadosLeitura &dados)
{
    m_preEtiqueta.close();
    m_preEtiqueta.paramByName(QStringLiteral("id_pre_etiqueta")).setAsFloat(numeroPreEtiqueta(dados.FNumeroCaixa));
    m_preEtiqueta.open();
    const QVariantMap preEtiqueta = linhaAtual(m_preEtiqueta);
    m_preEtiqueta.close();
    if (preEtiqueta.isEmpty()) {
        dados.vERRO = ERROR_0004;
        return;
    }
    dados.vLinhaProducao = qint32(numero(preEtiqueta, "ID_LINHA_PRODUCAO"));
    dados.vEmpresa = numero(preEtiqueta, "CODIGO_EMPRESA");
    dados.vPreEtiquetaOP = qint32(numero(preEtiqueta, "ID_TABELA_PCP"));

    m_linhaProducao.close();
    m_linhaProducao.paramByName(QStringLiteral("id_linha_producao")).setAsInteger(dados.vLinhaProducao);
    m_linhaProducao.open();
    dados.linhaProducao = linhaAtual(m_linhaProducao);
    m_linhaProducao.close();
    if (dados.linhaProducao.isEmpty()) {
        dados.vERRO = ERROR_0014;
    } else {
        dados.vImprimiEtiquetaErro = qint32(numero(dados.linhaProducao, "IMPRIME_ETIQUETA_ERRO"));
        dados.vEtiquetaOP = qint32(numero(dados.linhaProducao, "PRE_ETIQUETA_ID_TABELA_PCP"));
    }
    // A sample that was due and not collected blocks the pre-label whatever
    // its line.
    if (texto(preEtiqueta, "AMOSTRA") == QLatin1String("S") && nulo(preEtiqueta, "DATA_COLETA_AMOSTRA"))
        dados.vERRO = ERROR_0018;
}
