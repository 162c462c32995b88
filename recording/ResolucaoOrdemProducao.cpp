/*
 * Finds the order item a reading belongs to and fills apuracao with what the later checks need.
 * BuscaOrdemProducao drives it: plant parameters first, then EscolheOrdem, the product row, the
 * situation check and AplicaProduto, which hands over to TaraLimites. These steps read what
 * earlier ones left in apuracao, so their sequence matters. An order id of 0 means that none was
 * found. The queries get their SQL once and are reused from reading to reading by closing, binding
 * and opening them again. VerificaQuantidadeProduzida stands apart: it works on the item left in
 * the same apuracao once the box is inserted.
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

// Shared by the calls that clear and fill the candidate list, so that what a reading writes is
// also what it removes.
const int CHAVE_ORDENS = 9;

// The order columns of the candidate lists come as '000000500'.
double idOrdem(const platform::Query &q)
{
    // A query without a row gives 0, which the callers test as no order, so they need no eof check
    // of their own.
    if (q.eof())
        return 0;
    // The text is trimmed and read as a number, so '000000500' becomes 500. Text that is not a
    // number also gives 0 and so counts as no order.
    return platform::strToFloatDef(q.fieldByName(QStringLiteral("ID_TABELA_PCP")).asString().trimmed(), 0);
}

} // namespace

// Keeps references to contexto and taras, so both must outlive this object.
ResolucaoOrdemProducao::ResolucaoOrdemProducao(const ContextoLinha &contexto, TaraLimites &taras)
    : m_contexto(contexto), m_taras(taras)
{
    // The parameter query takes its text from the context instead of ConsultasGravacao; an empty
    // one is stopped here, before a reading can reach CarregaParametros.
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

// Replaces apuracao.parametros with the row of company vEmpresa, which must be set by then.
void ResolucaoOrdemProducao::CarregaParametros(ApuracaoLeitura &apuracao)
{
    m_parametros.close();
    m_parametros.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(apuracao.vEmpresa);
    m_parametros.open();
    apuracao.parametros = ParametrosPlanta::de(m_parametros);
    m_parametros.close();
}

// An empty result lets the reading go on. A rejection leaves apuracao partly filled:
// ordemProducaoVinculada is already set when the item turns out to be missing or concluded.
std::optional<Rejeicao> ResolucaoOrdemProducao::BuscaOrdemProducao(const Leitura &leitura, ApuracaoLeitura &apuracao,
                                                                   EntreLeituras &entre)
{
    const QString &codigo = leitura.FCodigoProduto;
    // Without a product code there is nothing to look for. No rejection is given and apuracao
    // stays untouched, so an empty result alone does not prove that an order was found.
    if (codigo.isEmpty() || codigo == QLatin1String("0"))
        return std::nullopt;
    // The plant parameters of the reading's company serve the day rule, the
    // dates and the tares, whichever way the order is found.
    CarregaParametros(apuracao);

    const Escolha escolha = EscolheOrdem(leitura, apuracao, entre);
    apuracao.ordemProducaoVinculada = escolha.ordem;
    if (escolha.ordem == 0)
        return Rejeicao(6);
    // The cast to an integer keeps the number in plain digits: QString::number on the double
    // 1234567 would give "1.23457e+06".
    apuracao.numero_op = QString::number(qint64(escolha.ordem));
    // An order without an item of this product cannot take the box.
    if (!escolha.item)
        return Rejeicao(6);
    // Loads the row for this exact order, item, product and origin, replacing one that
    // LocalizaOrdemPrioridade may have loaded during the search. A missing row is an exception,
    // not a rejection, and the steps below dereference detalhesProduto without testing it.
    AbreDetalhesProduto(apuracao, entre, escolha.ordem, *escolha.item, codigo);
    if (!apuracao.detalhesProduto)
        throw std::runtime_error(QStringLiteral("Produto %1 sem cadastro para a origem '%2' da linha")
                                     .arg(codigo, entre.Origem)
                                     .toStdString());
    // Comes before the limits and tares, so a concluded item is turned away before they are worked
    // out.
    if (auto r = VerificaSituacaoItem(apuracao))
        return r;
    AplicaProduto(leitura, apuracao, entre);
    VerificaControlePeca(apuracao);
    return std::nullopt;
}

// With vEtiquetaOP below 1 the order is searched for; otherwise the one in vPreEtiquetaOP is taken
// as it stands and only its item is looked up. With vEtiquetaOP at 1 and vPreEtiquetaOP at 0 no
// query runs and the order stays 0, which the caller rejects with 0006.
ResolucaoOrdemProducao::Escolha ResolucaoOrdemProducao::EscolheOrdem(const Leitura &leitura, ApuracaoLeitura &apuracao,
                                                                     EntreLeituras &entre)
{
    Escolha escolha;
    if (apuracao.vEtiquetaOP < 1) {
        LocalizaOrdemProducao(leitura, apuracao, entre);
        if (entre.ordemProducao) {
            escolha.ordem = entre.ordemProducao->id_tabela_pcp;
            escolha.item = entre.ordemProducao->id_item_tabela_pcp;
        }
    } else if (apuracao.vPreEtiquetaOP != 0) {
        escolha.ordem = apuracao.vPreEtiquetaOP;
        m_preEtiquetaOP.close();
        m_preEtiquetaOP.paramByName(QStringLiteral("codigo_produto")).setAsString(leitura.FCodigoProduto);
        m_preEtiquetaOP.paramByName(QStringLiteral("id_tabela_pcp")).setAsFloat(escolha.ordem);
        m_preEtiquetaOP.open();
        // The order is kept even when it has no item for the product, so the caller can still
        // record its number before rejecting.
        if (const auto item = OrdemProducao::de(m_preEtiquetaOP))
            escolha.item = item->id_item_tabela_pcp;
        m_preEtiquetaOP.close();
    }
    return escolha;
}

// Needs detalhesProduto to be loaded. Without a row the situation is empty and the process 0, so
// the item passes. vIdProcesso is written only when the item is accepted.
std::optional<Rejeicao> ResolucaoOrdemProducao::VerificaSituacaoItem(ApuracaoLeitura &apuracao)
{
    m_situacaoItem.close();
    m_situacaoItem.paramByName(QStringLiteral("id_item_tabela_pcp"))
        .setAsInteger(qint64(apuracao.detalhesProduto->itemTabelaPcp()));
    m_situacaoItem.open();
    const bool linha = !m_situacaoItem.eof();
    const QString situacao = linha ? texto(coluna(m_situacaoItem, "SITUACAO")) : QString();
    const double processo = linha ? numero(coluna(m_situacaoItem, "ID_PROCESSO")) : 0;
    m_situacaoItem.close();
    if (situacao == QLatin1String("C"))
        return Rejeicao(16);
    apuracao.vIdProcesso = processo;
    return std::nullopt;
}

void ResolucaoOrdemProducao::AplicaProduto(const Leitura &leitura, ApuracaoLeitura &apuracao, EntreLeituras &entre)
{
    const DetalhesProduto &produto = *apuracao.detalhesProduto;
    entre.idioma_padrao = produto.id_idioma;
    apuracao.FSequencialProduto = produto.sequencial_produto;
    // The lot values are taken over only when the product row names a lot parameter and neither
    // exception applies; otherwise entre keeps the ones it already held.
    if (apuracao.Operacao != QLatin1String("RE") && apuracao.v_origem != QLatin1String("T") &&
        produto.id_parametro_lote) {
        entre.parametro_lote = *produto.id_parametro_lote;
        entre.operacao_lote = produto.operacao_lote;
        entre.numero_lote = produto.numero_lote;
    }
    const double pesoBruto = produto.peso_bruto;
    // A limit that is zero or negative counts as not set and is derived from the gross weight: for
    // 20 the maximum becomes 34 and the minimum 14. Each limit falls back on its own.
    apuracao.peso_maximo = produto.limite_maximo_peso > 0 ? produto.limite_maximo_peso : pesoBruto * 1.7;
    apuracao.peso_minimo = produto.limite_minimo_peso > 0 ? produto.limite_minimo_peso : pesoBruto * 0.7;
    apuracao.peca_minima = produto.qtd_minima_pecas;
    apuracao.peca_maxima = produto.qtd_maxima_pecas;
    // DefineDatas has to run first, because DefineValidade counts the shelf life from the p_data
    // it sets.
    m_taras.DefineDatas(apuracao, DataHoraServidor());
    m_taras.DefineValidade(leitura, apuracao, entre);
    apuracao.sexo = texto(produto.sexo);

    m_taras.BuscaTaras(leitura, apuracao);
}

// Starts from false, so a product whose operation is not "P" leaves without a query and without
// the control. VerificaPecasEPeso later reads the flag to decide whether to check the remaining
// pieces.
void ResolucaoOrdemProducao::VerificaControlePeca(ApuracaoLeitura &apuracao)
{
    const DetalhesProduto &produto = *apuracao.detalhesProduto;
    apuracao.utilizaControlePC = false;
    if (produto.operacao != QLatin1String("P"))
        return;
    m_controlePeca.close();
    m_controlePeca.paramByName(QStringLiteral("id_ordem_venda")).setValue(produto.id_ordem_venda);
    m_controlePeca.open();
    const double utiliza = m_controlePeca.eof() ? 0 : numero(coluna(m_controlePeca, "UTILIZA_CONTROLE_PECA"));
    m_controlePeca.close();
    // Both sides must agree: the destination has to ask for the control with exactly 1 and the
    // production line must not have it switched off. No row counts as 0.
    apuracao.utilizaControlePC = utiliza == 1 && apuracao.linhaProducao->desativar_controle_pc_produz == 0;
}

// Sets itemOrdemProducao together with the product row, even if no row came back. BuscaTaras and
// VerificaQuantidadeProduzida bind that item later, so the two have to change together.
void ResolucaoOrdemProducao::AbreDetalhesProduto(ApuracaoLeitura &apuracao, const EntreLeituras &entre, double ordem,
                                                 double item, const QString &codigo)
{
    m_detalhesProduto.close();
    m_detalhesProduto.paramByName(QStringLiteral("ordem_producao")).setAsFloat(ordem);
    m_detalhesProduto.paramByName(QStringLiteral("id_item_tabela_pcp")).setAsFloat(item);
    m_detalhesProduto.paramByName(QStringLiteral("codigo_produto")).setAsString(codigo);
    m_detalhesProduto.paramByName(QStringLiteral("origem")).setAsString(entre.Origem);
    m_detalhesProduto.open();
    apuracao.detalhesProduto = DetalhesProduto::de(m_detalhesProduto);
    m_detalhesProduto.close();
    apuracao.itemOrdemProducao = item;
}

// Reads the current row of q, so the callers first make sure through idOrdem that there is one. Of
// the label date only its presence is kept.
void ResolucaoOrdemProducao::TomaOrdem(ApuracaoLeitura &apuracao, EntreLeituras &entre, const platform::Query &q)
{
    entre.generica = q.fieldByName(QStringLiteral("GENERICA")).asFloat();
    apuracao.vIdTabelaPcP = idOrdem(q);
    apuracao.data_etiqueta_informada_op = !q.fieldByName(QStringLiteral("DATA_ETIQUETA")).isNull();
}

// Empties the list before filling it, so no candidate of an earlier search remains. It rewinds q
// and leaves it at its end; whatever is needed from the first row must be read before this call,
// as TomaOrdem does.
void ResolucaoOrdemProducao::SubstituiLista(platform::Query &q)
{
    ApagaClausulaIn(CHAVE_ORDENS);
    for (q.first(); !q.eof(); q.next())
        InsereClausulaIn(CHAVE_ORDENS, idOrdem(q));
}

void ResolucaoOrdemProducao::LocalizaOrdemProducao(const Leitura &leitura, ApuracaoLeitura &apuracao,
                                                   EntreLeituras &entre)
{
    const QString &codigo = leitura.FCodigoProduto;
    // Stays at -1 when no candidate is found. For "RE" the search ends here, with the list and
    // entre.ordemProducao left as they were.
    apuracao.vIdTabelaPcP = -1;
    if (apuracao.Operacao == QLatin1String("RE"))
        return;

    const double processo = m_contexto.processo ? m_contexto.processo->id_processo : 0;
    m_ordemProducaoDefault.close();
    m_ordemProducaoDefault.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(m_contexto.codigoEmpresa());
    m_ordemProducaoDefault.paramByName(QStringLiteral("codigo_produto"))
        .setAsString(codigo.isEmpty() ? QStringLiteral("0") : codigo);
    m_ordemProducaoDefault.paramByName(QStringLiteral("id_linha_producao")).setAsInteger(entre.vLinhaProducao);
    m_ordemProducaoDefault.paramByName(QStringLiteral("id_processo")).setAsFloat(processo);
    // The production day, not the calendar day: if the day starts at 05:00, a reading at 02:30 on
    // the 11th binds the 10th.
    m_ordemProducaoDefault.paramByName(QStringLiteral("data"))
        .setAsDate(TaraLimites::DiaProducao(apuracao.parametros, DataHoraServidor()));
    m_ordemProducaoDefault.open();

    // A default order wins unless the line's process type is "I", which goes to the priority list
    // even when a default order exists.
    if (idOrdem(m_ordemProducaoDefault) != 0 && apuracao.linhaProducao->tipo_processo != QLatin1String("I")) {
        TomaOrdem(apuracao, entre, m_ordemProducaoDefault);
        SubstituiLista(m_ordemProducaoDefault);
    } else {
        m_prioridadeOP.close();
        m_prioridadeOP.paramByName(QStringLiteral("id_linha_producao")).setAsInteger(entre.vLinhaProducao);
        m_prioridadeOP.paramByName(QStringLiteral("codigo_produto")).setAsString(codigo);
        m_prioridadeOP.paramByName(QStringLiteral("id_processo")).setAsFloat(processo);
        m_prioridadeOP.open();
        if (idOrdem(m_prioridadeOP) != 0)
            TomaOrdem(apuracao, entre, m_prioridadeOP);
        else
            LocalizaOrdemPrioridade(leitura, apuracao, entre);
        // Uses whichever result is open now: the first priority search or, if that had no order,
        // the one LocalizaOrdemPrioridade opened in its place. With neither, the list ends up
        // empty.
        SubstituiLista(m_prioridadeOP);
        m_prioridadeOP.close();
    }
    m_ordemProducaoDefault.close();

    // Opened only after the list is written, since the candidates pass through it. The row found
    // here, not vIdTabelaPcP, gives EscolheOrdem its order and item.
    m_ordemProducao.close();
    m_ordemProducao.paramByName(QStringLiteral("codigo_produto")).setAsString(leitura.FCodigoProduto);
    m_ordemProducao.paramByName(QStringLiteral("id_linha_producao")).setAsInteger(entre.vLinhaProducao);
    m_ordemProducao.open();
    entre.ordemProducao = OrdemProducao::de(m_ordemProducao);
    m_ordemProducao.close();
    // The order has been read by now, so the list can be emptied. An exception above skips this
    // line and leaves the cleanup to the rollback of the reading's transaction.
    ApagaClausulaIn(CHAVE_ORDENS);
}

// Second attempt of the priority search, with the code trimmed. The line and process are not bound
// here but by LocalizaOrdemProducao just before, so it belongs after that search only. It leaves
// the query open for the caller's SubstituiLista.
void ResolucaoOrdemProducao::LocalizaOrdemPrioridade(const Leitura &leitura, ApuracaoLeitura &apuracao,
                                                     EntreLeituras &entre)
{
    m_prioridadeOP.close();
    m_prioridadeOP.paramByName(QStringLiteral("codigo_produto")).setAsString(leitura.FCodigoProduto.trimmed());
    m_prioridadeOP.open();
    if (idOrdem(m_prioridadeOP) == 0)
        return;
    TomaOrdem(apuracao, entre, m_prioridadeOP);
    AbreDetalhesProduto(apuracao, entre, entre.ordemProducao ? entre.ordemProducao->id_tabela_pcp : 0,
                        m_prioridadeOP.fieldByName(QStringLiteral("ID_ITEM_TABELA_PCP")).asFloat(),
                        leitura.FCodigoProduto.trimmed());
}

// Must follow the insert in the same transaction, so that the new box is part of the total.
void ResolucaoOrdemProducao::VerificaQuantidadeProduzida(const ApuracaoLeitura &apuracao)
{
    const double item = apuracao.itemOrdemProducao;
    // No lock of the item here: the box's insert took its total's row lock,
    // held to the end of the transaction, so two lines packing the same item
    // count each other's boxes one after the other.
    m_quantidadeProduzida.close();
    m_quantidadeProduzida.paramByName(QStringLiteral("id_item_tabela_pcp")).setAsFloat(item);
    m_quantidadeProduzida.paramByName(QStringLiteral("codigo_produto"))
        .setAsString(apuracao.detalhesProduto ? apuracao.detalhesProduto->codigo_produto : QString());
    m_quantidadeProduzida.open();
    const bool linha = !m_quantidadeProduzida.eof();
    const double programado = linha ? numero(coluna(m_quantidadeProduzida, "PROGRAMADO")) : 0;
    const double produzido = linha ? numero(coluna(m_quantidadeProduzida, "PRODUZIDO")) : 0;
    m_quantidadeProduzida.close();
    // Without a row nothing is concluded. Reaching the programmed quantity is enough: with 100
    // programmed, 99 produced leaves the item open, while 100 or 101 goes on to conclude it.
    if (!linha || programado > produzido)
        return;
    m_concluiItem.close();
    m_concluiItem.paramByName(QStringLiteral("id_item_tabela_pcp")).setAsFloat(item);
    m_concluiItem.paramByName(QStringLiteral("sequencial_produto")).setAsString(apuracao.FSequencialProduto);
    m_concluiItem.execSql();
}
