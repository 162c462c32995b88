/*
 * Keeps label parameters in insertion order, each in its own heap allocation, so pointers handed
 * out stay valid when the vector grows; name lookup is a linear scan of names upper-cased by the
 * default locale.
 */
#include "labels/layouts/TParametrosEtiquetaList.h"

#include <QLocale>
#include <stdexcept>

int TParametrosEtiquetaList::Add(TParametrosEtiqueta value)
{
    m_items.push_back(std::make_unique<TParametrosEtiqueta>(std::move(value)));
    return int(m_items.size()) - 1;
}

TParametrosEtiqueta *TParametrosEtiquetaList::Get(int Index) const
{
    return m_items.at(size_t(Index)).get();
}

TParametrosEtiqueta *TParametrosEtiquetaList::GetParam(const QString &ParamName) const
{
    const QLocale locale;
    const QString procurado = locale.toUpper(ParamName);
    for (const auto &item : m_items) {
        if (locale.toUpper(item->nome) == procurado)
            return item.get();
    }
    return nullptr;
}
