/*
 * Checks which parameters the lexer finds in a statement and how it cuts the text into tokens. The
 * colon is the difficult character: it starts a parameter, but also stands in literals, comments,
 * quoted names, := and ::.
 */
#include "platform/db/SqlLexer.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct ParamCase
{
    const char *sql;
    QStringList names;
};

class ParameterNames : public ::testing::TestWithParam<ParamCase>
{
};

// Names come in the order of the text, with their case kept and repetitions included: :id, :ID and
// :id give three entries.
TEST_P(ParameterNames, FoundOnlyOutsideLiteralsCommentsAndQuotedNames)
{
    EXPECT_EQ(SqlLexer::parameterNames(QString::fromUtf8(GetParam().sql)), GetParam().names);
}

// A name may be just digits, as in :1. An unterminated literal reaches to the end of the
// statement, so the :z inside it is no parameter.
INSTANTIATE_TEST_SUITE_P(Cases, ParameterNames,
                         ::testing::Values(ParamCase{"select * from t where a = :a and b = :B_2", {"a", "B_2"}},
                                           ParamCase{"select ':x', 'it''s :y' from dual where c = :c", {"c"}},
                                           ParamCase{"select \"odd:name\" from t where d = :d", {"d"}},
                                           ParamCase{"select 1 -- :commented\n from t where e = :e /* :also */", {"e"}},
                                           ParamCase{"select /*PRG# 4902*/ x from t where k = :1", {"1"}},
                                           ParamCase{"select to_char(d, 'hh24::mi') from t where x = :x", {"x"}},
                                           ParamCase{"select a::b from t", {}}, ParamCase{"begin v := :v; end;", {"v"}},
                                           ParamCase{"where a = :id or b = :ID or c = :id", {"id", "ID", "id"}},
                                           ParamCase{"select 'unterminated :z", {}}));

TEST(SqlLexer, DoubleColonBecomesOneLiteralColon)
{
    const SqlTokens t = SqlLexer::tokenize(QStringLiteral("a::b"));
    // Stops the test on a wrong count, as t[1] might not exist.
    ASSERT_EQ(t.size(), 3u);
    EXPECT_TRUE(t[1].isSymbol(':'));
}

TEST(SqlLexer, KeepsTheTextWhole)
{
    const QString sql = QStringLiteral("SELECT /*ROTINASBALANCA*/ a.\"X\", 'q''s', 1.5e3 FROM t WHERE b = :b -- c\n");
    QString joined;
    // A parameter token holds its name without the colon, so the colon is put back; blanks,
    // comments and quotes must already be in the tokens.
    for (const SqlToken &t : SqlLexer::tokenize(sql))
        joined += t.kind == SqlToken::Parameter ? QLatin1Char(':') + t.text : t.text;
    EXPECT_EQ(joined, sql);
}

} // namespace
