/*
 * Works out a reading's dates and tares and checks its pieces and weight against the limits held
 * in apuracao. DefineDatas, DefineValidade and BuscaTaras run while the order is being bound and
 * leave their results there; VerificaPecasEPeso comes later and relies on them. The weight starts
 * as gross in Peso_Gravar, and VerificaPeso replaces it with the net or standard weight.
 * DiaProducao and SugerePesoPadrao need no reading.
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

// Throws instead of returning a default, so an unreadable count cannot pass as zero pieces.
int pecas(const QString &texto)
{
    int n = 0;
    if (!platform::tryStrToInt(texto, n))
        throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(texto).toStdString());
    return n;
}

// Rounds to three decimals, halves away from zero: 12.3456 becomes 12.346.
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

// Before the plant's starting hour the reading still belongs to the previous day. The hours are
// compared as text, which works as long as both are zero-padded "HH:mm": with a start of "05:00",
// 03:20 gives yesterday and 05:00 gives today. Without a starting hour the calendar date is used.
QDate TaraLimites::DiaProducao(const std::optional<ParametrosPlanta> &parametros, const QDateTime &agora)
{
    const QString inicio = parametros ? parametros->hora_inicio_dia.trimmed() : QString();
    const QString hora = agora.toString(QStringLiteral("HH:mm"));
    return !inicio.isEmpty() && hora < inicio ? agora.date().addDays(-1) : agora.date();
}

// Dates on the product row win over derived ones. The fallbacks differ: production starts from the
// production day at midnight, slaughter takes the current moment, and the printed date follows the
// production date already chosen.
void TaraLimites::DefineDatas(ApuracaoLeitura &apuracao, const QDateTime &agora)
{
    const std::optional<DetalhesProduto> &produto = apuracao.detalhesProduto;
    apuracao.tipo_movimento = apuracao.parametros ? numero(apuracao.parametros->producao) : 0;
    QDateTime producao = DiaProducao(apuracao.parametros, agora).startOfDay();
    if (produto && produto->data_producao)
        producao = *produto->data_producao;
    apuracao.data_producao = producao;
    apuracao.data_abate = produto && produto->data_abate ? *produto->data_abate : agora;
    apuracao.data_impressa = produto && produto->data_etiqueta ? QVariant(*produto->data_etiqueta) : QVariant(producao);
    apuracao.p_data = producao;
}

// Counts from p_data, so DefineDatas must have run for the same reading.
void TaraLimites::DefineValidade(const Leitura &leitura, ApuracaoLeitura &apuracao, const EntreLeituras &entre)
{
    const std::optional<DetalhesProduto> &produto = apuracao.detalhesProduto;
    const int dias = produto ? int(produto->dias_validade) : 0;
    // In these two cases the product row's own expiry date is ignored, and zero days make the box
    // expire on its production date.
    if (apuracao.Operacao == QLatin1String("RE") || entre.Origem == QLatin1String("T")) {
        apuracao.data_Validade = apuracao.p_data.addDays(dias);
    } else if (produto && produto->data_validade) {
        apuracao.data_Validade = *produto->data_validade;
    } else if (dias > 0) {
        apuracao.data_Validade = apuracao.p_data.addDays(dias);
    } else {
        // Last resort when the row has neither a date nor a positive number of days: the product
        // table is asked. A null there leaves the expiry date null rather than equal to the
        // production date.
        const QVariant diasProduto =
            BuscaValorCampo(QStringLiteral("ZARVO_VEN.PRODUTO"), QStringLiteral("DIAS_VALIDADE"),
                            QStringLiteral("CODIGO_PRODUTO"), QString(), leitura.FCodigoProduto);
        apuracao.data_Validade = platform::isNull(diasProduto)
                                     ? QVariant()
                                     : QVariant(apuracao.p_data.addDays(qint64(platform::varToFloat(diasProduto))));
    }
}

// Clears the tares first, so nothing carries over from an earlier reading and a missing product
// leaves them at zero. Otherwise p_tara ends as packaging plus trolley plus hook.
void TaraLimites::BuscaTaras(const Leitura &leitura, ApuracaoLeitura &apuracao)
{
    apuracao.p_tara = 0;
    apuracao.p_pesoCarretilha = 0;
    apuracao.p_pesoGancheira = 0;
    apuracao.peso_embalagem_externa = 0;
    apuracao.tara_embalagem = 0;
    apuracao.peso_embalagem_agregado = 0;
    apuracao.taraAgregada = 0;
    m_tara.close();
    if (!apuracao.detalhesProduto)
        return;
    const DetalhesProduto &produto = *apuracao.detalhesProduto;

    platform::Param &qtdPc = m_tara.paramByName(QStringLiteral("p_qtd_pc"));
    // A reading without a piece count binds null rather than zero, and also clears the count bound
    // for the previous reading.
    if (!leitura.FPecas.isEmpty() && leitura.FPecas != QLatin1String("0"))
        qtdPc.setAsInteger(pecas(leitura.FPecas));
    else
        qtdPc.clear();
    m_tara.paramByName(QStringLiteral("codigo_produto")).setAsString(produto.codigo_produto);
    // The order item found for the reading, whether the system or the
    // pre-label chose its order (never the order's own id).
    m_tara.paramByName(QStringLiteral("ID_ITEM_TABELA_PCP")).setAsFloat(apuracao.itemOrdemProducao);
    m_tara.open();
    const bool linha = !m_tara.eof();
    // A missing row makes the values zero instead of failing, so the box is then weighed without
    // packaging tare.
    const auto daTara = [&](const char *nome) { return linha ? numero(coluna(m_tara, nome)) : 0.0; };
    apuracao.vUtilizaEmbalagemPlastica = daTara("UTILIZA_EMBALAGEM_PLASTICA");
    apuracao.peso_embalagem_externa = daTara("PESO_EMBALAGEM");
    apuracao.tara_embalagem = daTara("TARA_EMBALAGEM");
    const double pesoEmbalagemPlastica = daTara("PESO_EMBALAGEM_PLASTICA");
    const double prg = daTara("TARA_EMBALAGEM_PRG");
    const double taraTotal = daTara("TARA_TOTAL");
    m_tara.close();

    double deducao = 0;
    // With plastic packaging the external weight is swapped for the plastic one inside the total.
    // For a total of 1.5, external 0.9 and plastic 0.2, the deduction is 0.7 and the tare 0.8.
    if (apuracao.vUtilizaEmbalagemPlastica == 1) {
        apuracao.peso_embalagem_agregado = pesoEmbalagemPlastica;
        apuracao.taraAgregada = apuracao.peso_embalagem_externa;
        deducao = apuracao.peso_embalagem_externa - apuracao.peso_embalagem_agregado;
    }
    // A positive TARA_EMBALAGEM_PRG replaces the total, and the deduction applies to either one.
    apuracao.p_tara = (prg > 0 ? prg : taraTotal) - deducao;

    // Carcasses hang on a trolley, some also on a hook.
    if (produto.tipo_classificacao == QLatin1String("CCO")) {
        const std::optional<ParametrosPlanta> &parametros = apuracao.parametros;
        apuracao.p_pesoCarretilha = parametros ? parametros->tara_carretilha : 0;
        // The product's own tare replaces the plant's when it is above zero; they are not added.
        // The hook follows the same rule.
        if (produto.tara_carretilha > 0)
            apuracao.p_pesoCarretilha = produto.tara_carretilha;
        if (produto.utiliza_gancheira == 1) {
            apuracao.p_pesoGancheira = parametros ? parametros->tara_gancheira : 0;
            if (produto.tara_gancheira > 0)
                apuracao.p_pesoGancheira = produto.tara_gancheira;
        }
    }
    apuracao.p_tara = apuracao.p_tara + apuracao.p_pesoCarretilha + apuracao.p_pesoGancheira;
}

// Checks pieces, then weight, then the pieces still open on the item, and returns the first
// failure. Both piece limits are inclusive. A failure before VerificaPeso leaves Peso_Gravar
// gross.
std::optional<Rejeicao> TaraLimites::VerificaPecasEPeso(const Leitura &leitura, ApuracaoLeitura &apuracao)
{
    const int quantidade = pecas(leitura.FPecas);
    if (quantidade < apuracao.peca_minima)
        return Rejeicao(11);
    if (quantidade > apuracao.peca_maxima)
        return Rejeicao(12);
    if (auto r = VerificaPeso(apuracao))
        return r;

    if (leitura.FCodigoProduto.trimmed().isEmpty() || !apuracao.utilizaControlePC)
        return std::nullopt;
    m_validarEtiqueta.close();
    m_validarEtiqueta.paramByName(QStringLiteral("CODIGO_PRODUTO")).setAsString(leitura.FCodigoProduto.trimmed());
    m_validarEtiqueta.paramByName(QStringLiteral("ID_ITEM_TABELA_PCP"))
        .setAsFloat(apuracao.detalhesProduto ? apuracao.detalhesProduto->itemTabelaPcp() : 0);
    m_validarEtiqueta.open();
    // No row means nothing remains, so a count above zero is rejected with 0017.
    const double restante = m_validarEtiqueta.eof() ? 0 : numero(coluna(m_validarEtiqueta, "QUANTIDADE_PC_RESTANTE"));
    m_validarEtiqueta.close();
    if (quantidade > restante)
        return Rejeicao(17);
    return std::nullopt;
}

// Expects the gross weight in Peso_Gravar and overwrites it, so a second call on the same apuracao
// would subtract the tare again. On a rejection the net weight stays there.
std::optional<Rejeicao> TaraLimites::VerificaPeso(ApuracaoLeitura &apuracao)
{
    // Scale values carry more digits than the database keeps: compare at
    // the database's three decimals so that a limit is accepted as written.
    const double liquido = tresCasas(apuracao.Peso_Gravar - apuracao.p_tara);
    apuracao.Peso_Gravar = liquido;
    // Without a product the defaults of an empty one stand in, so the code below needs no null
    // test.
    const DetalhesProduto semProduto;
    const DetalhesProduto &produto = apuracao.detalhesProduto ? *apuracao.detalhesProduto : semProduto;
    const bool pesoPadrao = produto.permite_peso_padrao == 1;
    const QString &tipo = produto.tipo_peso_padrao;
    // Type "A" records the standard weight whatever was weighed; no limit is checked.
    if (pesoPadrao && tipo == QLatin1String("A")) {
        apuracao.Peso_Gravar = produto.peso_liquido;
    } else if (pesoPadrao && tipo == QLatin1String("V")) {
        // Type "V" records the standard weight only if the net is within its tolerance, and keeps
        // the real net in vPesoPadraoReal. With a standard of 10 and variations of 0.2 and 0.3, a
        // net of 9.85 is recorded as 10, while 9.79 is rejected with 0015.
        apuracao.vPesoPadraoReal = liquido;
        apuracao.pesopadraoMinimo = tresCasas(produto.peso_liquido - produto.variacao_peso_padrao_minimo);
        apuracao.pesopadraoMaximo = tresCasas(produto.peso_liquido + produto.variacao_peso_padrao_maximo);
        if (liquido < apuracao.pesopadraoMinimo || liquido > apuracao.pesopadraoMaximo)
            return Rejeicao(15);
        apuracao.Peso_Gravar = produto.peso_liquido;
    } else if (liquido < tresCasas(apuracao.peso_minimo)) {
        return Rejeicao(8);
    } else if (liquido > tresCasas(apuracao.peso_maximo)) {
        return Rejeicao(9);
    }
    return std::nullopt;
}

// Only a suggestion, so any failure, database errors included, gives 0, the same as a product that
// was not found.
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
