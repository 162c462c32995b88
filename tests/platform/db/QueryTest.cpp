/*
 * Checks that statements written in Oracle's dialect give the same answers through Query on the
 * SQLite and PostgreSQL backends, and that bound values come back as they went in. Tests that need
 * rows insert them first, then read them through scalar() or a Query of their own. The expected
 * counts rely on clausula_in starting empty. The last test adds a second connection, from which it
 * looks at what the server received from the first.
 */
#include "TestDatabase.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"

#include "QtPrinters.h"
#include <QCoreApplication>
#include <QDateTime>

#include <gtest/gtest.h>

using namespace platform;

namespace {

class QueryTest : public ::testing::Test
{
protected:
    TestDatabase test;

    // Returns the first column of the first row by value, so the result outlives the local Query.
    // An empty result is recorded with EXPECT, since the ASSERT macros cannot be used in a
    // function that returns a value.
    QVariant scalar(const QString &sql, const QVariantMap &params = {})
    {
        Query q;
        q.setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.paramByName(it.key()).setValue(it.value());
        q.open();
        EXPECT_FALSE(q.eof()) << sql.toStdString();
        return q.field(0).value();
    }

    // An invalid QVariant, written {} by several callers, is stored as Null, and so is empty text.
    // The key goes in as an integer, the others with the type their QVariant carries.
    void insertClause(int key, const QVariant &number, const QVariant &date, const QVariant &text)
    {
        Query q;
        q.setSql(QStringLiteral("INSERT INTO ZARVO.CLAUSULA_IN (CHAVE, NUMERO, DATA, CARACTER) "
                                "VALUES (:CHAVE, :NUMERO, :DATA, :CARACTER)"));
        q.paramByName(QStringLiteral("CHAVE")).setAsInteger(key);
        q.paramByName(QStringLiteral("NUMERO")).setValue(number);
        q.paramByName(QStringLiteral("DATA")).setValue(date);
        q.paramByName(QStringLiteral("CARACTER")).setValue(text);
        q.execSql();
    }
};

TEST_F(QueryTest, SequencesGiveIncreasingValuesAndUnknownOnesFail)
{
    const QString sql = QStringLiteral("select zarvo_pcp.sq_producao_automatica.nextval id from dual");
    // The sequence's starting value is not assumed; the later checks are relative to this first
    // one.
    const double first = scalar(sql).toDouble();
    EXPECT_EQ(scalar(sql).toDouble(), first + 1);
    // Drawing from another sequence in between must not move the first, which is why the next line
    // still expects first + 2.
    EXPECT_EQ(scalar(QStringLiteral("SELECT zarvo_pcp.sq_lote_entrada.NEXTVAL SEQUENCIAL FROM DUAL")).isValid(), true);
    EXPECT_EQ(scalar(sql).toDouble(), first + 2);
    Query q;
    q.setSql(QStringLiteral("SELECT zarvo_pcp.no_such_sequence.NEXTVAL SEQUENCIAL FROM DUAL"));
    EXPECT_THROW(q.open(), DatabaseError);
}

TEST_F(QueryTest, DateTimesComeBackAsBound)
{
    // One millisecond before midnight: rounding to the second would move the value to 2 March. The
    // second row, at exactly midnight, checks that a zero time comes back as well.
    const QDateTime withMs(QDate(2026, 3, 1), QTime(23, 59, 59, 999));
    const QDateTime whole(QDate(2026, 3, 2), QTime(0, 0, 0));
    insertClause(1, 1, withMs, QStringLiteral("a"));
    insertClause(2, 2, whole, QStringLiteral("b"));
    insertClause(3, 3, QVariant(), QStringLiteral("c"));

    Query q;
    q.setSql(QStringLiteral("select chave, data from zarvo.clausula_in order by chave"));
    q.open();
    ASSERT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.fieldByName(QStringLiteral("DATA")).asDateTime(), withMs);
    q.next();
    EXPECT_EQ(q.fieldByName(QStringLiteral("data")).asDateTime(), whole);
    q.next();
    EXPECT_TRUE(q.fieldByName(QStringLiteral("DATA")).isNull());
}

TEST_F(QueryTest, DayFiltersTakeTheWholeDayAndNothingOfTheNext)
{
    // The four rows sit on the edges of 10 May: its first instant, its last millisecond, the first
    // instant of the 11th and the last second of the 9th. The half-open window below takes the
    // first two.
    const QDate day(2026, 5, 10);
    insertClause(1, 0, QDateTime(day, QTime(0, 0)), {});
    insertClause(2, 0, QDateTime(day, QTime(23, 59, 59, 999)), {});
    insertClause(3, 0, QDateTime(day.addDays(1), QTime(0, 0)), {});
    insertClause(4, 0, QDateTime(day.addDays(-1), QTime(23, 59, 59)), {});

    Query q;
    q.setSql(QStringLiteral("select count(*) n from zarvo.clausula_in where data >= trunc(:dia) "
                            "and data < trunc(:dia) + 1"));
    // trunc cuts the bound 15:30 to midnight, so the time of day given does not shift the window.
    // The name occurs twice in the text and is set once.
    q.paramByName(QStringLiteral("dia")).setAsDateTime(QDateTime(day, QTime(15, 30)));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 2);

    q.close();
    // The value of :dia is not set again: it outlives the change of text. 0.99999 of a day is
    // 86399.136 seconds, which falls short of row 2 at 86399.999, so only row 1 is left.
    q.setSql(QStringLiteral("select count(*) n from zarvo.clausula_in where data between trunc(:dia) "
                            "and trunc(:dia) + 0.99999"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 1) << "the window ends at 23:59:59";
}

TEST_F(QueryTest, ServerClockIsTodayAndUserIsUpperCase)
{
    const QDateTime server = scalar(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")).toDateTime();
    EXPECT_LE(qAbs(server.secsTo(QDateTime::currentDateTime())), 5);
    const QString user = scalar(QStringLiteral("select user \"USER\" from dual")).toString();
    EXPECT_FALSE(user.isEmpty());
    EXPECT_EQ(user, user.toUpper());
}

struct ExpressionCase
{
    const char *sql;
    // An invalid QVariant means that Null is expected.
    QVariant expected;
};

TEST_F(QueryTest, OracleFunctionsGiveTheSameValuesOnEveryBackend)
{
    // A doubled quote inside SQL text is one quote, so the to_char cases with NLS settings ask for
    // a decimal comma and a point between thousands: 1234.5 gives 1.234,50. decode treats two
    // Nulls as equal, unlike the = operator, and gives Null when nothing matches and there is no
    // default. substr counts from 1, so start 3 and length 4 yield 2345.
    const std::vector<ExpressionCase> cases = {
        {"select nvl(null, 5) v from dual", 5},
        {"select nvl('a', 'b') v from dual", QStringLiteral("a")},
        {"select decode(null, null, 'null matches', 'no') v from dual", QStringLiteral("null matches")},
        {"select decode(2, 1, 'one', 2, 'two', 'other') v from dual", QStringLiteral("two")},
        {"select decode(3, 1, 'one', 2, 'two', 'other') v from dual", QStringLiteral("other")},
        {"select decode(3, 1, 'one') v from dual", QVariant()},
        {"select to_char(1234.5, 'FM999G990D00', 'NLS_NUMERIC_CHARACTERS='',.''') v from dual",
         QStringLiteral("1.234,50")},
        {"select to_char(0.5, 'FM990D000', 'NLS_NUMERIC_CHARACTERS='',.''') v from dual", QStringLiteral("0,500")},
        {"select to_char(-12.345, 'FM9990D00', 'NLS_NUMERIC_CHARACTERS='',.''') v from dual", QStringLiteral("-12,35")},
        {"select to_char(42, 'FM00000') v from dual", QStringLiteral("00042")},
        {"select rpad('ab', 5, '*') v from dual", QStringLiteral("ab***")},
        {"select trunc(12.987) v from dual", 12},
        {"select upper(trim('  caixa ')) v from dual", QStringLiteral("CAIXA")},
        {"select substr('0123456789', 3, 4) v from dual", QStringLiteral("2345")},
        {"select 'a' || 'b' v from dual", QStringLiteral("ab")},
    };
    for (const ExpressionCase &c : cases) {
        const QVariant v = scalar(QString::fromUtf8(c.sql));
        // Null needs its own branch: as text it would equal an empty string. Whole-number cases
        // are compared as doubles, so the numeric type a backend hands back does not matter.
        if (!c.expected.isValid())
            EXPECT_TRUE(v.isNull()) << c.sql;
        else if (c.expected.typeId() == QMetaType::Int)
            EXPECT_EQ(v.toDouble(), c.expected.toDouble()) << c.sql;
        else
            EXPECT_EQ(v.toString(), c.expected.toString()) << c.sql;
    }
}

TEST_F(QueryTest, ToCharOfDates)
{
    // Day, month, hour, minute and second all differ and have one digit, so a swapped field or a
    // missing leading zero shows in the text.
    insertClause(1, 0, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), {});
    EXPECT_EQ(
        scalar(QStringLiteral("select to_char(data, 'DD/MM/YYYY HH24:MI:SS') v from zarvo.clausula_in")).toString(),
        QStringLiteral("02/01/2026 03:04:05"));
    EXPECT_EQ(
        scalar(QStringLiteral("select to_char(trunc(data), 'DD/MM/YYYY HH24:MI') v from zarvo.clausula_in")).toString(),
        QStringLiteral("02/01/2026 00:00"));
}

TEST_F(QueryTest, ColumnNamesAreUpperCaseUnlessQuotedAndRepeatsAreNumbered)
{
    Query q;
    // Repeats are numbered per name and the first stays as it is: the a columns become A, A_1 and
    // A_2, and the b between them does not disturb the count.
    q.setSql(QStringLiteral("select 1 a, 2 a, 3 \"Mixed\", 4 \"USER\", 5 b, 6 a from dual"));
    q.open();
    EXPECT_EQ(q.fieldNames(), (QStringList{QStringLiteral("A"), QStringLiteral("A_1"), QStringLiteral("Mixed"),
                                           QStringLiteral("USER"), QStringLiteral("B"), QStringLiteral("A_2")}));
    EXPECT_EQ(q.fieldByName(QStringLiteral("mixed")).asInteger(), 3);
    EXPECT_EQ(q.fieldByName(QStringLiteral("a_1")).asInteger(), 2);
    EXPECT_THROW(q.fieldByName(QStringLiteral("nope")), DatabaseError);
}

TEST_F(QueryTest, FieldsTellTheirKindAndRowLimitsWork)
{
    insertClause(1, 2.5, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), QStringLiteral("x"));
    insertClause(2, 3, QDateTime(QDate(2026, 1, 3), QTime(3, 4, 5)), QStringLiteral("y"));
    Query q;
    q.setSql(QStringLiteral("select count(*) n, max(numero) numero, max(data) data, max(caracter) caracter "
                            "from zarvo.clausula_in"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("N")).kind(), FieldKind::Integer);
    EXPECT_EQ(q.fieldByName(QStringLiteral("DATA")).kind(), FieldKind::DateTime);
    q.close();
    // Descending order leaves row 2, whose numero is the whole number 3; its Float kind must
    // therefore come from the column and not from the value.
    q.setSql(QStringLiteral("select chave, numero, data, caracter from zarvo.clausula_in order by chave desc "
                            "fetch first :n rows only"));
    q.paramByName(QStringLiteral("n")).setAsInteger(1);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("CHAVE")).asInteger(), 2);
    EXPECT_EQ(q.fieldByName(QStringLiteral("NUMERO")).kind(), FieldKind::Float) << "NUMBER columns are floats";
    EXPECT_EQ(q.fieldByName(QStringLiteral("DATA")).kind(), FieldKind::DateTime);
    EXPECT_EQ(q.fieldByName(QStringLiteral("CARACTER")).kind(), FieldKind::String);
}

TEST_F(QueryTest, SchemaQualifiedNamesJoinAcrossSchemas)
{
    Query ins;
    ins.setSql(QStringLiteral("insert into ZARVO_FIS.EMPRESA (codigo_empresa, razao_social) values (:c, :r)"));
    ins.paramByName(QStringLiteral("c")).setAsInteger(7);
    ins.paramByName(QStringLiteral("r")).setAsString(QStringLiteral("Frigorífico Sete"));
    ins.execSql();
    EXPECT_EQ(ins.rowsAffected(), 1);
    insertClause(1, 7, {}, {});

    Query q(QStringLiteral("data_base"));
    q.setSql(QStringLiteral("select e.razao_social from zarvo_fis.empresa e, ZARVO.CLAUSULA_IN c "
                            "where e.codigo_empresa = c.numero and c.chave = :k"));
    // Set as K but written :k in the text: parameter names ignore case, as the schema names and
    // the alias do here.
    q.paramByName(QStringLiteral("K")).setAsInteger(1);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString(), QStringLiteral("Frigorífico Sete"));
}

TEST_F(QueryTest, RepeatedParametersAreBoundEverywhereAndEmptyTextIsNull)
{
    insertClause(1, 10, {}, QStringLiteral(""));
    insertClause(2, 20, {}, QStringLiteral("x"));
    Query q;
    // With :n at 0, decode gives back the row's own number, so the condition holds for both rows.
    // With 20 it gives 20, which row 2 equals and row 1, at 10, does not. Both places of :n must
    // get the value for this to work.
    q.setSql(QStringLiteral("select count(*) n from zarvo.clausula_in where nvl(numero,0) = "
                            "decode(:n,0,nvl(numero,0),:n)"));
    q.paramByName(QStringLiteral("n")).setAsInteger(0);
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 2);
    q.close();
    q.paramByName(QStringLiteral("n")).setAsInteger(20);
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("N")).asInteger(), 1);

    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zarvo.clausula_in where caracter is null")).toInt(), 1);
}

TEST_F(QueryTest, BlocksRunTheirStatementsInOrder)
{
    insertClause(1, 1, {}, {});
    insertClause(2, 2, {}, {});
    Query q;
    q.setSql(QStringLiteral(" begin \n   delete zarvo.clausula_in where chave = :k; \n"
                            "   update zarvo.clausula_in set numero = 99; commit; \n end; "));
    q.paramByName(QStringLiteral("k")).setAsInteger(1);
    q.execSql();
    // One row at 99 is left. Had the delete not run, the sum would be 198; without the update it
    // would be 2.
    EXPECT_EQ(scalar(QStringLiteral("select sum(numero) s from zarvo.clausula_in")).toDouble(), 99);
}

TEST_F(QueryTest, TextIsStoredVerbatimWhateverItHolds)
{
    // Holds what would break a statement if pasted in as it is: a closing quote, a semicolon, a
    // comment start, and a :p that looks like a parameter. It is bound in the insert and again in
    // the where, so both the search and the returned text have to match.
    const QString nasty = QStringLiteral("'; drop table x; -- \\ \" :p ção");
    insertClause(1, 0, {}, nasty);
    EXPECT_EQ(scalar(QStringLiteral("select caracter from zarvo.clausula_in where caracter = :c"),
                     {{QStringLiteral("c"), nasty}})
                  .toString(),
              nasty);
}

// A secret's value must not reach the statement text the server sees (and
// logs when the statement fails); the values still arrive whole.
TEST_F(QueryTest, ValuesBoundApartStayOutOfTheStatementText)
{
    const QString secret = QStringLiteral("S3CRET%1").arg(QCoreApplication::applicationPid());
    const QDateTime when(QDate(2026, 3, 1), QTime(6, 30, 15));
    Query insert;
    insert.setValuesBoundApart(true);
    insert.setSql(QStringLiteral("INSERT INTO ZARVO.CLAUSULA_IN (CHAVE, NUMERO, DATA, CARACTER) "
                                 "VALUES (:CHAVE, :NUMERO, :DATA, :CARACTER)"));
    const struct
    {
        int chave;
        QVariant numero, data, caracter;
    } linhas[] = {{1, 12.5, when, secret}, {2, -3, {}, QStringLiteral("")}};
    // One Query serves both rows, so a parameter that held a date or text must then accept a Null,
    // and no value of the first row may linger in the second.
    for (const auto &l : linhas) {
        insert.paramByName(QStringLiteral("CHAVE")).setAsInteger(l.chave);
        insert.paramByName(QStringLiteral("NUMERO")).setValue(l.numero);
        insert.paramByName(QStringLiteral("DATA")).setValue(l.data);
        insert.paramByName(QStringLiteral("CARACTER")).setValue(l.caracter);
        insert.execSql();
        EXPECT_EQ(insert.rowsAffected(), 1);
    }
    Query read;
    read.setSql(QStringLiteral("select numero, data, caracter from zarvo.clausula_in order by chave"));
    read.open();
    ASSERT_EQ(read.recordCount(), 2);
    EXPECT_EQ(read.fieldByName(QStringLiteral("NUMERO")).asFloat(), 12.5);
    EXPECT_EQ(read.fieldByName(QStringLiteral("DATA")).asDateTime(), when);
    EXPECT_EQ(read.fieldByName(QStringLiteral("CARACTER")).asString(), secret);
    read.next();
    EXPECT_EQ(read.fieldByName(QStringLiteral("NUMERO")).asFloat(), -3);
    EXPECT_TRUE(read.fieldByName(QStringLiteral("DATA")).isNull());
    EXPECT_TRUE(read.fieldByName(QStringLiteral("CARACTER")).isNull()) << "empty text is Null here too";
    EXPECT_THROW(insert.open(), DatabaseError) << "no rows come back this way";

    if (TestDatabase::backend() != Dialect::Backend::PostgreSql)
        return; // SQLite binds every value apart: there is no text to look at
    // What the server holds as this connection's last statement, seen from
    // another connection.
    const QString pid = scalar(QStringLiteral("select pg_backend_pid() from dual")).toString();
    // The watcher needs a connection of its own: asked on the first one, the view would show the
    // watching query itself as the last statement.
    Database observer(QStringLiteral("Observer"));
    observer.setParams({test.serverParam()});
    const auto lastStatement = [&pid] {
        Query q(QStringLiteral("Observer"));
        q.setSql(QStringLiteral("select query from pg_stat_activity where pid = ") + pid);
        q.open();
        return q.eof() ? QString() : q.field(0).asString();
    };
    // The pass with false is the control: there the secret must appear in the text, which proves
    // that the observer can see it. Only then does its absence in the pass with true mean
    // something.
    for (const bool apart : {false, true}) {
        Query failing;
        failing.setValuesBoundApart(apart);
        failing.setSql(QStringLiteral("select ora_no_such_routine(:password) from dual"));
        failing.paramByName(QStringLiteral("password")).setAsString(secret);
        EXPECT_THROW(failing.execSql(), DatabaseError);
        const QString text = lastStatement();
        // Makes sure the text seen is that of the failing statement; an unrelated one would lack
        // the secret too.
        EXPECT_TRUE(text.contains(QLatin1String("ora_no_such_routine"))) << text.toStdString();
        EXPECT_EQ(text.contains(secret), !apart) << text.toStdString();
    }
}

} // namespace
