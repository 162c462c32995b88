#pragma once

#include <QString>

// Numbers typed or received as text at a workstation.

// The decimal digits 0-9 of texto, in order.
QString ApenasNumeros(const QString &texto);

// A number typed with the workstation's separators ("1.234,5"): under a
// decimal comma the dots (thousands) are dropped first. Padrao when the text
// is not a number. Never throws. A published routine: nothing in the line
// calls it.
double TextoParaReal(const QString &Texto, double Padrao);
