/*
 * Pins down the text that formatFloat makes from a picture and a value. Most cases sit in one
 * table that is run with a decimal comma and dot grouping; separate tests change the separators
 * and pass NaN and infinities. In a picture "." and "," always have the same role, decimal point
 * and grouping, and the NumberFormat decides which characters appear in the result.
 */
#include "platform/text/FormatFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace platform {
namespace {

// The decimal separator comes first, then the grouping one. Swapped, 12.345,68 would come out as
// 12,345.68.
const NumberFormat ptBR{u',', u'.'};

struct Case
{
    const char *picture;
    double value;
    const char *expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing case would be shown as raw bytes, pointers included.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << '"' << c.picture << "\" " << c.value;
}

class FormatFloatPtBR : public testing::TestWithParam<Case>
{
};

// The rounded value decides on the sign: -0.4 with "0" gives "0", with no minus. With a single
// section the minus goes in front of the formatted text, -1.5 giving "-1,500 Kg", while a filled
// negative section supplies its own mark, as in "(1,50)".
TEST_P(FormatFloatPtBR, FormatsWithDecimalCommaAndDotGrouping)
{
    const Case &c = GetParam();
    EXPECT_EQ(formatFloat(QString::fromUtf8(c.picture), c.value, ptBR), QString::fromUtf8(c.expected));
}

// Padding counts digits only, so -5 in eight zeros gives "-00000005", nine characters. A "#"
// before the first "0" adds nothing: "##0000" turns 5 into "0005". Rounding follows the decimal
// digits of the value as written: the double nearest to 1.005 lies slightly below it, yet "0.00"
// must give "1,01". Grouping comes after rounding, so 999.995 first becomes 1000.00 and then
// "1.000,00".
INSTANTIATE_TEST_SUITE_P(Pictures, FormatFloatPtBR,
                         testing::ValuesIn(std::vector<Case>{
                             // Box numbers: zero-padded, never cut.
                             {"00000000", 1234, "00001234"},
                             {"00000000", 0, "00000000"},
                             {"00000000", 123456789, "123456789"},
                             {"00000000", 1234.5, "00001235"},
                             {"00000000", -5, "-00000005"},
                             {"000", 7, "007"},
                             {"000", 1234, "1234"},
                             {"000000", 1234, "001234"},
                             {"##0000", 5, "0005"},
                             {"##0000", 1234567, "1234567"},
                             {"CX-000000", 1234, "CX-001234"},
                             {"CX-000000", 12345678, "CX-12345678"},
                             // The first "." is the decimal point; the second is dropped.
                             {"00.000.000", 1234, "1234,000000"},
                             {"00.000.000", 5, "05,000000"},
                             // Rounding half away from zero at the shown decimals.
                             {"0", 2.5, "3"},
                             {"0", -2.5, "-3"},
                             {"0", 0.4, "0"},
                             {"0", 0.5, "1"},
                             {"0", -0.4, "0"},
                             {"0.000", 1.0005, "1,001"},
                             {"0.00", 0.125, "0,13"},
                             {"0.00", 1.005, "1,01"},
                             // Thousands grouping, with a carry that adds a group.
                             {"#,##0.00", 12345.678, "12.345,68"},
                             {"#,##0.00", -12345.678, "-12.345,68"},
                             {"#,##0.00", 0, "0,00"},
                             {"#,##0.00", 0.005, "0,01"},
                             {"#,##0.00", 999.995, "1.000,00"},
                             {"#,##0.00", 1234567, "1.234.567,00"},
                             {"#,##0.000", 1.0005, "1,001"},
                             {"#,##0.000", -1234.5678, "-1.234,568"},
                             {"#,##0.000", 0.5, "0,500"},
                             // Explicit negative section: its own sign only.
                             {",0.000;-,0.000", -1234.5, "-1.234,500"},
                             {",0.000;-,0.000", 1234.5, "1.234,500"},
                             {",0.000;-,0.000", 1234567.891, "1.234.567,891"},
                             {",0.000;-,0.000", 0, "0,000"},
                             {",0.000;-,0.000", -0.0004, "0,000"},
                             {"0.000 Kg", 12.3456, "12,346 Kg"},
                             {"0.000 Kg", 0, "0,000 Kg"},
                             {"0.000 Kg", -1.5, "-1,500 Kg"},
                             {"#####0.00", 1234.5, "1234,50"},
                             {"#####0.00", 1234567.5, "1234567,50"},
                             {"#####0.00", 0.5, "0,50"},
                             {"#####0.00", -3.14159, "-3,14"},
                             // Optional digits: trailing zeros and a bare separator are dropped.
                             {"0.0##", 1.5, "1,5"},
                             {"0.0##", 1.23456, "1,235"},
                             {"0.0##", 1, "1,0"},
                             {"0.##", 1, "1"},
                             {"0.##", 0.001, "0"},
                             {"#.##", 0.5, ",5"},
                             {"#", 0, ""},
                             {".00", 12.5, "12,50"},
                             // Sections: zero section, also for values that round to zero; an empty
                             // section falls back to the first one, which then adds the sign.
                             {"0.00;(0.00);'zero'", -1.5, "(1,50)"},
                             {"0.00;(0.00);'zero'", 0, "zero"},
                             {"0.00;(0.00);'zero'", 0.001, "zero"},
                             {"0.00;(0.00);'zero'", -0.001, "zero"},
                             {"0;;'nada'", -5, "-5"},
                             {"0;;'nada'", 0, "nada"},
                             // Quoted text is copied as is, ";" and placeholders included.
                             {"'#'0", 5, "#5"},
                             {"\"R$ \"#,##0.00", 1234.5, "R$ 1.234,50"},
                             {"'a;b'0", 1, "a;b1"},
                             {"0'", 1, "1"},
                             // Large values keep every digit; the empty picture is the general format.
                             {"0", 1e20, "100000000000000000000"},
                             {"#,##0", 123456789012345.0, "123.456.789.012.345"},
                             {"", 1.5, "1,5"},
                         }));

// The pictures are the same as in the table above; only the characters in the output change.
TEST(FormatFloat, UsesTheGivenSeparators)
{
    const NumberFormat invariant = NumberFormat::invariant();
    EXPECT_EQ(formatFloat("#,##0.00", 12345.678, invariant), "12,345.68");
    EXPECT_EQ(formatFloat(",0.000;-,0.000", -1234.5, invariant), "-1,234.500");
    EXPECT_EQ(formatFloat("0.000 Kg", 1.5, invariant), "1.500 Kg");
    // Two zeros stand before the first point and six after it, so 12 gets six decimals.
    EXPECT_EQ(formatFloat("00.000.000", 12, invariant), "12.000000");

    // A null grouping character turns grouping off even though the picture asks for it with ",".
    const NumberFormat noGrouping{u',', QChar()};
    EXPECT_EQ(formatFloat("#,##0.00", 1234567.5, noGrouping), "1234567,50");
}

// The picture has no effect on these values: no decimals are added, and only negative infinity
// carries a sign.
TEST(FormatFloat, NotANumberAndInfinities)
{
    EXPECT_EQ(formatFloat("0.00", std::numeric_limits<double>::quiet_NaN(), ptBR), "NAN");
    EXPECT_EQ(formatFloat("0.00", std::numeric_limits<double>::infinity(), ptBR), "INF");
    EXPECT_EQ(formatFloat("0.00", -std::numeric_limits<double>::infinity(), ptBR), "-INF");
}

} // namespace
} // namespace platform
