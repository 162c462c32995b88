/*
 * Checks number, text and variant conversions against tables of inputs and expected results. The
 * parameterised suites pass a format explicitly or need none, so they do not depend on the
 * settings. The fixture-based tests go through WorkstationSettings, which must redirect the
 * settings before the first conversion takes its default format from them. The parsers are checked
 * in two forms on the same text: one returns a flag and leaves its output alone on a rejection,
 * the other returns the caller's default.
 */
#include "platform/text/NumberFormat.h"
#include "platform/process/Settings.h"
#include "platform/text/FloatToStr.h"
#include "platform/text/StrToFloat.h"
#include "platform/text/StrToInt.h"
#include "platform/text/Variants.h"

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

namespace platform {
namespace {

// The first character is the decimal separator, so 1.5 is written 1,5 with this format. The float
// table below holds addresses of these two constants, so they must outlive the tests.
const NumberFormat ptBR{u',', u'.'};
const NumberFormat invariant = NumberFormat::invariant();

// Points the settings at an empty file of its own for the test's duration,
// so that the workstation format is the default until a test sets it.
class WorkstationSettings : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // An unset variable and an empty one both read as empty here; hadSaved_ keeps the
        // difference, so that TearDown can restore either state.
        saved_ = qgetenv("QUORVANT_SETTINGS");
        hadSaved_ = qEnvironmentVariableIsSet("QUORVANT_SETTINGS");
        qputenv("QUORVANT_SETTINGS", dir_.filePath("quorvant.ini").toLocal8Bit());
    }

    // An absent variable is put back by removing it; writing an empty value would leave it
    // defined.
    void TearDown() override
    {
        if (hadSaved_)
            qputenv("QUORVANT_SETTINGS", saved_);
        else
            qunsetenv("QUORVANT_SETTINGS");
    }

private:
    // gtest builds a new fixture object for each test, so a value stored in this folder does not
    // reach the next one. The folder goes in the destructor, after TearDown has put the variable
    // back.
    QTemporaryDir dir_;
    QByteArray saved_;
    bool hadSaved_ = false;
};

using NumberFormatWorkstation = WorkstationSettings;

// The first expectation needs a settings file without a stored locale. After that, a changed
// setting must show at the next call, so a format cached at the first use would fail here.
TEST_F(NumberFormatWorkstation, FollowsTheLocaleSetting)
{
    EXPECT_EQ(NumberFormat::workstation(), ptBR);

    Settings::setValue("locale/numbers", "en_US");
    EXPECT_EQ(NumberFormat::workstation(), invariant);
    // Without a format argument floatToStr follows the same setting, hence the point.
    EXPECT_EQ(floatToStr(1.5), "1.5");

    // German numbers use the same separators as Brazilian ones, so the formats compare equal
    // although the locale names differ.
    Settings::setValue("locale/numbers", "de_DE");
    EXPECT_EQ(NumberFormat::workstation(), ptBR);
}

struct FloatToStrCase
{
    double value;
    const char *expected;
};

class FloatToStr : public testing::TestWithParam<FloatToStrCase>
{
};

// The format is given, so the result does not hang on the settings. With fifteen significant
// digits the binary error disappears: 0.1 + 0.2 is 0.30000000000000004 as a double and comes out
// as 0,3.
TEST_P(FloatToStr, ShortestTextAtFifteenDigits)
{
    EXPECT_EQ(floatToStr(GetParam().value, ptBR), QString::fromUtf8(GetParam().expected));
}

// The rows mark where the notation changes: 123456789012345 has 15 digits and stays plain, while
// 1e15 would need 16 and becomes 1E15; 0.00001 stays plain, while 0.000001 becomes 1E-6. The last
// digit is rounded, so 2/3 ends in 7. Negative zero loses its sign, and exponents carry neither a
// plus sign nor padding.
INSTANTIATE_TEST_SUITE_P(Values, FloatToStr,
                         testing::ValuesIn(std::vector<FloatToStrCase>{
                             {0, "0"},
                             {-0.0, "0"},
                             {100, "100"},
                             {1.5, "1,5"},
                             {-1234.5, "-1234,5"},
                             {0.1 + 0.2, "0,3"},
                             {1.0 / 3, "0,333333333333333"},
                             {2.0 / 3, "0,666666666666667"},
                             {123456789012345.0, "123456789012345"},
                             {1e15, "1E15"},
                             {1e20, "1E20"},
                             {-1.25e17, "-1,25E17"},
                             {0.00001, "0,00001"},
                             {0.000001, "1E-6"},
                             {1.5e-7, "1,5E-7"},
                             {std::numeric_limits<double>::quiet_NaN(), "NAN"},
                             {-std::numeric_limits<double>::infinity(), "-INF"},
                         }));

struct StrToFloatCase
{
    const char *text;
    // PrintTo names the format by comparing this address with &ptBR, so a pointer to an equal copy
    // would be printed as invariant.
    const NumberFormat *fmt;
    std::optional<double> expected; // nullopt: rejected
};

// gtest finds this overload through the argument's namespace and uses it to describe the
// parameter; without it a failure would show the raw bytes of the struct.
void PrintTo(const StrToFloatCase &c, std::ostream *os)
{
    *os << '"' << c.text << "\" " << (c.fmt == &ptBR ? "pt_BR" : "invariant");
}

class TryStrToFloat : public testing::TestWithParam<StrToFloatCase>
{
};

// Runs both parser forms on one text. For "1.5" with ptBR the flag is false, out still holds -999
// and strToFloatDef gives its default, 7; for "1,5" both give 1.5.
TEST_P(TryStrToFloat, AcceptsOnlyTheLocaleDecimalSeparator)
{
    const StrToFloatCase &c = GetParam();
    // No row expects this number, so a write to out on a rejected text is noticed.
    const double untouched = -999;
    double out = untouched;
    const bool ok = tryStrToFloat(QString::fromUtf8(c.text), out, *c.fmt);
    ASSERT_EQ(ok, c.expected.has_value());
    EXPECT_DOUBLE_EQ(out, c.expected.value_or(untouched));
    EXPECT_DOUBLE_EQ(strToFloatDef(QString::fromUtf8(c.text), 7, *c.fmt), c.expected.value_or(7));
}

// Accepted are blanks at the ends, a sign, digits missing on one side of the separator, leading
// zeros and an exponent in either case. A grouping separator is refused even where it is well
// placed, as in "1.234,5". 1e400 lies beyond the largest double, about 1.8e308, and is rejected
// rather than turned into infinity.
INSTANTIATE_TEST_SUITE_P(Texts, TryStrToFloat,
                         testing::ValuesIn(std::vector<StrToFloatCase>{
                             {"1,5", &ptBR, 1.5},
                             {" 1,5\t", &ptBR, 1.5},
                             {"-1,5", &ptBR, -1.5},
                             {"+2", &ptBR, 2},
                             {",5", &ptBR, 0.5},
                             {"5,", &ptBR, 5},
                             {"1,5E3", &ptBR, 1500},
                             {"1e-2", &ptBR, 0.01},
                             {"007", &ptBR, 7},
                             {"1.5", &ptBR, std::nullopt},
                             {"1.234,5", &ptBR, std::nullopt},
                             {"1,2,3", &ptBR, std::nullopt},
                             {"1 5", &ptBR, std::nullopt},
                             {"1,5x", &ptBR, std::nullopt},
                             {"1E", &ptBR, std::nullopt},
                             {"1E+", &ptBR, std::nullopt},
                             {",", &ptBR, std::nullopt},
                             {"-", &ptBR, std::nullopt},
                             {"", &ptBR, std::nullopt},
                             {"   ", &ptBR, std::nullopt},
                             {"abc", &ptBR, std::nullopt},
                             {"1e400", &ptBR, std::nullopt},
                             {"1.5", &invariant, 1.5},
                             {"1,5", &invariant, std::nullopt},
                             {"1,234.5", &invariant, std::nullopt},
                         }));

struct StrToIntCase
{
    const char *text;
    std::optional<int> expected; // nullopt: rejected
};

class TryStrToInt : public testing::TestWithParam<StrToIntCase>
{
};

// The same contract as for floats: on a rejection out keeps -999 and strToIntDef returns 7.
TEST_P(TryStrToInt, ReadsDecimalAndHexadecimal)
{
    const StrToIntCase &c = GetParam();
    int out = -999;
    ASSERT_EQ(tryStrToInt(QString::fromUtf8(c.text), out), c.expected.has_value());
    EXPECT_EQ(out, c.expected.value_or(-999));
    EXPECT_EQ(strToIntDef(QString::fromUtf8(c.text), 7), c.expected.value_or(7));
}

// Leading blanks pass but a trailing one does not, unlike in the float table. Hexadecimal needs a
// $ or 0x mark, placed after the sign, and may fill all 32 bits: $FFFFFFFF becomes -1, while
// $100000000 needs a 33rd bit and is refused. Decimals must lie between INT_MIN and INT_MAX, so
// 2147483648 is refused too.
INSTANTIATE_TEST_SUITE_P(Texts, TryStrToInt,
                         testing::ValuesIn(std::vector<StrToIntCase>{
                             {"42", 42},
                             {"  42", 42},
                             {"+42", 42},
                             {"-0", 0},
                             {"2147483647", INT_MAX},
                             {"-2147483648", INT_MIN},
                             {"$FF", 255},
                             {"0x1f", 31},
                             {"-$10", -16},
                             {"$FFFFFFFF", -1},
                             {"42 ", std::nullopt},
                             {"2147483648", std::nullopt},
                             {"-2147483649", std::nullopt},
                             {"$100000000", std::nullopt},
                             {"1.5", std::nullopt},
                             {"12a", std::nullopt},
                             {"FF", std::nullopt},
                             {"0x", std::nullopt},
                             {"+", std::nullopt},
                             {"", std::nullopt},
                         }));

// A variant holding a null QString counts as empty text, not as null, whereas a typed variant
// without a value is null. isEmptyOrNull adds zero-length text to the nulls; a blank and the
// number 0 are neither.
TEST(Variants, NullIsApartFromEmptyText)
{
    struct Row
    {
        QVariant value;
        bool null;
        bool emptyOrNull;
    };
    const std::vector<Row> rows{
        {QVariant(), true, true},
        {null(), true, true},
        {QVariant::fromValue(nullptr), true, true},
        {QVariant(QMetaType::fromType<double>()), true, true}, // a NULL column
        {QVariant(QString()), false, true},
        {QVariant(QString("")), false, true},
        {QVariant(QString(" ")), false, false},
        {QVariant(0), false, false},
        {QVariant(QDate(2024, 3, 7)), false, false},
    };
    for (const Row &row : rows) {
        // An invalid variant has no type name, so a word takes its place in the trace that tells
        // which row failed.
        SCOPED_TRACE(row.value.typeName() ? row.value.typeName() : "invalid");
        EXPECT_EQ(isNull(row.value), row.null);
        EXPECT_EQ(isEmptyOrNull(row.value), row.emptyOrNull);
    }
}

using VariantsText = WorkstationSettings;

// No locale is stored, so a double gets its comma. A date-time at exactly midnight loses its time
// part and reads like a plain date; text passes through unchanged, so "1.5" keeps its point.
TEST_F(VariantsText, VarToStrByType)
{
    EXPECT_EQ(varToStr(QVariant()), "");
    EXPECT_EQ(varToStr(QVariant(QMetaType::fromType<QString>())), "");
    EXPECT_EQ(varToStr(1.5), "1,5");
    EXPECT_EQ(varToStr(QVariant(42)), "42");
    EXPECT_EQ(varToStr(QVariant(qlonglong(1000000000000))), "1000000000000");
    EXPECT_EQ(varToStr(QVariant(QDate(2024, 3, 7))), "07/03/2024");
    EXPECT_EQ(varToStr(QVariant(QDateTime(QDate(2024, 3, 7), QTime(0, 0)))), "07/03/2024");
    EXPECT_EQ(varToStr(QVariant(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 3)))), "07/03/2024 09:05:03");
    EXPECT_EQ(varToStr(QVariant(true)), "True");
    EXPECT_EQ(varToStr(QVariant(QString("1.5"))), "1.5");
}

// The default covers an invalid variant and a typed null, but not unreadable content: text with
// the wrong separator, empty text and a list throw instead.
TEST_F(VariantsText, VarToFloatByType)
{
    EXPECT_EQ(varToFloat(QVariant(), 7), 7);
    EXPECT_EQ(varToFloat(QVariant(QMetaType::fromType<int>()), 7), 7);
    EXPECT_EQ(varToFloat(QVariant(3)), 3);
    EXPECT_EQ(varToFloat(QVariant(QString("1,5"))), 1.5);
    EXPECT_EQ(varToFloat(QVariant(true)), -1);
    // 1 January 1900 gives 2, as when days are counted from 30 December 1899.
    EXPECT_EQ(varToFloat(QVariant(QDate(1900, 1, 1))), 2);
    EXPECT_THROW(varToFloat(QVariant(QString("1.5"))), std::invalid_argument);
    EXPECT_THROW(varToFloat(QVariant(QString(""))), std::invalid_argument);
    EXPECT_THROW(varToFloat(QVariant(QStringList{"1"})), std::invalid_argument);
}

} // namespace
} // namespace platform
