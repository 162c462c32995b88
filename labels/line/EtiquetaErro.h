#pragma once

#include "recording/ContextoLinha.h"
#include "recording/DadosLeitura.h"

#include <functional>

class TrabalhadorEtiqueta;

// The error label of a rejected reading: an ordinary label job of the line's
// error layout, numbered with the reading's log row id, printed outside the
// label lock. Made and used in the reading thread.
class EtiquetaErro
{
public:
    // The label worker the job runs on, called in the reading thread at each
    // label (the line's box label worker: its kept connection spares the
    // reading a connection of its own); may throw std::system_error.
    using Trabalhador = std::function<TrabalhadorEtiqueta &()>;

    // Without trabalhador each job runs on a thread and connection of its own.
    explicit EtiquetaErro(const ContextoLinha &contexto, Trabalhador trabalhador = {})
        : m_contexto(contexto), m_trabalhador(std::move(trabalhador))
    {
    }

    // Runs the job and waits for its end; false when it could not be built
    // or started. The layout is the reading's line's ID_LAYOUT_PRE_ETQ_ERRO
    // (the chosen line's while the reading's line is not known).
    bool ImpressaoErro(const DadosLeitura &dados, int qtd, double idioma, const QString &NumeroCaixa) const;

private:
    ContextoLinha m_contexto;
    Trabalhador m_trabalhador;
};
