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

} // namespace
