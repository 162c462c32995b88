#pragma once

#include "recording/ContextoLinha.h"
#include "recording/DadosLeitura.h"
#include "recording/PipelineGravacao.h"

#include <functional>
#include <memory>

class LogProducaoAutomatica;

// What the reading thread does with a reading it obtained: record it, and
// print the error label of a rejected one. Made in the reading thread by the
// line's factory and used only there.
class ProcessadorLeitura
{
public:
    using Monitor = std::function<void(const QString &)>;
    // Made with the reading thread's log writer, which outlives it.
    using Fabrica =
        std::function<std::unique_ptr<ProcessadorLeitura>(const ContextoLinha &, Monitor, LogProducaoAutomatica &)>;

    virtual ~ProcessadorLeitura() = default;
    // dados: the reading's fresh cycle; entre: what the thread carries
    // between readings.
    virtual PipelineGravacao::Resultado ProcessaLeitura(DadosLeitura &dados, EntreLeituras &entre) = 0;
    // The error label of the rejected reading, numbered NumeroCaixa (its log
    // row id).
    virtual void ImpressaoErro(const DadosLeitura &dados, int qtd, double idioma, const QString &NumeroCaixa)
    {
        (void)dados, (void)qtd, (void)idioma, (void)NumeroCaixa;
    }

    // The recording pipeline with the line's box labels, and its error
    // labels.
    static std::unique_ptr<ProcessadorLeitura> padrao(const ContextoLinha &contexto, Monitor monitora,
                                                      LogProducaoAutomatica &log);
};
