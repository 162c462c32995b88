#include "TestDatabase.h"
#include "UnexpectedMessages.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include "QtPrinters.h"
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>

#include <chrono>
#include <gtest/gtest.h>
#include <stop_token>

using namespace platform;
using namespace std::chrono_literals;

namespace {

void insere(const QString &alias, int chave)
{
    Query q(alias);
    q.setSql(QStringLiteral("insert into zarvo.clausula_in (chave) values (:k)"));
    q.paramByName(QStringLiteral("k")).setAsInteger(chave);
    q.execSql();
}

double conta()
{
    Query q;
    q.setSql(QStringLiteral("select count(*) n from zarvo.clausula_in"));
    q.open();
    return q.fieldByName(QStringLiteral("N")).asFloat();
}

QString pid(const QString &alias = QStringLiteral("Data_Base"))
{
    Query q(alias);
    q.setSql(QStringLiteral("select pg_backend_pid() p from dual"));
    q.open();
    return q.field(0).asString();
}

// A box's transaction waits for another writer only until its reading's
// deadline (without it: 30 s on SQLite, for ever on PostgreSQL), and the
// error says the database could not do it now.
TEST(DatabaseDeadlines, AWaitForAnotherWritersLockEndsAtTheDeadline)
{
    TestDatabase test;
    Database outra(QStringLiteral("Outra"));
    outra.setParams({test.serverParam()});
    Transaction segura(outra);
    if (TestDatabase::backend() == Dialect::Backend::PostgreSql) {
        Query trava(QStringLiteral("Outra"));
        trava.setSql(QStringLiteral("lock table zarvo.clausula_in in exclusive mode"));
        trava.execSql();
    } else {
        insere(QStringLiteral("Outra"), 1); // holds the file's one write lock
    }

    QElapsedTimer relogio;
    relogio.start();
    try {
        Transaction t(test.db(), std::chrono::steady_clock::now() + 300ms);
        insere(QStringLiteral("Data_Base"), 2);
        t.commit();
        ADD_FAILURE() << "the insert did not wait for the lock";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.unavailable()) << e.message().toStdString();
    }
    EXPECT_LT(relogio.elapsed(), 10000) << "the wait ended near the deadline, not after the default";
    segura.commit();
    const double daOutra = TestDatabase::backend() == Dialect::Backend::PostgreSql ? 0 : 1;
    EXPECT_EQ(conta(), daOutra) << "nothing of the bounded transaction stayed";

    // An unbounded transaction afterwards keeps no deadline of the last.
    Transaction t(test.db());
    insere(QStringLiteral("Data_Base"), 3);
    t.commit();
    EXPECT_EQ(conta(), daOutra + 1);
}

// A server that does not answer (a silent path looks the same to the
// client) is given up at the bound: the connection is dropped and the next
// statement runs on a new one.
TEST(DatabaseDeadlines, AnAnswerIsAwaitedOnlyUntilTheThreadsBound)
{
    if (TestDatabase::backend() != Dialect::Backend::PostgreSql)
        GTEST_SKIP() << "an embedded file has no server to wait for";
    TestDatabase test;
    const Dialect &dialeto = Dialect::of(Dialect::Backend::PostgreSql);
    dialeto.setAnswerBound(300ms);
    const auto semLimite = qScopeGuard([&] { dialeto.setAnswerBound(std::nullopt); });
    Query dorme;
    dorme.setSql(QStringLiteral("select pg_sleep(30) x from dual"));
    QElapsedTimer relogio;
    relogio.start();
    try {
        dorme.open();
        ADD_FAILURE() << "the sleep was awaited";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.unavailable()) << e.message().toStdString();
    }
    EXPECT_LT(relogio.elapsed(), 10000);
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("connection was lost")));
    EXPECT_EQ(conta(), 0) << "the next statement runs on a new connection";
}

// The connection lost on the way of COMMIT: the caller is told the outcome
// is unknown, and settles it on a new connection once the server answers.
TEST(DatabaseDeadlines, ACommitLostOnTheWayIsSettledOnANewConnection)
{
    if (TestDatabase::backend() != Dialect::Backend::PostgreSql)
        GTEST_SKIP() << "an embedded file's commit is never lost on the way";
    TestDatabase test;
    Database outra(QStringLiteral("Outra"));
    outra.setParams({test.serverParam()});
    const QString meu = pid();
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("connection was lost")));
    bool desconhecido = false;
    try {
        Transaction t(test.db(), std::chrono::steady_clock::now() + 5s);
        insere(QStringLiteral("Data_Base"), 7);
        Query termina(QStringLiteral("Outra"));
        termina.setSql(QStringLiteral("select pg_terminate_backend(%1) from dual").arg(meu));
        termina.open();
        t.commit();
    } catch (const CommitOutcomeUnknown &) {
        desconhecido = true;
    }
    EXPECT_TRUE(desconhecido) << "a commit on a terminated session cannot be known to have failed";
    double vistas = -1;
    std::stop_source parada;
    EXPECT_TRUE(test.db().retryUntilAnswered([&] { vistas = conta(); }, parada.get_token()));
    EXPECT_EQ(vistas, 0) << "the terminated session's insert was rolled back";
    EXPECT_NE(pid(), meu);

    parada.request_stop();
    EXPECT_FALSE(test.db().retryUntilAnswered([] { ADD_FAILURE() << "ran after the stop"; }, parada.get_token()));
}

} // namespace
