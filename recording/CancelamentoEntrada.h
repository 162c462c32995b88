#pragma once

#include <QString>
#include <QVariant>

// What a label job's cancellation undoes of the current label's entry, and
// why. Only what the job's creator asked it to record is undone.
struct CancelamentoEntrada
{
    QString motivo;         // "01-" .. "06-" and the text
    QVariant idLoteEntrada; // the entry recorded for the label; Null when none
    bool atualizaPrateleira = false;
    bool geraLoteEntrada = false;
    int reprocessamento = 0;
    QVariant idLoteAnteriorRep;
};
