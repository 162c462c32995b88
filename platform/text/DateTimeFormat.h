#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace platform {

// Formats value with a Delphi FormatDateTime picture. Letters are taken in
// runs of the same letter, ignoring case:
//   d  day, dd 2 digits, ddd/dddd short/long weekday name, ddddd the short
//      date format, dddddd the long date ("dddd, d 'de' mmmm 'de' yyyy");
//   m  month, mm 2 digits, mmm/mmmm short/long month name; but an m run
//      right after an hour (only separators and quoted text between) means
//      minutes, as n does;
//   y/yy 2-digit year, yyy or more 4 digits;
//   h/hh hour (24 h), n/nn minute, s/ss second, z/zz millisecond, zzz 3 digits;
//   t "hh:nn", tt "hh:nn:ss", c as dateTimeToStr.
// "/" and ":" are the date and time separators, always "/" and ":" here.
// Text in '...' or "..." and every other character are copied; a letter
// copied so still counts as the last letter for the minutes rule. Names are
// Portuguese. No am/pm or era specifiers. An invalid value formats as day 0,
// 1899-12-30 00:00.
QString formatDateTime(const QString &format, const QDateTime &value);

// The process-wide short date format, "dd/mm/yyyy" until changed. Safe to
// read from any thread.
QString shortDateFormat();
void setShortDateFormat(const QString &format);

// date in the short date format.
QString dateToStr(const QDate &date);

// The short date format, then " hh:nn:ss" unless the time is exactly
// midnight to the second (Delphi DateTimeToStr).
QString dateTimeToStr(const QDateTime &value);

} // namespace platform
