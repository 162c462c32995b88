/*
 * Decides whether a label may be issued by running a chain of checks on its data, some on the
 * fields alone and others against the database. ValidarEtiqueta sets the order and the conditions;
 * a check reports a refusal through Falha, which clears the shared m_valida flag and passes a text
 * to the caller's callback. Later steps look at that flag, so the chain normally stops at the
 * first refusal. The server time is read once at the start and shared by the two date checks.
 * Failed reads are treated differently from check to check: some refuse the label, some only log
 * and let it pass, and SaldoRastreio lets the error reach the caller.
 */
#include "labels/validation/ValidacaoEtiqueta.h"

#include "labels/validation/RastreioOrigem.h"
#include "platform/db/Query.h"
#include "platform/text/DateTimeFormat.h"
#include "platform/text/FloatToStr.h"
#include "platform/text/FormatFloat.h"
#include "platform/text/TDateTime.h"
#include "platform/text/Variants.h"
#include "recording/ConsultasGravacao.h"
#include "session/CommonRoutines.h"

#include <QLoggingCategory>
#include <cmath>

Q_LOGGING_CATEGORY(lcValidacao, "quorvant.labels.validation", QtInfoMsg)

namespace {

// Weights are kept to the gram: sums of them are compared at that precision.
double gramas(double kg)
{
    // Without this, sums of binary fractions could differ in far decimals and look over the limit:
    // 0.1 + 0.2 becomes exactly the same number as 0.3 here, and 12.3456 becomes 12.346.
    return std::round(kg * 1000) / 1000;
}

// An id of the record bound as a number; Null stays Null.
void numero(platform::Param &p, const QVariant &valor)
{
    // A null parameter equals no key in SQL, so a missing id finds no row instead of matching some
    // record by a made-up number.
    if (platform::isNull(valor))
        p.clear();
    else
        p.setAsFloat(platform::varToFloat(valor));
}

// Text that reads as zero counts as zero too. A value that is not a number is neither null nor
// zero, so the check that depends on it still runs.
bool nuloOuZero(const QVariant &valor)
{
    if (platform::isEmptyOrNull(valor))
        return true;
    bool ok = false;
    const double n = valor.toDouble(&ok);
    return ok && n == 0;
}

QString data(const QDateTime &valor)
{
    return platform::dateToStr(valor.date());
}

// Pieces left to produce for an order item: the heads that entered its order
// (deboning weighings of raw material of the product's group on deboning
// lines, carcasses of the order's slaughter on slaughter lines whose
// classification suits the item's destination) minus the pieces produced:
// of the product and of its composition, each total divided by the item's
// traceability factor and rounded up; of the other products of its group,
// each entry divided by its own item's factor, to 2 decimals. A factor of 0
// or none counts as 1 (of another item: none counts as 1, 0 as 1 too).
QString pecasRestantes()
{
    return ConsultasGravacao::pecasRestantes(ConsultasGravacao::OutrosProdutos::DuasCasas);
}

// The id and the product code must both match: an item that belongs to another product gives no
// row.
QString situacaoItem()
{
    return QStringLiteral("select i.situacao, nvl(i.quantidade_produzida,0) quantidade_produzida\n"
                          "  from zarvo_pcp.item_tabela_pcp i\n"
                          "  join zarvo_ven.produto p on p.sequencial_produto = i.sequencial_produto\n"
                          " where i.id_item_tabela_pcp = :id_item_tabela_pcp\n"
                          "   and p.codigo_produto = :codigo_produto");
}

// The limit already includes the tolerance in percent: 1000 to produce with a tolerance of 5 gives
// 1050, and a null tolerance adds nothing. A null quantity stays null through the sum, which
// OrdemGenerica takes as no limit. The join to the entries means that an item with nothing
// produced yet gives no row.
QString produzidoItem()
{
    return QStringLiteral(
        "select count(l.id_lote_entrada) quantidade, nvl(sum(l.peso),0) peso, i.situacao,\n"
        "       i.quantidade_produzir + ((i.quantidade_produzir * nvl(i.tolerancia,0))/100) quantidade_produzir\n"
        "  from zarvo_pcp.item_tabela_pcp i\n"
        "  join zarvo_pcp.lote_entrada l on l.id_item_tabela_pcp = i.id_item_tabela_pcp\n"
        " where i.id_tabela_pcp = :id_tabela_pcp\n"
        "   and i.id_item_tabela_pcp = :id_item_tabela_pcp\n"
        "   and i.sequencial_produto = :sequencial_produto\n"
        " group by i.situacao, i.quantidade_produzir, i.tolerancia");
}

QString descricaoIdioma()
{
    return QStringLiteral("SELECT DESCRICAO FROM zarvo_ven.PRODUTO_PCP WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
                          "AND (ID_IDIOMA = :ID_IDIOMA)");
}

// The stock days ahead of the company that keeps the product: the company
// of its material's warehouse.
QString diasFuturosEstoque()
{
    return QStringLiteral("select NVL(pm.dias_futuros_estoque,0) dias_futuros_estoque\n"
                          "  from zarvo_ven.produto p\n"
                          "  join zarvo_mat.material m on m.codigo_material = p.codigo_material\n"
                          "  join zarvo_mat.almoxarifado a on a.codigo_almoxarifado = m.codigo_almoxarifado\n"
                          "  join zarvo_mat.parametro_materiais pm on pm.codigo_empresa = a.codigo_empresa\n"
                          " where p.codigo_produto = :codigo_produto");
}

// The state is text worked out by a database function and cut to 30 characters; OrdemIniciada
// compares it literally.
QString situacaoOrdem()
{
    return QStringLiteral(
        "select substr(zarvo_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(:id_tabela_pcp),1,30) "
        "situacao from dual");
}

// Follows the product through its group and family to the raw materials of that family, and on to
// a product made of the same material. Every link is an inner join, so a gap anywhere gives no
// row; ParametroRendimento looks only at whether a row came back.
QString parametroRendimento()
{
    return QStringLiteral("select p.sequencial_produto\n"
                          "  from zarvo_ven.produto p\n"
                          "  join zarvo_pcp.grupo g on g.id_grupo = p.id_grupo\n"
                          "  join zarvo_pcp.familia f on f.id_familia = g.id_familia\n"
                          "  join zarvo_pcp.familia_materia_prima fm on fm.id_familia = f.id_familia\n"
                          "  join zarvo_mat.material m on m.codigo_material = fm.codigo_material\n"
                          "  join zarvo_ven.produto mp on mp.codigo_material = m.codigo_material\n"
                          " where p.sequencial_produto = :sequencial_produto");
}

// Per deboning order of the production order: the raw material of the
// product's return piece type weighed into it, minus what was already
// returned of the product from it; largest first.
QString saldoRetorno()
{
    // With 500 kg weighed and 120 kg already returned, the order's balance is 380. The order by
    // matters because SaldoRetorno reads just the first row: the return must fit into one deboning
    // order, and balances of several orders are not added up. An order without weighings of the
    // return piece type does not appear.
    return QStringLiteral("select op.id_ordem_producao,\n"
                          "       sum(pd.peso) - nvl((select sum(r.peso) from ZARVO_PEC.ENTRADA_DESOSSA_RETORNO r\n"
                          "                            where r.id_ordem_producao = op.id_ordem_producao\n"
                          "                              and r.sequencial_produto = :SEQUENCIAL_PRODUTO), 0) saldo\n"
                          "  from zarvo_pec.PESAGEM_DESOSSA pd\n"
                          "  join zarvo_pcp.ORDEM_PRODUCAO op on op.id_ordem_producao = pd.id_ordem_producao\n"
                          "  join zarvo_pcp.tabela_pcp t on t.id_tabela_pcp = op.id_tabela_pcp\n"
                          "  join zarvo_pcp.PARAMETROS pa on pa.codigo_empresa = t.codigo_empresa\n"
                          "  join zarvo_pcp.PARAMETROS_PRODUTO_RETORNO pr on pr.codigo_empresa = pa.codigo_empresa\n"
                          "       and pr.sequencial_produto = :SEQUENCIAL_PRODUTO\n"
                          "  join zarvo_ven.produto mp on mp.sequencial_produto = pd.sequencial_produto\n"
                          "       and mp.tipo_peca = pr.tipo_peca_retorno\n"
                          " where op.id_tabela_pcp = :ID_TABELA_PCP\n"
                          " group by op.id_ordem_producao\n"
                          " order by saldo desc");
}

} // namespace

// The callback may be empty; the checks then run the same way and only their result is seen.
ValidacaoEtiqueta::ValidacaoEtiqueta(QString databaseName, const TEtiqueta &etiqueta, Mensagem mensagem)
    : m_databaseName(std::move(databaseName)), m_etiqueta(etiqueta), m_mensagem(std::move(mensagem))
{
}

// Returns true when no check refused the label. The calls are ordered so that the basic data
// (order, lot, product, pieces) is confirmed before the checks that build on it.
bool ValidacaoEtiqueta::ValidarEtiqueta()
{
    const TEtiqueta &e = m_etiqueta;
    // Reset here so that the same object can validate again after a refusal.
    m_valida = true;
    // Taken from the server, so the clock of the workstation does not decide whether a date is
    // accepted.
    m_agora = DataHoraServidor();
    if (e.validaPcPrdRastreabilidade)
        PecasRastreaveis();
    if (m_valida) {
        // Lines of origin T need only the factory code check, and the operations RE and RP skip
        // this whole group. The date, yield and balance checks further down still apply to them
        // under their own conditions.
        if (e.origemProcessoLinha == QLatin1String("T")) {
            CodigoFabrica();
        } else if (e.operacaoProcessoTela != QLatin1String("RE") && e.operacaoProcessoTela != QLatin1String("RP")) {
            OrdemLoteProdutoPecas();
            if (m_valida)
                TaraPeso();
            if (m_valida)
                QuantidadesPorCaixa();
            if (m_valida)
                SituacaoItem();
            if (m_valida && e.OrdemProducaoGenerica)
                OrdemGenerica();
            if (m_valida && e.validaIdiomaProduto)
                IdiomaProduto();
            if (m_valida && e.validaPesoMinimoMaximo)
                PesoMinimoMaximo();
        }
    }
    if (m_valida && e.validarDataValidade)
        DataProducaoFutura();
    if (m_valida)
        DataValidade();
    // The two yield checks concern only origin D with yield in use. Operation RE is exempt from
    // the started-order check but not from the yield parameter one.
    const bool desossa = e.utilizaRendimento && e.origemProcessoLinha == QLatin1String("D");
    if (m_valida && desossa && e.operacaoProcessoTela != QLatin1String("RE"))
        OrdemIniciada();
    if (m_valida && desossa && e.producao == 1)
        ParametroRendimento();
    // A label without a traced receipt item has no receipt balance to respect.
    if (m_valida && !nuloOuZero(e.idRastreioOrigem))
        SaldoRastreio();
    if (m_valida && e.etiquetaRetornoMateriaPrima)
        OrdemIniciada();
    // Unlike the steps before it, this one does not look at m_valida, so a return label that was
    // already refused can produce a second message about its balance.
    if (e.etiquetaRetornoMateriaPrima)
        SaldoRetorno();
    return m_valida;
}

// The one place where a refusal gets its message. It does not stop the calling check, so each
// check has to return or branch in a way that reports only one problem. tamanho goes to the
// callback unchanged.
void ValidacaoEtiqueta::Falha(const QString &texto, int tamanho)
{
    m_valida = false;
    if (m_mensagem)
        m_mensagem(texto, tamanho);
}

// Compares the label's quantities with the pieces that the raw material entered so far still
// allows.
void ValidacaoEtiqueta::PecasRastreaveis()
{
    const TEtiqueta &e = m_etiqueta;
    // Stays 0 when the query gives no row, so any positive quantity is then refused.
    double restante = 0;
    try {
        platform::Query q(m_databaseName);
        q.setSql(pecasRestantes());
        q.paramByName(QStringLiteral("CODIGO_PRODUTO")).setAsString(e.codigoProduto);
        numero(q.paramByName(QStringLiteral("ID_ITEM_TABELA_PCP")), e.idItemTabelaPcp);
        q.open();
        // No row: the item is not the product's, nothing can be traced to it.
        if (!q.eof())
            restante = q.fieldByName(QStringLiteral("QUANTIDADE_PC_RESTANTE")).asFloat();
    } catch (const std::exception &erro) {
        // A failed read refuses the label without calling the callback: the reason is only in the
        // log, and the caller sees just the false result.
        qCWarning(lcValidacao) << "traceable pieces of item" << e.idItemTabelaPcp << "not read:" << erro.what();
        m_valida = false;
        return;
    }
    // Returns true when the quantity is over the remainder, after reporting it. With 10 pieces
    // left, 10 is accepted and 12 refused.
    const auto excede = [&](double quantidade) {
        if (restante >= quantidade)
            return false;
        Falha(QStringLiteral("Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças informada (") +
                  platform::floatToStr(quantidade) + QStringLiteral(") ultrapassou a quantidade restante possível(") +
                  platform::floatToStr(restante) +
                  QStringLiteral(") em Relação a Matéria Prima que Entrou na Produção!"),
              18);
        return true;
    };
    // A return label must fit by its number of labels as well as by its pieces. Returning here
    // keeps an excess in both from being reported twice.
    if (e.etiquetaRetornoMateriaPrima && excede(e.qtdEtiquetas))
        return;
    excede(e.qtdPC);
}

// The code is required only when the label is set to print it in the bar code.
void ValidacaoEtiqueta::CodigoFabrica()
{
    const TEtiqueta &e = m_etiqueta;
    if (e.imprimeCodigoFabricaCodBar && e.codigoFabricaCodBar.isEmpty())
        Falha(QStringLiteral("É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! Linha "
                             "código => ") +
                  platform::floatToStr(e.idLinhaProducao),
              20);
}

void ValidacaoEtiqueta::OrdemLoteProdutoPecas()
{
    const TEtiqueta &e = m_etiqueta;
    // Only whether a value comes back matters to the caller. A failed read is logged and also
    // counts as absent, so a database problem shows up to the user as an order or lot that was not
    // given.
    const auto busca = [](const QString &tabela, const QString &campo, const QVariant &valor) -> QVariant {
        // A value the key cannot hold is as absent as a key not found.
        if (platform::isEmptyOrNull(valor))
            return {};
        try {
            return BuscaValorCampo(tabela, campo, campo, QString(), valor);
        } catch (const std::exception &erro) {
            qCWarning(lcValidacao) << tabela << campo << valor << "not read:" << erro.what();
            return {};
        }
    };
    const QVariant ordem =
        busca(QStringLiteral("zarvo_pcp.TABELA_PCP"), QStringLiteral("ID_TABELA_PCP"), e.idTabelaPcp);
    const QVariant lote =
        busca(QStringLiteral("zarvo_pcp.PARAMETRO_LOTE"), QStringLiteral("Numero_Lote"), QVariant(e.numeroLote));
    // One message at a time, in this order: order, lot, product, pieces. A product code made only
    // of spaces counts as missing.
    if (platform::isNull(ordem))
        Falha(QStringLiteral("Ordem de Produção não informada!\rÉ necessário Informar!"), 24);
    else if (platform::isNull(lote))
        Falha(QStringLiteral("Informe o Lote!"), 35);
    else if (e.codigoProduto.trimmed().isEmpty())
        Falha(QStringLiteral("Informe o Produto!"), 35);
    else if (e.qtdPC == 0)
        Falha(QStringLiteral("Informe a Quantidade de Peças!"), 35);
}

void ValidacaoEtiqueta::TaraPeso()
{
    const TEtiqueta &e = m_etiqueta;
    // A tare of exactly 0 is accepted. The net weight is tested only when the tare raised no
    // problem, and each test has its own switch on the label.
    if (e.validaTara && e.tara < 0)
        Falha(QStringLiteral("Tara inválida, não pode ser negativa!"), 30);
    else if (e.validaPeso && e.pesoLiquido == 0)
        Falha(QStringLiteral("Peso inválido!\rPeso 0(zerado)!"), 30);
}

void ValidacaoEtiqueta::QuantidadesPorCaixa()
{
    const TEtiqueta &e = m_etiqueta;
    // Both limits are inclusive: with a minimum of 10 and a maximum of 20, the quantities 10 and
    // 20 pass while 9 and 21 are refused. Either limit can be switched off on its own.
    if (e.validaQtdMinima && e.qtdPC < e.qtdPcMinima)
        Falha(QStringLiteral("Quantidade inferior à quantidade mínima exigida para cada caixa!\r( Mínimo: ") +
                  platform::floatToStr(e.qtdPcMinima) + QStringLiteral(" )"),
              20);
    else if (e.validaQtdMaxima && e.qtdPC > e.qtdPcMaxima)
        Falha(QStringLiteral("Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: ") +
                  platform::floatToStr(e.qtdPcMaxima) + QStringLiteral(" )"),
              20);
}

// Refuses labels for an item that is paused, concluded or already has a produced quantity recorded
// on it.
void ValidacaoEtiqueta::SituacaoItem()
{
    const TEtiqueta &e = m_etiqueta;
    try {
        platform::Query q(m_databaseName);
        q.setSql(situacaoItem());
        numero(q.paramByName(QStringLiteral("id_item_tabela_pcp")), e.idItemTabelaPcp);
        q.paramByName(QStringLiteral("codigo_produto")).setAsString(e.codigoProduto);
        q.open();
        // No matching item means no state to object to, so the label passes this check.
        if (q.eof())
            return;
        // The state is tested before the quantity, so a concluded item with produced pieces is
        // reported as concluded.
        const QString situacao = q.fieldByName(QStringLiteral("SITUACAO")).asString();
        if (situacao == QLatin1String("P"))
            Falha(QStringLiteral("Item em Pausa!"), 35);
        else if (situacao == QLatin1String("C"))
            Falha(QStringLiteral("Item já concluído!"), 35);
        else if (q.fieldByName(QStringLiteral("QUANTIDADE_PRODUZIDA")).asFloat() > 0)
            Falha(QStringLiteral("Operação não permitida! Já existe lançamento de produção manual para este produto ") +
                      e.codigoProduto + QStringLiteral(" e OP ") + platform::varToStr(e.idTabelaPcp) +
                      QStringLiteral(" !"),
                  18);
    } catch (const std::exception &erro) {
        // Here a database error refuses the label and its own text is what the user sees.
        Falha(QString::fromUtf8(erro.what()), 12);
    }
}

// Checks whether this label would take the item past its scheduled quantity plus tolerance. It can
// also write: once the limit is passed, the item is updated before any message is chosen.
void ValidacaoEtiqueta::OrdemGenerica()
{
    const TEtiqueta &e = m_etiqueta;
    try {
        platform::Query q(m_databaseName);
        q.setSql(produzidoItem());
        numero(q.paramByName(QStringLiteral("id_tabela_pcp")), e.idTabelaPcp);
        numero(q.paramByName(QStringLiteral("id_item_tabela_pcp")), e.idItemTabelaPcp);
        q.paramByName(QStringLiteral("sequencial_produto")).setAsFloat(e.sequencialProduto);
        q.open();
        // Only items in state A are checked; one without entries gives no row and passes as well.
        if (q.eof() || q.fieldByName(QStringLiteral("SITUACAO")).asString() != QLatin1String("A"))
            return;
        // An item without a quantity to produce has no limit to exceed.
        const platform::Field programado = q.fieldByName(QStringLiteral("QUANTIDADE_PRODUZIR"));
        if (programado.isNull())
            return;
        // A return label adds its number of labels or its return weight to the total; any other
        // label adds one entry or its net weight.
        const bool retorno = e.etiquetaRetornoMateriaPrima;
        double total = 0;
        if (e.unidadeMedidaProduto == QLatin1String("U"))
            total = q.fieldByName(QStringLiteral("QUANTIDADE")).asFloat() + (retorno ? e.qtdEtiquetas : 1);
        else
            total = gramas(q.fieldByName(QStringLiteral("PESO")).asFloat() +
                           (retorno ? e.pesoRetornoMateriaPrima : e.pesoLiquido));
        // Reaching the limit exactly is allowed. With a limit of 1050 kg and 1045.5 kg produced, a
        // 4.5 kg label passes, while a 5 kg one makes 1050.5 and goes over.
        if (!(gramas(programado.asFloat()) < total))
            return;
        // The update runs for every excess, but only a return or an item tied to a customer order
        // refuses the label. In the remaining case the label stays valid although the item was
        // updated.
        platform::Query conclui(m_databaseName);
        conclui.setSql(ConsultasGravacao::concluiItem());
        numero(conclui.paramByName(QStringLiteral("id_item_tabela_pcp")), e.idItemTabelaPcp);
        conclui.paramByName(QStringLiteral("sequencial_produto")).setAsFloat(e.sequencialProduto);
        conclui.execSql();
        if (retorno)
            Falha(QStringLiteral("Peso do retorno Matéria-Prima, ultrapassou o item programado na OP!"), 35);
        else if (!platform::isNull(e.sequencialPedido))
            Falha(QStringLiteral("Atenção Quantidade Produzida não pode ser maior que a quantidade programada para o "
                                 "item de Encomenda!"),
                  20);
    } catch (const std::exception &erro) {
        // An error in the read or in the update is only logged and leaves the label valid.
        qCWarning(lcValidacao) << "produced total of item" << e.idItemTabelaPcp << "not checked:" << erro.what();
    }
}

// The product needs a description in the label's language.
void ValidacaoEtiqueta::IdiomaProduto()
{
    const TEtiqueta &e = m_etiqueta;
    QVariant descricao;
    try {
        platform::Query q(m_databaseName);
        q.setSql(descricaoIdioma());
        q.paramByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setAsFloat(e.sequencialProduto);
        numero(q.paramByName(QStringLiteral("ID_IDIOMA")), e.idIdioma);
        q.open();
        // A missing row, a null description and a failed read all leave descricao null and end in
        // the same refusal.
        if (!q.eof())
            descricao = q.field(0).value();
    } catch (const std::exception &erro) {
        qCWarning(lcValidacao) << "description of product" << e.sequencialProduto << "in language" << e.idIdioma
                               << "not read:" << erro.what();
    }
    if (platform::isNull(descricao))
        Falha(QStringLiteral("Idioma não cadastrado para o produto selecionado!"), 20);
}

void ValidacaoEtiqueta::PesoMinimoMaximo()
{
    const TEtiqueta &e = m_etiqueta;
    // The limits themselves are accepted, and the weight is compared as given, without rounding to
    // the gram: with limits of 10 and 12 kg, 12 passes and 12.001 does not.
    if (e.pesoLiquido > e.pesoMaximo || e.pesoLiquido < e.pesoMinimo) {
        const QString formato = QStringLiteral("0.000 Kg");
        Falha(QStringLiteral("Peso inválido!\rDeve estar entre ") + platform::formatFloat(formato, e.pesoMinimo) +
                  QStringLiteral(" e ") + platform::formatFloat(formato, e.pesoMaximo),
              23);
    }
}

// Limits how far ahead of the server's date production may be dated. A product without a parameter
// row, or a failed read, puts no limit on it.
void ValidacaoEtiqueta::DataProducaoFutura()
{
    const TEtiqueta &e = m_etiqueta;
    try {
        platform::Query q(m_databaseName);
        q.setSql(diasFuturosEstoque());
        q.paramByName(QStringLiteral("codigo_produto")).setAsString(e.codigoProduto);
        q.open();
        if (q.eof())
            return;
        // With 3 days ahead, a production date three days from today passes and one four days
        // ahead is refused; with 0 days, today is the last date accepted.
        const QDate limite = m_agora.date().addDays(q.fieldByName(QStringLiteral("DIAS_FUTUROS_ESTOQUE")).asInteger());
        // A label without a production date is not judged here. Only the day is compared, so the
        // time of production has no influence.
        if (e.dataProducao.isValid() && limite < e.dataProducao.date())
            Falha(QStringLiteral("Data de Produção(") + data(e.dataProducao) + QStringLiteral(") inválida!!") +
                      QStringLiteral("\r") +
                      QStringLiteral("A maior data possível setada nos parâmetros de Materiais (parâmetro \"Dias "
                                     "Futuro Estoque\") é ") +
                      platform::dateToStr(limite) + QStringLiteral(".") + QStringLiteral("\r") +
                      QStringLiteral("Altere o parâmetro ou modifique a data de produção na Ordem de Produção."),
                  20);
    } catch (const std::exception &erro) {
        qCWarning(lcValidacao) << "stock days ahead of product" << e.codigoProduto << "not read:" << erro.what();
    }
}

// Runs for every kind of label that is still valid, whatever its origin or operation.
void ValidacaoEtiqueta::DataValidade()
{
    // No expiry date is day 0, long past.
    const QDateTime validade = m_etiqueta.dataValidade.isValid() ? m_etiqueta.dataValidade : platform::fromTDateTime(0);
    // Date and time are compared together: an expiry at midnight today is already past at eight in
    // the morning. A missing expiry date is therefore always refused.
    if (validade < m_agora)
        Falha(QStringLiteral("Data de Validade(") + data(validade) + QStringLiteral(") inválida!!"), 20);
}

// Serves both deboning labels and return labels, so a return on a deboning line can pass through
// it twice with the same result expected.
void ValidacaoEtiqueta::OrdemIniciada()
{
    const TEtiqueta &e = m_etiqueta;
    try {
        platform::Query q(m_databaseName);
        q.setSql(situacaoOrdem());
        numero(q.paramByName(QStringLiteral("id_tabela_pcp")), e.idTabelaPcp);
        q.open();
        // Any state other than the exact text Iniciada refuses the label, and so does an empty
        // answer; a failed read only leaves a warning in the log.
        if (q.eof() || q.fieldByName(QStringLiteral("SITUACAO")).asString() != QLatin1String("Iniciada"))
            Falha(QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!"), 25);
    } catch (const std::exception &erro) {
        qCWarning(lcValidacao) << "state of order" << e.idTabelaPcp << "not read:" << erro.what();
    }
}

// Applies to deboning labels with producao equal to 1: without a raw material registered for the
// product's family, no yield can be related to it.
void ValidacaoEtiqueta::ParametroRendimento()
{
    const TEtiqueta &e = m_etiqueta;
    try {
        platform::Query q(m_databaseName);
        q.setSql(parametroRendimento());
        q.paramByName(QStringLiteral("sequencial_produto")).setAsFloat(e.sequencialProduto);
        q.open();
        if (q.eof())
            Falha(QStringLiteral("Rendimento ativado!!!\rProduto ") + e.codigoProduto.trimmed() +
                      QStringLiteral(" não possui \"parâmetro de rendimento\" cadastrado.") + QStringLiteral("\r") +
                      QStringLiteral("Processo abortado!"),
                  25);
    } catch (const std::exception &erro) {
        qCWarning(lcValidacao) << "yield parameter of product" << e.codigoProduto << "not read:" << erro.what();
    }
}

// Has no handler of its own, so a DatabaseError raised while reading the balance leaves
// ValidarEtiqueta before the remaining checks run.
void ValidacaoEtiqueta::SaldoRastreio()
{
    const TEtiqueta &e = m_etiqueta;
    TRastreioOrigem rastreio;
    // The result is not needed: for an item that was not found the unit stays empty, the KG
    // comparison below fails and the label passes.
    BuscarRastreioOrigem(rastreio, platform::varToFloat(e.idRastreioOrigem), m_databaseName);
    const double peso = e.etiquetaRetornoMateriaPrima ? e.pesoRetornoMateriaPrima : e.pesoLiquido;
    // Balances are held in weight, so only products measured in KG are compared, in either letter
    // case. Rounding both sides lets 25.0004 kg pass against a balance of 25, while 25.001 is
    // refused.
    if (gramas(peso) > gramas(rastreio.saldoProduzir) && rastreio.unidadeMedida.toUpper() == QLatin1String("KG")) {
        const QString formato = QStringLiteral("#####0.00");
        Falha(QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: ") +
                  platform::formatFloat(formato, rastreio.pesoRecepcionado) +
                  QStringLiteral(" Kg, Quantidade Produzida ") +
                  platform::formatFloat(formato, rastreio.pesoProduzido) +
                  QStringLiteral(" Kg. Ordem de Recebimento ") + platform::floatToStr(rastreio.idOrdemRecebimento) +
                  QStringLiteral(" de ") + data(rastreio.dataRecebimento) + QStringLiteral(" ID. Rastreio: ") +
                  platform::floatToStr(rastreio.idRastreioOrigem),
              18);
    }
}

// Compares the return weight with the largest balance of a single deboning order of this
// production order.
void ValidacaoEtiqueta::SaldoRetorno()
{
    const TEtiqueta &e = m_etiqueta;
    try {
        platform::Query q(m_databaseName);
        q.setSql(saldoRetorno());
        q.paramByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setAsFloat(e.sequencialProduto);
        numero(q.paramByName(QStringLiteral("ID_TABELA_PCP")), e.idTabelaPcp);
        q.open();
        // Without any weighing of the return piece type there is no row, and the return is not
        // refused here.
        if (q.eof())
            return;
        const double saldo = gramas(q.fieldByName(QStringLiteral("SALDO")).asFloat());
        const double retorno = gramas(e.pesoRetornoMateriaPrima);
        // A return equal to the balance passes. With a balance of 80 and a return of 95.5 the
        // message asks for the missing 15.5 kg, not for the whole weight.
        if (saldo - retorno < 0)
            Falha(QStringLiteral("Atenção! Não há saldo para realizar o Retorno de Estoque. Para esta operação é "
                                 "necessário que exista ao menos ") +
                      platform::formatFloat(QStringLiteral("#,##0.000"), retorno - saldo) +
                      QStringLiteral("Kg lançados na Entrada da Produção !"),
                  25);
    } catch (const std::exception &erro) {
        // As in the other logged reads, the label keeps the validity it had before this check.
        qCWarning(lcValidacao) << "return balance of order" << e.idTabelaPcp << "not read:" << erro.what();
    }
}
