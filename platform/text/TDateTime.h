#pragma once

#include <QDate>
#include <QDateTime>

namespace platform {

// The original platform's date-time number: days since 1899-12-30 00:00, the
// time of day as fraction. Before that day the integer part counts days
// back and the fraction is still the time: -1.25 is 1899-12-29 06:00. Values
// are wall-clock local time; no time zone is involved.

inline constexpr double oneHour = 1.0 / 24;
inline constexpr double oneMinute = oneHour / 60;
inline constexpr double oneSecond = oneMinute / 60;
inline constexpr double oneMillisecond = oneSecond / 1000;
inline constexpr qint64 msecsPerDay = 24 * 60 * 60 * 1000;

// The wall-clock date and time fields of value, whatever its time spec. An
// invalid value gives 0.
double toTDateTime(const QDateTime &value);
double toTDateTime(const QDate &date);

// Rounded to the millisecond; a local QDateTime.
QDateTime fromTDateTime(double value);

} // namespace platform
