#pragma once

#include <QVariant>

// A slaughter lot of a box and the pieces of it the box holds.
struct TLoteAbate
{
    QVariant idLoteAbate;
    QVariant quantidadePeca;
};
