#pragma once

#include "platform/db/Dialect.h"

namespace platform {

// SQLite: the host's schemas are folded into table names ("zarvo_pcp.x" is the
// table "zarvo_pcp__x"), the Oracle functions the statements use are SQL
// functions registered on each connection (see SqliteFunctions), dates are text
// "YYYY-MM-DD HH:MM:SS[.zzz]", and values are bound natively.
class SqliteDialect : public Dialect
{
public:
    Backend backend() const override { return Backend::Sqlite; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    void configureConnection(QSqlDatabase &db, const QString &userName) const override;
    void execute(QSqlDatabase &db, const SqlStatement &statement, const QVariantList &values,
                 StatementResult &result) const override;
    QString beginTransactionSql() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    void beginTransaction(QSqlDatabase &db, std::optional<Deadline> deadline) const override;
    void transactionEnded() const override;
    DatabaseError::Kind errorKind(QSqlDatabase &db, const QSqlError &error) const override;

    QString schemaObject(const QString &schema, const QString &name) const override;
    QString packageRoutine(const QString &schema, const QString &package, const QString &routine) const override;
    QString nextValue(const QString &sequence) const override;
    QString nullSafeEquals() const override { return QStringLiteral("IS"); }
    bool rewritesDateArithmetic() const override { return true; }
    bool spellsOutNullOrdering() const override { return true; }
};

} // namespace platform
