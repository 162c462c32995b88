/*
 * Picks the backend from the environment, numbers a new location with a process-wide counter,
 * installs the schema there and only then points a Database at it.
 */
#include "TestDatabase.h"

#include "platform/db/SchemaInstaller.h"

#include <QCoreApplication>
#include <QUrl>
#include <atomic>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Made once, before any test changes TMPDIR.
QTemporaryDir &sqliteFolder()
{
    static QTemporaryDir dir;
    return dir;
}
// Forces the folder to be made during static initialization; the function-local static alone would
// wait for the first freshUri().
const bool folderReady = sqliteFolder().isValid();

std::atomic<int> counter{0};

} // namespace

Dialect::Backend TestDatabase::backend()
{
    // Any other value, or none, selects SQLite.
    return qEnvironmentVariable("QUORVANT_TEST_BACKEND") == QLatin1String("postgresql") ? Dialect::Backend::PostgreSql
                                                                                        : Dialect::Backend::Sqlite;
}

ConnectionUri TestDatabase::freshUri()
{
    const int n = ++counter;
    if (backend() == Dialect::Backend::Sqlite)
        return ConnectionUri::parse(QStringLiteral("sqlite:%1/test%2.sqlite").arg(sqliteFolder().path()).arg(n));
    const QString server = qEnvironmentVariable("QUORVANT_TEST_PG");
    if (server.isEmpty())
        throw std::runtime_error("QUORVANT_TEST_PG is not set: run the tests through scripts/test");
    // Each process counts from 1, so its id keeps names apart on a shared server: process 812
    // starts with qv_test_812_1.
    return ConnectionUri::parse(server).withDatabase(
        QStringLiteral("qv_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(n));
}

QString TestDatabase::clusterUri(const ConnectionUri &server, const QString &gone, const QString &attrs)
{
    const QString port = server.port() ? QStringLiteral(":%1").arg(server.port()) : QString();
    // One arg() call fills every marker, as chained calls would take the %2F of an encoded folder
    // for marker %2.
    return QStringLiteral("postgresql://%1@%2%3,%4%3/%5?target_session_attrs=%6")
        .arg(server.user(), QString::fromUtf8(QUrl::toPercentEncoding(gone)), port,
             QString::fromUtf8(QUrl::toPercentEncoding(server.host())), server.databaseName(), attrs);
}

TestDatabase::TestDatabase(bool demo, const QString &alias) : m_uri(freshUri())
{
    SchemaInstaller::Options options;
    options.demo = demo;
    // Must precede setParams(), so the Database is only pointed at a location that has its schema.
    SchemaInstaller::install(m_uri, options);
    m_db = std::make_unique<Database>(alias);
    m_db->setParams({serverParam()});
}

TestDatabase::~TestDatabase() = default;
