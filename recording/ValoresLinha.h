#pragma once

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/text/Variants.h"

#include <QDateTime>
#include <QVariantMap>

// Reading the rows the recording steps keep: a query's current row as a map
// of its upper-case column names, and typed reads of one column where Null
// (or a missing column) reads as 0, "" or an invalid date-time.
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
    return platform::isNull(valor(linha, coluna));
}

inline double numero(const QVariantMap &linha, const char *coluna)
{
    const QVariant v = valor(linha, coluna);
    if (platform::isNull(v))
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

inline QString texto(const QVariantMap &linha, const char *coluna)
{
    const QVariant v = valor(linha, coluna);
    return platform::isNull(v) ? QString() : v.toString();
}

inline QDateTime dataHora(const QVariantMap &linha, const char *coluna)
{
    const QVariant v = valor(linha, coluna);
    if (platform::isNull(v))
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return platform::Dialect::fromCanonicalDateTime(v.toString());
}

} // namespace ValoresLinha
