/*
 * Copies one station's row into a value that remains usable after the query is closed or moves on.
 */
#include "recording/ParametrosBalanca.h"

#include "recording/ValoresLinha.h"

using namespace ValoresLinha;

std::optional<ParametrosBalanca> ParametrosBalanca::de(const platform::Query &q)
{
    if (q.eof())
        return std::nullopt;
    ParametrosBalanca p;
    p.estacao = texto(coluna(q, "ESTACAO"));
    p.porta_impressora_1 = texto(coluna(q, "PORTA_IMPRESSORA_1"));
    return p;
}
