#include "ConsultaDeTeste.h"
#include "TestDatabase.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include "QtPrinters.h"
#include <QDateTime>

#include <gtest/gtest.h>

using namespace platform;

// A connection keeps the statements it ran (on PostgreSQL, prepared on the
// server from their second run on): every later run must give what the
// first one gave, whatever the values' types, inside a transaction or not.

namespace {

struct Resultado
{
    QStringList nomes;
    QVariantList valores;
    std::vector<FieldKind> tipos;
};

Resultado roda(Query &q)
{
    q.close();
    q.open();
    Resultado r;
    r.nomes = q.fieldNames();
    for (int i = 0; i < q.fieldCount(); ++i) {
        r.valores << q.field(i).value();
        r.tipos.push_back(q.field(i).kind());
    }
    return r;
}

void insere(int chave, const QVariant &numero, const QVariant &data, const QVariant &caracter)
{
    Query q;
    q.setSql(QStringLiteral("INSERT INTO ZARVO.CLAUSULA_IN (CHAVE, NUMERO, DATA, CARACTER) "
                            "VALUES (:CHAVE, :NUMERO, :DATA, :CARACTER)"));
    q.paramByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    q.paramByName(QStringLiteral("NUMERO")).setValue(numero);
    q.paramByName(QStringLiteral("DATA")).setValue(data);
    q.paramByName(QStringLiteral("CARACTER")).setValue(caracter);
    q.execSql();
}

TEST(StatementReuse, LaterRunsGiveWhatTheFirstGaveForEveryKindOfValue)
{
    TestDatabase test;
    const QDateTime quando(QDate(2026, 3, 1), QTime(23, 59, 59, 999));
    insere(1, 2.5, quando, QStringLiteral("x'y"));
    insere(2, 3000000000.0, QDateTime(QDate(2026, 3, 2), QTime(0, 0)), QString());

    // The value is selected back too: a parameter the server cannot type
    // from the text alone (text, Null) must still run.
    const struct
    {
        const char *caso;
        const char *coluna;
        QVariant valor;
        int linhas;
    } casos[] = {
        {"integer", "chave", 1, 1},
        {"big integer", "numero", qlonglong(3000000000), 1},
        {"float", "numero", 2.5, 1},
        {"negative float", "numero", -2.5, 0},
        {"text", "caracter", QStringLiteral("x'y"), 1},
        {"empty text is Null", "caracter", QStringLiteral(""), 0},
        {"date-time with milliseconds", "data", quando, 1},
        {"Null", "caracter", QVariant(), 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        Query q;
        q.setSql(QStringLiteral("select :v valor, chave, numero, data, caracter from zarvo.clausula_in "
                                "where %1 = :v order by chave")
                     .arg(QLatin1String(c.coluna)));
        q.paramByName(QStringLiteral("v")).setValue(c.valor);
        const Resultado primeiro = roda(q);
        EXPECT_EQ(q.recordCount(), c.linhas);
        for (int vez = 2; vez <= 4; ++vez) {
            const Resultado outro = roda(q);
            EXPECT_EQ(q.recordCount(), c.linhas) << "run " << vez;
            EXPECT_EQ(outro.nomes, primeiro.nomes) << "run " << vez;
            EXPECT_EQ(outro.valores, primeiro.valores) << "run " << vez;
            EXPECT_EQ(outro.tipos, primeiro.tipos) << "run " << vez;
        }
    }
}

TEST(StatementReuse, AStatementThatCannotBePreparedLeavesTheTransactionWhole)
{
    TestDatabase test;
    {
        Transaction t(test.db());
        insere(1, 1, {}, {});
        for (int vez = 1; vez <= 3; ++vez) {
            Query q;
            // No type for :t on PostgreSQL until it has a value: only the
            // text with its literal runs.
            q.setSql(QStringLiteral("select :t || 'z' t from dual"));
            q.paramByName(QStringLiteral("t")).setAsString(QStringLiteral("a"));
            q.open();
            EXPECT_EQ(q.field(0).asString(), QStringLiteral("az")) << "run " << vez;
        }
        insere(2, 2, {}, {});
        t.commit();
    }
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zarvo.clausula_in")), 2);
}

TEST(StatementReuse, ATableChangedUnderAKeptStatementIsReadAsItIsNow)
{
    TestDatabase test;
    executa(QStringLiteral("create table zarvo.reuso (a integer)"));
    executa(QStringLiteral("insert into zarvo.reuso (a) values (1)"));
    Query q;
    q.setSql(QStringLiteral("select * from zarvo.reuso where a = :a"));
    q.paramByName(QStringLiteral("a")).setAsInteger(1);
    for (int vez = 1; vez <= 3; ++vez)
        EXPECT_EQ(roda(q).nomes, QStringList{QStringLiteral("A")});
    executa(QStringLiteral("alter table zarvo.reuso add b integer"));
    EXPECT_EQ(roda(q).nomes, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(roda(q).nomes, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

// Statements built with varying text (a log search, a report) must not pile
// up on the connection or the server for the whole shift.
TEST(StatementReuse, KeptStatementsStayBounded)
{
    TestDatabase test;
    insere(1, 7, {}, {});
    for (int n = 0; n < 600; ++n) {
        Query q;
        q.setSql(QStringLiteral("select numero + %1 s from zarvo.clausula_in where chave = :k").arg(n));
        q.paramByName(QStringLiteral("k")).setAsInteger(1);
        for (int vez = 0; vez < 2; ++vez) {
            q.close();
            q.open();
            ASSERT_EQ(q.field(0).asInteger(), 7 + n);
        }
    }
    if (TestDatabase::backend() == Dialect::Backend::PostgreSql)
        EXPECT_LE(conta(QStringLiteral("select count(*) from pg_prepared_statements")), 300);
}

} // namespace
