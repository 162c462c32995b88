#pragma once

#include <QString>
#include <QVariant>
#include <QVariantHash>

struct sqlite3;

namespace platform {

// What a SQL function registered on a SQLite connection sees of it: the
// connection itself (to run statements on it), the database user it reports,
// and state kept for the life of the connection (the stand-in for a server's
// session variables). Owned by the connection; used only in its thread.
class SqliteSession
{
public:
    SqliteSession(sqlite3 *db, QString user) : m_db(db), m_user(std::move(user)) {}

    sqlite3 *db() const { return m_db; }
    QString user() const { return m_user; }
    QVariantHash &state() { return m_state; }

    // Runs one statement with positional values ("?") and returns the first
    // column of the first row (Null when none). Throws DatabaseError.
    QVariant exec(const QString &sql, const QVariantList &values = {});

private:
    sqlite3 *m_db;
    QString m_user;
    QVariantHash m_state;
};

} // namespace platform
