/*
 * Runs Oracle-style functions inside SQLite. install joins the built-ins with the routines from a
 * process-wide registry and binds each to a connection, all sharing one session. When a statement
 * calls one, SQLite enters call, which turns the arguments into QVariants, runs the function and
 * hands back its value, or its exception as an SQL error. Dates cross this border as canonical
 * text, so functions that accept them recognise a date by parsing it. Connections get a copy of
 * the registry, so a routine has to be registered before the connection opens.
 */
#include "platform/db/SqliteFunctions.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqliteSession.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace platform {

namespace {

// Name and argCount together identify a function, here as in SQLite, so one name may be present
// with several argument counts.
struct Registered
{
    QString name;
    int argCount;
    SqliteFunctions::Function function;
    // Same result for the same arguments: lets SQLite evaluate it once per
    // statement and use indexes against it.
    bool deterministic = false;
};

// Guards registry(), which hands out a bare reference: take the lock before calling it and hold it
// for as long as the vector is used.
std::mutex registryMutex;
std::vector<Registered> &registry()
{
    // Built on first use, so a registration made during static initialisation elsewhere finds a
    // constructed vector.
    static std::vector<Registered> functions;
    return functions;
}

// The date-time a text argument holds (dates are canonical text here);
// invalid for anything else.
QDateTime dateTextOf(const QVariant &v)
{
    // Only text is tried, so a number is never taken for a date.
    return v.typeId() == QMetaType::QString ? Dialect::fromCanonicalDateTime(v.toString()) : QDateTime();
}

// Milliseconds are written only when there are some: a time at .250 ends in ".250", a whole second
// has no fraction. Equal times therefore get equal text.
QString dateText(const QDateTime &dt)
{
    return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                        : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant argument(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_NULL:
        return {};
    case SQLITE_BLOB:
        // Copied, because SQLite's buffer is not guaranteed to outlive the call.
        return QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)));
    }
}

// Integers and booleans all leave as 64-bit integers, dates as canonical text, and a type without
// a case of its own as its string form.
void result(sqlite3_context *ctx, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_result_double(ctx, v.toDouble());
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        sqlite3_result_int64(ctx, v.toLongLong());
        return;
    case QMetaType::QDateTime: {
        const QByteArray s = dateText(v.toDateTime()).toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy; the local byte array is gone once this
        // returns.
        sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray s = v.toString().toUtf8();
        sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
    }
    }
}

// One function as registered on a connection: the callable and the session.
struct Binding
{
    SqliteFunctions::Function function;
    // Shared by all bindings of one connection, so state that one function stores is seen by the
    // others. The session goes when the last binding is destroyed.
    std::shared_ptr<SqliteSession> session;
};

// The single C entry point for every function; the user data set at registration tells which one
// is meant.
void call(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto *binding = static_cast<Binding *>(sqlite3_user_data(ctx));
    QVariantList args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i)
        args << argument(argv[i]);
    // A C++ exception must not unwind through SQLite's C frames, so it is turned into an error
    // result that fails the running statement.
    try {
        result(ctx, binding->function(*binding->session, args));
    } catch (const DatabaseError &e) {
        const QByteArray msg = e.message().toUtf8();
        sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// SQLite calls this when the connection closes or when another function takes over the same name
// and argument count.
void destroy(void *p)
{
    delete static_cast<Binding *>(p);
}

// Null and text that is no number give 0, so a function that must keep Null as Null tests for it
// first.
double toNumber(const QVariant &v)
{
    return v.toDouble();
}

// A number's text without a format: the shortest that reads back, without
// the zero before the decimal point.
QString numberText(double value)
{
    // Whole numbers take the integer route because the 'g' format would turn 1000000 into "1e+06".
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qlonglong(value));
    // 0.5 ends up as ".5" and -0.5 as "-.5".
    QString s = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s;
}

// The integer digits laid into the pattern's 9 and 0 slots, with its group
// separators and other characters; blanks for the slots before the first
// shown digit when `fill`. Nothing when the digits do not fit.
std::optional<QString> integerPart(const QString &pattern, QString intDigits, int decimals, bool fill, QChar group)
{
    int slots = 0;
    int zeroFrom = -1; // first slot (from the left) that forces a zero
    for (QChar c : pattern) {
        if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            if (c == QLatin1Char('0') && zeroFrom < 0)
                zeroFrom = slots;
            ++slots;
        }
    }
    // A lone zero is dropped when decimals follow and no 0 slot asks for it: 0.5 gives ".50" with
    // "9.99" but "0.50" with "0.99". Without decimals it stays, or the value 0 would print
    // nothing.
    if (intDigits == QLatin1String("0") && zeroFrom < 0 && decimals > 0)
        intDigits.clear();
    if (intDigits.size() > slots)
        return std::nullopt;
    // Output starts at the number's first digit or the first 0 slot, whichever is further left.
    // With "9099", 5 has its digit in slot 3 but the zero is in slot 1, so the result is " 005".
    const int firstShown = std::min<int>(slots - int(intDigits.size()), zeroFrom < 0 ? slots : zeroFrom);
    QString out;
    int slot = 0;
    bool started = false;
    for (QChar c : pattern) {
        if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            // Negative for slots left of the number's own digits; those shown get a zero.
            const int digitIndex = slot - (slots - int(intDigits.size()));
            if (slot >= firstShown) {
                out += digitIndex >= 0 ? intDigits[digitIndex] : QLatin1Char('0');
                started = true;
            } else if (fill) {
                out += QLatin1Char(' ');
            }
            ++slot;
        } else if (c == QLatin1Char('G') || c == QLatin1Char(',')) {
            // A separator appears only after a shown digit, otherwise it is blank: "9G990" gives
            // "1,234" for 1234 but "   12" for 12.
            if (started)
                out += c == QLatin1Char('G') ? group : QLatin1Char(',');
            else if (fill)
                out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    return out;
}

QString numberToChar(double value, QString format, const QString &nls)
{
    // nls holds the decimal character, then the group character. They replace D and G in the
    // format; a literal '.' or ',' is printed as it stands.
    const QChar decimal = nls.size() >= 1 ? nls[0] : QLatin1Char('.');
    const QChar group = nls.size() >= 2 ? nls[1] : QLatin1Char(',');
    if (format.isEmpty())
        return numberText(value);
    format = format.toUpper();
    bool fill = true;
    // FM drops the blank padding and also the blank that otherwise holds the place of a plus sign.
    if (format.startsWith(QLatin1String("FM"))) {
        fill = false;
        format.remove(0, 2);
    }
    // Without a decimal point this is the format's length, which leaves fracPattern empty and
    // writes no point below.
    const qsizetype point = [&] {
        for (qsizetype i = 0; i < format.size(); ++i) {
            if (format[i] == QLatin1Char('D') || format[i] == QLatin1Char('.'))
                return i;
        }
        return format.size();
    }();
    const QString intPattern = format.left(point);
    const QString fracPattern = format.mid(point + 1);
    int decimals = 0;
    for (QChar c : fracPattern) {
        if (c == QLatin1Char('9') || c == QLatin1Char('0'))
            ++decimals;
    }
    const double scale = std::pow(10.0, decimals);
    // Rounding comes before the split into digits so that a carry reaches the integer part: 9.996
    // with "9D99" becomes 10.00, which no longer fits the single slot and prints as "#####".
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    const QString digits = QString::number(rounded, 'f', decimals);
    const QString fracDigits = decimals ? digits.section(QLatin1Char('.'), 1, 1) : QString();
    std::optional<QString> integer =
        integerPart(intPattern, digits.section(QLatin1Char('.'), 0, 0), decimals, fill, group);
    // One '#' for each character of the format after FM, plus one for the sign.
    if (!integer)
        return QString(format.size() + 1, QLatin1Char('#'));
    QString out = *integer;
    if (point < format.size())
        out += format[point] == QLatin1Char('D') ? decimal : QLatin1Char('.');
    out += fracDigits;
    // Tested on the rounded value too, so -0.004 with two decimals shows no minus.
    const bool negative = value < 0 && rounded != 0;
    const QString sign = negative ? QStringLiteral("-") : (fill ? QStringLiteral(" ") : QString());
    if (!fill)
        return sign + out;
    // the sign sits right before the first shown character
    qsizetype lead = 0;
    // With "999", -5 gives "  -5" and 5 gives "   5": both keep the same width, one more than the
    // format.
    while (lead < out.size() && out[lead] == QLatin1Char(' '))
        ++lead;
    return out.left(lead) + sign + out.mid(lead);
}

QString dateToChar(const QDateTime &dt, const QString &format)
{
    // Without a format only the day is shown and the time is dropped.
    if (format.isEmpty())
        return dt.toString(QStringLiteral("dd/MM/yyyy"));
    QString out;
    const QString f = format.toUpper();
    qsizetype i = 0;
    // Tokens are matched in the upper-cased copy, while literal text is taken from the original
    // format and keeps its case.
    auto take = [&](const char *token) {
        const QLatin1String t(token);
        if (f.mid(i, t.size()) == t) {
            i += t.size();
            return true;
        }
        return false;
    };
    // The first token that matches wins, so longer ones must be tried before their prefixes: YYYY
    // before YY, HH24 and HH12 before HH, FF3 before FF.
    while (i < f.size()) {
        // Quoted text is copied without its quotes; a missing closing quote makes it run to the
        // end of the format.
        if (f[i] == QLatin1Char('"')) {
            const qsizetype end = format.indexOf(QLatin1Char('"'), i + 1);
            out += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            i = end < 0 ? f.size() : end + 1;
        } else if (take("YYYY")) {
            out += dt.toString(QStringLiteral("yyyy"));
        } else if (take("YY")) {
            out += dt.toString(QStringLiteral("yy"));
        } else if (take("MM")) {
            out += dt.toString(QStringLiteral("MM"));
        } else if (take("DD")) {
            out += dt.toString(QStringLiteral("dd"));
        } else if (take("HH24")) {
            out += dt.toString(QStringLiteral("HH"));
        } else if (take("HH12") || take("HH")) {
            // Qt counts hours to 12 only when the format has an am/pm part, so one is requested
            // and cut off again: 15:00 gives "03 pm", then "03".
            out += dt.toString(QStringLiteral("hh ap")).left(2);
        } else if (take("MI")) {
            out += dt.toString(QStringLiteral("mm"));
        } else if (take("SS")) {
            out += dt.toString(QStringLiteral("ss"));
        } else if (take("FF3") || take("FF")) {
            out += dt.toString(QStringLiteral("zzz"));
        } else {
            out += format[i];
            ++i;
        }
    }
    return out;
}

QString padded(const QVariantList &a, bool right)
{
    const QString s = a.value(0).toString();
    const int width = int(a.value(1).toDouble());
    const QString pad = a.size() > 2 ? a[2].toString() : QStringLiteral(" ");
    // An empty pad would also keep the loop below from ever ending.
    if (width <= 0 || pad.isEmpty())
        return {};
    // Text that is too long loses its right end in both directions: lpad('abcdef', 3) is "abc".
    if (s.size() >= width)
        return s.left(width);
    QString fill;
    // Whole pads are added until there is enough, then the surplus is cut: lpad('7', 4, 'ab')
    // needs three characters, builds "abab", keeps "aba" and returns "aba7".
    while (fill.size() < width - s.size())
        fill += pad;
    fill.truncate(width - s.size());
    return right ? s + fill : fill + s;
}

void installBuiltins(std::vector<Registered> &out)
{
    using Args = const QVariantList &;
    out.push_back({QStringLiteral("ora_sysdate"), 0, [](SqliteSession &s, Args) -> QVariant {
                       const QDateTime now = QDateTime::currentDateTime();
                       // max() yields a row even for an empty table, so no offset row means Null
                       // and a shift of 0 seconds.
                       const qint64 offset =
                           s.exec(QStringLiteral("SELECT max(offset_seconds) FROM ora_clock")).toLongLong();
                       // Milliseconds are removed so that the date's text carries no fraction.
                       return now.addMSecs(-now.time().msec()).addSecs(offset);
                   }});
    out.push_back({QStringLiteral("ora_user"), 0, [](SqliteSession &s, Args) -> QVariant { return s.user(); }});
    // Increment and read are one UPDATE, so two connections cannot draw the same number. The value
    // returned is the one after the increment. Names are looked up in lower case.
    out.push_back({QStringLiteral("ora_nextval"), 1, [](SqliteSession &s, Args a) -> QVariant {
                       const QString name = a.value(0).toString().toLower();
                       const QVariant v = s.exec(QStringLiteral("UPDATE ora_sequence SET value = value + increment "
                                                                "WHERE name = ? RETURNING value"),
                                                 {name});
                       // No row was updated, so there is no such sequence.
                       if (v.isNull())
                           throw DatabaseError(QStringLiteral("sequence does not exist: ") + name);
                       return v;
                   }});
    out.push_back({QStringLiteral("ora_date_add"), 2, [](SqliteSession &, Args a) -> QVariant {
                       if (a[0].isNull() || a[1].isNull())
                           return {};
                       const QDateTime data = dateTextOf(a[0]);
                       // The second argument counts days; rounding to whole seconds absorbs the
                       // error of fractions, so 1/1440 adds exactly 60 seconds.
                       if (data.isValid())
                           return data.addMSecs(qRound64(toNumber(a[1]) * 86400.0) * 1000);
                       // Not a date, so this is plain addition; the same function serves both
                       // kinds of operand.
                       return toNumber(a[0]) + toNumber(a[1]);
                   }});
    // Oracle's CHR: the character of a code (a control character in settings).
    out.push_back({QStringLiteral("chr"), 1, [](SqliteSession &, Args a) -> QVariant {
                       if (a[0].isNull())
                           return {};
                       // Clamped to what one QChar can hold: -1 becomes 0 and 70000 becomes 65535.
                       return QString(QChar(char16_t(qBound(0LL, qlonglong(toNumber(a[0])), 0xFFFFLL))));
                   }});
    // Registered for any number of arguments because the second is optional, hence the function's
    // own count check.
    out.push_back({QStringLiteral("trunc"), -1, [](SqliteSession &, Args a) -> QVariant {
                       if (a.isEmpty() || a.size() > 2)
                           throw DatabaseError(QStringLiteral("wrong number of arguments to function trunc()"));
                       if (a[0].isNull())
                           return {};
                       // A date goes back to the start of its day; a second argument has no effect
                       // on it.
                       if (const QDateTime data = dateTextOf(a[0]); data.isValid())
                           return data.date().startOfDay();
                       const double digits = a.size() > 1 ? toNumber(a[1]) : 0;
                       // Scaling moves the wanted digits left of the point: with 2 digits,
                       // 1234.567 becomes 123456.7, is cut to 123456 and returns as 1234.56.
                       // Negative digits cut before the point, so 1234 with -2 gives 1200.
                       const double scale = std::pow(10.0, std::trunc(digits));
                       const double v = std::trunc(toNumber(a[0]) * scale) / scale;
                       // Whole results go back as integers, since SQLite would show a floating 5
                       // as "5.0" in text. Below 9e15 a double still holds every whole number
                       // exactly.
                       if (a[0].typeId() == QMetaType::LongLong || (digits <= 0 && std::fabs(v) < 9e15))
                           return qlonglong(v);
                       return v;
                   }});
    out.push_back({QStringLiteral("to_char"), -1, [](SqliteSession &, Args a) -> QVariant {
                       if (a.isEmpty() || a.size() > 3)
                           throw DatabaseError(QStringLiteral("wrong number of arguments to function to_char()"));
                       // value() yields an invalid variant for an omitted argument; it turns into
                       // an empty string, which selects the defaults.
                       return SqliteFunctions::toChar(a[0], a.value(1).toString(), a.value(2).toString());
                   }});
    out.push_back({QStringLiteral("rpad"), -1, [](SqliteSession &, Args a) -> QVariant { return padded(a, true); }});
    out.push_back({QStringLiteral("lpad"), -1, [](SqliteSession &, Args a) -> QVariant { return padded(a, false); }});
    for (Registered &f : out) {
        // Functions that depend on the clock, the session or a table must stay out. With
        // ora_nextval in the list, SQLite could evaluate it once and give several rows the same
        // number.
        static const QStringList pure{QStringLiteral("ora_date_add"), QStringLiteral("trunc"),
                                      QStringLiteral("to_char"), QStringLiteral("rpad"), QStringLiteral("lpad")};
        f.deterministic = pure.contains(f.name);
    }
}

} // namespace

QString SqliteFunctions::toChar(const QVariant &value, const QString &format, const QString &nls)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return dateToChar(value.toDateTime(), format);
    // Text is tried as a date first. Other text comes back unchanged without a format and is read
    // as a number with one: "12" with "0000" gives " 0012".
    if (value.typeId() == QMetaType::QString) {
        if (const QDateTime data = dateTextOf(value); data.isValid())
            return dateToChar(data, format);
        if (format.isEmpty())
            return value.toString();
    }
    // NLS_NUMERIC_CHARACTERS='dg'
    QString chars;
    // From NLS_NUMERIC_CHARACTERS=',.' this keeps ",.", decimal character first. Without an equals
    // sign chars stays empty and numberToChar uses '.' and ','.
    const qsizetype eq = nls.indexOf(QLatin1Char('='));
    if (eq >= 0)
        chars = nls.mid(eq + 1).remove(QLatin1Char('\'')).trimmed();
    return numberToChar(value.toDouble(), format, chars);
}

void SqliteFunctions::registerFunction(const QString &name, int argCount, Function function)
{
    std::lock_guard lock(registryMutex);
    // Lower case makes the search below ignore case, as SQLite does with function names.
    // Registered routines are not marked deterministic, because they may read tables or session
    // state.
    Registered entry{name.toLower(), argCount, std::move(function), false};
    for (Registered &existing : registry()) {
        if (existing.name == entry.name && existing.argCount == entry.argCount) {
            existing = std::move(entry);
            return;
        }
    }
    registry().push_back(std::move(entry));
}

void SqliteFunctions::install(sqlite3 *db, const QString &user)
{
    std::vector<Registered> functions;
    installBuiltins(functions);
    {
        std::lock_guard lock(registryMutex);
        // Registered functions come after the built-ins, and SQLite lets the later of two with the
        // same name and argument count win, so a registered one can replace a built-in. The lock
        // covers only this copy.
        functions.insert(functions.end(), registry().begin(), registry().end());
    }
    auto session = std::make_shared<SqliteSession>(db, user);
    for (const Registered &f : functions) {
        auto *binding = new Binding{f.function, session};
        const QByteArray name = f.name.toUtf8();
        // sqlite owns the binding from here on and frees it through destroy,
        // also when registration fails.
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        // The first failure ends the installation; functions already added stay on the connection.
        if (sqlite3_create_function_v2(db, name.constData(), f.argCount, flags, binding, call, nullptr, nullptr,
                                       destroy) != SQLITE_OK)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
}

} // namespace platform
