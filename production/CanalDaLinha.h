#pragma once

#include "conveyor/ConfiguracaoCanal.h"

#include <memory>

class CanalEsteira;
struct ContextoLinha;

// The line's side of making and opening its channel: which supplier, and the
// look-ups of the line's rows the channel is opened with. Main thread;
// database errors propagate.
namespace CanalDaLinha {

// The channel of the line in contexto, unopened (the line's default channel
// factory): of the line's supplier; with "TODAS" that of the user's active
// automated lines: Aplipack if there is one, else Torfresma, else WR
// Automação, else the serial reader (also with an Asuan line chosen: Asuan).
std::unique_ptr<CanalEsteira> cria(const ContextoLinha &contexto);

// What the channel of fornecedor on the line in contexto is opened with.
ConfiguracaoCanal configuracao(const ContextoLinha &contexto, const QString &fornecedor);

} // namespace CanalDaLinha
