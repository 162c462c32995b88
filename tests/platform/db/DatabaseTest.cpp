/*
 * Exercises the life of a database connection: finding a database by alias, borrowing a host's
 * handle, opening one connection per thread, committing or rolling back, and reopening after the
 * server drops it. A Query finds its Database by alias and uses the calling thread's connection,
 * opening it if need be, so several checks just run count() and then look at hook counters or
 * connection names. Tests that need a real server are skipped unless the backend is PostgreSQL.
 */
#include "TestDatabase.h"
#include "UnexpectedMessages.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/db/Transaction.h"

#include "QtPrinters.h"
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <semaphore>
#include <thread>

using namespace platform;

namespace {

// The condition is pasted into the statement as written; the default 1 = 1 keeps all rows. With no
// alias given, the Query goes to Data_Base in the calling thread, so tests also call this just to
// make a connection open.
double count(const QString &where = QStringLiteral("1 = 1"))
{
    Query q;
    q.setSql(QStringLiteral("select count(*) n from zarvo.clausula_in where ") + where);
    q.open();
    return q.fieldByName(QStringLiteral("N")).asFloat();
}

TEST(DatabaseAliases, AreMatchedIgnoringCase)
{
    TestDatabase test;
    EXPECT_EQ(Database::find(QStringLiteral("data_base")), &test.db());
    EXPECT_EQ(Database::find(QStringLiteral("DATA_BASE")), &test.db());
    EXPECT_EQ(Database::find(QStringLiteral("Other")), nullptr);
    EXPECT_THROW(Database(QStringLiteral("DATA_base")), DatabaseError);
    // An unknown alias is no error while the Query is being built; it is open() that has to fail.
    Query q(QStringLiteral("Nowhere"));
    q.setSql(QStringLiteral("select 1 from dual"));
    EXPECT_THROW(q.open(), DatabaseError);
}

TEST(DatabaseParams, ReplacedWholeAndReadByName)
{
    Database db(QStringLiteral("Params"));
    db.setParams({QStringLiteral("DEFAULT COMPANY=1"), QStringLiteral("LANGUAGE=2")});
    EXPECT_EQ(db.param(QStringLiteral("language")), QStringLiteral("2"));
    // This list names no LANGUAGE, so the earlier 2 must be gone: setParams does not merge into
    // the old list.
    db.setParams({QStringLiteral("SERVER NAME=sqlite:/nowhere")});
    EXPECT_EQ(db.param(QStringLiteral("LANGUAGE")), QString());
    EXPECT_THROW(db.open(), DatabaseError) << "a missing SQLite file is not created behind the user's back";
}

TEST(DatabaseHooks, AfterConnectRunsOnOwnConnectionsOnly)
{
    // The host takes another alias so that Data_Base stays free for the library below, which
    // count() then reaches.
    TestDatabase test(false, QStringLiteral("HostDb"));
    int hostHooks = 0;
    test.db().setAfterConnect([&](Database &) { ++hostHooks; });
    const DatabaseHandle handle = test.db().handle();
    EXPECT_EQ(hostHooks, 1);

    Database library(QStringLiteral("Data_Base"));
    int libraryHooks = 0;
    library.setAfterConnect([&](Database &db) {
        // The counter standing at 1 after the first own connection shows that the hook's Query
        // does not set off the hook again.
        ++libraryHooks;
        Query q(db.alias()); // the hook may run statements on the new connection
        q.setSql(QStringLiteral("select 1 x from dual"));
        q.open();
    });
    library.attachHandle(handle);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(libraryHooks, 0) << "attaching a handle runs no after-connect";
    EXPECT_EQ(library.connection().connectionName(), test.db().connection().connectionName());

    // Another thread opens its own connection, from the library's parameters.
    library.setParams({test.serverParam()});
    // The attached handle does not serve this thread, so a connection is opened and the counter
    // goes from 0 to 1. join() comes before libraryHooks is read, so two threads never use the
    // plain int at once.
    std::thread([&] { EXPECT_EQ(count(), 0); }).join();
    EXPECT_EQ(libraryHooks, 1);

    // Handle 0 detaches; the next count() has to open a connection in this thread, taking the
    // counter from 1 to 2.
    library.attachHandle(0);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(libraryHooks, 2) << "detached, the library opens its own connection";
}

TEST(DatabaseSessions, HandleOfAnotherSessionIsRefused)
{
    TestDatabase test;
    Session other(QStringLiteral("Other"));
    Database foreign(QStringLiteral("Foreign"), other);
    foreign.setParams({test.serverParam()});
    const DatabaseHandle handle = foreign.handle();

    Database library(QStringLiteral("Library"));
    try {
        library.attachHandle(handle);
        FAIL() << "attached a handle of another session";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Database handle owned by a different session"));
    }
    EXPECT_THROW(library.attachHandle(987654), DatabaseError);
}

// Holds its thread's exit, after the thread's connection was opened (so it is
// destroyed first), until the test has looked.
struct ExitGate
{
    std::binary_semaphore *open = nullptr;
    ~ExitGate()
    {
        // The wait has a limit so that a test returning early, without releasing the gate, cannot
        // hold the thread for ever.
        if (open)
            open->try_acquire_for(std::chrono::seconds(5));
    }
};
thread_local ExitGate exitGate;

TEST(DatabaseThreads, AFinishedQThreadHasClosedItsConnectionsWhenWaitReturns)
{
    // A QThread's wait() returns before the thread's C++ thread-locals are
    // destroyed; a connection left for those could still be closing while the
    // process exits and Qt's connection registry is torn down.
    TestDatabase test;
    std::binary_semaphore gate(0);
    QString name;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        EXPECT_EQ(count(), 0);
        name = test.db().connection().connectionName();
        // Touched only after count(): set earlier, the gate would be destroyed after the
        // connection's thread-locals, and the check could pass even if the connection had been
        // left to them.
        exitGate.open = &gate;
    }));
    thread->start();
    ASSERT_TRUE(thread->wait(QDeadlineTimer(30000)));
    EXPECT_FALSE(QSqlDatabase::contains(name)) << "the connection was left for the thread's exit";
    gate.release();
}

TEST(DatabaseThreads, TwoThreadsWriteOnOneAliasAtOnce)
{
    TestDatabase test;
    constexpr int perThread = 60;
    QSet<QString> connections;
    std::mutex mutex;
    auto writer = [&](int base) {
        for (int i = 0; i < perThread; ++i) {
            Query next;
            // The value goes into numero below, so one handed to both threads would show up as
            // fewer distinct numbers than rows.
            next.setSql(QStringLiteral("select zarvo_pcp.sq_lote_entrada.nextval id from dual"));
            next.open();
            Query ins;
            ins.setSql(QStringLiteral("insert into zarvo.clausula_in (chave, numero) values (:k, :n)"));
            ins.paramByName(QStringLiteral("k")).setAsInteger(base);
            ins.paramByName(QStringLiteral("n")).setValue(next.fieldByName(QStringLiteral("ID")).value());
            ins.execSql();
        }
        // The lock covers only the shared set; the inserts above run without it, so the two
        // threads can overlap on the database.
        std::lock_guard lock(mutex);
        connections << test.db().connection().connectionName();
    };
    std::thread a(writer, 1);
    std::thread b(writer, 2);
    a.join();
    b.join();
    EXPECT_EQ(connections.size(), 2) << "each thread has its own connection";
    EXPECT_EQ(count(), 2 * perThread);
    Query distinct;
    distinct.setSql(QStringLiteral("select count(distinct numero) n from zarvo.clausula_in"));
    distinct.open();
    EXPECT_EQ(distinct.fieldByName(QStringLiteral("N")).asInteger(), 2 * perThread)
        << "no sequence value was given twice";
}

TEST(DatabaseTransactions, RollBackUnlessCommitted)
{
    TestDatabase test;
    // Nothing here mentions the transaction: the insert falls under it because both use this
    // thread's connection of Data_Base.
    auto insert = [](int key) {
        Query q;
        q.setSql(QStringLiteral("insert into zarvo.clausula_in (chave) values (:k)"));
        q.paramByName(QStringLiteral("k")).setAsInteger(key);
        q.execSql();
    };
    {
        Transaction t(test.db());
        insert(1);
        insert(2);
    }
    EXPECT_EQ(count(), 0);
    {
        Transaction t(test.db());
        insert(3);
        t.commit();
    }
    insert(4); // auto-commit again
    EXPECT_EQ(count(), 2);
}

} // namespace

namespace {

TEST(DatabaseConnections, AStatementAfterTheServerDroppedTheConnectionRunsOnANewOne)
{
    if (TestDatabase::backend() != Dialect::Backend::PostgreSql)
        GTEST_SKIP() << "an embedded file is never dropped";
    TestDatabase test;
    int ligacoes = 0;
    test.db().setAfterConnect([&](Database &) { ++ligacoes; });
    EXPECT_EQ(count(), 0);
    ASSERT_EQ(ligacoes, 1);
    Query pid;
    pid.setSql(QStringLiteral("select pg_backend_pid() p from dual"));
    pid.open();
    const QString backend = pid.field(0).asString();

    // Another connection ends this one, as a server restart would.
    Database outra(QStringLiteral("Outra"));
    outra.setParams({test.serverParam()});
    Query termina(QStringLiteral("Outra"));
    termina.setSql(QStringLiteral("select pg_terminate_backend(%1) from dual").arg(backend));
    termina.open();

    // Registered before count(), since the warning comes while the lost connection is being
    // replaced.
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("connection was lost")));
    EXPECT_EQ(count(), 0) << "the statement runs again on a new connection";
    EXPECT_EQ(ligacoes, 2) << "and the new connection ran the after-connect step";

    // Inside a transaction nothing is run twice: the error reaches the caller.
    pid.close();
    // The rerun above moved Data_Base to a new server process, so its id is asked for again.
    pid.open();
    termina.close();
    termina.setSql(QStringLiteral("select pg_terminate_backend(%1) from dual").arg(pid.field(0).asString()));
    termina.open();
    // Running just the failed statement again on a new connection would lose whatever the
    // transaction had done before it, so the error has to surface.
    EXPECT_THROW(
        {
            Transaction t(test.db());
            count();
        },
        DatabaseError);
}

// A cluster's URI: libpq tries its servers in order and keeps the first that
// has what target_session_attrs asks for; a server that is gone is passed by.
TEST(DatabaseConnections, AClusterUriOpensOnTheServerItsOptionsAskFor)
{
    if (TestDatabase::backend() != Dialect::Backend::PostgreSql)
        GTEST_SKIP() << "a cluster is a PostgreSQL set-up";
    TestDatabase test;
    QTemporaryDir gone; // a socket folder with no server in it
    const struct
    {
        QString attrs;
        QString readOnly;
        bool opens;
    } casos[] = {
        {QStringLiteral("read-write"), QStringLiteral("FALSE"), true},
        {QStringLiteral("primary"), QStringLiteral("FALSE"), true},
        {QStringLiteral("prefer-standby"), QStringLiteral("TRUE"), true}, // no standby: the primary
        {QStringLiteral("standby"), QStringLiteral("TRUE"), false},
    };
    for (const auto &c : casos) {
        // Made anew in each pass: the alias is freed when the pass ends, and a second Cluster
        // beside a living one would be refused.
        Database cluster_db(QStringLiteral("Cluster"));
        cluster_db.setParams(
            {QStringLiteral("SERVER NAME=") + TestDatabase::clusterUri(test.uri(), gone.path(), c.attrs),
             QStringLiteral("READ ONLY=") + c.readOnly});
        Query q(QStringLiteral("Cluster"));
        q.setSql(QStringLiteral("select count(*) n from zarvo.clausula_in"));
        if (c.opens) {
            EXPECT_NO_THROW(q.open()) << c.attrs.toStdString();
        } else {
            try {
                q.open();
                ADD_FAILURE() << c.attrs.toStdString() << " opened on a primary";
            } catch (const DatabaseError &e) {
                // An open can fail for other reasons; the word standby ties this failure to the
                // server's role.
                EXPECT_TRUE(e.message().contains(QLatin1String("standby"))) << e.message().toStdString();
            }
        }
    }
}

} // namespace
