/*
 * Builds the SQL text of the window's queries and runs none of it; the named parameters are left
 * for the caller to bind. The two line lists share one FROM and WHERE fragment, so both apply the
 * same user and company conditions. The grid query starts from one base text and is narrowed by
 * replacing exact fragments of it. The error list is generated from the catalogue in memory, and
 * the scale query uses one key expression on both sides of its join.
 */
#include "session/ConsultasJanela.h"

#include "errors/CatalogoErros.h"

#include <QStringList>

namespace ConsultasJanela {

namespace {

// Active automated lines of the database user, of allowed companies.
const char *const condicoesLinha =
    "   from zarvo_pcp.linha_producao l,\n"
    "        zarvo_fis.empresa e,\n"
    "        zarvo_pcp.usuario_linha_producao u\n"
    "  where e.codigo_empresa = l.codigo_empresa\n"
    "    and u.id_linha_producao = l.id_linha_producao\n"
    "    and l.codigo_empresa in (select p.codigo_empresa from zarvo.empresas_permitidas p\n"
    "                              where p.usuario = TRIM(USER))\n"
    "    and l.ativa = 1\n"
    "    and l.UTILIZA_ESTEIRA_AUTOMATIZADA = 1\n"
    "    and u.usuario = TRIM(USER)\n";

} // namespace

// The constant first row has ordem 0 and the real lines ordem 1, so "TODAS" stays on top. Its id 0
// is the value that makes mainTable() match every line. UNION ALL pairs columns by position, so a
// column added to one half needs its counterpart at the same place in the other.
QString empresa()
{
    return QStringLiteral(
               "select 0 ordem, 0 id_linha_producao, 1 codigo_empresa, 'TODAS' descricao,\n"
               "       null codigo_almoxarifado_producao, null FORNECEDOR_ESTEIRA_AUTOMAT,\n"
               "       1 UTILIZA_ESTEIRA_AUTOMATIZADA, null ID_LAYOUT_PRE_ETQ_PRODUTO, null "
               "LAYOUT_PRE_ETQ_QUANTIDADE,\n"
               "       null TIPO_PROCESSO, null CODIGO_FABRICA, null DESATIVAR_CONTROLE_PC_PRODUZ,\n"
               "       null PERMITE_SELECIONAR_OP, null LOTE_ABATE_ETIQUETA_OP_DESTINO, null INFORMAR_QTDE_PECAS,\n"
               "       null POSSUI_ETAPAS_PRODUCAO, null LOCALIZA_OP_SAID_PROD_CODBARRA, null "
               "IDENTIFICA_PRODUTO_PRODUZIR,\n"
               "       null PERMITE_ALT_DT_IMPRES_SD_PRD, null ID_LAYOUT_ETQ_ENTRADA_DESOSSA, null "
               "ID_LAYOUT_PRE_ETQ_ERRO,\n"
               "       1 IMPRIME_ETIQUETA_ERRO, 7000 timeout_pesagem, null host_automatizacao, null "
               "port_automatizacao\n"
               "  from dual\n"
               "union all\n"
               "select 1 ordem, l.id_linha_producao, l.codigo_empresa, l.descricao,\n"
               "       l.codigo_almoxarifado_producao, l.FORNECEDOR_ESTEIRA_AUTOMAT,\n"
               "       l.UTILIZA_ESTEIRA_AUTOMATIZADA, l.ID_LAYOUT_PRE_ETQ_PRODUTO, l.LAYOUT_PRE_ETQ_QUANTIDADE,\n"
               "       l.TIPO_PROCESSO, l.CODIGO_FABRICA, l.DESATIVAR_CONTROLE_PC_PRODUZ,\n"
               "       l.PERMITE_SELECIONAR_OP, l.LOTE_ABATE_ETIQUETA_OP_DESTINO, l.INFORMAR_QTDE_PECAS,\n"
               "       l.POSSUI_ETAPAS_PRODUCAO, l.LOCALIZA_OP_SAID_PROD_CODBARRA, l.IDENTIFICA_PRODUTO_PRODUZIR,\n"
               "       l.PERMITE_ALT_DT_IMPRES_SD_PRD, l.ID_LAYOUT_ETQ_ENTRADA_DESOSSA, l.ID_LAYOUT_PRE_ETQ_ERRO,\n"
               "       l.IMPRIME_ETIQUETA_ERRO, l.timeout_pesagem, l.host_automatizacao, l.port_automatizacao\n") +
           QString::fromLatin1(condicoesLinha) + QStringLiteral(" order by ordem, descricao");
}

// The supplier condition extends the shared WHERE clause, so it can only narrow what empresa()
// lists. There is no "TODAS" row: a supplier without permitted lines gives an empty result.
QString validaTodasLinhas(const QString &fornecedor)
{
    QString sql = QStringLiteral("select l.id_linha_producao, l.codigo_empresa, l.descricao, l.timeout_pesagem,\n"
                                 "       l.host_automatizacao, l.port_automatizacao\n") +
                  QString::fromLatin1(condicoesLinha) + QStringLiteral("    and l.fornecedor_esteira_automat = '") +
                  fornecedor + QStringLiteral("'\n  order by l.descricao");
    return sql;
}

// The first half takes rows with a pre-label; its left join keeps those that have no recorded box.
// The second takes rows without a pre-label, which the inner join drops from the first, so the
// halves do not overlap. The tare is the product's tara_producao unless that is 0: with a box's
// net weight of 20, tara_producao 0 and tara_total 0.5, peso is 20.5 and tara 0.5.
QString mainTable(FiltroGrade filtro)
{
    // Both selects take the day from its start (inclusive) to the next day's
    // start (exclusive); a line id of 0 matches every line.
    QString sql = QStringLiteral(
        "select pa.id_producao_automatica, cast(pa.id_pre_etiqueta as varchar(20)) id_pre_etiqueta, "
        "pa.id_linha_producao, pa.id_lote_entrada,\n"
        "       pa.data_criacao, pa.mensagem_erro mensagem, le.data_etiqueta,\n"
        "       nvl(le.id_tabela_pcp, pa.id_tabela_pcp) op, le.numero_caixa,\n"
        "       le.peso + decode(pr.tara_producao,0,le.tara_total,pr.tara_producao) peso,\n"
        "       decode(pr.tara_producao,0,le.tara_total,pr.tara_producao) tara,\n"
        "       nvl(le.peso, pe.peso_liquido) peso_liquido, pr.codigo_produto, pr.descricao descproduto,\n"
        "       le.quantidade qtd_pecas\n"
        "  from zarvo_pcp.producao_automatica pa\n"
        "  join zarvo_pcp.pre_etiqueta pe on pe.id_pre_etiqueta = pa.id_pre_etiqueta\n"
        "  join zarvo_ven.produto pr on pr.sequencial_produto = pe.sequencial_produto\n"
        "  left join zarvo_pcp.lote_entrada le on le.id_lote_entrada = pa.id_lote_entrada\n"
        " where pa.origem_automatica = 1\n"
        "   and pa.data_criacao >= trunc(:data_criacao)\n"
        "   and pa.data_criacao < trunc(:data_criacao) + 1\n"
        "   and nvl(pa.id_linha_producao,0) = "
        "decode(:id_linha_producao,0,nvl(pa.id_linha_producao,0),:id_linha_producao)\n"
        "union all\n"
        "select pa.id_producao_automatica, null id_pre_etiqueta, pa.id_linha_producao, pa.id_lote_entrada,\n"
        "       pa.data_criacao, pa.mensagem_erro mensagem, null data_etiqueta,\n"
        "       pa.id_tabela_pcp op, null numero_caixa, null peso, null tara, null peso_liquido,\n"
        "       null codigo_produto, null descproduto, null qtd_pecas\n"
        "  from zarvo_pcp.producao_automatica pa\n"
        " where pa.id_pre_etiqueta is null\n"
        "   and pa.data_criacao >= trunc(:data_criacao)\n"
        "   and pa.data_criacao < trunc(:data_criacao) + 1\n"
        "   and nvl(pa.id_linha_producao,0) = "
        "decode(:id_linha_producao,0,nvl(pa.id_linha_producao,0),:id_linha_producao)\n"
        " order by 1 desc\n"
        " fetch first :linhas rows only");
    // QString::replace changes every occurrence, so one call narrows both halves of the union. It
    // does nothing when the text is not found, so the fragments searched for must stay identical
    // to the base query, spaces and line breaks included.
    const QString fimDoDia = QStringLiteral("   and pa.data_criacao < trunc(:data_criacao) + 1\n");
    // Dia leaves the base text as it is. :desde is inclusive, while both id limits are exclusive,
    // so the row whose id is passed does not come back. With ids 1 to 200, :desde_id 120 and
    // :linhas 50, the rows are 200 down to 151.
    if (filtro == FiltroGrade::DesdeMomento)
        sql.replace(fimDoDia, fimDoDia + QStringLiteral("   and pa.data_criacao >= :desde\n"));
    else if (filtro == FiltroGrade::DesdeId || filtro == FiltroGrade::AteId) {
        // The same rows, found through the key: the day and the missing
        // pre-label are tested through functions, so no index on them is
        // preferred to the key's (a day's rows or every rejection would be
        // scanned after each box, or for each older page).
        sql.replace(QStringLiteral("   and pa.data_criacao >= trunc(:data_criacao)\n") + fimDoDia,
                    QStringLiteral("   and trunc(pa.data_criacao) = trunc(:data_criacao)\n") +
                        (filtro == FiltroGrade::DesdeId
                             ? QStringLiteral("   and pa.id_producao_automatica > :desde_id\n")
                             : QStringLiteral("   and pa.id_producao_automatica < :ate_id\n")));
        // Only the second half has this text. The new test equals IS NULL as long as no pre-label
        // has the id -1.
        sql.replace(QStringLiteral(" where pa.id_pre_etiqueta is null\n"),
                    QStringLiteral(" where nvl(pa.id_pre_etiqueta, -1) = -1\n"));
    }
    // :desde, :desde_id and :ate_id each exist only in the text of their own filter, so the
    // binding must follow the same filter value.
    return sql;
}

QString parametros()
{
    return QStringLiteral("select * from zarvo_pcp.parametros where codigo_empresa = :codigo_empresa");
}

QString parametrosProducao()
{
    return QStringLiteral("select p.* from zarvo_pcp.parametro_balanca p\n"
                          " where p.codigo_empresa = :CODIGO_EMPRESA\n"
                          "   and upper(p.estacao) = upper(:NOME_ESTACAO)");
}

// Only the line's steps with PESAGEM_SAIDA 'M' are returned, the lowest SEQUENCIA first.
QString processo()
{
    return QStringLiteral("select lpp.id_processo, lpp.sequencia, lpp.codigo_almoxarifado, p.descricao, p.agrupar,\n"
                          "       p.possui_processo_irmao\n"
                          "  from zarvo_pcp.linha_producao_processo lpp, zarvo_pcp.processo p\n"
                          " where p.id_processo = lpp.id_processo\n"
                          "   and lpp.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO\n"
                          "   and lpp.PESAGEM_SAIDA = 'M'\n"
                          " order by lpp.SEQUENCIA");
}

// Selects by the same company and station conditions as parametrosProducao(), but the station
// parameter is called :estacao here, not :NOME_ESTACAO.
QString parametrosPLC()
{
    return QStringLiteral(
        "select p.plc_tag_server, p.plc_tag_identificador, p.plc_tag_read_item1, p.plc_tag_write_item1\n"
        "  from zarvo_pcp.parametro_balanca p\n"
        " where p.codigo_empresa = :codigo_empresa\n"
        "   and upper(p.estacao) = upper(:estacao)");
}

// The running ordem, from 1, carries the catalogue's order through the UNION ALL, which by itself
// promises none; the outer select then leaves it out. The catalogue must have at least one entry,
// or the derived table would be empty text.
QString listError()
{
    // A quote inside the text is doubled, so D'agua becomes 'D''agua', and an empty text becomes
    // null. The copy is needed because replace() works in place and the entry is const.
    const auto literal = [](const QString &texto) {
        return texto.isEmpty() ? QStringLiteral("null")
                               : QLatin1Char('\'') + QString(texto).replace(QLatin1Char('\''), QStringLiteral("''")) +
                                     QLatin1Char('\'');
    };
    QStringList selects;
    int ordem = 0;
    for (const LinhaTabelaErros &linha : TabelaErros()) {
        // The four texts go into a single arg() call, which fills their places in one pass. With
        // chained calls, a message containing %5 would itself be taken for a placeholder.
        selects << QStringLiteral("select %1 ordem, %2 CODIGO, %3 DESCRICAO, %4 LABEL1, %5 LABEL2 from dual")
                       .arg(++ordem)
                       .arg(literal(linha.CODIGO), literal(linha.DESCRICAO), literal(linha.LABEL1),
                            literal(linha.LABEL2));
    }
    return QStringLiteral("select CODIGO, DESCRICAO, LABEL1, LABEL2 from (\n") +
           selects.join(QStringLiteral("\nunion all\n")) + QStringLiteral("\n) order by ordem");
}

// Applies the active, automated, company and user conditions to one id, so an empty result means
// that the line may not be run. EXISTS instead of a join returns the line once even if the user is
// linked to it twice.
QString linhaProducao()
{
    return QStringLiteral("select l.*\n"
                          "  from zarvo_pcp.linha_producao l\n"
                          " where l.id_linha_producao = :id_linha_producao\n"
                          "   and l.ativa = 1\n"
                          "   and l.utiliza_esteira_automatizada = 1\n"
                          "   and l.codigo_empresa in (select p.codigo_empresa from zarvo.empresas_permitidas p\n"
                          "                             where p.usuario = TRIM(USER))\n"
                          "   and exists (select 1 from zarvo_pcp.usuario_linha_producao u\n"
                          "                where u.id_linha_producao = l.id_linha_producao\n"
                          "                  and u.usuario = TRIM(USER))");
}

namespace {
// A scale's port key: its serial port, else its IP and ":" port.
QString chavePorta(const QString &a)
{
    // arg() fills every %1 with the table alias. The serial port wins: PORTA COM3 gives COM3,
    // while a Null PORTA with IP balanca1 and IP_PORTA 4001 gives balanca1:4001.
    return QStringLiteral("NVL(%1.PORTA, NVL(%1.IP, '') || NVL(':' || TO_CHAR(%1.IP_PORTA), ''))").arg(a);
}
} // namespace

// TMP numbers the distinct ports of all the station's items from 0, and the outer query finds the
// default item's number by its key. With items on COM1, COM3 and COM5 and the default on COM3,
// INDICE is 1; numbering only default items would give 0.
QString balanca()
{
    return QStringLiteral(
               "SELECT B.DESCRICAO_BALANCA, B.ID_BALANCA, PB.ID_PARAMETRO_BALANCA_ITEM, PB.PORTA,\n"
               "       PB.ID_PARAMETRO_BALANCA, TMP.INDICE, PB.PADRAO, P.CODIGO_EMPRESA, B.NOME_MODELO_BALANCA\n"
               "  FROM zarvo_pcp.PARAMETRO_BALANCA_ITEM PB, zarvo_pcp.BALANCA B, zarvo_pcp.PARAMETRO_BALANCA P,\n"
               "       (SELECT K.CHAVE, ROW_NUMBER() OVER (ORDER BY K.PORTA, K.IP_PORTA, K.IP) - 1 INDICE\n"
               "          FROM (SELECT DISTINCT I.PORTA, I.IP_PORTA, I.IP, ") +
           chavePorta(QStringLiteral("I")) +
           QStringLiteral(" CHAVE\n"
                          "                  FROM zarvo_pcp.PARAMETRO_BALANCA_ITEM I, zarvo_pcp.PARAMETRO_BALANCA H\n"
                          "                 WHERE I.ID_PARAMETRO_BALANCA = H.ID_PARAMETRO_BALANCA\n"
                          "                   AND H.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                          "                   AND H.ESTACAO = :NOME_ESTACAO) K) TMP\n"
                          " WHERE PB.ID_BALANCA = B.ID_BALANCA\n"
                          "   AND PB.PADRAO = 1\n"
                          "   AND PB.ID_PARAMETRO_BALANCA = P.ID_PARAMETRO_BALANCA\n"
                          "   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                          "   AND P.ESTACAO = :NOME_ESTACAO\n"
                          "   AND TMP.CHAVE = ") +
           chavePorta(QStringLiteral("PB")) + QStringLiteral("\n ORDER BY PB.PADRAO DESC");
}

// Keeps the lowest item id of each port: items 7 and 9 on COM1 and 8 on COM3 give index 0 with
// item 7 and index 1 with item 8. Items with a Null PORTA fall into one group.
QString listaBalanca()
{
    return QStringLiteral(
        "SELECT ROW_NUMBER() OVER (ORDER BY X.PORTA) - 1 INDICE, X.PORTA, X.ID_PARAMETRO_BALANCA_ITEM\n"
        "  FROM (SELECT PBI.PORTA, MIN(PBI.ID_PARAMETRO_BALANCA_ITEM) ID_PARAMETRO_BALANCA_ITEM\n"
        "          FROM zarvo_pcp.PARAMETRO_BALANCA_ITEM PBI, zarvo_pcp.PARAMETRO_BALANCA P\n"
        "         WHERE PBI.ID_PARAMETRO_BALANCA = P.ID_PARAMETRO_BALANCA\n"
        "           AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "           AND P.ESTACAO = :NOME_ESTACAO\n"
        "         GROUP BY PBI.PORTA) X\n"
        " ORDER BY X.PORTA");
}

} // namespace ConsultasJanela
