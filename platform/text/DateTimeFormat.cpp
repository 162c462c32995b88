/*
 * Turns a date and time into text by walking a picture one run of letters at a time. The
 * formatting functions end in append(), which writes to one output string and calls itself for
 * letters that stand for another picture. The short date format is the only state here that
 * changes; a mutex guards it, and it is looked up afresh each time a picture needs it.
 */
#include "platform/text/DateTimeFormat.h"

#include <QTime>

#include <array>
#include <mutex>

namespace platform {

namespace {

std::mutex shortDateMutex;
QString shortDate = QStringLiteral("dd/mm/yyyy");

const QString shortTimeFormat = QStringLiteral("hh:nn");
const QString longTimeFormat = QStringLiteral("hh:nn:ss");
const QString longDateFormat = QStringLiteral("dddd, d 'de' mmmm 'de' yyyy");

// Index 0 is Sunday, as Qt's dayOfWeek() % 7.
const std::array<const char16_t *, 7> shortDayNames{u"dom", u"seg", u"ter", u"qua", u"qui", u"sex", u"sáb"};
const std::array<const char16_t *, 7> longDayNames{u"domingo",      u"segunda-feira", u"terça-feira", u"quarta-feira",
                                                   u"quinta-feira", u"sexta-feira",   u"sábado"};
const std::array<const char16_t *, 12> shortMonthNames{u"jan", u"fev", u"mar", u"abr", u"mai", u"jun",
                                                       u"jul", u"ago", u"set", u"out", u"nov", u"dez"};
const std::array<const char16_t *, 12> longMonthNames{u"janeiro",  u"fevereiro", u"março",    u"abril",
                                                      u"maio",     u"junho",     u"julho",    u"agosto",
                                                      u"setembro", u"outubro",   u"novembro", u"dezembro"};

char upperAscii(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 'a' && u <= 'z')
        return char(u - 'a' + 'A');
    if (u >= 'A' && u <= 'Z')
        return char(u);
    return 0;
}

// width is a minimum: 5 at width 2 gives "05", 12 at width 1 stays "12".
QString number(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Milliseconds don't count: 00:00:00.500 would print as 00:00:00 anyway.
bool isMidnight(const QTime &time)
{
    return time.hour() == 0 && time.minute() == 0 && time.second() == 0;
}

// Appends `format` applied to date and time to out. Formats may name other
// formats (c, ddddd, t); depth stops a short date format that names itself.
void append(QString &out, QStringView format, const QDate &date, const QTime &time, int depth)
{
    // With the short date format "dd/ddddd", dateToStr() of the 5th writes "05/" at depths 0, 1
    // and 2 and then stops here, giving "05/05/05/".
    if (depth > 2)
        return;
    char lastLetter = 0;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype end = i + 1;
            while (end < format.size() && format[end] != c)
                ++end;
            // Without a closing quote, end is the format's size, so the rest is copied as text.
            out += format.mid(i + 1, end - i - 1);
            i = end < format.size() ? end + 1 : end;
            continue;
        }
        char token = upperAscii(c);
        if (token == 0) {
            out += c;
            ++i;
            continue;
        }
        int count = 0;
        while (i < format.size() && upperAscii(format[i]) == token) {
            ++count;
            ++i;
        }
        // lastLetter then becomes N, so only the first m run after the hour means minutes: in
        // March at 14:05, "hh:mm mm" gives "14:05 03".
        if (token == 'M' && lastLetter == 'H')
            token = 'N';
        lastLetter = token;

        switch (token) {
        case 'D':
            if (count <= 2)
                out += number(date.day(), count);
            else if (count == 3)
                out += QString::fromUtf16(shortDayNames[date.dayOfWeek() % 7]);
            else if (count == 4)
                out += QString::fromUtf16(longDayNames[date.dayOfWeek() % 7]);
            else
                append(out, count == 5 ? shortDateFormat() : longDateFormat, date, time, depth + 1);
            break;
        case 'M':
            if (count <= 2)
                out += number(date.month(), count);
            else if (count == 3)
                out += QString::fromUtf16(shortMonthNames[date.month() - 1]);
            else
                out += QString::fromUtf16(longMonthNames[date.month() - 1]);
            break;
        case 'Y':
            out += count <= 2 ? number(date.year() % 100, 2) : number(date.year(), 4);
            break;
        case 'H':
            out += number(time.hour(), qMin(count, 2));
            break;
        case 'N':
            out += number(time.minute(), qMin(count, 2));
            break;
        case 'S':
            out += number(time.second(), qMin(count, 2));
            break;
        case 'Z':
            // At 45 ms, z gives "45" and zzz "045".
            out += number(time.msec(), count <= 2 ? 1 : 3);
            break;
        case 'T':
            append(out, count == 1 ? shortTimeFormat : longTimeFormat, date, time, depth + 1);
            break;
        case 'C':
            // Each nested call starts with its own lastLetter, so an hour written before c can't
            // turn the date's mm into minutes.
            append(out, shortDateFormat(), date, time, depth + 1);
            if (!isMidnight(time)) {
                out += QLatin1Char(' ');
                append(out, longTimeFormat, date, time, depth + 1);
            }
            break;
        default: // a letter that means nothing: copied as written
            // i is already past the run, so step back count letters to copy it in its own case.
            out += format.mid(i - count, count);
            break;
        }
    }
}

} // namespace

QString formatDateTime(const QString &format, const QDateTime &value)
{
    QString out;
    // append() takes month() - 1 as an index, which an invalid date (month 0) would make -1; day 0
    // stands in for it.
    if (value.isValid())
        append(out, format, value.date(), value.time(), 0);
    else
        append(out, format, QDate(1899, 12, 30), QTime(0, 0), 0);
    return out;
}

QString shortDateFormat()
{
    std::lock_guard lock(shortDateMutex);
    // A copy leaves the lock, so append() formats without holding the mutex and a nested ddddd can
    // take it again.
    return shortDate;
}

void setShortDateFormat(const QString &format)
{
    std::lock_guard lock(shortDateMutex);
    shortDate = format;
}

QString dateToStr(const QDate &date)
{
    return formatDateTime(shortDateFormat(), QDateTime(date, QTime(0, 0)));
}

QString dateTimeToStr(const QDateTime &value)
{
    return formatDateTime(QStringLiteral("c"), value);
}

} // namespace platform
