#pragma once

#include <QString>
#include <stop_token>

// The standard message window: Texto (blanks and control characters around
// it dropped) in large red type of TamanhoFonte points, an OK button, the
// error sound when DisparaSom. Shown through OperatorUi in the main thread;
// returns once the operator closed it or, from another thread, as soon as
// parada is requested (the window is then dismissed). Any thread.
void MostrarMensagemPadrao(const QString &Texto, int TamanhoFonte, bool DisparaSom, std::stop_token parada = {});
