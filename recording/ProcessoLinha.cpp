/*
 * Copies the line's process row into a value, testing for an empty result before any column is
 * read, so an absent process is distinct from one whose numbers are 0.
 */
#include "recording/ProcessoLinha.h"

#include "recording/ValoresLinha.h"

using namespace ValoresLinha;

std::optional<ProcessoLinha> ProcessoLinha::de(const platform::Query &q)
{
    if (q.eof())
        return std::nullopt;
    ProcessoLinha p;
    p.id_processo = numero(coluna(q, "ID_PROCESSO"));
    p.sequencia = numero(coluna(q, "SEQUENCIA"));
    p.codigo_almoxarifado = numero(coluna(q, "CODIGO_ALMOXARIFADO"));
    p.descricao = texto(coluna(q, "DESCRICAO"));
    p.agrupar = texto(coluna(q, "AGRUPAR"));
    p.possui_processo_irmao = numero(coluna(q, "POSSUI_PROCESSO_IRMAO"));
    return p;
}
