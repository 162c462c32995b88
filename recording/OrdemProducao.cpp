/*
 * Copies the chosen order out of the query's current row into a plain value, without moving the
 * query.
 */
#include "recording/OrdemProducao.h"

#include "recording/ValoresLinha.h"

using namespace ValoresLinha;

std::optional<OrdemProducao> OrdemProducao::de(const platform::Query &q)
{
    if (q.eof())
        return std::nullopt;
    OrdemProducao o;
    o.id_tabela_pcp = numero(coluna(q, "ID_TABELA_PCP"));
    // Stays optional so that a missing item is not mistaken for item 0.
    o.id_item_tabela_pcp = numeroOuNulo(coluna(q, "ID_ITEM_TABELA_PCP"));
    o.codigo_almoxarifado = numero(coluna(q, "CODIGO_ALMOXARIFADO"));
    return o;
}
