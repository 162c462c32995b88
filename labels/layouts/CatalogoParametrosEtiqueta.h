#pragma once

#include "labels/job/TEtiqueta.h"
#include "labels/layouts/TParametrosEtiqueta.h"

#include <QStringList>
#include <vector>

// The parameters a label layout's statement may use, with their types and
// the label's values. Runs in the label job's thread (the few lookups run on
// its connection).
namespace CatalogoParametrosEtiqueta {

enum class Modo {
    ZPL,        // ImprimirEtiquetaZPL's list
    ListaCampos // bound directly on a field-list layout's statement
};

// The catalogue's entries, in its order, whose names are in usados
// (upper-case names of the statement's parameters). quantidadeInternas is
// the job's count of internal labels (internal labels only).
std::vector<TParametrosEtiqueta> Parametros(const TEtiqueta &etiqueta, Modo modo, const QStringList &usados,
                                            int quantidadeInternas = 0);

} // namespace CatalogoParametrosEtiqueta
