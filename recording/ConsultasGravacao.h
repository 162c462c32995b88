#pragma once

#include <QString>

// The statements of the recording steps that the window keeps as query
// templates for its reading threads (the window's own queries are in
// production/ConsultasJanela). Oracle-flavoured; the dialect layer runs them
// on each backend. Every value read from a device or peer is a parameter.
namespace ConsultasGravacao {

// The pre-label and its line's company (reading interpretation, step 4).
QString preEtiquetaLinha();
// Locks the pre-label's row until the reading's transaction ends, so that
// the consumed check and the record of one pre-label run one at a time.
QString bloqueiaPreEtiqueta();
QString sifEmpresa();

// Order candidates: the company's default order, then the orders programmed
// for :data (Q_OrdemProducaoDefault); the open orders by priority
// (Q_Prioridade_OP); the chosen order among the key-9 list (Q_OrdemProducao);
// the item of the order on the pre-label (Q_PreEtiquetaOP).
QString ordemProducaoDefault();
QString prioridadeOP();
QString ordemProducao();
QString preEtiquetaOP();
// Product, order item and derived values (Q_DetalhesProduto).
QString detalhesProduto();
QString situacaoItem();
QString controlePecaDestino();
// The order item's produced quantity (its boxes with producao = 1: counted
// for a product sold by unit, else their weight) and its programmed quantity.
QString quantidadeProduzida();
QString concluiItem();

// Tare of the product's package and order item (Q_Tara) and the remaining
// pieces of the raw material (Q_ValidarEtiqueta).
QString tara();
QString validarEtiqueta();
// The pieces of an order item's traceable raw material still to be produced
// (QUANTIDADE_PC_RESTANTE, for :ID_ITEM_TABELA_PCP and :CODIGO_PRODUTO): the
// pieces in (deboning weighings of the product's group, carcasses of the
// order's slaughter whose classification suits the destination) minus those
// produced, each total over the traceability factor. The other products of
// the group count rounded up in the box record, to 2 decimals in a label's
// validation.
enum class OutrosProdutos { ArredondadosParaCima, DuasCasas };
QString pecasRestantes(OutrosProdutos outros);
QString pesoPadrao();

// Separation lots and samples.
QString destinoOP();
QString bloqueiaLotesEmpresa();
// The lot of highest id for the day and product (Q_LoteSeparacao with lot
// id 0) and one lot by id.
QString loteSeparacao();
QString loteSeparacaoId();
QString preEtiquetaQtdAmostra();
// Q_PreEtiqueta for a product and order (its first row: the newest lot of
// the day that holds their pre-labels) and for one pre-label (the rows it
// returns when the product and order are 0), each row with its lot's
// totals.
QString preEtiqueta();
QString preEtiquetaPropria();
QString buscaOPAtiva();
QString fechaLote();
QString acrescentaLote();
QString sequenciaLoteDia();
QString insereLoteSeparacao();
QString alteraPreEtiqueta();

// The box: its number's parts (NumeracaoCaixa), and the one insert of
// zarvo_pcp.lote_entrada, for the line's box (RegistroCaixa) and the label
// job's production entry (EntradaEtiqueta). It names the columns of both;
// a parameter a writer leaves unbound stores Null. estorno, segunda_via and
// liberado are 0 (the table's default); usuario_criacao is the database
// user when usuario_do_banco is 1, else Null; peso_padrao_real and
// id_processo store Null for 0.
QString codigoFabrica();
QString numeracaoEtiqueta();
QString insereLoteEntrada();

} // namespace ConsultasGravacao
