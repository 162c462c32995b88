#pragma once

#include "platform/db/Dialect.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace platform {

// Where a database lives: "sqlite:PATH" or
// "postgresql://user@host:port/dbname", where host may be a socket folder
// written percent-encoded ("%2Frun%2Fpostgresql") or given as "?host=/path".
// A cluster names each of its servers, "host1:5432,host2:5432", and says
// which one to use with libpq's options ("?target_session_attrs=read-write"
// or "primary" for the lines; "prefer-standby" for a reader): libpq tries the
// servers in order on every connection, so a connection opened again after
// a failover finds the new primary. Every query option is libpq's own and is
// handed to it as written.
//
// A password is never part of it: libpq takes PGPASSWORD from the
// environment, else the settings key "database/password", else the file
// named by "database/password_file" (readable by its owner only).
class ConnectionUri
{
public:
    using Options = QList<std::pair<QString, QString>>;

    // Throws DatabaseError with a readable reason for a malformed text (an
    // option libpq does not know among them); a socket folder written as a
    // path gets the encoded spelling to use.
    static ConnectionUri parse(const QString &uri);

    Dialect::Backend backend() const { return m_backend; }
    QString path() const { return m_path; } // SQLite file
    // The first server's host or socket folder, and its port (0: libpq's
    // default); hosts() and ports() list them all.
    QString host() const { return m_hosts.value(0); }
    int port() const { return m_ports.value(0); }
    QStringList hosts() const { return m_hosts; }
    // One per host, or one for every host, or none.
    QList<int> ports() const { return m_ports; }
    QString user() const { return m_user; }
    QString databaseName() const { return m_database; }
    Options options() const { return m_options; } // the query's, less host and port

    // The libpq keywords and values of this server (no password), in the
    // order libpq reads them: host, port, user, dbname, then the options.
    Options libpqKeywords() const;
    // Keywords as a libpq connection string, each value quoted.
    static QString conninfo(const Options &keywords);

    // The URI again, safe to log and store (there is no password in it).
    QString toString() const;
    // The same server with another database (PostgreSQL administration).
    ConnectionUri withDatabase(const QString &name) const;

private:
    Dialect::Backend m_backend = Dialect::Backend::Sqlite;
    QString m_path;
    QStringList m_hosts;
    QList<int> m_ports;
    QString m_user;
    QString m_database;
    Options m_options;
};

} // namespace platform
