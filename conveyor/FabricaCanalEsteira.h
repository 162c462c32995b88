#pragma once

#include "recording/ContextoLinha.h"

#include <memory>

class CanalEsteira;

// The channel of the line in contexto, unopened, made in the calling (main)
// thread: of the supplier named as in FORNECEDOR_ESTEIRA_AUTOMAT; any other
// name (empty included) is the serial reader with its scale. With "TODAS"
// the supplier is that of the user's active automated lines: Aplipack if
// there is one, else Torfresma, else WR Automação, else the serial reader.
// Database errors propagate.
std::unique_ptr<CanalEsteira> CriaCanalEsteira(const ContextoLinha &contexto);
