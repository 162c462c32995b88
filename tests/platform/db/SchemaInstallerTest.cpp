/*
 * Checks the schema installer against a test database: an installed database is refused, a forced
 * install empties it and restarts its sequences, and the new schemas hold their tables and column
 * defaults. The tests read their results back through scalar, which runs a query and gives the
 * first field of its first row as a double.
 */
#include "TestDatabase.h"

#include "platform/db/Query.h"
#include "platform/db/SchemaInstaller.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

double scalar(const QString &sql)
{
    Query q;
    q.setSql(sql);
    q.open();
    return q.field(0).asFloat();
}

TEST(SchemaInstaller, RefusesAnInstalledDatabaseUnlessForced)
{
    TestDatabase test(true);
    const QString next = QStringLiteral("select zarvo_pcp.sq_producao_automatica.nextval from dual");
    // Drawing a number advances the sequence, so a forced install that left it alone would give a
    // higher one at the end.
    const double first = scalar(next);
    EXPECT_GT(scalar(QStringLiteral("select count(*) from zarvo_fis.empresa")), 0);
    EXPECT_THROW(SchemaInstaller::install(test.uri(), {}), SchemaInstaller::AlreadyInstalled);
    EXPECT_GT(scalar(QStringLiteral("select count(*) from zarvo_fis.empresa")), 0) << "a refusal changes nothing";

    test.db().close();
    SchemaInstaller::Options force;
    force.force = true;
    SchemaInstaller::install(test.uri(), force);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zarvo_fis.empresa")), 0);
    EXPECT_EQ(scalar(next), first) << "sequences start again";
}

TEST(SchemaInstaller, EverySchemaHoldsTables)
{
    TestDatabase test;
    for (const char *table : {"zarvo.zarvo_session", "zarvo_pcp.producao_automatica", "zarvo_ven.produto",
                              "zarvo_fis.empresa", "zarvo_mat.material", "zarvo_pec.destino_abate"}) {
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table))), 0) << table;
    }
}

TEST(SchemaInstaller, LogRowsGetTheAutomaticOrigin)
{
    TestDatabase test;
    Query q;
    q.setSql(QStringLiteral("insert into zarvo_pcp.producao_automatica (id_producao_automatica, data_criacao) "
                            "values (zarvo_pcp.sq_producao_automatica.nextval, sysdate)"));
    q.execSql();
    // The insert does not name origem_automatica, so the 1 must come from the database itself.
    EXPECT_EQ(scalar(QStringLiteral("select origem_automatica from zarvo_pcp.producao_automatica")), 1);
}

} // namespace
