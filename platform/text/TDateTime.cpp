#include "platform/text/TDateTime.h"

#include <QTime>

#include <cmath>

namespace platform {

namespace {

QDate dayZero()
{
    return {1899, 12, 30};
}

} // namespace

double toTDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return 0;
    const double days = double(dayZero().daysTo(value.date()));
    const double time = double(value.time().msecsSinceStartOfDay()) / msecsPerDay;
    return days < 0 ? days - time : days + time;
}

double toTDateTime(const QDate &date)
{
    return date.isValid() ? double(dayZero().daysTo(date)) : 0;
}

QDateTime fromTDateTime(double value)
{
    // Round the whole value to milliseconds first, then split, so that
    // 23:59:59.9996 becomes the next midnight.
    const auto msecs = qint64(std::llround(value * msecsPerDay));
    const qint64 days = msecs / msecsPerDay; // toward zero: the day count
    const qint64 time = std::llabs(msecs % msecsPerDay);
    return {dayZero().addDays(days), QTime::fromMSecsSinceStartOfDay(int(time))};
}

} // namespace platform
