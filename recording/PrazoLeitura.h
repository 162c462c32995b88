#pragma once

#include "recording/LeituraRecusada.h"

#include <QString>
#include <chrono>
#include <functional>

// How long a reading may still be recorded: until its equipment stops
// waiting for the answer, and while the connection the answer goes to is
// there. Set by the reading thread for each reading (none: no bound); the
// recording pipeline bounds the box's transaction by it and checks it right
// before the commit, so that no box is recorded whose answer nobody takes.
struct PrazoLeitura
{
    using Relogio = std::chrono::steady_clock;

    Relogio::time_point limite = Relogio::time_point::max();
    // Whether the answer's connection is still there; empty when the reading
    // is answered on none. Called from the reading thread.
    std::function<bool()> origemPresente;

    bool definido() const { return limite != Relogio::time_point::max(); }
    // Throws LeituraRecusada when the deadline has passed or the answer's
    // connection is gone.
    void verifica(Relogio::time_point agora = Relogio::now()) const
    {
        if (agora >= limite)
            throw LeituraRecusada(QStringLiteral("Prazo da leitura esgotado antes da gravação"));
        if (origemPresente && !origemPresente())
            throw LeituraRecusada(QStringLiteral("Conexão do equipamento encerrada antes da gravação"));
    }
};
