#include "platform/db/SchemaInstaller.h"

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlLexer.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace platform {

namespace {

QString readResource(const QString &name)
{
    QFile file(QStringLiteral(":/schema/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Schema file missing: ") + name);
    return QString::fromUtf8(file.readAll());
}

void execRaw(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DatabaseError(q.lastError().text());
}

void runStatements(const QString &resource, Dialect::Backend backend)
{
    for (const QString &statement : SchemaInstaller::statements(resource)) {
        Query q(QStringLiteral("quorvant-install"));
        q.setSql(SchemaInstaller::translateTypes(statement, backend));
        q.execSql();
    }
}

// The triggers that a later schema added: each file replaces what an earlier
// run left, so an upgrade runs them again.
void installTriggers(Database &db, Dialect::Backend backend)
{
    if (backend == Dialect::Backend::PostgreSql)
        execRaw(db.connection(), readResource(QStringLiteral("postgresql/quantidade_produzida.sql")));
    else
        runStatements(QStringLiteral("sqlite/quantidade_produzida.sql"), backend);
}

bool tableExists(Database &db, const QString &schema, const QString &table)
{
    QSqlQuery q(db.connection());
    if (db.dialect().backend() == Dialect::Backend::Sqlite) {
        q.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"));
        q.addBindValue(schema + QStringLiteral("__") + table);
    } else {
        q.prepare(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = ? AND tablename = ?"));
        q.addBindValue(schema);
        q.addBindValue(table);
    }
    if (!q.exec() || !q.next())
        throw DatabaseError(q.lastError().text());
    return q.value(0).toInt() > 0;
}

void createPostgresDatabase(const ConnectionUri &uri)
{
    static const QRegularExpression safeName(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_-]*$"));
    if (!safeName.match(uri.databaseName()).hasMatch())
        throw DatabaseError(QStringLiteral("Invalid database name: ") + uri.databaseName());
    Database admin(QStringLiteral("quorvant-install-admin"));
    admin.setParams({QStringLiteral("SERVER NAME=") + uri.withDatabase(QStringLiteral("postgres")).toString()});
    QSqlDatabase db = admin.connection();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
    q.addBindValue(uri.databaseName());
    if (!q.exec())
        throw DatabaseError(q.lastError().text());
    if (!q.next())
        execRaw(db, QStringLiteral("CREATE DATABASE \"%1\"").arg(uri.databaseName()));
    q.finish();
}

} // namespace

QStringList SchemaInstaller::statements(const QString &resource)
{
    QStringList out;
    QString current;
    // A trigger's body keeps its semicolons up to its END.
    bool inBody = false;
    int cases = 0;
    for (const SqlToken &t : SqlLexer::tokenize(readResource(resource))) {
        if (t.isWord("begin") && current.trimmed().startsWith(QLatin1String("CREATE TRIGGER"), Qt::CaseInsensitive)) {
            inBody = true;
            cases = 0;
        } else if (inBody && t.isWord("case")) {
            ++cases;
        } else if (inBody && t.isWord("end")) {
            inBody = cases-- > 0;
        }
        if (t.isSymbol(';') && !inBody) {
            if (!current.trimmed().isEmpty())
                out << current.trimmed();
            current.clear();
        } else if (t.kind != SqlToken::Comment) {
            current += t.kind == SqlToken::Parameter ? QLatin1Char(':') + t.text : t.text;
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

QString SchemaInstaller::translateTypes(const QString &ddl, Dialect::Backend backend)
{
    if (!ddl.startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive))
        return ddl;
    QString out = ddl;
    static const QRegularExpression date(QStringLiteral("\\bDATE\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression number(QStringLiteral("\\bNUMBER\\b"), QRegularExpression::CaseInsensitiveOption);
    // NUMERIC keeps SQLite's numeric affinity and tells the driver the
    // column holds numbers.
    out.replace(number, QStringLiteral("NUMERIC"));
    if (backend == Dialect::Backend::Sqlite)
        return out.replace(date, QStringLiteral("TEXT"));
    static const QRegularExpression varchar2(QStringLiteral("\\bVARCHAR2\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression blob(QStringLiteral("\\bBLOB\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression clob(QStringLiteral("\\bCLOB\\b"), QRegularExpression::CaseInsensitiveOption);
    out.replace(varchar2, QStringLiteral("VARCHAR"));
    out.replace(date, QStringLiteral("TIMESTAMP(3)"));
    out.replace(blob, QStringLiteral("BYTEA"));
    out.replace(clob, QStringLiteral("TEXT"));
    return out;
}

bool SchemaInstaller::holdsSchema(Database &db)
{
    QSqlQuery q(db.connection());
    const bool sqlite = db.dialect().backend() == Dialect::Backend::Sqlite;
    const QString sql = sqlite
                            ? QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'zarvo__zarvo_session'")
                            : QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'zarvo' "
                                             "AND tablename = 'zarvo_session'");
    if (!q.exec(sql) || !q.next())
        throw DatabaseError(q.lastError().text());
    return q.value(0).toInt() > 0;
}

void SchemaInstaller::install(const ConnectionUri &uri, const Options &options, const Progress &progress)
{
    const auto step = [&](const QString &text) {
        if (progress)
            progress(text);
    };
    const Dialect::Backend backend = uri.backend();
    if (backend == Dialect::Backend::PostgreSql)
        createPostgresDatabase(uri);

    Database db(QStringLiteral("quorvant-install"));
    db.setParams({QStringLiteral("SERVER NAME=") + uri.toString(), QStringLiteral("CREATE=TRUE")});
    if (holdsSchema(db)) {
        if (!options.force)
            throw AlreadyInstalled(QStringLiteral("The database %1 already holds the schema; use --force to replace it")
                                       .arg(uri.toString()));
    }

    Transaction transaction(db);
    if (holdsSchema(db)) {
        step(QStringLiteral("removing the existing schema"));
        if (backend == Dialect::Backend::PostgreSql) {
            execRaw(db.connection(), readResource(QStringLiteral("postgresql/drop.sql")));
        } else {
            QSqlQuery q(db.connection());
            if (!q.exec(
                    QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")))
                throw DatabaseError(q.lastError().text());
            QStringList tables;
            while (q.next())
                tables << q.value(0).toString();
            q.finish();
            for (const QString &table : tables)
                execRaw(db.connection(), QStringLiteral("DROP TABLE \"%1\"").arg(table));
        }
    }

    if (backend == Dialect::Backend::PostgreSql) {
        step(QStringLiteral("creating the schemas"));
        execRaw(db.connection(), readResource(QStringLiteral("postgresql/schemas.sql")));
        step(QStringLiteral("creating the tables"));
        runStatements(QStringLiteral("tables.sql"), backend);
        step(QStringLiteral("creating sequences and routines"));
        execRaw(db.connection(), readResource(QStringLiteral("postgresql/sequences.sql")));
        execRaw(db.connection(), readResource(QStringLiteral("postgresql/routines.sql")));
        installTriggers(db, backend);
    } else {
        step(QStringLiteral("creating the tables"));
        runStatements(QStringLiteral("sqlite/base.sql"), backend);
        runStatements(QStringLiteral("tables.sql"), backend);
        runStatements(QStringLiteral("sqlite/triggers.sql"), backend);
        installTriggers(db, backend);
        step(QStringLiteral("creating sequences"));
        runStatements(QStringLiteral("sqlite/sequences.sql"), backend);
    }
    if (options.demo) {
        step(QStringLiteral("loading the demo plant"));
        runStatements(QStringLiteral("demo.sql"), backend);
    }
    transaction.commit();
    step(QStringLiteral("done"));
}

void SchemaInstaller::upgrade(const ConnectionUri &uri, const Progress &progress)
{
    const auto step = [&](const QString &text) {
        if (progress)
            progress(text);
    };
    const Dialect::Backend backend = uri.backend();
    Database db(QStringLiteral("quorvant-install"));
    db.setParams({QStringLiteral("SERVER NAME=") + uri.toString()});
    if (!holdsSchema(db))
        throw DatabaseError(
            QStringLiteral("The database %1 holds no schema to upgrade; create it with init").arg(uri.toString()));

    Transaction transaction(db);
    // A table of tables.sql that the database lacks, with its indexes.
    static const QRegularExpression table(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)\\.(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression index(QStringLiteral("^CREATE\\s+INDEX\\s+\\w+\\s+ON\\s+(\\w+)\\.(\\w+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList created;
    for (const QString &statement : statements(QStringLiteral("tables.sql"))) {
        const QRegularExpressionMatch t = table.match(statement);
        const QRegularExpressionMatch i = index.match(statement);
        if (t.hasMatch() && !tableExists(db, t.captured(1).toLower(), t.captured(2).toLower())) {
            created << t.captured(1).toLower() + QLatin1Char('.') + t.captured(2).toLower();
            step(QStringLiteral("creating the table ") + created.last());
        } else if (!i.hasMatch() ||
                   !created.contains(i.captured(1).toLower() + QLatin1Char('.') + i.captured(2).toLower())) {
            continue;
        }
        Query q(QStringLiteral("quorvant-install"));
        q.setSql(translateTypes(statement, backend));
        q.execSql();
    }
    step(QStringLiteral("installing the triggers on the boxes"));
    installTriggers(db, backend);
    step(QStringLiteral("computing the order items' produced quantities"));
    runStatements(QStringLiteral("quantidade_produzida.sql"), backend);
    transaction.commit();
    step(QStringLiteral("done"));
}

} // namespace platform
