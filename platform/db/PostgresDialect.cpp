#include "platform/db/PostgresDialect.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/StatementCache.h"

#include <QDateTime>
#include <QLocale>
#include <QLoggingCategory>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <libpq-fe.h>
#include <limits>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <vector>

Q_LOGGING_CATEGORY(lcPostgres, "quorvant.platform.postgres", QtInfoMsg)

namespace platform {

QString PostgresDialect::literal(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar: {
        const QString s = value.toString();
        return s.startsWith(QLatin1Char('-')) ? QLatin1Char('(') + s + QLatin1Char(')') : s;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            throw DatabaseError(QStringLiteral("Invalid number for the database: ") + value.toString());
        const QString s = QString::number(d, 'g', QLocale::FloatingPointShortest);
        return d < 0 ? QLatin1Char('(') + s + QLatin1Char(')') : s;
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDateTime:
        return QStringLiteral("TIMESTAMP '") + canonicalDateTime(value.toDateTime()) + QLatin1Char('\'');
    case QMetaType::QDate:
        return QStringLiteral("TIMESTAMP '") + canonicalDateTime(value.toDate().startOfDay()) + QLatin1Char('\'');
    case QMetaType::QByteArray:
        return QStringLiteral("'\\x") + QString::fromLatin1(value.toByteArray().toHex()) + QStringLiteral("'::bytea");
    default:
        break;
    }
    const QString s = value.toString();
    if (s.isEmpty())
        return QStringLiteral("NULL"); // Oracle keeps no empty strings
    if (s.contains(QChar(0)))
        throw DatabaseError(QStringLiteral("Text with a NUL character cannot be stored"));
    QString escaped = s;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    // standard_conforming_strings is forced on for every connection, so a
    // backslash is an ordinary character inside the quotes.
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

namespace {

// The text form of a value for a parameter of the extended protocol;
// nullopt for Null (an empty text is Null, as in literal()).
std::optional<QByteArray> parameterText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            throw DatabaseError(QStringLiteral("Invalid number for the database"));
        return QString::number(d, 'g', QLocale::FloatingPointShortest).toLatin1();
    }
    case QMetaType::Bool:
        return QByteArray(value.toBool() ? "1" : "0");
    case QMetaType::QDateTime:
        return Dialect::canonicalDateTime(value.toDateTime()).toLatin1();
    case QMetaType::QDate:
        return Dialect::canonicalDateTime(value.toDate().startOfDay()).toLatin1();
    case QMetaType::QByteArray:
        return "\\x" + value.toByteArray().toHex();
    default:
        break;
    }
    const QString s = value.toString();
    if (s.isEmpty())
        return std::nullopt;
    // The message names no value: it may be the secret.
    if (s.contains(QChar(0)))
        throw DatabaseError(QStringLiteral("Text with a NUL character cannot be stored"));
    return s.toUtf8();
}

// A statement with "$n" for its parameters and their values as text, for
// the extended protocol (Null as no text).
struct ValuesApart
{
    ValuesApart(const SqlStatement &statement, const QVariantList &values) : sql(statement.chunks.first())
    {
        for (qsizetype i = 0; i < statement.parameters.size(); ++i) {
            sql += QLatin1Char('$') + QString::number(i + 1) + statement.chunks[i + 1];
            texts.push_back(parameterText(values.value(i)));
        }
    }
    std::vector<const char *> pointers() const
    {
        std::vector<const char *> out;
        out.reserve(texts.size());
        for (const auto &text : texts)
            out.push_back(text ? text->constData() : nullptr);
        return out;
    }
    QString sql;
    std::vector<std::optional<QByteArray>> texts;
};

struct ResultDeleter
{
    void operator()(PGresult *result) const { PQclear(result); }
};

PGconn *connectionOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    // The driver declares its handle under libpq's struct name.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        throw DatabaseError(QStringLiteral("PostgreSQL driver handle not available"));
    return *static_cast<PGconn *const *>(handle.constData());
}

using Result = std::unique_ptr<PGresult, ResultDeleter>;

bool succeeded(const Result &result)
{
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

QByteArray sqlState(const Result &result)
{
    return result ? QByteArray(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE)) : QByteArray();
}

// The server could not do it now: the connection is gone, a time-out or a
// lock wait ended it (57014, 55P03, 25P03), the server is shutting down or
// terminated the session (57P01 to 57P03), connection errors (08), lack of
// resources such as a full disk (53), a serialization failure or deadlock
// (40).
bool unavailable(PGconn *connection, const QByteArray &state)
{
    if (!connection || PQstatus(connection) == CONNECTION_BAD)
        return true;
    return state == "57014" || state == "55P03" || state == "25P03" || state.startsWith("57P") ||
           state.startsWith("08") || state.startsWith("53") || state.startsWith("40");
}

[[noreturn]] void fail(PGconn *connection, const Result &result)
{
    const char *message = result ? PQresultErrorMessage(result.get()) : PQerrorMessage(connection);
    throw DatabaseError(QString::fromUtf8(message).trimmed(), unavailable(connection, sqlState(result))
                                                                  ? DatabaseError::Kind::Unavailable
                                                                  : DatabaseError::Kind::Statement);
}

// The deadline of the calling thread's bounded transaction: no answer is
// waited for past it. Set by beginTransaction, cleared by transactionEnded.
thread_local std::optional<Dialect::Deadline> answerDeadline;
// Outside such a transaction: how long the calling thread waits for any
// answer (none: as long as it takes).
thread_local std::optional<std::chrono::milliseconds> answerBound;

// The server's own time-outs end a statement at the deadline, and its
// answer is on the way then: the client waits this much longer before it
// takes the path for silent.
constexpr std::chrono::milliseconds answerGrace{500};

// The deadline of the answer to a query sent now.
std::optional<Dialect::Deadline> deadlineNow()
{
    if (answerDeadline)
        return *answerDeadline + answerGrace;
    if (answerBound)
        return std::chrono::steady_clock::now() + *answerBound;
    return std::nullopt;
}

// Waits, until the deadline, for the whole answer of the query just sent.
// The server's own time-outs cannot help when the path to it is silent (a
// frozen switch, a stalled proxy): the connection is then shut here, its
// session on the server rolls back on its own (the idle-in-transaction
// time-out), and Unavailable is thrown. Of several results an error wins.
Result awaitAnswer(PGconn *connection, Dialect::Deadline deadline)
{
    Result answer;
    for (;;) {
        while (PQisBusy(connection)) {
            using namespace std::chrono;
            const qint64 left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
            pollfd socket{PQsocket(connection), POLLIN, 0};
            const qint64 slice = std::min<qint64>(left, 60000);
            const int ready = left > 0 ? ::poll(&socket, 1, int(slice)) : 0;
            if ((ready < 0 && errno == EINTR) || (ready == 0 && left > slice))
                continue;
            if (ready == 0) {
                ::shutdown(PQsocket(connection), SHUT_RDWR);
                PQconsumeInput(connection);
                throw DatabaseError(QStringLiteral("the database did not answer in time"),
                                    DatabaseError::Kind::Unavailable);
            }
            if (ready > 0 && !PQconsumeInput(connection))
                fail(connection, Result());
        }
        PGresult *next = PQgetResult(connection);
        if (!next)
            return answer;
        if (!answer || succeeded(answer))
            answer.reset(next);
        else
            PQclear(next);
    }
}

// PQexec, PQprepare, PQexecPrepared and PQexecParams, bounded by the
// thread's deadline or bound when it has one.
Result exec(PGconn *connection, const char *sql)
{
    const std::optional<Dialect::Deadline> deadline = deadlineNow();
    if (!deadline)
        return Result(PQexec(connection, sql));
    if (!PQsendQuery(connection, sql))
        fail(connection, Result());
    return awaitAnswer(connection, *deadline);
}

Result prepare(PGconn *connection, const char *name, const char *sql, int count, const Oid *types)
{
    const std::optional<Dialect::Deadline> deadline = deadlineNow();
    if (!deadline)
        return Result(PQprepare(connection, name, sql, count, types));
    if (!PQsendPrepare(connection, name, sql, count, types))
        fail(connection, Result());
    return awaitAnswer(connection, *deadline);
}

Result execPrepared(PGconn *connection, const char *name, int count, const char *const *values)
{
    const std::optional<Dialect::Deadline> deadline = deadlineNow();
    if (!deadline)
        return Result(PQexecPrepared(connection, name, count, values, nullptr, nullptr, 0));
    if (!PQsendQueryPrepared(connection, name, count, values, nullptr, nullptr, 0))
        fail(connection, Result());
    return awaitAnswer(connection, *deadline);
}

Result execParams(PGconn *connection, const char *sql, int count, const char *const *values)
{
    const std::optional<Dialect::Deadline> deadline = deadlineNow();
    if (!deadline)
        return Result(PQexecParams(connection, sql, count, nullptr, values, nullptr, nullptr, 0));
    if (!PQsendQueryParams(connection, sql, count, nullptr, values, nullptr, nullptr, 0))
        fail(connection, Result());
    return awaitAnswer(connection, *deadline);
}

// Type OIDs of the server's catalogue used here.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    RegprocOid = 24,
    OidOid = 26,
    XidOid = 28,
    CidOid = 29,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    TimeTzOid = 1266,
    NumericOid = 1700,
};

// The type a parameter is declared with: the type the value's literal has
// (see PostgresDialect::literal), so that overloads resolve the same; 0 (for
// the server to infer, as for a quoted literal) for text and Null.
Oid parameterType(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Bool:
        return Int4Oid;
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong: {
        const qlonglong v = value.toLongLong();
        return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max() ? Int4Oid : Int8Oid;
    }
    case QMetaType::ULongLong:
        return value.toULongLong() <= quint64(std::numeric_limits<qint32>::max())   ? Int4Oid
               : value.toULongLong() <= quint64(std::numeric_limits<qint64>::max()) ? Int8Oid
                                                                                    : NumericOid;
    case QMetaType::Double:
    case QMetaType::Float:
        return NumericOid;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return TimestampOid;
    case QMetaType::QByteArray:
        return ByteaOid;
    default:
        return 0;
    }
}

QMetaType::Type columnType(Oid type)
{
    switch (type) {
    case BoolOid:
        return QMetaType::Bool;
    case Int8Oid:
        return QMetaType::LongLong;
    case Int2Oid:
    case Int4Oid:
    case RegprocOid:
    case OidOid:
    case XidOid:
    case CidOid:
        return QMetaType::Int;
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        return QMetaType::Double;
    case DateOid:
        return QMetaType::QDate;
    case TimeOid:
    case TimeTzOid:
        return QMetaType::QTime;
    case TimestampOid:
    case TimestampTzOid:
        return QMetaType::QDateTime;
    case ByteaOid:
        return QMetaType::QByteArray;
    default:
        return QMetaType::QString;
    }
}

// "YYYY-MM-DD HH:MM:SS[.ffffff]" without a zone, fractions rounded to the
// millisecond; an invalid QDateTime for anything else.
QDateTime timestampOf(const char *text, int length)
{
    QByteArray whole(text, length);
    const qsizetype dot = whole.indexOf('.');
    int ms = 0;
    if (dot >= 0) {
        double fraction = 0;
        double scale = 0.1;
        for (qsizetype i = dot + 1; i < whole.size(); ++i, scale /= 10) {
            const char c = whole[i];
            if (c < '0' || c > '9')
                return {};
            fraction += (c - '0') * scale;
        }
        ms = std::min(999, int(std::lround(fraction * 1000)));
        whole.truncate(dot);
    }
    const QDateTime out = Dialect::fromCanonicalDateTime(QString::fromLatin1(whole));
    return ms ? out.addMSecs(ms) : out;
}

QVariant valueOf(const PGresult *result, int row, int column, QMetaType::Type type, Oid oid)
{
    if (PQgetisnull(result, row, column))
        return {};
    const char *text = PQgetvalue(result, row, column);
    const int length = PQgetlength(result, row, column);
    switch (type) {
    case QMetaType::Bool:
        return QVariant(text[0] == 't');
    case QMetaType::Int:
        return QVariant(QByteArray::fromRawData(text, length).toInt());
    case QMetaType::LongLong:
        return QVariant(QByteArray::fromRawData(text, length).toLongLong());
    case QMetaType::Double: {
        bool ok = false;
        const double d = QByteArray::fromRawData(text, length).toDouble(&ok);
        return ok ? QVariant(d) : QVariant(QString::fromLatin1(text, length));
    }
    case QMetaType::QDate:
        return QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate);
    case QMetaType::QTime:
        return QTime::fromString(QString::fromLatin1(text, length).left(12), Qt::ISODateWithMs);
    case QMetaType::QDateTime: {
        if (oid == TimestampOid)
            return timestampOf(text, length);
        QString zoned = QString::fromLatin1(text, length);
        // "+03" is no ISO offset; "+03:00" is.
        if (zoned.size() > 10 &&
            (zoned.at(zoned.size() - 3) == QLatin1Char('+') || zoned.at(zoned.size() - 3) == QLatin1Char('-')))
            zoned += QStringLiteral(":00");
        return QDateTime::fromString(zoned, Qt::ISODateWithMs).toLocalTime();
    }
    case QMetaType::QByteArray: {
        size_t size = 0;
        unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
        if (!raw)
            throw DatabaseError(QStringLiteral("Unreadable binary value"));
        QByteArray out(reinterpret_cast<const char *>(raw), qsizetype(size));
        PQfreemem(raw);
        return out;
    }
    default:
        return QString::fromUtf8(text, length);
    }
}

void read(const Result &pg, StatementResult &out)
{
    const PGresult *result = pg.get();
    out.rowsAffected = QByteArray(PQcmdTuples(const_cast<PGresult *>(result))).toInt();
    out.returnsRows = PQresultStatus(result) == PGRES_TUPLES_OK;
    out.rows.clear();
    out.record = QSqlRecord();
    if (!out.returnsRows)
        return;
    const int columns = PQnfields(result);
    std::vector<QMetaType::Type> types;
    std::vector<Oid> oids;
    for (int c = 0; c < columns; ++c) {
        const Oid oid = PQftype(result, c);
        const QMetaType::Type type = columnType(oid);
        QSqlField field(QString::fromUtf8(PQfname(result, c)), QMetaType(type));
        // Text types carry their declared length in the modifier; an
        // unbounded text has none.
        int length = PQfsize(result, c);
        const int modifier = PQfmod(result, c);
        if (oid == NumericOid)
            length = modifier == -1 ? -1 : modifier >> 16;
        else if (length == -1 && modifier >= 4)
            length = modifier - 4;
        field.setLength(length);
        out.record.append(field);
        types.push_back(type);
        oids.push_back(oid);
    }
    const int rows = PQntuples(result);
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << valueOf(result, r, c, types[size_t(c)], oids[size_t(c)]);
        out.rows.push_back(std::move(row));
    }
}

// What the connection keeps of one statement text and parameter types: seen
// once (run as text), prepared under a name, or not preparable (its types
// cannot be inferred from the text: it always runs as text).
class KeptStatement : public StatementCache::Entry
{
public:
    QByteArray name;
    bool preparable = true;
};

// Prepares a statement under a name. Inside a transaction block a failed
// preparation would abort the transaction: it runs behind a savepoint.
bool prepareNamed(PGconn *connection, const QByteArray &name, const QByteArray &sql, const std::vector<Oid> &types)
{
    const auto simple = [connection](const char *command) {
        const Result result(exec(connection, command));
        if (!succeeded(result))
            fail(connection, result);
    };
    const bool inBlock = PQtransactionStatus(connection) == PQTRANS_INTRANS;
    if (inBlock)
        simple("SAVEPOINT qv_preparo");
    const Result result(prepare(connection, name.constData(), sql.constData(), int(types.size()), types.data()));
    const bool ok = succeeded(result);
    if (inBlock) {
        if (!ok)
            simple("ROLLBACK TO SAVEPOINT qv_preparo");
        simple("RELEASE SAVEPOINT qv_preparo");
    }
    return ok;
}

} // namespace

void PostgresDialect::configureConnection(QSqlDatabase &db, const QString &) const
{
    StatementCache::reset(connectionOf(db));
    QSqlQuery q(db);
    for (const char *sql :
         {"SET standard_conforming_strings = on", "SET client_encoding = 'UTF8'", "SET datestyle = 'ISO, YMD'"}) {
        if (!q.exec(QString::fromLatin1(sql)))
            throw DatabaseError(q.lastError().text());
    }
}

DatabaseError::Kind PostgresDialect::errorKind(QSqlDatabase &db, const QSqlError &error) const
{
    const QVariant handle = db.driver()->handle();
    PGconn *connection = handle.isValid() && qstrcmp(handle.typeName(), "pg_conn*") == 0
                             ? *static_cast<PGconn *const *>(handle.constData())
                             : nullptr;
    return unavailable(connection, error.nativeErrorCode().toLatin1()) ? DatabaseError::Kind::Unavailable
                                                                       : DatabaseError::Kind::Statement;
}

void PostgresDialect::beginTransaction(QSqlDatabase &db, std::optional<Deadline> deadline) const
{
    if (!deadline)
        return Dialect::beginTransaction(db, deadline);
    using namespace std::chrono;
    // 0 would mean no time-out at all: a deadline already past leaves 1 ms.
    const qint64 left = std::max<qint64>(1, duration_cast<milliseconds>(*deadline - steady_clock::now()).count());
    const QByteArray ms = QByteArray::number(left);
    PGconn *connection = connectionOf(db);
    answerDeadline = deadline;
    // One round trip. The idle time-out ends the session of a client that
    // went silent inside the transaction, so its row locks (an order's
    // running totals) do not hold other lines up.
    const Result result(exec(connection, "BEGIN; SET LOCAL statement_timeout = " + ms + "; SET LOCAL lock_timeout = " +
                                             ms + "; SET LOCAL idle_in_transaction_session_timeout = " + ms));
    if (!succeeded(result)) {
        answerDeadline.reset();
        if (PQtransactionStatus(connection) != PQTRANS_IDLE)
            Result(PQexec(connection, "ROLLBACK"));
        fail(connection, result);
    }
}

void PostgresDialect::endTransaction(QSqlDatabase &db, const QString &sql) const
{
    PGconn *connection = connectionOf(db);
    // A rollback after the deadline still gets its answer: a second.
    if (answerDeadline && sql == QLatin1String("ROLLBACK"))
        answerDeadline = std::max(*answerDeadline, std::chrono::steady_clock::now() + std::chrono::seconds(1));
    const Result result(exec(connection, sql.toUtf8().constData()));
    if (!succeeded(result))
        fail(connection, result);
}

void PostgresDialect::transactionEnded() const
{
    answerDeadline.reset();
}

void PostgresDialect::setAnswerBound(std::optional<std::chrono::milliseconds> bound) const
{
    answerBound = bound;
}

void PostgresDialect::execute(QSqlDatabase &db, const SqlStatement &statement, const QVariantList &values,
                              StatementResult &out) const
{
    PGconn *connection = connectionOf(db);
    // A statement runs as text with its values as literals the first time
    // it is seen on a connection (most run once: nothing is kept for them);
    // from the second time on it runs prepared, its values apart.
    const auto asText = [&] {
        QString sql = statement.chunks.first();
        for (qsizetype i = 0; i < statement.parameters.size(); ++i)
            sql += literal(values.value(i)) + statement.chunks[i + 1];
        const Result result(exec(connection, sql.toUtf8().constData()));
        if (!succeeded(result))
            fail(connection, result);
        read(result, out);
    };

    const ValuesApart apart(statement, values);
    std::vector<Oid> types;
    for (qsizetype i = 0; i < statement.parameters.size(); ++i)
        types.push_back(apart.texts[size_t(i)] ? parameterType(values.value(i)) : 0);
    QString key = apart.sql;
    const QByteArray sql = key.toUtf8();
    key += QLatin1Char('\x1f');
    for (Oid type : types)
        key += QString::number(type) + QLatin1Char(',');

    StatementCache *cache = StatementCache::of(connection);
    if (!cache || PQtransactionStatus(connection) == PQTRANS_INERROR)
        return asText();
    auto *kept = static_cast<KeptStatement *>(cache->find(key));
    if (!kept) {
        // The server keeps a prepared statement until told otherwise: the
        // one pushed out of the cache goes there too.
        const std::unique_ptr<StatementCache::Entry> out = cache->insert(key, std::make_unique<KeptStatement>());
        if (const auto *old = static_cast<const KeptStatement *>(out.get()); old && !old->name.isEmpty())
            exec(connection, "DEALLOCATE " + old->name);
        return asText();
    }
    if (!kept->preparable)
        return asText();
    if (kept->name.isEmpty()) {
        const QByteArray name = "qv_" + QByteArray::number(cache->nextNumber());
        if (!prepareNamed(connection, name, sql, types)) {
            if (PQstatus(connection) == CONNECTION_BAD)
                return asText(); // fails with the connection's own error
            kept->preparable = false;
            qCDebug(lcPostgres) << "runs as text (the server cannot type its parameters):" << key;
            return asText();
        }
        kept->name = name;
    }

    const std::vector<const char *> pointers = apart.pointers();
    const Result result(execPrepared(connection, kept->name.constData(), int(pointers.size()), pointers.data()));
    if (succeeded(result))
        return read(result, out);
    // A table changed under a prepared statement ("cached plan must not
    // change result type"), or the server forgot it: it is prepared again
    // next time, and run as text now unless a transaction is lost anyway.
    const QByteArray state = sqlState(result);
    if (state == "0A000" || state == "26000") {
        cache->take(key);
        if (PQtransactionStatus(connection) == PQTRANS_IDLE)
            return asText();
    }
    fail(connection, result);
}

bool PostgresDialect::connectionLost(QSqlDatabase &db) const
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return false;
    PGconn *connection = *static_cast<PGconn *const *>(handle.constData());
    return !connection || PQstatus(connection) == CONNECTION_BAD;
}

int PostgresDialect::executeBound(QSqlDatabase &db, const SqlStatement &statement, const QVariantList &values) const
{
    PGconn *connection = connectionOf(db);
    const ValuesApart apart(statement, values);
    const std::vector<const char *> pointers = apart.pointers();
    const Result result(execParams(connection, apart.sql.toUtf8().constData(), int(pointers.size()), pointers.data()));
    if (!succeeded(result))
        fail(connection, result);
    return QByteArray(PQcmdTuples(result.get())).toInt();
}

QString PostgresDialect::schemaObject(const QString &schema, const QString &name) const
{
    return schema + QLatin1Char('.') + name;
}

QString PostgresDialect::packageRoutine(const QString &schema, const QString &package, const QString &routine) const
{
    return schema + QLatin1Char('.') + package + QStringLiteral("__") + routine;
}

QString PostgresDialect::nextValue(const QString &sequence) const
{
    return QStringLiteral("nextval('") + sequence + QStringLiteral("')");
}

QString PostgresDialect::quotedName(const QString &quoted) const
{
    // Oracle folds unquoted names to upper case, PostgreSQL to lower case: an
    // all-upper quoted name means the folded name on each side.
    const QString inner = quoted.mid(1, quoted.size() - 2);
    if (inner != inner.toUpper())
        return quoted;
    return QLatin1Char('"') + inner.toLower() + QLatin1Char('"');
}

} // namespace platform
