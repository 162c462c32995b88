#pragma once

#include "recording/PrazoLeitura.h"

#include <QString>

// One reading as its channel delivered it, and the parts the interpretation
// split from its reading string (StringLeitura). The interpretation fills
// the parts; every later step sees it const. Owned by the reading thread's
// cycle, used only in that thread.
struct Leitura
{
    // As delivered.
    QString FRetorno;   // the reading string; empty: nothing to process
    PrazoLeitura prazo; // until when it may be recorded (the thread sets it)

    // Split by the interpretation; empty until then.
    QString FCodigoProduto; // the product code as a number's text
    QString FNumeroCaixa;   // the pre-label number, its 10 characters
    QString FTemperatura;
    QString FTipoLinha;
    QString FPecas;
    QString FPeso; // the gross weight in grams, as text
};
