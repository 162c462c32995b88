#pragma once

#include "labels/layouts/TParametrosEtiqueta.h"

#include <QtGlobal>
#include <memory>
#include <vector>

// The parameters offered to a label layout, in the order they were added.
// The list owns its entries; pointers it hands out live as long as it.
class TParametrosEtiquetaList
{
public:
    TParametrosEtiquetaList() = default;
    Q_DISABLE_COPY_MOVE(TParametrosEtiquetaList)

    // Appends value and returns its index.
    int Add(TParametrosEtiqueta value);
    int count() const { return int(m_items.size()); }
    // The entry at Index (0-based); throws std::out_of_range past the end.
    TParametrosEtiqueta *Get(int Index) const;
    // The first entry, in list order, whose name equals ParamName ignoring
    // case; nullptr when none.
    TParametrosEtiqueta *GetParam(const QString &ParamName) const;

private:
    std::vector<std::unique_ptr<TParametrosEtiqueta>> m_items;
};
