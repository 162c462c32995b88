#pragma once

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/text/Variants.h"

#include <QDateTime>
#include <optional>

// Reading a column value as the recording steps use it: Null reads as 0, ""
// or an invalid date-time. The row types
// (LinhaProducao, ParametrosPlanta, DetalhesProduto, OrdemProducao,
// LinhaEscolhida, ProcessoLinha, ParametrosBalanca) read their columns
// through coluna(), which fails loudly on a column the query lacks.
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

} // namespace ValoresLinha
