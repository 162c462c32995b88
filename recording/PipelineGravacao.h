#pragma once

#include "recording/ContextoLinha.h"
#include "recording/DadosLeitura.h"

#include <QRandomGenerator>
#include <functional>
#include <memory>
#include <vector>

class EtiquetaProducao;
class LogProducaoAutomatica;
namespace platform {
class Transaction;
}

// What the reading thread does with one sound reading: interprets it, finds
// its order item, computes tare, weights, pieces and dates, applies the
// separation lot's rules and records the box, each step only while no step
// before it rejected the reading. Made in the reading thread (its queries
// belong to that thread's database connection) and used only there; it
// writes its log rows with the thread's log writer, which outlives it.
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

    // Validates and records dados.leitura.FRetorno in one transaction on the
    // calling thread's connection to "Data_Base" (the thread must not have
    // one open); a reading the channel already rejected is left alone. dados
    // is the reading's fresh cycle, entre what the thread carries between
    // readings. On a rejection dados.rejeicao holds it; a sample's rejection
    // row is written with its pre-label's update and is the log writer's
    // rejection row of the reading. A database error or any other exception
    // propagates with everything the reading wrote rolled back and
    // vIdLoteEntrada 0. The box's label is asked for after the commit; when
    // it fails, the rejection is 9992, the label failure row is written and
    // the box stays recorded (gravada).
    Resultado ProcessaLeitura(DadosLeitura &dados, EntreLeituras &entre);

    // The random sample positions of the separation lot this pipeline
    // opened last (box sequences within the lot).
    const std::vector<int> &posicoesAmostra() const;

private:
    // The steps from the interpretation to the box record, inside the
    // reading's transaction; true when the box was recorded.
    bool Valida(DadosLeitura &dados, EntreLeituras &entre);
    void Confirma(platform::Transaction &transacao, const DadosLeitura &dados, bool gravada);
    void Etiqueta(DadosLeitura &dados, const EntreLeituras &entre);

    struct Private;
    std::unique_ptr<Private> d;
};
