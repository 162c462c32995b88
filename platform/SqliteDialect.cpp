#include "platform/SqliteDialect.h"

#include "platform/DatabaseError.h"
#include "platform/SqliteFunctions.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace platform {

namespace {

QVariant bindable(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QVariant(QMetaType::fromType<QString>());
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return Dialect::canonicalDateTime(value.toDateTime());
    case QMetaType::QDate:
        // A plain date is bound as its midnight, in the same text form as a date with a time, so
        // both kinds compare alike.
        return Dialect::canonicalDateTime(value.toDate().startOfDay());
    case QMetaType::QString:
        // Oracle keeps no empty strings: '' is NULL.
        if (value.toString().isEmpty())
            return QVariant(QMetaType::fromType<QString>());
        return value;
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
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
    // The variant stores the pointer itself, so constData() is a pointer to that pointer and needs
    // one more dereference.
    sqlite3 *raw = *static_cast<sqlite3 *const *>(handle.constData());
    SqliteFunctions::install(raw, userName);

    QSqlQuery q(db);
    exec(q, QStringLiteral("PRAGMA journal_mode=WAL"));
    exec(q, QStringLiteral("PRAGMA synchronous=NORMAL"));
    exec(q, QStringLiteral("PRAGMA case_sensitive_like=ON"));
}

void SqliteDialect::execute(QSqlQuery &query, const SqlStatement &statement, const QVariantList &values) const
{
    // Must come before the query runs. Rows can then be read once, in order, without the driver
    // caching them.
    query.setForwardOnly(true);
    if (!query.prepare(statement.text(QStringLiteral("?"))))
        throw DatabaseError(query.lastError().text());
    for (const QVariant &v : values)
        query.addBindValue(bindable(v));
    if (!query.exec())
        throw DatabaseError(query.lastError().text());
}

// Folds the schema into the name: "APP" and "ORDERS" give "APP__ORDERS".
QString SqliteDialect::schemaObject(const QString &schema, const QString &name) const
{
    return schema + QStringLiteral("__") + name;
}

QString SqliteDialect::packageRoutine(const QString &schema, const QString &package, const QString &routine) const
{
    return schema + QStringLiteral("__") + package + QStringLiteral("__") + routine;
}

QString SqliteDialect::nextValue(const QString &sequence) const
{
    return QStringLiteral("ora_nextval('") + sequence + QStringLiteral("')");
}

} // namespace platform
