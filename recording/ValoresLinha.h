#pragma once

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/text/Variants.h"

#include <QDateTime>
#include <QVariantMap>
#include <optional>

// Reading a column value as the recording steps use it: Null (or, in a map,
// a missing column) reads as 0, "" or an invalid date-time. The row types
// (LinhaProducao, ParametrosPlanta, DetalhesProduto, OrdemProducao,
// LinhaEscolhida, ProcessoLinha, ParametrosBalanca) read their columns
// through coluna(), which fails loudly on a column the query lacks. The map
// forms read whole rows a test or bench fetched; no step reads a map.
namespace ValoresLinha {

// The value of the query's column in its current row; throws
// platform::DatabaseError when the query has no such column.
inline QVariant coluna(const platform::Query &q, const char *nome)
{
    return q.fieldByName(QString::fromLatin1(nome)).value();
}

inline bool nulo(const QVariant &v)
{
    return platform::isNull(v);
}

inline double numero(const QVariant &v)
{
    if (platform::isNull(v))
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

// Nothing when Null, else the value as numero() reads it.
inline std::optional<double> numeroOuNulo(const QVariant &v)
{
    if (platform::isNull(v))
        return std::nullopt;
    return numero(v);
}

inline QString texto(const QVariant &v)
{
    return platform::isNull(v) ? QString() : v.toString();
}

inline QDateTime dataHora(const QVariant &v)
{
    if (platform::isNull(v))
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return platform::Dialect::fromCanonicalDateTime(v.toString());
}

// Nothing when Null, else the value as dataHora() reads it.
inline std::optional<QDateTime> dataHoraOuNula(const QVariant &v)
{
    if (platform::isNull(v))
        return std::nullopt;
    return dataHora(v);
}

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
