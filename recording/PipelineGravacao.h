#pragma once

#include "recording/ContextoLinha.h"
#include "recording/DadosLeitura.h"

#include <QRandomGenerator>
#include <functional>
#include <memory>
#include <vector>

class EtiquetaProducao;
class LogProducaoAutomatica;

// What the reading thread does with one sound reading: interprets it, finds
// its order item, computes tare, weights, pieces and dates, applies the
// separation lot's rules and records the box, each step only while vERRO is
// empty. Made in the reading thread (its queries belong to that thread's
// database connection) and used only there; it writes its log rows with the
// thread's log writer, which outlives it.
class PipelineGravacao
{
public:
    struct Resultado
    {
        bool gravada = false; // the box was recorded and committed
    };

    // monitora receives the monitoring log's lines (any thread may be
    // handed them). etiqueta prints the recorded box's label; null prints
    // nothing.
    PipelineGravacao(const ContextoLinha &contexto, LogProducaoAutomatica &log,
                     std::function<void(const QString &)> monitora, std::shared_ptr<EtiquetaProducao> etiqueta = {});
    // The same with a fixed seed for the random sample draw (tests).
    PipelineGravacao(const ContextoLinha &contexto, LogProducaoAutomatica &log,
                     std::function<void(const QString &)> monitora, std::shared_ptr<EtiquetaProducao> etiqueta,
                     quint32 sementeAmostras);
    ~PipelineGravacao();
    Q_DISABLE_COPY_MOVE(PipelineGravacao)

    // Validates and records dados.FRetorno in one transaction on the calling
    // thread's connection to "Data_Base" (the thread must not have one open).
    // On a rejection vERRO holds the catalogue text; a sample's rejection row
    // is written with its pre-label's update and is the log writer's
    // rejection row of the reading. A database error or any
    // other exception propagates with everything the reading wrote rolled
    // back and vIdLoteEntrada 0. The box's label is asked for after the
    // commit; when it fails, vERRO is ERROR_9992, the label failure row is
    // written and the box stays recorded (gravada).
    Resultado ProcessaLeitura(DadosLeitura &dados);

    // The random sample positions of the separation lot this pipeline
    // opened last (box sequences within the lot).
    const std::vector<int> &posicoesAmostra() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
