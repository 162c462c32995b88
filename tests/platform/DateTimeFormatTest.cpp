#include "platform/text/DateTimeFormat.h"
#include "platform/text/TDateTime.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

// A Thursday.
const QDateTime sample(QDate(2024, 3, 7), QTime(9, 5, 3, 42));

struct FormatCase
{
    const char *format;
    const char *expected;
};

void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << '"' << c.format << '"';
}

class FormatDateTime : public testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatDateTime, FormatsTheSample)
{
    EXPECT_EQ(formatDateTime(QString::fromUtf8(GetParam().format), sample), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatDateTime,
                         testing::ValuesIn(std::vector<FormatCase>{
                             {"dd/mm/yyyy", "07/03/2024"},
                             {"dd/mm/yyyy hh:mm:ss:zzz", "07/03/2024 09:05:03:042"},
                             {"DDMMYY_HH_NN_SS", "070324_09_05_03"},
                             {"d/m/y h:n:s.z", "7/3/24 9:5:3.42"},
                             {"yyyy-mm-dd", "2024-03-07"},
                             // m after an hour means minutes, across separators and quoted text but
                             // not across another letter.
                             {"hh:mm", "09:05"},
                             {"h.m", "9.5"},
                             {"hh'h'mm", "09h05"},
                             {"mm/hh", "03/09"},
                             {"hh x mm", "09 x 03"},
                             {"hh:nn mm", "09:05 03"},
                             {"ddd dddd mmm mmmm", "qui quinta-feira mar março"},
                             {"ddddd", "07/03/2024"},
                             {"dddddd", "quinta-feira, 7 de março de 2024"},
                             {"c", "07/03/2024 09:05:03"},
                             {"t|tt", "09:05|09:05:03"},
                             {"\"dia\" d 'de' mmmm", "dia 7 de março"},
                             {"'unterminated", "unterminated"},
                         }));

TEST(FormatDateTime, InvalidValueIsDayZero)
{
    EXPECT_EQ(formatDateTime("dd/mm/yyyy hh:nn", QDateTime()), "30/12/1899 00:00");
}

TEST(DateTimeToStr, OmitsTheTimeAtMidnight)
{
    const QDate day(2024, 3, 7);
    EXPECT_EQ(dateTimeToStr(QDateTime(day, QTime(0, 0))), "07/03/2024");
    EXPECT_EQ(dateTimeToStr(QDateTime(day, QTime(0, 0, 0, 500))), "07/03/2024");
    EXPECT_EQ(dateTimeToStr(QDateTime(day, QTime(0, 0, 1))), "07/03/2024 00:00:01");
    EXPECT_EQ(dateTimeToStr(QDateTime(day, QTime(23, 59, 59, 999))), "07/03/2024 23:59:59");
}

// Restores the default short date format after each test.
class ShortDate : public testing::Test
{
protected:
    void TearDown() override { setShortDateFormat("dd/mm/yyyy"); }
};

TEST_F(ShortDate, DrivesDateToStrAndDateTimeToStr)
{
    EXPECT_EQ(shortDateFormat(), "dd/mm/yyyy");
    EXPECT_EQ(dateToStr(QDate(2024, 3, 7)), "07/03/2024");

    setShortDateFormat("yyyy-mm-dd");
    EXPECT_EQ(dateToStr(QDate(2024, 3, 7)), "2024-03-07");
    EXPECT_EQ(dateTimeToStr(sample), "2024-03-07 09:05:03");
    EXPECT_EQ(formatDateTime("ddddd", sample), "2024-03-07");
}

TEST_F(ShortDate, FormatNamingItselfDoesNotRecurseForever)
{
    setShortDateFormat("ddddd");
    EXPECT_EQ(dateToStr(QDate(2024, 3, 7)), "");
}

struct TDateTimeCase
{
    QDateTime value;
    double days;
};

TEST(TDateTime, ConvertsBothWays)
{
    const std::vector<TDateTimeCase> cases{
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0},     {QDateTime(QDate(1899, 12, 30), QTime(18, 0)), 0.75},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2},       {QDateTime(QDate(2000, 1, 1), QTime(12, 0)), 36526.5},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25}, {QDateTime(QDate(1899, 12, 28), QTime(0, 0)), -2},
        {sample, 45358 + 32703042.0 / msecsPerDay},
    };
    for (const TDateTimeCase &c : cases) {
        SCOPED_TRACE(c.value.toString(Qt::ISODateWithMs).toStdString());
        EXPECT_DOUBLE_EQ(toTDateTime(c.value), c.days);
        EXPECT_EQ(fromTDateTime(c.days), c.value);
    }
    EXPECT_DOUBLE_EQ(toTDateTime(QDate(2000, 1, 1)), 36526);
    EXPECT_EQ(toTDateTime(QDateTime()), 0);
}

TEST(TDateTime, RoundTripsEveryMillisecondOfADay)
{
    const QDate day(2024, 3, 7);
    for (int ms = 0; ms < msecsPerDay; ms += 9973) {
        const QDateTime value(day, QTime::fromMSecsSinceStartOfDay(ms));
        ASSERT_EQ(fromTDateTime(toTDateTime(value)), value) << ms;
    }
    const QDateTime last(day, QTime(23, 59, 59, 999));
    EXPECT_EQ(fromTDateTime(toTDateTime(last)), last);
}

TEST(TDateTime, RoundsToTheMillisecond)
{
    const double noon = 36526.5;
    EXPECT_EQ(fromTDateTime(noon + 0.4 * oneMillisecond), fromTDateTime(noon));
    EXPECT_EQ(fromTDateTime(noon + 0.6 * oneMillisecond).time(), QTime(12, 0, 0, 1));
    EXPECT_EQ(fromTDateTime(36527 - 0.4 * oneMillisecond), QDateTime(QDate(2000, 1, 2), QTime(0, 0)));
}

} // namespace
} // namespace platform
