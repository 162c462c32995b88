#pragma once

#include "platform/db/StatementCache.h"

#include <QString>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// A statement prepared on a SQLite connection and kept in the connection's
// StatementCache between runs. SQLite prepares it again by itself when the
// schema changes.
class SqliteStatement : public StatementCache::Entry
{
public:
    ~SqliteStatement() override;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // One run of a statement: the kept one, or a statement of its own when
    // the connection keeps none or the kept one is running further up (a
    // SQL function running the same text). When the run ends, the statement
    // is reset (it holds no read lock) and its values unbound.
    class Run
    {
    public:
        ~Run();
        Run(Run &&other) noexcept;
        Run(const Run &) = delete;
        Run &operator=(const Run &) = delete;
        Run &operator=(Run &&) = delete;

        sqlite3_stmt *stmt() const;

    private:
        friend class SqliteStatement;
        Run(SqliteStatement *statement, std::unique_ptr<SqliteStatement> own);
        SqliteStatement *m_statement;
        std::unique_ptr<SqliteStatement> m_own;
    };

    // Throws DatabaseError with SQLite's message when the text does not
    // prepare.
    static Run run(sqlite3 *db, const QString &sql);

private:
    explicit SqliteStatement(sqlite3_stmt *stmt) : m_stmt(stmt) {}
    sqlite3_stmt *m_stmt;
};

} // namespace platform
