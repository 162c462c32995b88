#pragma once

#include "errors/Rejeicao.h"

#include <QString>
#include <optional>

// The pre-label check a channel needs before it can finish a reading (the
// serial reader weighs only a box whose pre-label and line are known, as long
// as that line says; an Aplipack record names its pre-label by an
// alphanumeric id). The interpretation implements it on the reading
// thread's connection and keeps what it found for the reading; the channel
// only learns the outcome. Called from the reading thread; database errors
// propagate.
class ConferenciaPreEtiqueta
{
public:
    struct Resultado
    {
        // The rejection when the pre-label or its line is not found
        // (nothing when both are).
        std::optional<Rejeicao> erro;
        double idPreEtiqueta = 0;
        // The line's weighing time-out (TIMEOUT_PESAGEM), in milliseconds.
        qint32 limitePesagemMs = 0;
    };

    virtual ~ConferenciaPreEtiqueta() = default;
    virtual Resultado porNumero(double idPreEtiqueta) = 0;
    virtual Resultado porIdAlfanumerico(const QString &idAlfa) = 0;
};
