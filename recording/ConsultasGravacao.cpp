#include "recording/ConsultasGravacao.h"

// SQLite keeps whole numbers of NUMBER columns as integers and divides them
// as integers: every division below multiplies by 1.0 first.

namespace ConsultasGravacao {

namespace {

// Only when the plant controls production by order history.
const char *const controleProducaoPadrao =
    "   and (nvl(pa.utiliza_controle_producao,0) <> 1\n"
    "        or (zarvo_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(t.id_tabela_pcp) = 'Iniciada'\n"
    "            and zarvo_pcp.pkg_historico_horas_tabela_pcp.situacao_historico(t.id_tabela_pcp) = 'S'))\n";
// Differs from the fragment above in also accepting history status 'A'. Both expect the aliases pa
// (parametros) and t (tabela_pcp) in the query they are added to. The outer parentheses matter:
// without them the "or" would let rows past the other conditions of the where clause. A null flag
// counts as 0, so such a plant is not restricted.
const char *const controleProducao =
    "   and (nvl(pa.utiliza_controle_producao,0) <> 1\n"
    "        or (zarvo_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp(t.id_tabela_pcp) = 'Iniciada'\n"
    "            and zarvo_pcp.pkg_historico_horas_tabela_pcp.situacao_historico(t.id_tabela_pcp) in ('A','S')))\n";

// The order's items of one product, open ones first, with the columns the
// steps read. Concluded items stay in so that a pre-label of a concluded
// item is told so; the system's own choice skips them.
QString itensDoProduto(bool incluiConcluidos)
{
    // The product and status filters sit inside the subquery, not in the outer where clause. An
    // order without a matching item therefore keeps its row, with null item columns; moved
    // outside, the filters would drop that order. An order with several matching items gives
    // several rows, so the caller's "order by" decides which comes first. The fragment has to
    // follow a "from" that defines the alias t.
    return QStringLiteral(
               "  left join (select i.id_tabela_pcp, i.id_item_tabela_pcp, i.situacao, i.prioridade_producao,\n"
               "                    m.codigo_almoxarifado, i.utiliza_pallet, i.qtde_caixa_pallet,\n"
               "                    i.exige_etiqueta_interna\n"
               "               from zarvo_pcp.item_tabela_pcp i\n"
               "               join zarvo_ven.produto p on p.sequencial_produto = i.sequencial_produto\n"
               "               left join zarvo_mat.material m on m.codigo_material = p.codigo_material\n"
               "              where p.codigo_produto = :codigo_produto\n") +
           (incluiConcluidos ? QString() : QStringLiteral("                and i.situacao <> 'C'\n")) +
           QStringLiteral("            ) it on it.id_tabela_pcp = t.id_tabela_pcp\n");
}

// Selects columns of the alias it, which itensDoProduto defines, so the text is valid SQL only
// with that fragment right after it. The description is prefixed with the order number: order 12
// described as ABC reads "12 - ABC".
const char *const colunasOrdem =
    "select t.id_tabela_pcp, t.id_tabela_pcp || ' - ' || t.descricao descricao, t.operacao,\n"
    "       it.id_item_tabela_pcp, it.situacao, it.codigo_almoxarifado, it.utiliza_pallet,\n"
    "       it.qtde_caixa_pallet, it.exige_etiqueta_interna\n"
    "  from zarvo_pcp.tabela_pcp t\n";

} // namespace

// Joins the pre-label to its line to get codigo_empresa, which sifEmpresa and the other queries by
// company take as a parameter. A pre-label without an existing line gives no row, just like an
// unknown id. This read takes no lock.
QString preEtiquetaLinha()
{
    // A pre-label not tied to an order comes back with id_tabela_pcp 0 instead of null, so 0 has
    // to be read as "no order".
    return QStringLiteral(" select pe.id_pre_etiqueta\n"
                          ", pe.id_linha_producao\n"
                          ", pe.amostra\n"
                          ", pe.data_coleta_amostra\n"
                          ", l.codigo_empresa\n"
                          ", nvl(pe.id_tabela_pcp,0) id_tabela_pcp\n"
                          "   from zarvo_pcp.pre_Etiqueta pe,\n"
                          "        zarvo_pcp.linha_producao l\n"
                          " where  l.id_linha_producao   = pe.id_linha_producao\n"
                          "   and pe.id_pre_etiqueta    = :id_pre_etiqueta");
}

// Returns just the id, so whatever was read from the pre-label before the lock was granted may be
// stale and has to be read again afterwards. An unknown id gives no row and locks nothing.
QString bloqueiaPreEtiqueta()
{
    return QStringLiteral("select pe.id_pre_etiqueta from zarvo_pcp.pre_etiqueta pe\n"
                          " where pe.id_pre_etiqueta = :id_pre_etiqueta\n"
                          "   for update");
}

QString sifEmpresa()
{
    return QStringLiteral(" select e.sif\n"
                          "   from zarvo_fis.empresa e\n"
                          "  where e.codigo_empresa     = :codigo_empresa");
}

QString ordemProducaoDefault()
{
    return QStringLiteral("select 1 parte, to_char(t.id_tabela_pcp,'000000000') id_tabela_pcp, i.id_item_tabela_pcp,\n"
                          "       decode(t.data_programacao,NULL,1,0) generica, i.id_linha_producao, i.data_etiqueta,\n"
                          "       t.prioridade, i.prioridade_producao\n"
                          "  from zarvo_pcp.parametros pa\n"
                          "  join zarvo_pcp.tabela_pcp t on t.id_tabela_pcp = pa.id_tabela_pcp\n"
                          "  join zarvo_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp\n"
                          "  join zarvo_ven.produto p on p.sequencial_produto = i.sequencial_produto\n"
                          " where pa.codigo_empresa = :codigo_empresa\n"
                          "   and t.situacao = 'A'\n"
                          "   and i.situacao = 'A'\n"
                          "   and i.situacao not in ('C','P')\n"
                          "   and i.id_linha_producao = :id_linha_producao\n"
                          "   and (p.codigo_produto = :codigo_produto or :codigo_produto = '0')\n"
                          "   and (:id_processo = 0 or i.id_processo = :id_processo)\n") +
           QString::fromLatin1(controleProducaoPadrao) +
           QStringLiteral("union all\n"
                          "select 2 parte, to_char(t.id_tabela_pcp,'000000000') id_tabela_pcp, i.id_item_tabela_pcp,\n"
                          "       decode(t.data_programacao,NULL,1,0) generica, i.id_linha_producao, i.data_etiqueta,\n"
                          "       t.prioridade, i.prioridade_producao\n"
                          "  from zarvo_pcp.tabela_pcp t\n"
                          "  join zarvo_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp\n"
                          "  join zarvo_ven.produto p on p.sequencial_produto = i.sequencial_produto\n"
                          "  join zarvo_pcp.parametros pa on pa.codigo_empresa = t.codigo_empresa\n"
                          " where t.data_programacao = :data\n"
                          "   and t.situacao = 'A'\n"
                          "   and i.situacao = 'A'\n"
                          "   and i.situacao not in ('C','P')\n"
                          "   and i.id_linha_producao = :id_linha_producao\n"
                          "   and (p.codigo_produto = :codigo_produto or :codigo_produto = '0')\n"
                          "   and (:id_processo = 0 or i.id_processo = :id_processo)\n") +
           QString::fromLatin1(controleProducao) + QStringLiteral(" order by parte, prioridade, prioridade_producao");
}

// Looks for open items of the product on the line whatever the programmed date, unlike
// ordemProducaoDefault. The product code has no '0' wildcard here, while process 0 still means any
// process. Each order is matched with the parameters of its own company.
QString prioridadeOP()
{
    // When visualizaOpTurno returns null the order counts as visible, because nvl turns it into 1.
    // Ties in both priorities are settled by the label date, and an item without one ranks as if
    // dated today.
    return QStringLiteral(
               "select to_char(t.id_tabela_pcp,'000000000') id_tabela_pcp, i.id_item_tabela_pcp,\n"
               "       decode(t.data_programacao,NULL,1,0) generica, i.id_linha_producao, i.data_etiqueta,\n"
               "       t.prioridade, t.descricao\n"
               "  from zarvo_pcp.tabela_pcp t\n"
               "  join zarvo_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp\n"
               "  join zarvo_ven.produto p on p.sequencial_produto = i.sequencial_produto\n"
               "  join zarvo_pcp.linha_producao lp on lp.id_linha_producao = i.id_linha_producao\n"
               "  join zarvo_pcp.parametros pa on pa.codigo_empresa = t.codigo_empresa\n"
               " where t.situacao = 'A'\n"
               "   and i.situacao = 'A'\n"
               "   and lp.id_linha_producao = :id_linha_producao\n"
               "   and p.codigo_produto = :codigo_produto\n"
               "   and (:id_processo = 0 or i.id_processo = :id_processo)\n"
               "   and nvl(zarvo_pcp.pkg_linha_producao.visualizaOpTurno(t.id_tabela_pcp,lp.id_linha_producao,'I'),1) "
               "= 1\n") +
           QString::fromLatin1(controleProducao) +
           QStringLiteral(" order by t.prioridade, i.prioridade_producao, nvl(trunc(i.Data_Etiqueta),trunc(SYSDATE))");
}

// Reads the candidates from zarvo.clausula_in under key 9, so that list must be filled before this
// runs; an empty list gives no rows. A first row with a null id_item_tabela_pcp means that none of
// the listed, visible orders has an item of the product that is not concluded. Callers have to
// test that column, not just whether a row came back.
QString ordemProducao()
{
    // Among the listed orders, the one of lowest priority that has an open
    // item of the product comes first; an order without one sorts last.
    return QString::fromLatin1(colunasOrdem) + itensDoProduto(false) +
           QStringLiteral(
               " where t.id_tabela_pcp in (select c.numero from zarvo.clausula_in c where c.chave = 9)\n"
               "   and nvl(zarvo_pcp.pkg_linha_producao.visualizaOpTurno(t.id_tabela_pcp,:id_linha_producao,'I'),1) = "
               "1\n"
               " order by decode(it.id_item_tabela_pcp,null,1,0), t.prioridade, it.prioridade_producao");
}

// Looks at the one order given, without the key-9 list or the shift check that ordemProducao
// applies. A row comes back whenever the order exists; null item columns mean that it has no item
// of the product.
QString preEtiquetaOP()
{
    // Concluded items sort last whatever their priority: with a concluded item of priority 1 and
    // an open one of priority 3, the open one comes first. A concluded item leads only when the
    // order has no other item of the product.
    return QString::fromLatin1(colunasOrdem) + itensDoProduto(true) +
           QStringLiteral(" where t.id_tabela_pcp = :id_tabela_pcp\n"
                          " order by decode(it.situacao,'C',1,0), it.prioridade_producao");
}

// Starts from the product and joins the order item only if item id, order and product all agree.
// Without a match the product row still comes back: shelf life, language and origin fall back to
// product, layout or product line values, while order columns such as quantidade_produzir and
// data_validade are null. The origin is worked out twice, as a column and in the where clause.
// Both expressions must stay identical, or the origin returned could differ from the one filtered
// on.
QString detalhesProduto()
{
    // The quantity includes the item's tolerance: 1000 with a tolerance of 5 gives 1050, and a
    // null tolerance adds nothing. The expiry date counts from the label date when
    // calcula_validade_sobre is 'E' or null, otherwise from the slaughter date. The item's own
    // dias_validade wins over the product's: a label date of 10 March and 30 days give 9 April.
    // For the sales order, the production order's value comes before the item's.
    return QStringLiteral(
        "select p.sequencial_produto, p.codigo_produto, p.permite_peso_padrao, p.tipo_peso_padrao,\n"
        "       nvl(p.peso_liquido,0) peso_liquido, nvl(p.peso_bruto,0) peso_bruto, p.tipo_classificacao,\n"
        "       p.utiliza_gancheira, p.tara_gancheira, p.tara_carretilha,\n"
        "       p.variacao_peso_padrao_minimo, p.variacao_peso_padrao_maximo,\n"
        "       nvl((select max(op.origem) from zarvo_pcp.ordem_producao op\n"
        "             where op.id_item_tabela_pcp = i.id_item_tabela_pcp), l.origem) origem,\n"
        "       i.id_tabela_pcp, i.id_item_tabela_pcp,\n"
        "       nvl(t.id_ordem_venda, i.id_ordem_venda) id_ordem_venda,\n"
        "       i.data_producao, t.operacao,\n"
        "       nvl(i.qtd_minima_pecas,0) qtd_minima_pecas, nvl(i.qtd_maxima_pecas,0) qtd_maxima_pecas,\n"
        "       i.quantidade_produzir + i.quantidade_produzir * nvl(i.tolerancia,0) / 100.0 quantidade_produzir,\n"
        "       nvl(i.dias_validade, p.dias_validade) dias_validade,\n"
        "       nvl(p.tipo_unidade_medida,'U') tipo_unidade_medida,\n"
        "       nvl(i.limite_minimo_peso,0) limite_minimo_peso, nvl(i.limite_maximo_peso,0) limite_maximo_peso,\n"
        "       pl.numero_lote, pl.operacao_lote, i.id_parametro_lote,\n"
        "       nvl(i.id_idioma, le.id_idioma) id_idioma,\n"
        "       decode(nvl(p.calcula_validade_sobre,'E'), 'E',\n"
        "              trunc(i.data_etiqueta) + nvl(i.dias_validade, p.dias_validade),\n"
        "              trunc(t.data_abate) + nvl(i.dias_validade, p.dias_validade)) data_validade,\n"
        "       i.data_etiqueta, t.data_abate, p.dias_congelamento, i.sexo\n"
        "  from zarvo_ven.produto p\n"
        "  join zarvo_ven.linha l on l.id_linha = p.id_linha\n"
        "  left join zarvo_mat.material m on m.codigo_material = p.codigo_material\n"
        "  left join zarvo_pcp.item_tabela_pcp i on i.id_item_tabela_pcp = :id_item_tabela_pcp\n"
        "        and i.id_tabela_pcp = :ordem_producao\n"
        "        and i.sequencial_produto = p.sequencial_produto\n"
        "  left join zarvo_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp\n"
        "  left join zarvo_pcp.parametro_lote pl on pl.id_parametro_lote = i.id_parametro_lote\n"
        "  left join zarvo_ven.layout_exp le on le.id_layout_exp = nvl(i.id_layout_exp, m.id_layout_exp)\n"
        " where p.codigo_produto = :codigo_produto\n"
        "   and nvl((select max(op.origem) from zarvo_pcp.ordem_producao op\n"
        "             where op.id_item_tabela_pcp = i.id_item_tabela_pcp), l.origem) = :origem");
}

// Finds the item by its id alone, without checking order or product. Its quantidade_produzida is
// the column stored on the item, whereas quantidadeProduzida reads the totals in
// item_tabela_pcp_produzido.
QString situacaoItem()
{
    return QStringLiteral("select i.situacao, i.quantidade_produzida, i.id_processo\n"
                          "  from zarvo_pcp.item_tabela_pcp i\n"
                          "  join zarvo_ven.produto p on p.sequencial_produto = i.sequencial_produto\n"
                          " where i.id_item_tabela_pcp = :id_item_tabela_pcp");
}

// Takes the destination of the sales order. If that order does not exist or has no destination,
// nvl falls back to the lowest id among domestic destinations of type 'D', the same fallback
// pecasRestantes uses. No row comes back when neither is found.
QString controlePecaDestino()
{
    return QStringLiteral(
        "select d.utiliza_controle_peca\n"
        "  from zarvo_pec.destino_abate d\n"
        " where d.id_destino_abate = nvl((select ov.id_destino_abate from zarvo_ven.ordem_venda ov\n"
        "                                  where ov.id_ordem_venda = :id_ordem_venda),\n"
        "                                (select min(x.id_destino_abate) from zarvo_pec.destino_abate x\n"
        "                                  where x.mercado_interno = 1 and x.tipo_destino = 'D'))");
}

// The unit type picks the measure: 'U' or null gives the box count, anything else gives grams
// divided by 1000, so 12500 becomes 12.5. An item with no produced row yet reads 0 because of the
// left join. The programmed quantity comes without the tolerance that detalhesProduto adds, so the
// two figures can differ for one item. An item that belongs to another product gives no row.
QString quantidadeProduzida()
{
    // The item's boxes with producao = 1 as the triggers on lote_entrada keep
    // them (counted, weighed in grams): one row, whatever the day's boxes.
    return QStringLiteral("select decode(nvl(p.tipo_unidade_medida,'U'), 'U', nvl(q.caixas,0),\n"
                          "              nvl(q.peso_gramas,0) / 1000.0) produzido,\n"
                          "       nvl(i.quantidade_produzir,0) programado\n"
                          "  from zarvo_pcp.item_tabela_pcp i\n"
                          "  join zarvo_ven.produto p on p.sequencial_produto = i.sequencial_produto\n"
                          "  left join zarvo_pcp.item_tabela_pcp_produzido q\n"
                          "         on q.id_item_tabela_pcp = i.id_item_tabela_pcp\n"
                          " where i.id_item_tabela_pcp = :id_item_tabela_pcp\n"
                          "   and p.codigo_produto = :codigo_produto");
}

// Once the status is 'C', ordemProducaoDefault, prioridadeOP and ordemProducao no longer offer the
// item, while preEtiquetaOP and destinoOP still return it, sorted last.
QString concluiItem()
{
    // The product condition keeps a mismatched item id from concluding another product's item; in
    // that case no row is updated. The present status is not tested, so a repeated call writes the
    // same value.
    return QStringLiteral("update zarvo_pcp.item_tabela_pcp set situacao = 'C'\n"
                          " where id_item_tabela_pcp = :id_item_tabela_pcp\n"
                          "   and sequencial_produto = :sequencial_produto");
}

// Combines the package's weights with the order item's overrides. The item is left-joined on id
// and product, so without a matching item the package's values apply.
QString tara()
{
    // The two overrides treat zero differently. A tara_ordem_producao of 0 or null gives way to
    // the package weight, so 0.5 on the item replaces 0.3 on the package, but 0 does not. A
    // tara_embalagem of 0 is kept, since nvl replaces only null; when it is null the value is the
    // result of peso_bruto_produto for :p_qtd_pc pieces minus the same package weight. tara_total
    // passes 0 as the last argument, so the item's override has no part in it.
    return QStringLiteral(
        "select nvl(e.utiliza_embalagem_plastica,0) utiliza_embalagem_plastica,\n"
        "       nvl(e.peso_embalagem_plastica,0) peso_embalagem_plastica,\n"
        "       decode(nvl(i.tara_ordem_producao,0), 0, nvl(e.peso,0), i.tara_ordem_producao) peso_embalagem,\n"
        "       nvl(i.tara_embalagem,0) + nvl(i.tara_ordem_producao,0) tara_embalagem_prg,\n"
        "       nvl(i.tara_embalagem,\n"
        "           zarvo_ven.peso_bruto_produto(P.Sequencial_Produto,0, :p_qtd_pc, 1, i.tara_ordem_producao)\n"
        "           - decode(nvl(i.tara_ordem_producao,0), 0, nvl(e.peso,0), i.tara_ordem_producao)) tara_embalagem,\n"
        "       zarvo_ven.peso_bruto_produto(P.Sequencial_Produto,0, :p_qtd_pc, 1,0 ) tara_total\n"
        "  from zarvo_ven.produto p\n"
        "  left join zarvo_ven.embalagem e on e.id_embalagem = p.id_embalagem\n"
        "  left join zarvo_pcp.item_tabela_pcp i on i.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP\n"
        "        and i.sequencial_produto = p.sequencial_produto\n"
        " where p.codigo_produto = :codigo_produto");
}

// Adding 0.49999 before round lifts fractions: 7 pieces at factor 2 are 3.5 and count as 4, while
// 8 give exactly 4. The argument fills %1, which ends the round over the group's other products.
// With 100 pieces in, those 4 taken off and 2.5 from other products, the result is 93 rounded up
// or 93.5 with two decimals. For composed products, the largest single component total is added to
// the totals of products made from this group. Carcasses classed 'NR' count only under destination
// model 'N' or null. The result can be negative.
QString pecasRestantes(OutrosProdutos outros)
{
    // F: the item's deboning traceability factor (0 or null count as 1). The
    // order's boxes are read as the triggers on lote_entrada keep them: their
    // pieces per product and item (producao = 1), a few rows whatever the
    // day's boxes.
    return QStringLiteral(
               "select round(\n"
               "         (select count(distinct pd.id_pesagem_desossa)\n"
               "            from zarvo_pec.pesagem_desossa pd\n"
               "            join zarvo_pcp.ordem_producao op on op.id_ordem_producao = pd.id_ordem_producao\n"
               "            join zarvo_pcp.linha_producao lo on lo.id_linha_producao = op.id_linha_producao\n"
               "            join zarvo_ven.produto mp on mp.sequencial_produto = pd.sequencial_produto\n"
               "            join zarvo_pcp.familia_materia_prima fm on fm.codigo_material = mp.codigo_material\n"
               "            join zarvo_pcp.grupo g on g.id_familia = fm.id_familia\n"
               "           where op.id_tabela_pcp = t.id_tabela_pcp\n"
               "             and lo.tipo_processo = 'D'\n"
               "             and g.id_grupo = p.id_grupo)\n"
               "       + (select count(*)\n"
               "            from zarvo_pec.registro_abate ra\n"
               "            join zarvo_pcp.linha_producao la on la.id_linha_producao = ra.id_linha_producao\n"
               "           where trunc(ra.data_abate) = trunc(t.data_abate)\n"
               "             and ra.codigo_empresa = t.codigo_empresa\n"
               "             and la.tipo_processo = 'M'\n"
               "             and (ra.resultado_classificacao = 'EX'\n"
               "                  or (ra.resultado_classificacao = 'NR' and nvl(d.modelo_rastreabilidade,'N') = "
               "'N')))\n"
               "       - round(nvl((select sum(pp.quantidade) from zarvo_pcp.tabela_pcp_pecas_produzidas pp\n"
               "                     where pp.id_tabela_pcp = t.id_tabela_pcp\n"
               "                       and pp.sequencial_produto = p.sequencial_produto), 0)\n"
               "               / decode(nvl(i.fator_rastreabilidade_desossa,0), 0, 1.0, "
               "i.fator_rastreabilidade_desossa * "
               "1.0)\n"
               "               + 0.49999)\n"
               "       - round(nvl((select sum(pp.quantidade\n"
               "                          / decode(nvl(io.fator_rastreabilidade_desossa,1), 0, 1.0,\n"
               "                                   nvl(io.fator_rastreabilidade_desossa,1) * 1.0))\n"
               "                      from zarvo_pcp.tabela_pcp_pecas_produzidas pp\n"
               "                      join zarvo_ven.produto po on po.sequencial_produto = pp.sequencial_produto\n"
               "                      left join zarvo_pcp.item_tabela_pcp io on io.id_item_tabela_pcp = "
               "pp.id_item_tabela_pcp\n"
               "                     where pp.id_tabela_pcp = t.id_tabela_pcp\n"
               "                       and po.id_grupo = p.id_grupo\n"
               "                       and po.sequencial_produto <> p.sequencial_produto), 0)\n"
               "               %1)\n"
               "       - round((nvl((select sum(pp.quantidade)\n"
               "                       from zarvo_pcp.tabela_pcp_pecas_produzidas pp\n"
               "                       join zarvo_ven.produto pc on pc.sequencial_produto = pp.sequencial_produto\n"
               "                       join zarvo_pcp.familia_composicao_produto fc on fc.id_grupo = pc.id_grupo\n"
               "                      where pp.id_tabela_pcp = t.id_tabela_pcp\n"
               "                        and fc.sequencial_produto = p.sequencial_produto\n"
               "                      group by pp.sequencial_produto\n"
               "                      order by nvl(sum(pp.quantidade),0) desc\n"
               "                      fetch first 1 rows only), 0)\n"
               "                + nvl((select sum(pp.quantidade)\n"
               "                         from zarvo_pcp.tabela_pcp_pecas_produzidas pp\n"
               "                         join zarvo_pcp.familia_composicao_produto fc on fc.sequencial_produto = "
               "pp.sequencial_produto\n"
               "                        where pp.id_tabela_pcp = t.id_tabela_pcp\n"
               "                          and fc.id_grupo = p.id_grupo), 0))\n"
               "               / decode(nvl(i.fator_rastreabilidade_desossa,0), 0, 1.0, "
               "i.fator_rastreabilidade_desossa * "
               "1.0)\n"
               "               + 0.49999), 2) QUANTIDADE_PC_RESTANTE\n"
               "  from zarvo_pcp.item_tabela_pcp i\n"
               "  join zarvo_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp\n"
               "  join zarvo_ven.produto p on p.sequencial_produto = i.sequencial_produto\n"
               "  left join zarvo_ven.ordem_venda ov on ov.id_ordem_venda = nvl(i.id_ordem_venda, t.id_ordem_venda)\n"
               "  left join zarvo_pec.destino_abate d on d.id_destino_abate =\n"
               "       nvl(ov.id_destino_abate, (select min(x.id_destino_abate) from zarvo_pec.destino_abate x\n"
               "                                  where x.mercado_interno = 1 and x.tipo_destino = 'D'))\n"
               " where i.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP\n"
               "   and p.codigo_produto = :CODIGO_PRODUTO")
        .arg(outros == OutrosProdutos::ArredondadosParaCima ? QStringLiteral("+ 0.49999") : QStringLiteral(", 2"));
}

// Reuses the text of pecasRestantes, so its parameters and its QUANTIDADE_PC_RESTANTE column are
// the same, and a change there changes this check too.
QString validarEtiqueta()
{
    // With this argument, 2.5 pieces of the group's other products take 3 off the remainder.
    return pecasRestantes(OutrosProdutos::ArredondadosParaCima);
}

// Returns the net weight as stored, so it may be null, where detalhesProduto turns a missing
// weight into 0.
QString pesoPadrao()
{
    return QStringLiteral(
        "SELECT /*PRG# 4902*/ P.PESO_LIQUIDO        FROM ZARVO_VEN.PRODUTO P  WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO");
}

// Takes the order's own destination first, then that of its sales order. There is no domestic
// fallback as in controlePecaDestino: an order with neither gives no row. Concluded items sort
// last, so the first row is an open item if the order has one for the product.
QString destinoOP()
{
    // Gives the quantity as a weight so that it can be set against qtde_maxima_kg_lote. Unit type
    // 'P' keeps the quantity as it is; other types are multiplied by the net weight, so 200 units
    // of 12.5 give 2500. A product without a net weight then gives 0.
    return QStringLiteral(
        "select d.id_destino_abate, d.utiliza_separacao_lote, d.qtde_maxima_kg_lote, d.formatacao_lote,\n"
        "       d.tempo_parada_lote, d.coleta_primeira_caixa_lote, d.coleta_ultima_caixa_lote,\n"
        "       d.coleta_aleatoria_caixa_lote, d.qtde_caixa_coleta_lote, d.utiliza_coleta_lote,\n"
        "       d.controle_lote_por_op,\n"
        "       decode(nvl(p.tipo_unidade_medida,'U'), 'P', i.quantidade_produzir,\n"
        "              i.quantidade_produzir * nvl(p.peso_liquido,0)) quantidade_produzir,\n"
        "       nvl(p.peso_liquido,0) peso_liquido_produto\n"
        "  from zarvo_pcp.tabela_pcp t\n"
        "  join zarvo_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp\n"
        "  join zarvo_ven.produto p on p.sequencial_produto = i.sequencial_produto\n"
        "  left join zarvo_ven.ordem_venda ov on ov.id_ordem_venda = t.id_ordem_venda\n"
        "  join zarvo_pec.destino_abate d on d.id_destino_abate = nvl(t.id_destino_abate, ov.id_destino_abate)\n"
        " where t.id_tabela_pcp = :id_tabela_pcp\n"
        "   and i.sequencial_produto = :sequencial_produto\n"
        " order by decode(i.situacao,'C',1,0), i.prioridade_producao");
}

// Uses the company's row in parametros as a lock shared by the lot steps; no value of that row is
// needed. It has to be taken before loteSeparacao or sequenciaLoteDia is read and held until the
// lot is written. Otherwise two lines of the company could read the same highest sequence and both
// insert a lot with the next number.
QString bloqueiaLotesEmpresa()
{
    // The lock holds back just those who also lock or update this row; plain reads go on.
    // Different companies lock different rows and do not wait for each other.
    return QStringLiteral("select pa.codigo_empresa from zarvo_pcp.parametros pa\n"
                          " where pa.codigo_empresa = :codigo_empresa\n"
                          "   for update");
}

QString loteSeparacao()
{
    // The newest lot of the day and product, as the lots' totals keep them
    // (a lot's day without its time): one index look-up, whatever the day's
    // lots.
    return QStringLiteral("select l.*\n"
                          "  from zarvo_pcp.lote_separacao l\n"
                          " where l.id_lote_separacao =\n"
                          "       (select max(x.id_lote_separacao) from zarvo_pcp.lote_separacao_total x\n"
                          "         where x.sequencial_produto = :sequencial_produto\n"
                          "           and x.data_lote = trunc(:data_lote))");
}

QString loteSeparacaoId()
{
    return QStringLiteral("select l.*\n"
                          "  from zarvo_pcp.lote_separacao l\n"
                          " where l.id_lote_separacao = :id_lote_separacao");
}

QString preEtiquetaQtdAmostra()
{
    return QStringLiteral("select nvl(max(t.amostras),0) qtd_amostras from zarvo_pcp.lote_separacao_total t\n"
                          " where t.id_lote_separacao = :id_lote_separacao");
}

namespace {

// Q_PreEtiqueta's columns: the pre-label pe and its lot's analytic totals
// from the lot's kept row t.
const char *const colunasPreEtiqueta =
    "select pe.id_pre_etiqueta, pe.id_lote_separacao, pe.sequencia_etiqueta, pe.sequencial_produto,\n"
    "       pe.id_tabela_pcp, pe.peso_liquido, pe.amostra, pe.amostra_automatica,\n"
    "       pe.data_separacao_amostra, pe.user_separacao_amostra, pe.data_criacao,\n"
    "       t.peso_gramas / 1000.0 total_peso_liquido,\n"
    "       t.ultima_sequencia,\n"
    "       t.amostras_automaticas total_amostra_automatica,\n"
    "       round(t.peso_gramas / 1000.0 / t.etiquetas, 2) media_peso_liquido\n";

} // namespace

QString preEtiqueta()
{
    // The newest lot of the day that holds pre-labels of the product and
    // order (one look-up in the lots' totals), its pre-label of highest
    // sequence among those, and the whole lot's totals. The totals' row is
    // read once, by the lot's id: a plan made while the tables were small
    // (a scan of the totals) never runs for each of the lot's pre-labels.
    const QString lote = QStringLiteral("(select max(o.id_lote_separacao) from zarvo_pcp.lote_separacao_op o\n"
                                        "         where o.sequencial_produto = :sequencial_produto\n"
                                        "           and o.id_tabela_pcp = :id_tabela_pcp\n"
                                        "           and o.data_lote = trunc(:data))");
    return QString::fromLatin1(colunasPreEtiqueta) +
           QStringLiteral("  from (select u.*\n"
                          "          from zarvo_pcp.pre_etiqueta u\n"
                          "         where u.id_lote_separacao = %1\n"
                          "           and u.sequencial_produto = :sequencial_produto\n"
                          "           and u.id_tabela_pcp = :id_tabela_pcp\n"
                          "         order by u.sequencia_etiqueta desc\n"
                          "         fetch first 1 rows only) pe\n"
                          "  join zarvo_pcp.lote_separacao_total t on t.id_lote_separacao = pe.id_lote_separacao\n"
                          " where t.id_lote_separacao = %1")
               .arg(lote);
}

QString preEtiquetaPropria()
{
    // The pre-label when it is in a lot of the day (its totals' day: the
    // lot's, null without a lot row), with that lot's totals. Both rows are
    // found by their keys (the lot's through a subquery of its own), so that
    // no plan, whatever the tables' statistics, reads the day's lots.
    return QString::fromLatin1(colunasPreEtiqueta) +
           QStringLiteral("  from zarvo_pcp.pre_etiqueta pe\n"
                          "  join zarvo_pcp.lote_separacao_total t\n"
                          "    on t.id_lote_separacao = (select x.id_lote_separacao from zarvo_pcp.pre_etiqueta x\n"
                          "                               where x.id_pre_etiqueta = :id_pre_etiqueta)\n"
                          " where pe.id_pre_etiqueta = :id_pre_etiqueta\n"
                          "   and t.data_lote = trunc(:data)");
}

QString buscaOPAtiva()
{
    // The weight already in lots and the last-label marks of each order's
    // product are read as the triggers on pre_etiqueta keep them.
    return QStringLiteral(
        "select t.id_tabela_pcp,\n"
        "       d.qtde_maxima_kg_lote - nvl(w.peso_gramas,0) / 1000.0 restante,\n"
        "       nvl(w.peso_gramas,0) / 1000.0 peso_liquido\n"
        "  from zarvo_pcp.tabela_pcp t\n"
        "  join zarvo_pcp.item_tabela_pcp i on i.id_tabela_pcp = t.id_tabela_pcp\n"
        "  left join zarvo_ven.ordem_venda ov on ov.id_ordem_venda = t.id_ordem_venda\n"
        "  join zarvo_pec.destino_abate d on d.id_destino_abate = nvl(t.id_destino_abate, ov.id_destino_abate)\n"
        "  left join zarvo_pcp.tabela_pcp_peso_lotes w\n"
        "         on w.id_tabela_pcp = t.id_tabela_pcp and w.sequencial_produto = i.sequencial_produto\n"
        " where trunc(t.data_programacao) = trunc(:data)\n"
        "   and i.id_linha_producao = :id_linha_producao\n"
        "   and i.sequencial_produto = :sequencial_produto\n"
        "   and d.id_destino_abate = :id_destino_abate\n"
        "   and nvl(w.ultimas_etiquetas,0) = 0\n"
        " order by t.prioridade, t.id_tabela_pcp");
}

// Changes only the status and leaves the weight as it is. A later acrescentaLote writes its own
// :situacao over the 'F', so closing has to come last or be passed to that statement instead.
QString fechaLote()
{
    return QStringLiteral(" UPDATE ZARVO_PCP.LOTE_SEPARACAO SET SITUACAO = 'F'\n"
                          "  WHERE ID_LOTE_SEPARACAO = :ID_LOTE_SEPARACAO");
}

// The parameter :peso is the label's own weight, not the new total: 120 stored plus 15 gives 135,
// and a null weight counts as 0. Running it twice for one label adds that weight twice.
QString acrescentaLote()
{
    // Relative to the stored weight: another line may have added to the lot.
    return QStringLiteral("update zarvo_pcp.lote_separacao\n"
                          "   set peso_produzido = nvl(peso_produzido,0) + :peso,\n"
                          "       situacao = :situacao\n"
                          " where id_lote_separacao = :id_lote_separacao");
}

// Gives the highest number used on the date, whatever the product; adding one is left to the
// caller. On a day without lots the single row holds null, which has to be taken as zero before
// adding.
QString sequenciaLoteDia()
{
    // The date is compared without trunc, so :data_lote must have the same time part as the value
    // insereLoteSeparacao stored, or earlier lots are missed and numbering starts over.
    return QStringLiteral(
        " select max(l.sequencia_lote) sequencia_lote from zarvo_pcp.lote_separacao l where l.data_lote = :data_lote");
}

// Creates the lot with status 'A'; its id and day sequence come from the caller, the latter based
// on sequenciaLoteDia.
QString insereLoteSeparacao()
{
    // Stores peso_produzido exactly as passed. If the first label's weight is given here,
    // acrescentaLote must not add it again for that label.
    return QStringLiteral("insert into zarvo_pcp.lote_separacao\n"
                          "  (id_lote_separacao, codigo_empresa, data_lote, sequencial_produto, sequencia_lote,\n"
                          "   peso_limite_lote, peso_produzido, total_amostras, situacao)\n"
                          "values\n"
                          "  (:id_lote_separacao, :codigo_empresa, :data_lote, :sequencial_produto, :sequencia_lote,\n"
                          "   :peso_limite_lote, :peso_produzido, :total_amostras, 'A')");
}

// Puts the weighed pre-label into its lot, and later queries depend on what it writes. The lot id
// brings the label into the totals of preEtiqueta and buscaOPAtiva, amostra 'S' into the sample
// count, and ultima_etiqueta_lote 1 takes the order out of buscaOPAtiva. It tests nothing but the
// id, so the row should already be held through bloqueiaPreEtiqueta.
QString alteraPreEtiqueta()
{
    // Every listed column is overwritten, so a caller that means to keep a value, such as the
    // sample's user and date, has to pass the present one; a null clears it.
    return QStringLiteral("update zarvo_pcp.pre_etiqueta\n"
                          "   set peso_liquido = :peso_liquido,\n"
                          "       tara = :tara,\n"
                          "       pecas = :pecas,\n"
                          "       id_lote_separacao = :id_lote_separacao,\n"
                          "       data_criacao = :data_criacao,\n"
                          "       sequencia_etiqueta = :sequencia_etiqueta,\n"
                          "       amostra = :amostra,\n"
                          "       amostra_automatica = :amostra_automatica,\n"
                          "       user_separacao_amostra = :user_separacao_amostra,\n"
                          "       data_separacao_amostra = :data_separacao_amostra,\n"
                          "       ultima_etiqueta_lote = :ultima_etiqueta_lote,\n"
                          "       id_tabela_pcp = :id_tabela_pcp\n"
                          " where id_pre_etiqueta = :id_pre_etiqueta");
}

QString codigoFabrica()
{
    return QStringLiteral("select l.codigo_fabrica from zarvo_pcp.linha_producao l\n"
                          " where l.id_linha_producao = :id_linha_producao");
}

// Returns the company's numbering settings with its sif. It needs a row in both tables, so a
// company without numbering settings gives none. Reading neither locks the row nor reserves a
// number.
QString numeracaoEtiqueta()
{
    return QStringLiteral("select p.*, e.sif\n"
                          "  from zarvo_pcp.parametro_numero_etiqueta p\n"
                          "  join zarvo_fis.empresa e on e.codigo_empresa = p.codigo_empresa\n"
                          " where p.codigo_empresa = :codigo_empresa");
}

QString insereLoteEntrada()
{
    return QStringLiteral(
        "insert into zarvo_pcp.lote_entrada\n"
        "  (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento,\n"
        "   especie_movimento, data_validade, quantidade, tipo_embalagem, tara_total, estorno, segunda_via,\n"
        "   reprocessamento, reimpressao, producao, liberado, codigo_almoxarifado, tara_embalagem, tara_caixa,\n"
        "   data_etiqueta, usuario_criacao, id_idioma, data_impressa, sexo, origem, nome_terminal,\n"
        "   id_tabela_pcp, id_item_tabela_pcp, id_parametro_lote, id_linha_producao, codigo_sif,\n"
        "   utiliza_processo_producao, peso_recipiente, qtde_vara, tara_total_vara, id_ordem_venda,\n"
        "   data_abate, peso_padrao_real, id_processo,\n"
        "   id_lote_anterior, data_congelamento, id_local_producao, sequencial_pedido, id_pallet,\n"
        "   agruparprocesso, id_recipiente_industrial, id_recepcao_origem, id_rastreio_origem)\n"
        "values\n"
        "  (:id_lote_entrada, :numero_caixa, :data_producao, :sequencial_produto, :peso, :tipo_movimento,\n"
        "   :especie_movimento, :data_validade, :quantidade, :tipo_embalagem, :tara_total, 0, 0,\n"
        "   :reprocessamento, :reimpressao, :producao, 0, :codigo_almoxarifado, :tara_embalagem, :tara_caixa,\n"
        "   :data_etiqueta, decode(:usuario_do_banco,1,user,null), :id_idioma, :data_impressa, :sexo, :origem,\n"
        "   :nome_terminal, :id_tabela_pcp, :id_item_tabela_pcp, :id_parametro_lote, :id_linha_producao,\n"
        "   :codigo_sif, :utiliza_processo_producao, :peso_recipiente, :qtde_vara, :tara_total_vara,\n"
        "   :id_ordem_venda, :data_abate, decode(:peso_padrao_real,0,null,:peso_padrao_real),\n"
        "   decode(:id_processo,0,null,:id_processo),\n"
        "   :id_lote_anterior, :data_congelamento, :id_local_producao, :sequencial_pedido, :id_pallet,\n"
        "   :agruparprocesso, :id_recipiente_industrial, :id_recepcao_origem, :id_rastreio_origem)");
}

} // namespace ConsultasGravacao
