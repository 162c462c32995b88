/*
 * Copies the company's parameter row into a value, converting each column to the form its users
 * need.
 */
#include "recording/ParametrosPlanta.h"

#include "recording/ValoresLinha.h"

using namespace ValoresLinha;

std::optional<ParametrosPlanta> ParametrosPlanta::de(const platform::Query &q)
{
    if (q.eof())
        return std::nullopt;
    ParametrosPlanta p;
    p.hora_inicio_dia = texto(coluna(q, "HORA_INICIO_DIA"));
    // Kept as a variant, unconverted, because RegistroCaixa binds it directly and a Null has to
    // reach the statement as Null.
    p.producao = coluna(q, "PRODUCAO");
    p.reprocessamento = numeroOuNulo(coluna(q, "REPROCESSAMENTO"));
    p.reclassificacao = numeroOuNulo(coluna(q, "RECLASSIFICACAO"));
    p.tara_carretilha = numero(coluna(q, "TARA_CARRETILHA"));
    p.tara_gancheira = numero(coluna(q, "TARA_GANCHEIRA"));
    p.imprime_empresa = numero(coluna(q, "IMPRIME_EMPRESA"));
    p.informar_layout_reprocesso = numero(coluna(q, "INFORMAR_LAYOUT_REPROCESSO"));
    p.habilitado_ue = numero(coluna(q, "HABILITADO_UE"));
    return p;
}
