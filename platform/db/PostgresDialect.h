#pragma once

#include "platform/db/Dialect.h"

namespace platform {

// PostgreSQL: the host's schemas are real schemas, package routines are
// functions "schema.package__routine", the Oracle functions and date
// arithmetic come from the routines installed with the schema. A statement
// runs through libpq: the first time a connection sees it, as text with its
// values as typed, escaped literals; from the second time on, prepared on
// the server under a name, its values sent apart and declared with the types
// of those literals, so that overloads resolve as they would on the host's
// server (a statement whose types the server cannot infer keeps running as
// text). executeBound() sends its values apart every time, for secrets.
class PostgresDialect : public Dialect
{
public:
    Backend backend() const override { return Backend::PostgreSql; }
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    void configureConnection(QSqlDatabase &db, const QString &userName) const override;
    void execute(QSqlDatabase &db, const SqlStatement &statement, const QVariantList &values,
                 StatementResult &result) const override;
    bool connectionLost(QSqlDatabase &db) const override;
    int executeBound(QSqlDatabase &db, const SqlStatement &statement, const QVariantList &values) const override;
    QString beginTransactionSql() const override { return QStringLiteral("BEGIN"); }
    void beginTransaction(QSqlDatabase &db, std::optional<Deadline> deadline) const override;
    DatabaseError::Kind errorKind(QSqlDatabase &db, const QSqlError &error) const override;
    void endTransaction(QSqlDatabase &db, const QString &sql) const override;
    void transactionEnded() const override;
    void setAnswerBound(std::optional<std::chrono::milliseconds> bound) const override;
    QString roleChallengeSql() const override
    {
        return QStringLiteral("SELECT public.ora_role_challenge(:role) AS challenge");
    }
    QString enableRoleSql() const override
    {
        return QStringLiteral("SELECT public.ora_set_role_answer(:role, :answer)");
    }

    // The literal for one value; throws DatabaseError for values that have
    // none (NaN, text with a NUL character).
    static QString literal(const QVariant &value);

    QString schemaObject(const QString &schema, const QString &name) const override;
    QString packageRoutine(const QString &schema, const QString &package, const QString &routine) const override;
    QString nextValue(const QString &sequence) const override;
    QString nullSafeEquals() const override { return QStringLiteral("IS NOT DISTINCT FROM"); }
    QString quotedName(const QString &quoted) const override;
    bool needsSubqueryAlias() const override { return true; }
};

} // namespace platform
