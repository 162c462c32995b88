#pragma once

#include "labels/layouts/TFieldType.h"

#include <QString>
#include <QVariant>

// One named, typed value for a label layout's statement. nome is the
// parameter's name without the colon (matched ignoring case); a Null valor
// binds Null.
struct TParametrosEtiqueta
{
    QString nome;
    QVariant valor;
    TFieldType tipoDados = TFieldType::ftUnknown;
};
