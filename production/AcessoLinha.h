#pragma once

#include "conveyor/RespostaEsteira.h"
#include "recording/DadosLeitura.h"

class AmbienteLeitura;

// What a reading thread sees of its line: the next reading and the answer to
// the equipment (through the line's channel), the monitoring log, the status
// texts and grid refreshes it queues, and the report of its own failure.
// Every member may be called from the reading thread; none blocks on the
// main thread.
class AcessoLinha
{
public:
    virtual ~AcessoLinha() = default;

    virtual QString ObtemLeitura(DadosLeitura &dados, AmbienteLeitura &ambiente) = 0;
    // Answers the equipment for the last reading's outcome, when its supplier
    // expects an answer for it.
    virtual void Responde(DesfechoLeitura desfecho, const QString &vERRO, const QString &excecao = {}) = 0;
    // Whether the supplier repeats readings (FStringAnterior applies).
    virtual bool repeteLeitura() const = 0;
    virtual void Monitoragem(const QString &texto) = 0;
    virtual void Aguardando() = 0;
    virtual void Sincronizar() = 0;
    virtual void ExecutaBotaoAtualizar() = 0;
    // The loop ended on an exception (queued before the thread ends).
    virtual void FalhaThread() = 0;
    // Messages of the equipment dropped by a full queue (counted).
    virtual void LeiturasDescartadas(qsizetype quantidade) { (void)quantidade; }
    // Wakes the thread's waits so that it sees a stop request.
    virtual void acorda() = 0;
};
