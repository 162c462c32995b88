#pragma once

#include <QString>

// The standard message window: Texto (blanks and control characters around
// it dropped) in large red type of TamanhoFonte points, an OK button, the
// error sound when DisparaSom. Handed to OperatorUi as a notice and never
// waited for: the label job and the line go on while the message stays on
// the operator's screen (one window: the same message again is counted on
// it). Any thread.
void MostrarMensagemPadrao(const QString &Texto, int TamanhoFonte, bool DisparaSom);
