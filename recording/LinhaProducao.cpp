/*
 * Copies the current row of the line statement into a value, so the caller can close the query
 * straight afterwards.
 */
#include "recording/LinhaProducao.h"

#include "recording/ValoresLinha.h"

using namespace ValoresLinha;

std::optional<LinhaProducao> LinhaProducao::de(const platform::Query &q)
{
    if (q.eof())
        return std::nullopt;
    LinhaProducao l;
    l.tipo_processo = texto(coluna(q, "TIPO_PROCESSO"));
    // Kept null instead of 0: the warehouse choice falls back to the order item only when this is
    // empty, and would accept a 0.
    l.codigo_almoxarifado_producao = numeroOuNulo(coluna(q, "CODIGO_ALMOXARIFADO_PRODUCAO"));
    l.imprime_etiqueta_erro = qint32(numero(coluna(q, "IMPRIME_ETIQUETA_ERRO")));
    l.pre_etiqueta_id_tabela_pcp = qint32(numero(coluna(q, "PRE_ETIQUETA_ID_TABELA_PCP")));
    l.timeout_pesagem = qint32(numero(coluna(q, "TIMEOUT_PESAGEM")));
    l.desativar_controle_pc_produz = numero(coluna(q, "DESATIVAR_CONTROLE_PC_PRODUZ"));
    l.id_layout_pre_etq_erro = numero(coluna(q, "ID_LAYOUT_PRE_ETQ_ERRO"));
    l.codigo_fabrica = texto(coluna(q, "CODIGO_FABRICA"));
    return l;
}
