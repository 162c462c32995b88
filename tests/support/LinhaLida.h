#pragma once

#include "recording/ValoresLinha.h"

#include <QVariantMap>

// Whole rows a test fetched, keyed by upper-case column names, read as the
// recording steps read a column (Null or a missing column: 0, "", an invalid
// date-time). Tests only: the system's own rows are typed.
namespace ValoresLinha {

// The current row; an empty map when the query has no current row.
inline QVariantMap linhaAtual(const platform::Query &q)
{
    QVariantMap linha;
    if (q.eof())
        return linha;
    for (int i = 0; i < q.fieldCount(); ++i) {
        const platform::Field f = q.field(i);
        linha.insert(f.fieldName().toUpper(), f.value());
    }
    return linha;
}

inline QVariant valor(const QVariantMap &linha, const char *coluna)
{
    return linha.value(QString::fromLatin1(coluna).toUpper());
}

inline bool nulo(const QVariantMap &linha, const char *coluna)
{
    return nulo(valor(linha, coluna));
}

inline double numero(const QVariantMap &linha, const char *coluna)
{
    return numero(valor(linha, coluna));
}

inline QString texto(const QVariantMap &linha, const char *coluna)
{
    return texto(valor(linha, coluna));
}

inline QDateTime dataHora(const QVariantMap &linha, const char *coluna)
{
    return dataHora(valor(linha, coluna));
}

} // namespace ValoresLinha
