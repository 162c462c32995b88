#pragma once

#include <QDateTime>
#include <QString>

// The balance of one traced receipt item: what was received from it and what
// production has already taken, in kilograms. Filled by
// BuscarRastreioOrigem; zero and empty when the item was not found.
struct TRastreioOrigem
{
    double idOrdemRecebimento = 0; // the receipt (receiving order)
    QDateTime dataRecebimento;
    double idRastreioOrigem = 0; // the traced item
    double pesoRecepcionado = 0;
    double pesoProduzido = 0;
    double saldoProduzir = 0;
    QString unidadeMedida; // of the item's product
};
