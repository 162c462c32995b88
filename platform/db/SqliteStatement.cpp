/*
 * Lends out prepared statements for one run at a time. run() takes an idle statement from the
 * connection's cache or prepares one, and the returned Run marks it busy until its destructor
 * resets it.
 */
#include "platform/db/SqliteStatement.h"

#include "platform/db/DatabaseError.h"

#include <sqlite3.h>

namespace platform {

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

SqliteStatement::Run::Run(SqliteStatement *statement, std::unique_ptr<SqliteStatement> own)
    : m_statement(statement), m_own(std::move(own))
{
    m_statement->busy = true;
}

// The source is left with a null statement, so its destructor does nothing and the run ends just
// once.
SqliteStatement::Run::Run(Run &&other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr)), m_own(std::move(other.m_own))
{
}

SqliteStatement::Run::~Run()
{
    if (!m_statement)
        return;
    // This runs before m_own is destroyed, so a statement owned by the run is reset first and
    // finalized afterwards.
    sqlite3_reset(m_statement->m_stmt);
    sqlite3_clear_bindings(m_statement->m_stmt);
    m_statement->busy = false;
}

sqlite3_stmt *SqliteStatement::Run::stmt() const
{
    return m_statement->m_stmt;
}

SqliteStatement::Run SqliteStatement::run(sqlite3 *db, const QString &sql)
{
    StatementCache *cache = StatementCache::of(db);
    auto *kept = cache ? static_cast<SqliteStatement *>(cache->find(sql)) : nullptr;
    if (kept && !kept->busy)
        return Run(kept, nullptr);

    sqlite3_stmt *prepared = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), cache ? SQLITE_PREPARE_PERSISTENT : 0, &prepared,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(prepared);
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    // Blank or comment-only text prepares without error but yields no statement.
    if (!prepared)
        throw DatabaseError(QStringLiteral("Empty statement"));
    std::unique_ptr<SqliteStatement> own(new SqliteStatement(prepared));
    SqliteStatement *statement = own.get();
    // When the kept statement is busy, the new one stays with its Run: inserting it under the same
    // key would push out, and so finalize, the statement still running.
    if (cache && !kept) {
        cache->insert(sql, std::move(own));
        return Run(statement, nullptr);
    }
    return Run(statement, std::move(own));
}

} // namespace platform
