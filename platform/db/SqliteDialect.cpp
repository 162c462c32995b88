#include "platform/db/SqliteDialect.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/SqliteFunctions.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/StatementCache.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace platform {

namespace {

// Turns a value into one that bind can store. A variant built from a type alone is null, and bind
// writes it as SQL NULL.
QVariant bindable(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QVariant(QMetaType::fromType<QString>());
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return Dialect::canonicalDateTime(value.toDateTime());
    case QMetaType::QDate:
        return Dialect::canonicalDateTime(value.toDate().startOfDay());
    case QMetaType::QString:
        // Oracle keeps no empty strings: '' is NULL.
        if (value.toString().isEmpty())
            return QVariant(QMetaType::fromType<QString>());
        return value;
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    default:
        return value;
    }
}

// Another connection holds the database's one write lock (the label job's
// connection and the reading thread's write at the same moments). SQLite
// offers nothing to block on; its own wait sleeps longer and longer (up to
// 100 ms a time), long after the lock was let go: a box waited tens of
// milliseconds for a write of a millisecond. Here the first waits are short;
// the whole wait gives up after 30 s, or at the deadline of the calling
// thread's transaction (a reading whose equipment stops waiting).
thread_local std::optional<Dialect::Deadline> busyDeadline;

int waitForTheWriteLock(void *, int tries)
{
    using namespace std::chrono_literals;
    if (busyDeadline && std::chrono::steady_clock::now() >= *busyDeadline)
        return 0;
    constexpr int shortTries = 200;                          // 200 × 0.25 ms = 50 ms
    constexpr int longTries = shortTries + (30000 - 50) / 5; // then 5 ms a time
    if (tries >= longTries)
        return 0;
    std::this_thread::sleep_for(tries < shortTries ? 250us : 5ms);
    return 1;
}

void exec(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw DatabaseError(query.lastError().text());
}

} // namespace

void SqliteDialect::configureConnection(QSqlDatabase &db, const QString &userName) const
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DatabaseError(QStringLiteral("SQLite driver handle not available"));
    sqlite3 *raw = *static_cast<sqlite3 *const *>(handle.constData());
    StatementCache::reset(raw);
    sqlite3_busy_handler(raw, waitForTheWriteLock, nullptr);
    SqliteFunctions::install(raw, userName);

    QSqlQuery q(db);
    exec(q, QStringLiteral("PRAGMA journal_mode=WAL"));
    // FULL: each commit is synced to the disk before it returns, so a box
    // answered "200" survives a power cut (NORMAL may lose the last ones).
    exec(q, QStringLiteral("PRAGMA synchronous=FULL"));
    exec(q, QStringLiteral("PRAGMA case_sensitive_like=ON"));
    // 1 MiB of pages per connection (the default is 2 MiB): a line keeps
    // several connections open for the day and each cache fills up as the
    // day's tables grow; this bound is reached within the first thousands of
    // boxes, so the process stops growing early. The OS page cache holds the
    // rest of the file.
    exec(q, QStringLiteral("PRAGMA cache_size=-1024"));
}

void SqliteDialect::beginTransaction(QSqlDatabase &db, std::optional<Deadline> deadline) const
{
    busyDeadline = deadline;
    try {
        Dialect::beginTransaction(db, deadline);
    } catch (...) {
        busyDeadline.reset();
        throw;
    }
}

void SqliteDialect::transactionEnded() const
{
    busyDeadline.reset();
}

namespace {

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DatabaseError(QStringLiteral("SQLite driver handle not available"));
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// Another writer's lock, a full or failing disk, a file that cannot be
// opened: nothing the statement did.
DatabaseError::Kind kindOfCode(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
        return DatabaseError::Kind::Unavailable;
    default:
        return DatabaseError::Kind::Statement;
    }
}

[[noreturn]] void fail(sqlite3 *db)
{
    throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)), kindOfCode(sqlite3_extended_errcode(db)));
}

// index counts from 1. SQLITE_TRANSIENT makes SQLite copy the buffer, which is needed because the
// local bytes and text are gone before the statement is stepped.
void bind(sqlite3 *db, sqlite3_stmt *stmt, int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::Bool:
            rc = sqlite3_bind_int(stmt, index, value.toInt());
            break;
        case QMetaType::UInt:
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QString text = value.toString();
            rc = sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        fail(db);
}

// The type of a column as its declaration names it ("integer", "numeric(12,3)",
// ...); a column without one (an expression) takes the first row's type.
QMetaType::Type columnType(sqlite3_stmt *stmt, int column, bool hasRow)
{
    QString declared = QString::fromUtf8(sqlite3_column_decltype(stmt, column)).toLower();
    if (declared.isEmpty()) {
        switch (hasRow ? sqlite3_column_type(stmt, column) : SQLITE_NULL) {
        case SQLITE_INTEGER:
            return QMetaType::Int;
        case SQLITE_FLOAT:
            return QMetaType::Double;
        case SQLITE_BLOB:
            return QMetaType::QByteArray;
        case SQLITE_TEXT:
            return QMetaType::QString;
        default:
            return QMetaType::UnknownType;
        }
    }
    if (const qsizetype open = declared.lastIndexOf(QLatin1Char('(')); open != -1)
        declared.truncate(open);
    declared = declared.trimmed();
    if (declared == QLatin1String("integer") || declared == QLatin1String("int"))
        return QMetaType::Int;
    if (declared == QLatin1String("double") || declared == QLatin1String("float") ||
        declared == QLatin1String("real") || declared.startsWith(QLatin1String("numeric")))
        return QMetaType::Double;
    if (declared == QLatin1String("blob"))
        return QMetaType::QByteArray;
    if (declared == QLatin1String("boolean") || declared == QLatin1String("bool"))
        return QMetaType::Bool;
    // Other declarations count as text, date columns included, since dates are stored as text.
    return QMetaType::QString;
}

// The value follows the stored cell, not the declared type: an integer in a numeric column arrives
// as qlonglong though the field says Double. Data is copied, because SQLite's pointers last only
// until the next step.
QVariant valueOf(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_NULL:
        return {};
    case SQLITE_BLOB: {
        const void *data = sqlite3_column_blob(stmt, column);
        return QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(stmt, column));
    }
    default: {
        const void *text = sqlite3_column_text16(stmt, column);
        // text16 comes first: it converts the cell, and bytes16 then gives the size of that form.
        return QString(static_cast<const QChar *>(text), sqlite3_column_bytes16(stmt, column) / int(sizeof(QChar)));
    }
    }
}

} // namespace

void SqliteDialect::execute(QSqlDatabase &db, const SqlStatement &statement, const QVariantList &values,
                            StatementResult &result) const
{
    sqlite3 *connection = handleOf(db);
    const SqliteStatement::Run run = SqliteStatement::run(connection, statement.text(QStringLiteral("?")));
    sqlite3_stmt *stmt = run.stmt();
    // Placeholder i + 1 takes values[i], so values must follow the order of statement.parameters,
    // repeats included.
    for (qsizetype i = 0; i < values.size(); ++i)
        bind(connection, stmt, int(i) + 1, bindable(values[i]));

    // The first step comes before the record is built, since columnType needs a row to type
    // expressions.
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail(connection);
    const int columns = sqlite3_column_count(stmt);
    // Columns decide, not rows: a SELECT that finds nothing still counts as returning rows.
    result.returnsRows = columns > 0;
    result.rows.clear();
    result.record = QSqlRecord();
    for (int c = 0; c < columns; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c)).remove(QLatin1Char('"'));
        result.record.append(QSqlField(name, QMetaType(columnType(stmt, c, rc == SQLITE_ROW))));
    }
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << valueOf(stmt, c);
        result.rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        fail(connection);
    // SQLite counts the latest INSERT, UPDATE or DELETE; a SELECT does not reset the number.
    result.rowsAffected = sqlite3_changes(connection);
}

QString SqliteDialect::schemaObject(const QString &schema, const QString &name) const
{
    return schema + QStringLiteral("__") + name;
}

QString SqliteDialect::packageRoutine(const QString &schema, const QString &package, const QString &routine) const
{
    return schema + QStringLiteral("__") + package + QStringLiteral("__") + routine;
}

// For sequence s the text is ora_nextval('s'), the function SqliteFunctions registers.
QString SqliteDialect::nextValue(const QString &sequence) const
{
    return QStringLiteral("ora_nextval('") + sequence + QStringLiteral("')");
}

DatabaseError::Kind SqliteDialect::errorKind(QSqlDatabase &, const QSqlError &error) const
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? kindOfCode(code) : DatabaseError::Kind::Statement;
}

} // namespace platform
