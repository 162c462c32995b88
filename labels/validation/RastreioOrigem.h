#pragma once

#include "labels/validation/TRastreioOrigem.h"

#include <QString>

// Fills Rastreio from the traced receipt item IdRastreio (receipts marked
// to be ignored count as absent): received weight, weight already produced
// from it and their difference. Runs one statement on databaseName in the
// calling thread. Returns whether the item was found; when not, Rastreio is
// left at its defaults. Database errors propagate as DatabaseError.
bool BuscarRastreioOrigem(TRastreioOrigem &Rastreio, double IdRastreio,
                          const QString &databaseName = QStringLiteral("Data_Base"));
