#pragma once

#include "recording/ContextoLinha.h"
#include "recording/DadosLeitura.h"

#include <functional>
#include <memory>

class EtiquetaProducao;

// What the reading thread does with one sound reading: interprets it, finds
// its order item, computes tare, weights, pieces and dates, applies the
// separation lot's rules and records the box, each step only while vERRO is
// empty. Made in the reading thread (its queries belong to that thread's
// database connection) and used only there.
class PipelineGravacao
{
public:
    struct Resultado
    {
        bool gravada = false;    // the box was recorded and committed
        // The id of the log row the pipeline already wrote for a rejection
        // (0: the thread writes the rejection row itself).
        double idRegistroLog = 0;
    };

    // monitora receives the monitoring log's lines (any thread may be
    // handed them). etiqueta prints the recorded box's label; null prints
    // nothing.
    PipelineGravacao(const ContextoLinha &contexto, std::function<void(const QString &)> monitora,
                     std::shared_ptr<EtiquetaProducao> etiqueta = {});
    ~PipelineGravacao();
    Q_DISABLE_COPY_MOVE(PipelineGravacao)

    // Validates and records dados.FRetorno. On a rejection vERRO holds the
    // catalogue text. A database error or any other exception propagates,
    // with everything the reading wrote rolled back.
    Resultado ProcessaLeitura(DadosLeitura &dados);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
