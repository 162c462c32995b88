#pragma once

#include "platform/db/Dialect.h"

#include <QString>

namespace platform {

// Where a database lives: "sqlite:PATH" or
// "postgresql://user@host:port/dbname", where host may be a socket folder
// written percent-encoded ("%2Frun%2Fpostgresql") or given as "?host=/path".
// A password is never part of it: libpq takes PGPASSWORD from the
// environment, else the settings key "database/password", else the file
// named by "database/password_file" (readable by its owner only).
class ConnectionUri
{
public:
    // Throws DatabaseError with a readable reason for a malformed text; a
    // socket folder written as a path gets the encoded spelling to use.
    static ConnectionUri parse(const QString &uri);

    Dialect::Backend backend() const { return m_backend; }
    QString path() const { return m_path; } // SQLite file
    QString host() const { return m_host; } // PostgreSQL host or socket folder
    int port() const { return m_port; }     // 0: libpq's default
    QString user() const { return m_user; }
    QString databaseName() const { return m_database; }

    // The URI again, safe to log and store (there is no password in it).
    QString toString() const;
    // The same server with another database (PostgreSQL administration).
    ConnectionUri withDatabase(const QString &name) const;

private:
    Dialect::Backend m_backend = Dialect::Backend::Sqlite;
    QString m_path;
    QString m_host;
    int m_port = 0;
    QString m_user;
    QString m_database;
};

} // namespace platform
