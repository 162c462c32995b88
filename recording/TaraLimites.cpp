/*
 * Computes a reading's dates, tares and net weight and checks them against the product's limits.
 * DefineDatas, DefineValidade and BuscaTaras read the product row and parameters already in dados,
 * and DefineValidade counts from the production date DefineDatas leaves there. VerificaPecasEPeso
 * comes last: it subtracts the tare from BuscaTaras and replaces Peso_Gravar with the weight to
 * record. Limit violations end in vERRO, while a piece count that is not a number throws.
 */
#include "recording/TaraLimites.h"

#include "errors/CatalogoErros.h"
#include "platform/text/StrToInt.h"
#include "platform/text/Variants.h"
#include "recording/ConsultasGravacao.h"
#include "recording/ValoresLinha.h"
#include "session/CommonRoutines.h"

#include <cmath>
#include <stdexcept>

using namespace ValoresLinha;

namespace {

int pecas(const QString &texto)
{
    int n = 0;
    if (!platform::tryStrToInt(texto, n))
        throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(texto).toStdString());
    return n;
}

double tresCasas(double valor)
{
    return std::round(valor * 1000) / 1000;
}

} // namespace

TaraLimites::TaraLimites()
{
    m_tara.setSql(ConsultasGravacao::tara());
    m_validarEtiqueta.setSql(ConsultasGravacao::validarEtiqueta());
}

// With a day start of "05:00", 02:30 still belongs to the day before and 05:00 to the new one. The
// times are compared as text, so the parameter must have two-digit hours.
QDate TaraLimites::DiaProducao(const QVariantMap &parametros, const QDateTime &agora)
{
    const QString inicio = texto(parametros, "HORA_INICIO_DIA").trimmed();
    const QString hora = agora.toString(QStringLiteral("HH:mm"));
    return !inicio.isEmpty() && hora < inicio ? agora.date().addDays(-1) : agora.date();
}

void TaraLimites::DefineDatas(DadosLeitura &dados, const QDateTime &agora)
{
    const QVariantMap &produto = dados.detalhesProduto;
    dados.tipo_movimento = numero(dados.parametros, "PRODUCAO");
    // The calculated day applies only when the item has no production date of its own. The label
    // date falls back to the result, the slaughter date to the current time.
    QDateTime producao = DiaProducao(dados.parametros, agora).startOfDay();
    if (!nulo(produto, "DATA_PRODUCAO"))
        producao = dataHora(produto, "DATA_PRODUCAO");
    dados.data_producao = producao;
    dados.data_abate = nulo(produto, "DATA_ABATE") ? agora : dataHora(produto, "DATA_ABATE");
    dados.data_impressa =
        nulo(produto, "DATA_ETIQUETA") ? QVariant(producao) : QVariant(dataHora(produto, "DATA_ETIQUETA"));
    dados.p_data = producao;
}

void TaraLimites::DefineValidade(DadosLeitura &dados)
{
    const QVariantMap &produto = dados.detalhesProduto;
    const int dias = int(numero(produto, "DIAS_VALIDADE"));
    // Operation "RE" and origin "T" ignore a fixed expiry date and always count the product's
    // days, even when they are 0.
    if (dados.Operacao == QLatin1String("RE") || dados.Origem == QLatin1String("T")) {
        dados.data_Validade = dados.p_data.addDays(dias);
    } else if (!nulo(produto, "DATA_VALIDADE")) {
        dados.data_Validade = dataHora(produto, "DATA_VALIDADE");
    } else if (dias > 0) {
        dados.data_Validade = dados.p_data.addDays(dias);
    } else {
        // Last resort: the days in the product table itself. If they are null too, the box gets no
        // expiry date.
        const QVariant diasProduto =
            BuscaValorCampo(QStringLiteral("ZARVO_VEN.PRODUTO"), QStringLiteral("DIAS_VALIDADE"),
                            QStringLiteral("CODIGO_PRODUTO"), QString(), dados.FCodigoProduto);
        dados.data_Validade = platform::isNull(diasProduto)
                                  ? QVariant()
                                  : QVariant(dados.p_data.addDays(qint64(platform::varToFloat(diasProduto))));
    }
}

void TaraLimites::BuscaTaras(DadosLeitura &dados)
{
    // Everything is reset first, so that a missing product row leaves zero tares and not those of
    // an earlier search.
    dados.p_tara = 0;
    dados.p_pesoCarretilha = 0;
    dados.p_pesoGancheira = 0;
    dados.peso_embalagem_externa = 0;
    dados.tara_embalagem = 0;
    dados.peso_embalagem_agregado = 0;
    dados.taraAgregada = 0;
    m_tara.close();
    const QVariantMap &produto = dados.detalhesProduto;
    if (produto.isEmpty())
        return;

    // Without a count the parameter is sent as null, not as 0. Any other text must be an integer,
    // or pecas throws.
    platform::Param &qtdPc = m_tara.paramByName(QStringLiteral("p_qtd_pc"));
    if (!dados.FPecas.isEmpty() && dados.FPecas != QLatin1String("0"))
        qtdPc.setAsInteger(pecas(dados.FPecas));
    else
        qtdPc.clear();
    m_tara.paramByName(QStringLiteral("codigo_produto")).setAsString(texto(produto, "CODIGO_PRODUTO"));
    // The order item found for the reading, whether the system or the
    // pre-label chose its order (never the order's own id).
    m_tara.paramByName(QStringLiteral("ID_ITEM_TABELA_PCP")).setAsFloat(dados.itemOrdemProducao);
    m_tara.open();
    const QVariantMap tara = linhaAtual(m_tara);
    m_tara.close();

    dados.vUtilizaEmbalagemPlastica = numero(tara, "UTILIZA_EMBALAGEM_PLASTICA");
    dados.peso_embalagem_externa = numero(tara, "PESO_EMBALAGEM");
    dados.tara_embalagem = numero(tara, "TARA_EMBALAGEM");
    double deducao = 0;
    // Plastic packaging replaces the outer packaging, so the difference comes off the tare: with
    // an outer weight of 0.8, a plastic weight of 0.1 and a total tare of 1.2, 0.7 is deducted and
    // 0.5 remains.
    if (dados.vUtilizaEmbalagemPlastica == 1) {
        dados.peso_embalagem_agregado = numero(tara, "PESO_EMBALAGEM_PLASTICA");
        dados.taraAgregada = dados.peso_embalagem_externa;
        deducao = dados.peso_embalagem_externa - dados.peso_embalagem_agregado;
    }
    // A programmed tare above zero takes precedence over the total tare; the plastic deduction
    // applies to both.
    const double prg = numero(tara, "TARA_EMBALAGEM_PRG");
    dados.p_tara = (prg > 0 ? prg : numero(tara, "TARA_TOTAL")) - deducao;

    // Carcasses hang on a trolley, some also on a hook.
    if (texto(produto, "TIPO_CLASSIFICACAO") == QLatin1String("CCO")) {
        // The product's own trolley or hook tare, when above zero, overrides the plant's.
        dados.p_pesoCarretilha = numero(dados.parametros, "TARA_CARRETILHA");
        if (numero(produto, "TARA_CARRETILHA") > 0)
            dados.p_pesoCarretilha = numero(produto, "TARA_CARRETILHA");
        if (numero(produto, "UTILIZA_GANCHEIRA") == 1) {
            dados.p_pesoGancheira = numero(dados.parametros, "TARA_GANCHEIRA");
            if (numero(produto, "TARA_GANCHEIRA") > 0)
                dados.p_pesoGancheira = numero(produto, "TARA_GANCHEIRA");
        }
    }
    // Added last, so the packaging rules above never alter the trolley and hook weights.
    dados.p_tara = dados.p_tara + dados.p_pesoCarretilha + dados.p_pesoGancheira;
}

// Expects the gross weight in Peso_Gravar and leaves the net or standard weight there, so it must
// run once per reading: a second call would subtract the tare again.
void TaraLimites::VerificaPecasEPeso(DadosLeitura &dados)
{
    const QVariantMap &produto = dados.detalhesProduto;
    const int quantidade = pecas(dados.FPecas);
    // Both limits are inclusive. A rejected count returns before the weight is touched.
    if (quantidade < dados.peca_minima) {
        dados.vERRO = ERROR_0011;
        return;
    }
    if (quantidade > dados.peca_maxima) {
        dados.vERRO = ERROR_0012;
        return;
    }

    // Scale values carry more digits than the database keeps: compare at
    // the database's three decimals so that a limit is accepted as written.
    const double liquido = tresCasas(dados.Peso_Gravar - dados.p_tara);
    dados.Peso_Gravar = liquido;
    const bool pesoPadrao = numero(produto, "PERMITE_PESO_PADRAO") == 1;
    const QString tipo = texto(produto, "TIPO_PESO_PADRAO");
    // Type "A" records the standard weight whatever the scale showed; no weight limit is checked.
    if (pesoPadrao && tipo == QLatin1String("A")) {
        dados.Peso_Gravar = numero(produto, "PESO_LIQUIDO");
    } else if (pesoPadrao && tipo == QLatin1String("V")) {
        dados.vPesoPadraoReal = liquido;
        dados.pesopadraoMinimo =
            tresCasas(numero(produto, "PESO_LIQUIDO") - numero(produto, "VARIACAO_PESO_PADRAO_MINIMO"));
        dados.pesopadraoMaximo =
            tresCasas(numero(produto, "PESO_LIQUIDO") + numero(produto, "VARIACAO_PESO_PADRAO_MAXIMO"));
        if (liquido < dados.pesopadraoMinimo || liquido > dados.pesopadraoMaximo) {
            dados.vERRO = ERROR_0015;
            return;
        }
        dados.Peso_Gravar = numero(produto, "PESO_LIQUIDO");
    } else if (liquido < tresCasas(dados.peso_minimo)) {
        dados.vERRO = ERROR_0008;
        return;
    } else if (liquido > tresCasas(dados.peso_maximo)) {
        dados.vERRO = ERROR_0009;
        return;
    }

    if (dados.FCodigoProduto.trimmed().isEmpty() || !dados.utilizaControlePC)
        return;
    m_validarEtiqueta.close();
    m_validarEtiqueta.paramByName(QStringLiteral("CODIGO_PRODUTO")).setAsString(dados.FCodigoProduto.trimmed());
    m_validarEtiqueta.paramByName(QStringLiteral("ID_ITEM_TABELA_PCP"))
        .setAsFloat(numero(produto, "ID_ITEM_TABELA_PCP"));
    m_validarEtiqueta.open();
    const double restante = numero(linhaAtual(m_validarEtiqueta), "QUANTIDADE_PC_RESTANTE");
    m_validarEtiqueta.close();
    // A box may use up the remaining pieces exactly: with 10 left, 10 passes and 12 is rejected.
    if (quantidade > restante)
        dados.vERRO = ERROR_0017;
}

// Uses a query of its own, apart from the members of the reading. An unknown product and any
// failure both give 0, so callers cannot tell them apart.
double TaraLimites::SugerePesoPadrao(const QVariant &codigoProduto)
{
    try {
        platform::Query q;
        q.setSql(ConsultasGravacao::pesoPadrao());
        q.paramByName(QStringLiteral("CODIGO_PRODUTO")).setValue(codigoProduto);
        q.open();
        return q.eof() ? 0 : q.fieldByName(QStringLiteral("PESO_LIQUIDO")).asFloat();
    } catch (...) {
        return 0;
    }
}
