#pragma once

#include <QString>

// The devices of a line's channel whose state the channel reports
// (CanalEsteira::dispositivoAlterado).
enum class DispositivoEsteira {
    Esteira, // the conveyor's connection (socket or listening port)
    Leitor,  // the serial bar-code reader
    Balanca, // the scale
    Plc,     // the PLC's tag client
};

// The device's key where the line keeps and shows device states (counters,
// metrics labels, the operator's notices): "esteira", "leitor", "balanca",
// "plc".
inline QString chaveDispositivo(DispositivoEsteira dispositivo)
{
    switch (dispositivo) {
    case DispositivoEsteira::Esteira:
        return QStringLiteral("esteira");
    case DispositivoEsteira::Leitor:
        return QStringLiteral("leitor");
    case DispositivoEsteira::Balanca:
        return QStringLiteral("balanca");
    case DispositivoEsteira::Plc:
        return QStringLiteral("plc");
    }
    return {};
}
