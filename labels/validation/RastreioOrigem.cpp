/*
 * Reads the weight balance of one traced receipt item with a single grouped query and copies it
 * into the caller's structure. The two sum expressions split the same entries into received and
 * produced weight, and the balance is built from both inside the statement. The query needs at
 * least one entry linked to the item, so an item without entries is reported as not found, just
 * like an unknown or ignored one.
 */
#include "labels/validation/RastreioOrigem.h"

#include "platform/db/Query.h"

namespace {

// Received: the receiving entries of the item; produced: production entries
// drawn from it, returns of a devolution lot excluded.
const char *const recebido = "sum(case when l.id_item_recepcao_produto is not null then l.peso else 0 end)";
// An entry that carries a receipt item counts as received and never here, so no entry is summed on
// both sides. The else 0 keeps each sum a number when no entry falls on its side.
const char *const produzido = "sum(case when l.id_item_recepcao_produto is null and l.id_tabela_pcp is not null\n"
                              "              and l.id_item_lote_devolucao is null then l.peso else 0 end)";

} // namespace

bool BuscarRastreioOrigem(TRastreioOrigem &Rastreio, double IdRastreio, const QString &databaseName)
{
    // Cleared before the query, so a caller that reuses the structure does not keep the figures of
    // an earlier item when nothing is found.
    Rastreio = TRastreioOrigem{};
    platform::Query q(databaseName);
    q.addLine(QStringLiteral("select r.id_recepcao_produto id_ordemRecebimento, r.data_recepcao,"));
    q.addLine(QStringLiteral("       i.id_recepcao_item_rastreado, pr.codigo_produto, pr.descricao, i.sif,"));
    q.addLine(QStringLiteral("       r.tipo_documento, r.numero_documento, i.data_producao, i.data_validade, i.lote,"));
    q.addLine(QStringLiteral("       pr.codigo_unidade_medida,"));
    q.addLine(QStringLiteral("       %1 Recepcionado,").arg(QLatin1String(recebido)));
    q.addLine(QStringLiteral("       %1 Produzido,").arg(QLatin1String(produzido)));
    // The expressions are repeated because a column alias cannot be used within the select list
    // that defines it. With 100 received and 30 produced the balance is 70; it turns negative when
    // more was produced than received.
    q.addLine(QStringLiteral("       %1\n       - %2 Saldo").arg(QLatin1String(recebido), QLatin1String(produzido)));
    q.addLine(QStringLiteral("  from zarvo_pcp.recepcao_item_rastreado i"));
    q.addLine(QStringLiteral("  join zarvo_ven.recepcao_produto r on r.id_recepcao_produto = i.id_recepcao_produto"));
    q.addLine(QStringLiteral("  join zarvo_ven.produto pr on pr.sequencial_produto = i.sequencial_produto"));
    q.addLine(QStringLiteral("  join zarvo_pcp.lote_entrada l on l.id_rastreio_origem = i.id_recepcao_item_rastreado"));
    q.addLine(QStringLiteral(" where i.id_recepcao_item_rastreado = :id_recepcao_item_rastreado"));
    // A null mark counts as 0, so receipts never marked are kept.
    q.addLine(QStringLiteral("   and nvl(i.ignorar_recepcao,0) = 0"));
    q.addLine(QStringLiteral(" group by r.id_recepcao_produto, r.data_recepcao, i.id_recepcao_item_rastreado,"));
    q.addLine(
        QStringLiteral("          pr.codigo_produto, pr.descricao, i.sif, r.tipo_documento, r.numero_documento,"));
    q.addLine(QStringLiteral("          i.data_producao, i.data_validade, i.lote, pr.codigo_unidade_medida"));
    q.paramByName(QStringLiteral("id_recepcao_item_rastreado")).setAsFloat(IdRastreio);
    q.open();
    // The grouping gives no row at all when nothing matches, so an empty result is the not-found
    // case.
    if (q.eof())
        return false;
    Rastreio.idOrdemRecebimento = q.fieldByName(QStringLiteral("ID_ORDEMRECEBIMENTO")).asFloat();
    Rastreio.dataRecebimento = q.fieldByName(QStringLiteral("DATA_RECEPCAO")).asDateTime();
    Rastreio.idRastreioOrigem = q.fieldByName(QStringLiteral("ID_RECEPCAO_ITEM_RASTREADO")).asFloat();
    Rastreio.pesoRecepcionado = q.fieldByName(QStringLiteral("RECEPCIONADO")).asFloat();
    Rastreio.pesoProduzido = q.fieldByName(QStringLiteral("PRODUZIDO")).asFloat();
    Rastreio.saldoProduzir = q.fieldByName(QStringLiteral("SALDO")).asFloat();
    Rastreio.unidadeMedida = q.fieldByName(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).asString();
    return true;
}
