/*
 * Binds positional values to one statement, steps it once and turns the first column into a
 * QVariant. SqliteStatement::run supplies the statement, and the Run object must live until the
 * column is read, because its destructor resets the statement and clears the values on return or
 * throw.
 */
#include "platform/db/SqliteSession.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/SqliteStatement.h"

#include <sqlite3.h>

namespace platform {

QVariant SqliteSession::exec(const QString &sql, const QVariantList &values)
{
    const SqliteStatement::Run run = SqliteStatement::run(m_db, sql);
    sqlite3_stmt *stmt = run.stmt();
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values[i];
        if (!v.isValid() || v.isNull()) {
            sqlite3_bind_null(stmt, i + 1);
        } else if (v.typeId() == QMetaType::Double) {
            // Tested before the integer case, because a double also converts to qlonglong and 2.5
            // would lose its fraction.
            sqlite3_bind_double(stmt, i + 1, v.toDouble());
        } else if (v.canConvert<qlonglong>() && v.typeId() != QMetaType::QString) {
            // A QString is kept out although it converts too, so "007" stays text.
            sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
        } else {
            const QByteArray s = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since s is gone before the step.
            sqlite3_bind_text(stmt, i + 1, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        }
    }
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(stmt, 0)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt, 0));
        case SQLITE_NULL:
            return {};
        default:
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        }
    }
    if (rc != SQLITE_DONE)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    return {};
}

} // namespace platform
