#pragma once

#include "platform/db/Query.h"

#include <QString>
#include <QVariant>

// One statement on the test's "Data_Base", for fixtures and checks.
inline void executa(const QString &sql)
{
    platform::Query q;
    q.setSql(sql);
    q.execSql();
}

// The first column of the first row; Null when there is no row.
inline QVariant valor(const QString &sql)
{
    platform::Query q;
    q.setSql(sql);
    q.open();
    return q.eof() ? QVariant() : q.field(0).value();
}

// A count (the first column of the first row) as an integer.
inline int conta(const QString &sql)
{
    return valor(sql).toInt();
}
