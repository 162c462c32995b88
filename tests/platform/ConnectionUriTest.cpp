#include "QtPrinters.h"

#include "platform/db/ConnectionUri.h"
#include "platform/db/DatabaseError.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(ConnectionUri, ReadsEachWayOfNamingTheServer)
{
    const struct
    {
        QString text;
        QString host;
        int port;
        QString user;
        QString database;
    } casos[] = {
        {QStringLiteral("postgresql://ana@db.plant:5433/plant"), QStringLiteral("db.plant"), 5433,
         QStringLiteral("ana"), QStringLiteral("plant")},
        {QStringLiteral("postgresql://ana@%2Fvar%2Frun%2Fpostgresql/plant"), QStringLiteral("/var/run/postgresql"), 0,
         QStringLiteral("ana"), QStringLiteral("plant")},
        {QStringLiteral("postgres://ana@/plant?host=/run/postgresql"), QStringLiteral("/run/postgresql"), 0,
         QStringLiteral("ana"), QStringLiteral("plant")},
    };
    for (const auto &c : casos) {
        const ConnectionUri uri = ConnectionUri::parse(c.text);
        EXPECT_EQ(uri.backend(), Dialect::Backend::PostgreSql) << c.text.toStdString();
        EXPECT_EQ(uri.host(), c.host) << c.text.toStdString();
        EXPECT_EQ(uri.port(), c.port) << c.text.toStdString();
        EXPECT_EQ(uri.user(), c.user) << c.text.toStdString();
        EXPECT_EQ(uri.databaseName(), c.database) << c.text.toStdString();
        EXPECT_EQ(ConnectionUri::parse(uri.toString()).host(), c.host) << "toString() reads back";
    }
    EXPECT_EQ(ConnectionUri::parse(QStringLiteral("sqlite:/srv/plant.sqlite")).path(),
              QStringLiteral("/srv/plant.sqlite"));
}

TEST(ConnectionUri, MalformedTextsSayWhatToWrite)
{
    const struct
    {
        QString text;
        QString told;
    } casos[] = {
        {QStringLiteral("postgresql://ana@/var/run/postgresql/plant"),
         QStringLiteral("postgresql://ana@%2Fvar%2Frun%2Fpostgresql/plant")},
        {QStringLiteral("postgresql:///run/postgresql/plant"),
         QStringLiteral("postgresql://%2Frun%2Fpostgresql/plant")},
        {QStringLiteral("postgresql://ana@host/var/plant"), QStringLiteral("cannot hold '/': var/plant")},
        {QStringLiteral("postgresql://ana:secret@host/plant"), QStringLiteral("PGPASSWORD")},
        {QStringLiteral("postgresql://ana@host:54x/plant"), QStringLiteral("Invalid port")},
        {QStringLiteral("postgresql://ana@host:54x/plant?password=secret"), QStringLiteral("PGPASSWORD")},
        {QStringLiteral("postgresql://ana@host/"), QStringLiteral("without a database name")},
        {QStringLiteral("postgresql://ana@h1,h2/plant?PassWord=secret"), QStringLiteral("PGPASSWORD")},
        {QStringLiteral("postgresql://ana@h1/plant?sslmode=require&sslpassword=secret"), QStringLiteral("PGPASSWORD")},
        {QStringLiteral("postgresql://ana@h1,h2/plant?target_session_attr=primary"),
         QStringLiteral("invalid connection option \"target_session_attr\"")},
        {QStringLiteral("postgresql://ana@h1,h2,h3/plant?port=1,2"), QStringLiteral("2 ports for 3 hosts")},
        {QStringLiteral("postgresql://ana@h1/plant?application_name=a%3Bb"), QStringLiteral("';'")},
        {QStringLiteral("postgresql://ana@[::1/plant"), QStringLiteral("Invalid host")},
        {QStringLiteral("mysql://ana@host/plant"), QStringLiteral("sqlite:PATH or postgresql://")},
        {QStringLiteral("sqlite:"), QStringLiteral("without a file")},
    };
    for (const auto &c : casos) {
        try {
            ConnectionUri::parse(c.text);
            ADD_FAILURE() << "accepted " << c.text.toStdString();
        } catch (const DatabaseError &e) {
            EXPECT_TRUE(e.message().contains(c.told)) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QLatin1String("secret"))) << "a password is never repeated";
        }
    }
}

// A cluster's servers and options reach libpq whole, and the URI written
// back names the same servers (a port given once stands for every host).
TEST(ConnectionUri, ClusterOfServersGoesWholeToLibpq)
{
    const struct
    {
        QString text;
        QString keywords;
        QString written;
    } casos[] = {
        {QStringLiteral("postgresql://ana@db1:5432,db2:5433/plant?target_session_attrs=read-write"),
         QStringLiteral("host='db1,db2' port='5432,5433' user='ana' dbname='plant' target_session_attrs='read-write'"),
         QStringLiteral("postgresql://ana@db1:5432,db2:5433/plant?target_session_attrs=read-write")},
        {QStringLiteral("postgresql://ana@db1,db2:5433/plant?target_session_attrs=primary"),
         QStringLiteral("host='db1,db2' port=',5433' user='ana' dbname='plant' target_session_attrs='primary'"),
         QStringLiteral("postgresql://ana@db1,db2:5433/plant?target_session_attrs=primary")},
        {QStringLiteral("postgresql://ana@/plant?host=/run/a,/run/b&port=5432&target_session_attrs=prefer-standby"),
         QStringLiteral(
             "host='/run/a,/run/b' port='5432' user='ana' dbname='plant' target_session_attrs='prefer-standby'"),
         QStringLiteral("postgresql://ana@%2Frun%2Fa:5432,%2Frun%2Fb:5432/plant?target_session_attrs=prefer-standby")},
        {QStringLiteral("postgresql://ana@[::1]:5432,127.0.0.1:5433/plant?application_name=it%27s%20me"),
         QStringLiteral("host='::1,127.0.0.1' port='5432,5433' user='ana' dbname='plant' application_name='it\\'s me'"),
         QStringLiteral("postgresql://ana@[::1]:5432,127.0.0.1:5433/plant?application_name=it%27s%20me")},
    };
    for (const auto &c : casos) {
        const ConnectionUri uri = ConnectionUri::parse(c.text);
        EXPECT_EQ(ConnectionUri::conninfo(uri.libpqKeywords()), c.keywords) << c.text.toStdString();
        EXPECT_EQ(uri.toString(), c.written) << c.text.toStdString();
        EXPECT_EQ(ConnectionUri::parse(uri.toString()).toString(), c.written)
            << "toString() reads back: " << c.text.toStdString();
        EXPECT_EQ(ConnectionUri::parse(uri.withDatabase(QStringLiteral("postgres")).toString()).hosts(), uri.hosts());
    }
}

} // namespace
