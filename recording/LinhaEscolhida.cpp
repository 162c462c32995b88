/*
 * Copies the current row of a line query into a value that no longer depends on the query.
 */
#include "recording/LinhaEscolhida.h"

#include "recording/ValoresLinha.h"

using namespace ValoresLinha;

// The query is not opened, advanced or closed here; the caller has it open on the wanted row.
std::optional<LinhaEscolhida> LinhaEscolhida::de(const platform::Query &q)
{
    if (q.eof())
        return std::nullopt;
    LinhaEscolhida l;
    l.id_linha_producao = qint64(numero(coluna(q, "ID_LINHA_PRODUCAO")));
    l.codigo_empresa = qint32(numero(coluna(q, "CODIGO_EMPRESA")));
    l.descricao = texto(coluna(q, "DESCRICAO"));
    l.fornecedor_esteira_automat = texto(coluna(q, "FORNECEDOR_ESTEIRA_AUTOMAT"));
    l.imprime_etiqueta_erro = qint32(numero(coluna(q, "IMPRIME_ETIQUETA_ERRO")));
    l.id_layout_pre_etq_erro = numero(coluna(q, "ID_LAYOUT_PRE_ETQ_ERRO"));
    return l;
}
