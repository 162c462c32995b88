/*
 * Turns the current row of a product query into a plain value that outlives the query. Each column
 * goes through a helper that fixes how Null is read, as zero, empty text, nothing or the raw
 * value, so later steps need no Null checks of their own except on the optional and raw members.
 */
#include "recording/DetalhesProduto.h"

#include "recording/ValoresLinha.h"

using namespace ValoresLinha;

double DetalhesProduto::itemTabelaPcp() const
{
    return numero(id_item_tabela_pcp);
}

// Reads by column name, so the order of the columns in the statement does not matter. The query
// must be open and on a row; it is not moved on.
std::optional<DetalhesProduto> DetalhesProduto::de(const platform::Query &q)
{
    if (q.eof())
        return std::nullopt;
    DetalhesProduto p;
    p.sequencial_produto = texto(coluna(q, "SEQUENCIAL_PRODUTO"));
    p.codigo_produto = texto(coluna(q, "CODIGO_PRODUTO"));
    p.permite_peso_padrao = numero(coluna(q, "PERMITE_PESO_PADRAO"));
    p.tipo_peso_padrao = texto(coluna(q, "TIPO_PESO_PADRAO"));
    p.peso_liquido = numero(coluna(q, "PESO_LIQUIDO"));
    p.peso_bruto = numero(coluna(q, "PESO_BRUTO"));
    p.tipo_classificacao = texto(coluna(q, "TIPO_CLASSIFICACAO"));
    p.utiliza_gancheira = numero(coluna(q, "UTILIZA_GANCHEIRA"));
    p.tara_gancheira = numero(coluna(q, "TARA_GANCHEIRA"));
    p.tara_carretilha = numero(coluna(q, "TARA_CARRETILHA"));
    p.variacao_peso_padrao_minimo = numero(coluna(q, "VARIACAO_PESO_PADRAO_MINIMO"));
    p.variacao_peso_padrao_maximo = numero(coluna(q, "VARIACAO_PESO_PADRAO_MAXIMO"));
    // The three ids stay raw so that a Null goes on as Null, where a number would turn it into id
    // 0.
    p.id_tabela_pcp = coluna(q, "ID_TABELA_PCP");
    p.id_item_tabela_pcp = coluna(q, "ID_ITEM_TABELA_PCP");
    p.id_ordem_venda = coluna(q, "ID_ORDEM_VENDA");
    p.data_producao = dataHoraOuNula(coluna(q, "DATA_PRODUCAO"));
    p.operacao = texto(coluna(q, "OPERACAO"));
    p.qtd_minima_pecas = numero(coluna(q, "QTD_MINIMA_PECAS"));
    p.qtd_maxima_pecas = numero(coluna(q, "QTD_MAXIMA_PECAS"));
    p.dias_validade = numero(coluna(q, "DIAS_VALIDADE"));
    p.tipo_unidade_medida = texto(coluna(q, "TIPO_UNIDADE_MEDIDA"));
    p.limite_minimo_peso = numero(coluna(q, "LIMITE_MINIMO_PESO"));
    p.limite_maximo_peso = numero(coluna(q, "LIMITE_MAXIMO_PESO"));
    p.numero_lote = texto(coluna(q, "NUMERO_LOTE"));
    p.operacao_lote = texto(coluna(q, "OPERACAO_LOTE"));
    // Unlike the language id below, Null stays apart from 0 here.
    p.id_parametro_lote = numeroOuNulo(coluna(q, "ID_PARAMETRO_LOTE"));
    p.id_idioma = numero(coluna(q, "ID_IDIOMA"));
    p.data_validade = dataHoraOuNula(coluna(q, "DATA_VALIDADE"));
    p.data_etiqueta = dataHoraOuNula(coluna(q, "DATA_ETIQUETA"));
    p.data_abate = dataHoraOuNula(coluna(q, "DATA_ABATE"));
    p.dias_congelamento = numero(coluna(q, "DIAS_CONGELAMENTO"));
    p.sexo = coluna(q, "SEXO");
    return p;
}
