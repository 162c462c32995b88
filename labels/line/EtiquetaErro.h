#pragma once

#include "recording/ContextoLinha.h"
#include "recording/DadosLeitura.h"

// The error label of a rejected reading: an ordinary label job of the line's
// error layout, numbered with the reading's log row id, printed outside the
// label lock. Made and used in the reading thread.
class EtiquetaErro
{
public:
    explicit EtiquetaErro(const ContextoLinha &contexto) : m_contexto(contexto) {}

    // Runs the job and waits for its end; false when it could not be built
    // or started. The layout is the reading's line's ID_LAYOUT_PRE_ETQ_ERRO
    // (the chosen line's while the reading's line is not known).
    bool ImpressaoErro(const DadosLeitura &dados, int qtd, double idioma, const QString &NumeroCaixa) const;

private:
    ContextoLinha m_contexto;
};
