#include "platform/db/WriteCheck.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace platform {

void requireWritable(const QString &alias, const QList<QPair<QString, QString>> &tablesAndColumns)
{
    Transaction probe(Database::byName(alias));
    for (const auto &[table, column] : tablesAndColumns) {
        Query q(alias);
        // Nothing matches, so no row trigger runs; the write still needs
        // the write lock (SQLite) and the privilege (PostgreSQL).
        q.setSql(QStringLiteral("update %1 set %2 = %2 where 1 = 0").arg(table, column));
        q.execSql();
    }
}

} // namespace platform
