#pragma once

#include <QString>

// The statements of the automated production window's own queries.
namespace ConsultasJanela {

// The lines the user may operate, after a synthetic first row "TODAS".
QString empresa();
// The same line conditions restricted to one conveyor supplier.
QString validaTodasLinhas(const QString &fornecedor);
// The grid: the day's log rows of a line (0 = every line), newest first.
QString mainTable();
QString parametros();
QString parametrosProducao();
QString processo();
QString parametrosPLC();

} // namespace ConsultasJanela
