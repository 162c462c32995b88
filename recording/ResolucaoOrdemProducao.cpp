/*
 * Finds the order item a reading belongs to and fills dados with what the later checks need.
 * BuscaOrdemProducao loads the plant parameters, gets the order from the pre-label or from
 * LocalizaOrdemProducao, opens the product row and then derives limits, dates and tares from it.
 * The search writes its candidate orders to a shared list, lets one query choose from them and
 * empties the list again. Rejections are left in vERRO, while a missing product row is an
 * exception. VerificaQuantidadeProduzida belongs to the other end of the reading, after the box's
 * insert.
 */
#include "recording/ResolucaoOrdemProducao.h"

#include "errors/CatalogoErros.h"
#include "platform/text/StrToFloat.h"
#include "platform/text/Variants.h"
#include "recording/ConsultasGravacao.h"
#include "recording/TaraLimites.h"
#include "recording/ValoresLinha.h"
#include "session/CommonRoutines.h"

#include <stdexcept>

using namespace ValoresLinha;

namespace {

// The key of this class's rows in the shared list. Both the clearing and the filling use it, so
// they must keep to the same value.
const int CHAVE_ORDENS = 9;

// The order columns of the candidate lists come as '000000500'.
double idOrdem(const platform::Query &q)
{
    // 0 stands for "no order" throughout the search; an empty result and an id that is not a
    // number both give it. '000000500' gives 500.
    if (q.eof())
        return 0;
    return platform::strToFloatDef(q.fieldByName(QStringLiteral("ID_TABELA_PCP")).asString().trimmed(), 0);
}

} // namespace

// Both references are kept, so the context and the tare object must outlive this one. An empty
// parameter query is refused here rather than at the first reading.
ResolucaoOrdemProducao::ResolucaoOrdemProducao(const ContextoLinha &contexto, TaraLimites &taras)
    : m_contexto(contexto), m_taras(taras)
{
    if (m_contexto.sqlParametros.isEmpty())
        throw std::logic_error("ContextoLinha::sqlParametros is empty");
    m_parametros.setSql(m_contexto.sqlParametros);
    m_ordemProducaoDefault.setSql(ConsultasGravacao::ordemProducaoDefault());
    m_prioridadeOP.setSql(ConsultasGravacao::prioridadeOP());
    m_ordemProducao.setSql(ConsultasGravacao::ordemProducao());
    m_preEtiquetaOP.setSql(ConsultasGravacao::preEtiquetaOP());
    m_detalhesProduto.setSql(ConsultasGravacao::detalhesProduto());
    m_situacaoItem.setSql(ConsultasGravacao::situacaoItem());
    m_controlePeca.setSql(ConsultasGravacao::controlePecaDestino());
    m_quantidadeProduzida.setSql(ConsultasGravacao::quantidadeProduzida());
    m_concluiItem.setSql(ConsultasGravacao::concluiItem());
}

void ResolucaoOrdemProducao::CarregaParametros(DadosLeitura &dados)
{
    // Closed before the parameter is set and again after the row is copied, so no cursor stays
    // open between readings. The other queries here follow the same pattern.
    m_parametros.close();
    m_parametros.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(dados.vEmpresa);
    m_parametros.open();
    dados.parametros = linhaAtual(m_parametros);
    m_parametros.close();
}

void ResolucaoOrdemProducao::BuscaOrdemProducao(DadosLeitura &dados, const QString &codigo)
{
    // Returns without touching dados: vERRO and the results of an earlier search stay as they
    // were.
    if (codigo.isEmpty() || codigo == QLatin1String("0"))
        return;
    // The plant parameters of the reading's company serve the day rule, the
    // dates and the tares, whichever way the order is found.
    CarregaParametros(dados);

    double ordem = 0;
    QVariant item;
    // Below 1 the system looks for the order itself. From 1 up only the pre-label's order counts,
    // and a pre-label order of 0 leaves ordem at 0, which is rejected with 0006 below.
    if (dados.vEtiquetaOP < 1) {
        LocalizaOrdemProducao(dados, codigo);
        ordem = numero(dados.ordemProducao, "ID_TABELA_PCP");
        item = valor(dados.ordemProducao, "ID_ITEM_TABELA_PCP");
    } else if (dados.vPreEtiquetaOP != 0) {
        ordem = dados.vPreEtiquetaOP;
        m_preEtiquetaOP.close();
        m_preEtiquetaOP.paramByName(QStringLiteral("codigo_produto")).setAsString(codigo);
        m_preEtiquetaOP.paramByName(QStringLiteral("id_tabela_pcp")).setAsFloat(ordem);
        m_preEtiquetaOP.open();
        item = valor(linhaAtual(m_preEtiquetaOP), "ID_ITEM_TABELA_PCP");
        m_preEtiquetaOP.close();
    }
    dados.ordemProducaoVinculada = ordem;
    if (ordem == 0) {
        dados.vERRO = ERROR_0006;
        return;
    }
    // Converted to an integer first because QString::number on a double keeps six significant
    // digits: 1234567 would become "1.23457e+06".
    dados.numero_op = QString::number(qint64(ordem));
    // An order was found, so an error text left from before is dropped; the checks below may set a
    // new one.
    dados.vERRO.clear();
    // An order without an item of this product cannot take the box.
    if (platform::isNull(item)) {
        dados.vERRO = ERROR_0006;
        return;
    }
    AbreDetalhesProduto(dados, ordem, platform::varToFloat(item), codigo);
    const QVariantMap &produto = dados.detalhesProduto;
    // A product row missing for this origin is treated as a registration problem, not as a
    // rejection of the box: the exception ends the reading.
    if (produto.isEmpty())
        throw std::runtime_error(QStringLiteral("Produto %1 sem cadastro para a origem '%2' da linha")
                                     .arg(codigo, dados.Origem)
                                     .toStdString());

    m_situacaoItem.close();
    m_situacaoItem.paramByName(QStringLiteral("id_item_tabela_pcp"))
        .setAsInteger(qint64(numero(produto, "ID_ITEM_TABELA_PCP")));
    m_situacaoItem.open();
    const QVariantMap situacao = linhaAtual(m_situacaoItem);
    m_situacaoItem.close();
    // A concluded item stops here, before limits, dates and tares are set, so those fields must
    // not be used while vERRO is filled.
    if (texto(situacao, "SITUACAO") == QLatin1String("C")) {
        dados.vERRO = ERROR_0016;
        return;
    }

    dados.vIdProcesso = numero(situacao, "ID_PROCESSO");
    dados.idioma_padrao = numero(produto, "ID_IDIOMA");
    dados.FSequencialProduto = texto(produto, "SEQUENCIAL_PRODUTO");
    // Lot fields are filled only for operations other than "RE", origins other than "T" and
    // products with a lot parameter. Otherwise they keep the values they had.
    if (dados.Operacao != QLatin1String("RE") && dados.v_origem != QLatin1String("T") &&
        !nulo(produto, "ID_PARAMETRO_LOTE")) {
        dados.parametro_lote = numero(produto, "ID_PARAMETRO_LOTE");
        dados.operacao_lote = texto(produto, "OPERACAO_LOTE");
        dados.numero_lote = texto(produto, "NUMERO_LOTE");
    }
    const double pesoBruto = numero(produto, "PESO_BRUTO");
    // A limit of zero or less counts as not set and is derived from the gross weight: 20 gives a
    // maximum of 34 and a minimum of 14.
    dados.peso_maximo =
        numero(produto, "LIMITE_MAXIMO_PESO") > 0 ? numero(produto, "LIMITE_MAXIMO_PESO") : pesoBruto * 1.7;
    dados.peso_minimo =
        numero(produto, "LIMITE_MINIMO_PESO") > 0 ? numero(produto, "LIMITE_MINIMO_PESO") : pesoBruto * 0.7;
    dados.peca_minima = numero(produto, "QTD_MINIMA_PECAS");
    dados.peca_maxima = numero(produto, "QTD_MAXIMA_PECAS");
    // The order matters: DefineValidade counts from the p_data that DefineDatas sets, and both
    // read the product row loaded above. One server time serves all the dates.
    m_taras.DefineDatas(dados, DataHoraServidor());
    m_taras.DefineValidade(dados);
    dados.sexo = texto(produto, "SEXO");

    // Uses the item id that AbreDetalhesProduto stored and the reading's piece count.
    m_taras.BuscaTaras(dados);

    // Reset first, so that a product with another operation never inherits the flag of an earlier
    // search. Control needs both the destination's flag and a line that has not switched it off.
    dados.utilizaControlePC = false;
    if (texto(produto, "OPERACAO") == QLatin1String("P")) {
        m_controlePeca.close();
        m_controlePeca.paramByName(QStringLiteral("id_ordem_venda")).setValue(valor(produto, "ID_ORDEM_VENDA"));
        m_controlePeca.open();
        const QVariantMap destino = linhaAtual(m_controlePeca);
        m_controlePeca.close();
        dados.utilizaControlePC = numero(destino, "UTILIZA_CONTROLE_PECA") == 1 &&
                                  numero(dados.linhaProducao, "DESATIVAR_CONTROLE_PC_PRODUZ") == 0;
    }
}

// Stores the item id even when no row comes back; the caller has to test detalhesProduto for
// emptiness.
void ResolucaoOrdemProducao::AbreDetalhesProduto(DadosLeitura &dados, double ordem, double item, const QString &codigo)
{
    m_detalhesProduto.close();
    m_detalhesProduto.paramByName(QStringLiteral("ordem_producao")).setAsFloat(ordem);
    m_detalhesProduto.paramByName(QStringLiteral("id_item_tabela_pcp")).setAsFloat(item);
    m_detalhesProduto.paramByName(QStringLiteral("codigo_produto")).setAsString(codigo);
    m_detalhesProduto.paramByName(QStringLiteral("origem")).setAsString(dados.Origem);
    m_detalhesProduto.open();
    dados.detalhesProduto = linhaAtual(m_detalhesProduto);
    m_detalhesProduto.close();
    dados.itemOrdemProducao = item;
}

// Reads the query's current row, so it must run before SubstituiLista, which moves the cursor to
// the end.
void ResolucaoOrdemProducao::TomaOrdem(DadosLeitura &dados, const platform::Query &q)
{
    dados.generica = q.fieldByName(QStringLiteral("GENERICA")).asFloat();
    dados.vIdTabelaPcP = idOrdem(q);
    dados.data_etiqueta_informada_op = !q.fieldByName(QStringLiteral("DATA_ETIQUETA")).isNull();
}

void ResolucaoOrdemProducao::SubstituiLista(platform::Query &q)
{
    // Emptied first, so the list holds this query's orders only; an empty result leaves it empty.
    ApagaClausulaIn(CHAVE_ORDENS);
    for (q.first(); !q.eof(); q.next())
        InsereClausulaIn(CHAVE_ORDENS, idOrdem(q));
}

void ResolucaoOrdemProducao::LocalizaOrdemProducao(DadosLeitura &dados, const QString &codigo)
{
    // -1 marks that no candidate was taken. For "RE" the search ends here with dados.ordemProducao
    // untouched, and BuscaOrdemProducao reads the order from that row.
    dados.vIdTabelaPcP = -1;
    if (dados.Operacao == QLatin1String("RE"))
        return;

    const double processo = platform::varToFloat(m_contexto.valorProcesso(QStringLiteral("ID_PROCESSO")));
    m_ordemProducaoDefault.close();
    m_ordemProducaoDefault.paramByName(QStringLiteral("codigo_empresa"))
        .setAsFloat(platform::varToFloat(m_contexto.valorLinha(QStringLiteral("CODIGO_EMPRESA"))));
    m_ordemProducaoDefault.paramByName(QStringLiteral("codigo_produto"))
        .setAsString(codigo.isEmpty() ? QStringLiteral("0") : codigo);
    m_ordemProducaoDefault.paramByName(QStringLiteral("id_linha_producao")).setAsInteger(dados.vLinhaProducao);
    m_ordemProducaoDefault.paramByName(QStringLiteral("id_processo")).setAsFloat(processo);
    // The production day, not the calendar day: shortly after midnight it can still be yesterday.
    m_ordemProducaoDefault.paramByName(QStringLiteral("data"))
        .setAsDate(TaraLimites::DiaProducao(dados.parametros, DataHoraServidor()));
    m_ordemProducaoDefault.open();

    // The first row decides whether there is a default order, but all rows become candidates.
    // Lines of process type "I" skip the default order even when one exists.
    if (idOrdem(m_ordemProducaoDefault) != 0 && texto(dados.linhaProducao, "TIPO_PROCESSO") != QLatin1String("I")) {
        TomaOrdem(dados, m_ordemProducaoDefault);
        SubstituiLista(m_ordemProducaoDefault);
    } else {
        m_prioridadeOP.close();
        m_prioridadeOP.paramByName(QStringLiteral("id_linha_producao")).setAsInteger(dados.vLinhaProducao);
        m_prioridadeOP.paramByName(QStringLiteral("codigo_produto")).setAsString(codigo);
        m_prioridadeOP.paramByName(QStringLiteral("id_processo")).setAsFloat(processo);
        m_prioridadeOP.open();
        // Orders by priority for the code as given come first; LocalizaOrdemPrioridade repeats the
        // query with the reading's own product code only if that finds nothing.
        if (idOrdem(m_prioridadeOP) != 0)
            TomaOrdem(dados, m_prioridadeOP);
        else
            LocalizaOrdemPrioridade(dados);
        // Takes whichever result m_prioridadeOP now holds, the first or the repeated one, so the
        // query may be closed only afterwards.
        SubstituiLista(m_prioridadeOP);
        m_prioridadeOP.close();
    }
    m_ordemProducaoDefault.close();

    m_ordemProducao.close();
    m_ordemProducao.paramByName(QStringLiteral("codigo_produto")).setAsString(dados.FCodigoProduto);
    m_ordemProducao.paramByName(QStringLiteral("id_linha_producao")).setAsInteger(dados.vLinhaProducao);
    m_ordemProducao.open();
    // This row decides the order and item used from here on; vIdTabelaPcP only records the first
    // candidate.
    dados.ordemProducao = linhaAtual(m_ordemProducao);
    m_ordemProducao.close();
    // The list has served its purpose once the row is copied. Clearing it earlier would take the
    // candidates away from the query above.
    ApagaClausulaIn(CHAVE_ORDENS);
    if (numero(dados.ordemProducao, "ID_TABELA_PCP") == 0)
        dados.vERRO = ERROR_0006;
}

// Relies on the line and process parameters the caller has just set on m_prioridadeOP and changes
// only the product code. The query is left open for the caller's SubstituiLista.
void ResolucaoOrdemProducao::LocalizaOrdemPrioridade(DadosLeitura &dados)
{
    m_prioridadeOP.close();
    m_prioridadeOP.paramByName(QStringLiteral("codigo_produto")).setAsString(dados.FCodigoProduto.trimmed());
    m_prioridadeOP.open();
    if (idOrdem(m_prioridadeOP) == 0)
        return;
    TomaOrdem(dados, m_prioridadeOP);
    AbreDetalhesProduto(dados, numero(dados.ordemProducao, "ID_TABELA_PCP"),
                        m_prioridadeOP.fieldByName(QStringLiteral("ID_ITEM_TABELA_PCP")).asFloat(),
                        dados.FCodigoProduto.trimmed());
}

// Concludes the item at the moment its quantity is reached: with 100 programmed, 99 produced
// returns early and 100 runs the update. Without a quantities row nothing is concluded.
void ResolucaoOrdemProducao::VerificaQuantidadeProduzida(DadosLeitura &dados)
{
    const double item = dados.itemOrdemProducao;
    // No lock of the item here: the box's insert took its total's row lock,
    // held to the end of the transaction, so two lines packing the same item
    // count each other's boxes one after the other.
    m_quantidadeProduzida.close();
    m_quantidadeProduzida.paramByName(QStringLiteral("id_item_tabela_pcp")).setAsFloat(item);
    m_quantidadeProduzida.paramByName(QStringLiteral("codigo_produto"))
        .setAsString(texto(dados.detalhesProduto, "CODIGO_PRODUTO"));
    m_quantidadeProduzida.open();
    const QVariantMap quantidades = linhaAtual(m_quantidadeProduzida);
    m_quantidadeProduzida.close();
    if (quantidades.isEmpty() || numero(quantidades, "PROGRAMADO") > numero(quantidades, "PRODUZIDO"))
        return;
    m_concluiItem.close();
    m_concluiItem.paramByName(QStringLiteral("id_item_tabela_pcp")).setAsFloat(item);
    m_concluiItem.paramByName(QStringLiteral("sequencial_produto")).setAsString(dados.FSequencialProduto);
    m_concluiItem.execSql();
}
