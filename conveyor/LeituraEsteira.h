#pragma once

#include "errors/Rejeicao.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <optional>

// One reading taken from a line's equipment, as the reading thread holds it
// from its channel's ObtemLeitura to its answer (CanalEsteira::Responde).
struct LeituraEsteira
{
    // The reading string of this cycle (FRetorno), or empty.
    QString texto = {};
    // Where the answer to this reading goes: the peer connection the reading
    // came from; null when the supplier is answered on no connection, and
    // null as soon as that connection is gone. Only the channel dereferences
    // it, in the main thread.
    QPointer<QObject> origem = {};
    // When the equipment stops waiting for the answer: a reading not
    // committed by then is rolled back. Set by ObtemLeitura from the
    // message's arrival and the channel's deadline (CanalEsteira::prazo).
    std::chrono::steady_clock::time_point prazo = std::chrono::steady_clock::time_point::max();
    // Messages of the equipment dropped (queue full) since the last reading
    // was taken.
    qsizetype descartadas = 0;
    // The reading's own failure: the equipment's error report or the
    // channel's catalogue error (a wrong code, no weight, a PLC that cannot
    // be read); nothing when none.
    std::optional<Rejeicao> erro = {};
    // The scale's weight in kg, when the serial channel weighed the box.
    std::optional<double> peso = {};
};
