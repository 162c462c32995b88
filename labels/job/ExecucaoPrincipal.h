#pragma once

#include <functional>
#include <stop_token>

// Runs a step in the main thread for a worker thread and waits for it. The
// wait ends early, with the step not run (or its end not awaited), when
// parada is requested: the main thread may itself be waiting for the worker.
// In the main thread, or without an application object, runs the step at
// once. Exceptions of the step are swallowed (logged): screen steps of a
// label job never end it.
namespace ExecucaoPrincipal {

void executa(const std::function<void()> &passo, std::stop_token parada);

} // namespace ExecucaoPrincipal
