#pragma once

#include "platform/db/DatabaseError.h"
#include "platform/db/SqlLexer.h"
#include "platform/db/SqlStatement.h"
#include "platform/db/StatementResult.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <chrono>
#include <memory>
#include <optional>

namespace platform {

// Turns the application's Oracle-flavoured statements into statements of one
// backend, and prepares each new connection of that backend.
//
// Rewrites made for every backend: NVL( -> COALESCE(, DECODE(...) -> CASE with
// null-safe comparison, MINUS -> EXCEPT, "DELETE table" -> "DELETE FROM table",
// bare SYSDATE -> ora_sysdate(), bare USER -> ora_user(), seq.NEXTVAL ->
// a next-value call, schema.pkg_x.routine -> the backend's routine name (with
// "()" added when the call has no argument list), and an anonymous block
// "BEGIN ...; ...; END;" -> its statements, calls as SELECTs, COMMIT dropped,
// and a package variable's assignment "schema.pkg_x.v := value" -> a call of
// the package's routine set_v(value).
// Parameters (":name", case-insensitive, repeated names allowed) are kept as
// positions in SqlStatement. Throws DatabaseError for text it cannot run.
class Dialect
{
public:
    enum class Backend { Sqlite, PostgreSql };

    virtual ~Dialect() = default;

    // The process-wide dialect of a backend (dialects hold no state).
    static const Dialect &of(Backend backend);

    virtual Backend backend() const = 0;
    virtual QString driverName() const = 0;

    // The statements of one application text for this backend (rewritten
    // once per text and kept; thread-safe). Throws DatabaseError.
    PreparedSql prepare(const QString &sql) const;

    // Runs once on each connection right after it opens, in the thread that
    // owns it: session settings, functions, pragmas. Throws DatabaseError.
    virtual void configureConnection(QSqlDatabase &db, const QString &userName) const = 0;

    // Runs one statement on the connection with the values of its parameter
    // occurrences, in order, and reads all it gives into result. A statement
    // run again on the same connection reuses what the backend kept of it
    // (see StatementCache). Throws DatabaseError with the driver's text.
    virtual void execute(QSqlDatabase &db, const SqlStatement &statement, const QVariantList &values,
                         StatementResult &result) const = 0;

    // Runs in the connection's thread right before it closes: releases what
    // execute() kept for it.
    static void releaseConnection(QSqlDatabase &db);

    // Runs one statement that returns no rows with its values bound apart
    // from its text, carried by the driver's protocol, so that no value shows
    // in the statement text a server logs or reports: for secrets. Returns
    // the rows affected. Throws DatabaseError with the driver's text.
    // Whether the server dropped this connection (a restart, a terminated
    // backend): it will never answer again. An embedded file never is.
    virtual bool connectionLost(QSqlDatabase &db) const
    {
        (void)db;
        return false;
    }
    virtual int executeBound(QSqlDatabase &db, const SqlStatement &statement, const QVariantList &values) const;

    // Statements that start and end an explicit transaction on this backend.
    virtual QString beginTransactionSql() const = 0;

    using Deadline = std::chrono::steady_clock::time_point;
    // Starts an explicit transaction on the connection (its own thread).
    // With a deadline every wait inside it ends there: a statement, a lock,
    // the session idle in the transaction (PostgreSQL: local time-outs of the
    // time left), the other writer's lock (SQLite: the busy wait), each
    // failing with DatabaseError. Throws DatabaseError.
    virtual void beginTransaction(QSqlDatabase &db, std::optional<Deadline> deadline) const;
    // Runs COMMIT or ROLLBACK (sql) on the connection, bound by the
    // transaction's deadline. Throws DatabaseError.
    virtual void endTransaction(QSqlDatabase &db, const QString &sql) const;
    // The transaction begun above ended (committed or not): waits are no
    // longer bound by its deadline.
    virtual void transactionEnded() const {}
    // How long the calling thread waits for any answer of the server outside
    // a bounded transaction (none: as long as it takes); past it the
    // connection is given up with an Unavailable DatabaseError. A thread
    // that must stay responsive (the one that answers the equipment) sets
    // it. An embedded file has nothing to wait for.
    virtual void setAnswerBound(std::optional<std::chrono::milliseconds> bound) const { (void)bound; }
    // Whether an error the driver reported on this connection means the
    // database could not do it now (see DatabaseError::Kind).
    virtual DatabaseError::Kind errorKind(QSqlDatabase &db, const QSqlError &error) const
    {
        (void)db, (void)error;
        return DatabaseError::Kind::Statement;
    }

    // Password-protected roles, unlocked by a challenge and its answer:
    // roleChallengeSql (parameter :role) returns one row whose column
    // "challenge" is a one-time value for this session; enableRoleSql
    // (parameters :role and :answer, the hex HMAC-SHA256 of the challenge
    // keyed with the hex MD5 digest of the password) then enables the role,
    // or fails on a wrong or spent answer. Both empty where the backend has
    // no such roles.
    virtual QString roleChallengeSql() const { return {}; }
    virtual QString enableRoleSql() const { return {}; }

    // The canonical text of a date-time in this backend (bind and storage).
    static QString canonicalDateTime(const QDateTime &value);
    // Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD HH:MM:SS.z[zz]";
    // an invalid QDateTime for any other text. Fast: runs for every text
    // value SQLite returns.
    static QDateTime fromCanonicalDateTime(QStringView text);

    // Hooks of the rewriting, one per backend.
    virtual QString schemaObject(const QString &schema, const QString &name) const = 0;
    virtual QString packageRoutine(const QString &schema, const QString &package, const QString &routine) const = 0;
    virtual QString nextValue(const QString &sequence) const = 0;
    virtual QString nullSafeEquals() const = 0;
    virtual QString quotedName(const QString &quoted) const { return quoted; }
    // SQLite has no date arithmetic on its text dates: "TRUNC(..) + n" and
    // "SYSDATE - n" are rewritten to ora_date_add. PostgreSQL has operators.
    virtual bool rewritesDateArithmetic() const { return false; }
    // Oracle sorts NULL after every value in ascending order and before them
    // in descending order; SQLite does the opposite unless told.
    virtual bool spellsOutNullOrdering() const { return false; }
    // PostgreSQL 15 wants an alias on every subquery in FROM.
    virtual bool needsSubqueryAlias() const { return false; }

private:
    PreparedSql rewrite(const QString &sql) const;
};

bool isHostSchema(const QString &word);

} // namespace platform
