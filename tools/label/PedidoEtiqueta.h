#pragma once

#include "labels/job/TEtiqueta.h"

#include <QString>
#include <QStringList>

// A label request written as text: "field = value" lines of an INI file's
// [etiqueta] group, the field names those of TEtiqueta. Switches take 1/0
// (or true/false), dates YYYY-MM-DD[ HH:MM:SS], an empty value is Null, and
// listaLoteAbate lists "lot:pieces" pairs separated by commas.
class PedidoEtiqueta
{
public:
    // Reads the file; unknown fields and values that are not of the field's
    // type are listed in erros() and leave the field as it was.
    static TEtiqueta ler(const QString &arquivo, QStringList &erros);
    // Every field the file may set.
    static QStringList campos();
};
