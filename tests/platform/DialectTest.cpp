/*
 * Checks the translation of Oracle SQL into the text that SQLite and PostgreSQL run. Single
 * queries go through a table of cases that is rendered once per backend, while the block tests
 * look at the prepared statements themselves: how many there are, their parameters and whether
 * they need a write lock. The last tests cover the way values travel as text, reading date strings
 * back into QDateTime and writing QVariant values as PostgreSQL literals. Comparisons are on whole
 * strings, so spacing and letter case count.
 */
#include "platform/db/Dialect.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/PostgresDialect.h"

#include "QtPrinters.h"
#include <QDateTime>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Renders one prepared statement with "?" in place of each parameter. The names of the parameters
// are lost here, so tests that care about them look at the parameters list instead.
QString rendered(Dialect::Backend backend, const QString &sql, int statement = 0)
{
    const PreparedSql p = Dialect::of(backend).prepare(sql);
    return p.statements.at(size_t(statement)).text(QStringLiteral("?"));
}

// One Oracle query and the exact text wanted from each backend. When the two backends agree, the
// text is still written twice, so a change to one of them shows up alone.
struct RewriteCase
{
    const char *oracle;
    const char *sqlite;
    const char *postgres;
};

// Schema names show the main difference between the backends. SQLite gets one flat name,
// zarvo_pcp.linha_producao becoming zarvo_pcp__linha_producao, while PostgreSQL keeps the schema
// and its dot. A package function has three parts, and there PostgreSQL joins only the last two:
// zarvo.pkg_zarvo__get_empresa.
class Rewrites : public ::testing::TestWithParam<RewriteCase>
{
};

TEST_P(Rewrites, PerBackend)
{
    const RewriteCase &c = GetParam();
    // SQLite sorts NULL as the smallest value, Oracle as the largest, so each sort key without its
    // own NULLS clause gets one: LAST when ascending, FIRST when descending. Adding days to a date
    // goes through ora_date_add, and subtraction negates the count: "sysdate - 2" becomes
    // "ora_date_add(ora_sysdate(), -(2))". A date minus a date stays a plain subtraction. FOR
    // UPDATE is removed but the space before it remains.
    EXPECT_EQ(rendered(Dialect::Backend::Sqlite, QString::fromUtf8(c.oracle)), QString::fromUtf8(c.sqlite));
    // PostgreSQL already places NULL as Oracle does, so ORDER BY is left alone. A subquery in FROM
    // without an alias is given qv_subconsulta1; one inside IN (...) gets none, and one with its
    // own alias keeps it. Quoted names written wholly in capitals are lowered, "UPPER" to "upper",
    // to match the way PostgreSQL folds unquoted names, but "Mixed" is kept.
    EXPECT_EQ(rendered(Dialect::Backend::PostgreSql, QString::fromUtf8(c.oracle)), QString::fromUtf8(c.postgres));
}

// DECODE counts two nulls as equal, which "=" would not, hence IS for SQLite and IS NOT DISTINCT
// FROM for PostgreSQL. After the first argument, pairs become WHEN and THEN, and a value left over
// becomes ELSE: decode(:id,0,null,:id) has one pair and an ELSE, decode(b, 'x', 'y') has no ELSE.
// Blanks after the commas are kept, which gives "( 1)". Words such as user and sysdate are
// rewritten only when they stand alone; in "t.user" they are columns.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rewrites,
    ::testing::Values(
        RewriteCase{"SELECT SYSDATE \"Data\" FROM DUAL", "SELECT ora_sysdate() \"Data\" FROM DUAL",
                    "SELECT ora_sysdate() \"Data\" FROM DUAL"},
        RewriteCase{"select user \"USER\" from dual", "select ora_user() \"USER\" from dual",
                    "select ora_user() \"user\" from dual"},
        RewriteCase{"select zarvo_pcp.sq_lote_entrada.nextval id from dual",
                    "select ora_nextval('zarvo_pcp.sq_lote_entrada') id from dual",
                    "select nextval('zarvo_pcp.sq_lote_entrada') id from dual"},
        RewriteCase{"SELECT ZARVO.PKG_ZARVO.Get_Empresa EMPRESA from dual",
                    "SELECT zarvo__pkg_zarvo__get_empresa() EMPRESA from dual",
                    "SELECT zarvo.pkg_zarvo__get_empresa() EMPRESA from dual"},
        RewriteCase{"select nvl(a.x, 0) from zarvo_pcp.linha_producao a",
                    "select COALESCE(a.x, 0) from zarvo_pcp__linha_producao a",
                    "select COALESCE(a.x, 0) from zarvo_pcp.linha_producao a"},
        RewriteCase{"select zarvo_pcp.lote_entrada.peso from zarvo_pcp.lote_entrada",
                    "select zarvo_pcp__lote_entrada.peso from zarvo_pcp__lote_entrada",
                    "select zarvo_pcp.lote_entrada.peso from zarvo_pcp.lote_entrada"},
        RewriteCase{"select decode(:id,0,null,:id) from dual",
                    "select CASE WHEN (?) IS (0) THEN (null) ELSE (?) END from dual",
                    "select CASE WHEN (?) IS NOT DISTINCT FROM (0) THEN (null) ELSE (?) END from dual"},
        RewriteCase{"select decode(a, 1, 'um', 2, decode(b, 'x', 'y')) from t",
                    "select CASE WHEN (a) IS ( 1) THEN ( 'um') WHEN (a) IS ( 2) THEN ( CASE WHEN (b) IS ( 'x') "
                    "THEN ( 'y') END) END from t",
                    "select CASE WHEN (a) IS NOT DISTINCT FROM ( 1) THEN ( 'um') WHEN (a) IS NOT DISTINCT FROM ( 2) "
                    "THEN ( CASE WHEN (b) IS NOT DISTINCT FROM ( 'x') THEN ( 'y') END) END from t"},
        RewriteCase{"delete zarvo.zarvo_session where name like '*BDE*%'",
                    "delete FROM zarvo__zarvo_session where name like '*BDE*%'",
                    "delete FROM zarvo.zarvo_session where name like '*BDE*%'"},
        RewriteCase{"select a, b from t order by a, b desc, nvl(c, 0) asc, d nulls first",
                    "select a, b from t order by a NULLS LAST, b desc NULLS FIRST, COALESCE(c, 0) asc NULLS LAST, d "
                    "nulls first",
                    "select a, b from t order by a, b desc, COALESCE(c, 0) asc, d nulls first"},
        RewriteCase{
            "select * from (select a from t order by a) where x in (select y from u order by y desc)",
            "select * from (select a from t order by a NULLS LAST) where x in (select y from u order by y desc NULLS "
            "FIRST)",
            "select * from (select a from t order by a) qv_subconsulta1 where x in (select y from u order by y desc)"},
        RewriteCase{"select a from t order by a desc fetch first :n rows only",
                    "select a from t order by a desc NULLS FIRST LIMIT ?",
                    "select a from t order by a desc fetch first ? rows only"},
        RewriteCase{"select x from (select 1 x from dual) where x = 1 union all select y from (select 2 y from dual) s",
                    "select x from (select 1 x from dual) where x = 1 union all select y from (select 2 y from dual) s",
                    "select x from (select 1 x from dual) qv_subconsulta1 where x = 1 union all select y from (select "
                    "2 y from dual) s"},
        RewriteCase{"select a from t minus select a from u", "select a from t EXCEPT select a from u",
                    "select a from t EXCEPT select a from u"},
        RewriteCase{"where d between trunc(sysdate) and trunc(SYSDATE)+0.99999",
                    "where d between trunc(ora_sysdate()) and ora_date_add(trunc(ora_sysdate()), (0.99999))",
                    "where d between trunc(ora_sysdate()) and trunc(ora_sysdate())+0.99999"},
        RewriteCase{"where d >= trunc(:d) and d < trunc(:d) + 1 and e > sysdate - 2",
                    "where d >= trunc(?) and d < ora_date_add(trunc(?), (1)) and e > "
                    "ora_date_add(ora_sysdate(), -(2))",
                    "where d >= trunc(?) and d < trunc(?) + 1 and e > ora_sysdate() - 2"},
        RewriteCase{"select trunc(i.d) + nvl(i.dias, p.dias) v, trunc(i.d) - trunc(e.d) n from t",
                    "select ora_date_add(trunc(i.d), (COALESCE(i.dias, p.dias))) v, trunc(i.d) - trunc(e.d) n from t",
                    "select trunc(i.d) + COALESCE(i.dias, p.dias) v, trunc(i.d) - trunc(e.d) n from t"},
        RewriteCase{"select pe.id from zarvo_pcp.pre_etiqueta pe where pe.id = :id for update",
                    "select pe.id from zarvo_pcp__pre_etiqueta pe where pe.id = ? ",
                    "select pe.id from zarvo_pcp.pre_etiqueta pe where pe.id = ? for update"},
        RewriteCase{"select t.user, x.sysdate from t", "select t.user, x.sysdate from t",
                    "select t.user, x.sysdate from t"},
        RewriteCase{"SELECT /*PRG# 4902*/ \"Mixed\", \"UPPER\" FROM zarvo_ven.produto",
                    "SELECT /*PRG# 4902*/ \"Mixed\", \"UPPER\" FROM zarvo_ven__produto",
                    "SELECT /*PRG# 4902*/ \"Mixed\", \"upper\" FROM zarvo_ven.produto"}));

// BEGIN, END and commit give no statement of their own, so the block yields two calls and one
// DELETE, in the order written.
TEST(DialectBlocks, CallsBecomeSelectsAndCommitIsDropped)
{
    const PreparedSql p = Dialect::of(Dialect::Backend::PostgreSql)
                              .prepare(QStringLiteral("BEGIN ZARVO.SET_NLS_PARAMETERS; "
                                                      "zarvo_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); "
                                                      "DELETE ZARVO_FIS.INCONSISTENCIA_CONTABILIZACAO; commit; END;"));
    // Must be an ASSERT, as the lines below index up to the third statement.
    ASSERT_EQ(p.statements.size(), 3u);
    // The blank after BEGIN belongs to the first statement and follows the added "SELECT ", hence
    // two spaces. A two-part name has only its schema lowered.
    EXPECT_EQ(p.statements[0].text(QStringLiteral("?")), QStringLiteral("SELECT  zarvo.SET_NLS_PARAMETERS()"));
    EXPECT_EQ(p.statements[1].text(QStringLiteral("?")),
              QStringLiteral("SELECT  zarvo_ven.pkg_layout_exp__setar_data_utilizacao(?)"));
    EXPECT_EQ(p.statements[1].parameters, QStringList{QStringLiteral("id_layout_exp")});
    EXPECT_EQ(p.statements[2].text(QStringLiteral("?")),
              QStringLiteral(" DELETE FROM zarvo_fis.INCONSISTENCIA_CONTABILIZACAO"));
}

// Neither backend has Oracle packages, so the assignment turns into a call of a function named
// after the variable with "set_" before it, and the assigned value becomes its argument. The
// trigger at the end also has a BEGIN, but it stays one statement and its inner DELETE still gains
// FROM.
TEST(DialectBlocks, APackageVariableIsSetThroughItsSetter)
{
    // "::=" is how a query writes ":=" without it being read as a parameter.
    const QString block = QStringLiteral("begin zarvo_pcp.pkg_lote_entrada.v_motivo_nao_impressao ::= :motivo; "
                                         "delete zarvo_pcp.lote_entrada where id_lote_entrada = :id; end;");
    const PreparedSql pg = Dialect::of(Dialect::Backend::PostgreSql).prepare(block);
    ASSERT_EQ(pg.statements.size(), 2u);
    EXPECT_EQ(pg.statements[0].text(QStringLiteral("?")),
              QStringLiteral("SELECT zarvo_pcp.pkg_lote_entrada__set_v_motivo_nao_impressao( ?)"));
    // Parameters are kept per statement: the :id of the DELETE must not appear here.
    EXPECT_EQ(pg.statements[0].parameters, QStringList{QStringLiteral("motivo")});
    const PreparedSql sqlite = Dialect::of(Dialect::Backend::Sqlite).prepare(block);
    ASSERT_EQ(sqlite.statements.size(), 2u);
    EXPECT_EQ(sqlite.statements[0].text(QStringLiteral("?")),
              QStringLiteral("SELECT zarvo_pcp__pkg_lote_entrada__set_v_motivo_nao_impressao( ?)"));
    // The text is a SELECT, yet calling the setter counts as a write.
    EXPECT_TRUE(sqlite.statements[0].needsWriteLock);
    // A trigger's event is not a DELETE statement.
    EXPECT_EQ(Dialect::of(Dialect::Backend::Sqlite)
                  .prepare(QStringLiteral("CREATE TRIGGER zarvo_pcp.t AFTER DELETE ON zarvo_pcp.x BEGIN "
                                          "DELETE zarvo_pcp.y WHERE a = old.a; END"))
                  .statements[0]
                  .text(QStringLiteral("?")),
              QStringLiteral("CREATE TRIGGER zarvo_pcp__t AFTER DELETE ON zarvo_pcp__x BEGIN "
                             "DELETE FROM zarvo_pcp__y WHERE a = old.a; END"));
}

// An empty statement list is a valid result, so code that runs a prepared block can't count on a
// first statement. DECLARE is refused already in prepare, before there is anything to run.
TEST(DialectBlocks, CommitOnlyBlockRunsNothingAndDeclareIsRefused)
{
    EXPECT_TRUE(
        Dialect::of(Dialect::Backend::Sqlite).prepare(QStringLiteral("Begin\n  commit; \nEnd;")).statements.empty());
    EXPECT_THROW(Dialect::of(Dialect::Backend::Sqlite).prepare(QStringLiteral("declare x number; begin null; end;")),
                 DatabaseError);
}

// Reading nextval advances the sequence, so this SELECT changes data. SQLite allows one writer at
// a time, which is why the statement has to carry the flag.
TEST(DialectBlocks, SqliteSelectsThatWriteAskForTheWriteLock)
{
    const Dialect &sqlite = Dialect::of(Dialect::Backend::Sqlite);
    EXPECT_TRUE(sqlite.prepare(QStringLiteral("select zarvo_pcp.sq_x.nextval from dual")).statements[0].needsWriteLock);
    EXPECT_FALSE(sqlite.prepare(QStringLiteral("select a from zarvo.config_zarvo")).statements[0].needsWriteLock);
}

// A date alone means midnight, and the fraction is read as a decimal part: ".5" is 500 ms, not 5.
// An impossible day, a "T" separator or missing seconds give an invalid value, so ordinary text
// and long numbers are not taken for dates.
TEST(CanonicalDateTimes, AreReadOnlyInTheirExactShapes)
{
    const struct
    {
        const char *text;
        // Invalid values compare equal, so QDateTime() marks text that must be refused.
        QDateTime expected;
    } cases[] = {
        {"2026-12-15", QDateTime(QDate(2026, 12, 15), QTime(0, 0))},
        {"2026-12-15 08:30:01", QDateTime(QDate(2026, 12, 15), QTime(8, 30, 1))},
        {"2026-12-15 08:30:01.250", QDateTime(QDate(2026, 12, 15), QTime(8, 30, 1, 250))},
        {"2026-12-15 08:30:01.5", QDateTime(QDate(2026, 12, 15), QTime(8, 30, 1, 500))},
        {"2026-02-30 08:30:01", QDateTime()},
        {"2026-12-15T08:30:01", QDateTime()},
        {"Gerado Lote Entrada", QDateTime()},
        {"2026-12-15 08:30", QDateTime()},
        {"12345678901234567890", QDateTime()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Dialect::fromCanonicalDateTime(QString::fromLatin1(c.text)), c.expected) << c.text;
}

struct LiteralCase
{
    QVariant value;
    const char *literal;
};

// A null QString gives NULL like an empty QVariant. Quotes are doubled, but a backslash stays
// single because a standard SQL string gives it no special meaning. Negative numbers are put in
// parentheses: without them, a minus sign directly before "-5" would form "--" and start a
// comment. Milliseconds are written only when they are not zero.
TEST(PostgresLiterals, AreTypedAndEscaped)
{
    const std::vector<LiteralCase> cases = {
        {QVariant(), "NULL"},
        {QVariant(QString()), "NULL"},
        {QVariant(QStringLiteral("O'Brien \\ x")), "'O''Brien \\ x'"},
        {QVariant(-5), "(-5)"},
        {QVariant(2.5), "2.5"},
        {QVariant(-0.1), "(-0.1)"},
        {QVariant(QDateTime(QDate(2026, 12, 15), QTime(8, 30, 1, 250))), "TIMESTAMP '2026-12-15 08:30:01.250'"},
        {QVariant(QDateTime(QDate(2026, 12, 15), QTime(8, 30))), "TIMESTAMP '2026-12-15 08:30:00'"},
    };
    for (const LiteralCase &c : cases)
        EXPECT_EQ(PostgresDialect::literal(c.value), QString::fromUtf8(c.literal)) << c.literal;
    // PostgreSQL text cannot hold a NUL character, so it is refused instead of cut or replaced.
    EXPECT_THROW(PostgresDialect::literal(QString(QChar(0))), DatabaseError);
    // A bare nan in SQL would be read as a name, not as a number.
    EXPECT_THROW(PostgresDialect::literal(std::nan("")), DatabaseError);
}

} // namespace
