#pragma once

#include "platform/db/ConnectionUri.h"
#include "platform/db/Database.h"

#include <QTemporaryDir>
#include <memory>

// A fresh database of the backend under test with the schema installed, and a
// Database registered on it under an alias (default "Data_Base").
//
// The backend comes from QUORVANT_TEST_BACKEND ("sqlite", the default, or
// "postgresql"); PostgreSQL needs QUORVANT_TEST_PG, the URI of a server's
// maintenance database (scripts/test starts a throwaway server and sets it).
class TestDatabase
{
public:
    explicit TestDatabase(bool demo = false, const QString &alias = QStringLiteral("Data_Base"));
    ~TestDatabase();

    static platform::Dialect::Backend backend();
    // A new, empty database location of the backend under test.
    static platform::ConnectionUri freshUri();
    // A cluster's URI for a PostgreSQL test database: a socket folder with
    // no server (gone), then the test's server, with target_session_attrs.
    static QString clusterUri(const platform::ConnectionUri &server, const QString &gone, const QString &attrs);

    platform::Database &db() { return *m_db; }
    const platform::ConnectionUri &uri() const { return m_uri; }
    QString serverParam() const { return QStringLiteral("SERVER NAME=") + m_uri.toString(); }

private:
    platform::ConnectionUri m_uri;
    std::unique_ptr<platform::Database> m_db;
};
