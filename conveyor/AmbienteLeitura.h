#pragma once

#include <QString>
#include <QtGlobal>
#include <atomic>

// What a channel's ObtemLeitura may use of the reading thread that calls it:
// its stop flag, the monitoring log, the "reading" status and the log row of
// dropped messages. Implemented by the reading thread; used in it only.
class AmbienteLeitura
{
public:
    virtual ~AmbienteLeitura() = default;

    virtual const std::atomic_bool &terminatedFlag() const = 0;
    bool Terminated() const { return terminatedFlag().load(); }
    virtual void Monitora(const QString &texto) = 0;
    // Queues the status shown while a reading is being taken.
    virtual void Sincronizar() = 0;
    // Logs that quantidade messages of the equipment were dropped because
    // the queue was full.
    virtual void MensagensDescartadas(qsizetype quantidade) = 0;
};
