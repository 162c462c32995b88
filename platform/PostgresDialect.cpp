/*
 * Turns statements and values into PostgreSQL commands in two ways: execute() writes the values
 * into the SQL as literals, while executeBound() sends them apart from the SQL through libpq. Both
 * join the statement's chunks around its parameters, treat empty text as NULL and report failures
 * as DatabaseError. configureConnection() has to run on a connection first, since the quoting in
 * literal() depends on its settings.
 */
#include "platform/PostgresDialect.h"

#include "platform/DatabaseError.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <vector>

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
        // The parentheses keep a minus in the statement from meeting the sign: "x-" followed by -5
        // would read "x--5", and "--" starts a comment.
        return s.startsWith(QLatin1Char('-')) ? QLatin1Char('(') + s + QLatin1Char(')') : s;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            throw DatabaseError(QStringLiteral("Invalid number for the database: ") + value.toString());
        // The shortest text that reads back as the same double, so 0.1 stays "0.1" and no digits
        // are lost.
        const QString s = QString::number(d, 'g', QLocale::FloatingPointShortest);
        return d < 0 ? QLatin1Char('(') + s + QLatin1Char(')') : s;
    }
    case QMetaType::Bool:
        // Written as a number, so the target must be numeric; PostgreSQL does not implicitly cast
        // an integer to boolean.
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDateTime:
        return QStringLiteral("TIMESTAMP '") + canonicalDateTime(value.toDateTime()) + QLatin1Char('\'');
    case QMetaType::QDate:
        // A date without a time becomes the timestamp at the start of that day.
        return QStringLiteral("TIMESTAMP '") + canonicalDateTime(value.toDate().startOfDay()) +
               QLatin1Char('\'');
    case QMetaType::QByteArray:
        // The bytes 41 and 0A become '\x410a'::bytea; the backslash must reach the server as an
        // ordinary character.
        return QStringLiteral("'\\x") + QString::fromLatin1(value.toByteArray().toHex()) +
               QStringLiteral("'::bytea");
    default:
        break;
    }
    const QString s = value.toString();
    if (s.isEmpty())
        return QStringLiteral("NULL"); // Oracle keeps no empty strings
    if (s.contains(QChar(0)))
        throw DatabaseError(QStringLiteral("Text with a NUL character cannot be stored"));
    QString escaped = s;
    // Doubling the quote keeps it inside the literal: it's becomes 'it''s'.
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    // standard_conforming_strings is forced on for every connection, so a
    // backslash is an ordinary character inside the quotes.
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

void PostgresDialect::configureConnection(QSqlDatabase &db, const QString &) const
{
    // These are session settings, so each new connection needs them. UTF-8 matches the encoding
    // that executeBound() uses for its SQL and values.
    QSqlQuery q(db);
    for (const char *sql : {"SET standard_conforming_strings = on", "SET client_encoding = 'UTF8'",
                            "SET datestyle = 'ISO, YMD'"}) {
        if (!q.exec(QString::fromLatin1(sql)))
            throw DatabaseError(q.lastError().text());
    }
}

void PostgresDialect::execute(QSqlQuery &query, const SqlStatement &statement,
                              const QVariantList &values) const
{
    // There must be one chunk more than there are parameters: "a = ", " and b = " and "" with 5
    // and x give a = 5 and b = 'x'. A value missing from the list reads as an invalid QVariant and
    // becomes NULL.
    QString sql = statement.chunks.first();
    for (qsizetype i = 0; i < statement.parameters.size(); ++i)
        sql += literal(values.value(i)) + statement.chunks[i + 1];
    // Must be set before the query runs. The caller can then only step forward through the rows,
    // and numeric columns arrive as double.
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!query.exec(sql))
        throw DatabaseError(query.lastError().text());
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
        // No quotes, parentheses or casts are needed in this function, because the value is not
        // parsed as part of the SQL.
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

// Lets unique_ptr free the libpq result on every way out, including the throw after a failed
// command.
struct ResultDeleter
{
    void operator()(PGresult *result) const { PQclear(result); }
};

} // namespace

int PostgresDialect::executeBound(QSqlDatabase &db, const SqlStatement &statement,
                                  const QVariantList &values) const
{
    const QVariant handle = db.driver()->handle();
    // The driver declares its handle under libpq's struct name.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        throw DatabaseError(QStringLiteral("PostgreSQL driver handle not available"));
    // The variant stores the pointer, hence the extra dereference. The connection still belongs to
    // the driver and must not be closed here.
    PGconn *connection = *static_cast<PGconn *const *>(handle.constData());

    QString sql = statement.chunks.first();
    std::vector<std::optional<QByteArray>> texts;
    for (qsizetype i = 0; i < statement.parameters.size(); ++i) {
        // Placeholders count from 1 while the lists count from 0: the first parameter becomes $1,
        // followed by chunk 1.
        sql += QLatin1Char('$') + QString::number(i + 1) + statement.chunks[i + 1];
        texts.push_back(parameterText(values.value(i)));
    }
    // These point into texts, which must stay alive and unchanged until PQexecParams returns. A
    // null pointer stands for NULL.
    std::vector<const char *> pointers;
    for (const auto &text : texts)
        pointers.push_back(text ? text->constData() : nullptr);

    // With no types given, the server infers them from the statement. With no lengths or formats
    // given, the values are zero-terminated text. PQexecParams accepts only one command per call.
    const std::unique_ptr<PGresult, ResultDeleter> result(
        PQexecParams(connection, sql.toUtf8().constData(), int(pointers.size()), nullptr,
                     pointers.data(), nullptr, nullptr, 0));
    // libpq returns no result when it could not send the command or ran out of memory; the message
    // then has to come from the connection.
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const char *message =
            result ? PQresultErrorMessage(result.get()) : PQerrorMessage(connection);
        throw DatabaseError(QString::fromUtf8(message).trimmed());
    }
    // The count comes as text, "3" for an update of three rows, and is empty for commands that
    // report none, which gives 0.
    return QByteArray(PQcmdTuples(result.get())).toInt();
}

QString PostgresDialect::schemaObject(const QString &schema, const QString &name) const
{
    return schema + QLatin1Char('.') + name;
}

QString PostgresDialect::packageRoutine(const QString &schema, const QString &package,
                                        const QString &routine) const
{
    // PostgreSQL has no packages, so the package becomes part of the function's name: s, pkg and
    // run give s.pkg__run.
    return schema + QLatin1Char('.') + package + QStringLiteral("__") + routine;
}

QString PostgresDialect::nextValue(const QString &sequence) const
{
    // nextval takes the name as text and folds it to lower case unless it carries double quotes of
    // its own. Each evaluation uses up a number.
    return QStringLiteral("nextval('") + sequence + QStringLiteral("')");
}

QString PostgresDialect::quotedName(const QString &quoted) const
{
    // Oracle folds unquoted names to upper case, PostgreSQL to lower case: an
    // all-upper quoted name means the folded name on each side.
    const QString inner = quoted.mid(1, quoted.size() - 2);
    // The argument must include its two quote characters. "STATUS" becomes "status", while
    // "Status" has a lower-case letter and is returned unchanged.
    if (inner != inner.toUpper())
        return quoted;
    return QLatin1Char('"') + inner.toLower() + QLatin1Char('"');
}

} // namespace platform
