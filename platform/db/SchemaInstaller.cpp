/*
 * Creates, checks and upgrades the database schema from SQL texts held as resources. Most texts
 * are split into statements, have their column types translated and run through Query on an alias;
 * PostgreSQL scripts go to the server whole. Installing builds the newest version directly, while
 * upgrading applies in order the steps above the version found. Both do their schema work in one
 * transaction and record the version before committing. Programs call checkVersion(), which throws
 * unless the recorded version is the one they were built for.
 */
#include "platform/db/SchemaInstaller.h"

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlLexer.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// The ":/" prefix reads from the resources built into the program, so a missing file means a wrong
// name or an incomplete build.
QString readResource(const QString &name)
{
    QFile file(QStringLiteral(":/schema/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Schema file missing: ") + name);
    return QString::fromUtf8(file.readAll());
}

// Sends the text as it stands, without splitting, type translation or parameters, so semicolons
// inside routine bodies need no care. On PostgreSQL one call can carry a whole script.
void execRaw(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DatabaseError(q.lastError().text());
}

void runStatements(const QString &resource, Dialect::Backend backend)
{
    for (const QString &statement : SchemaInstaller::statements(resource)) {
        // Query looks its database up by this alias, so the function works only while install() or
        // upgrade() has its Database of that name; the statements then share that transaction.
        Query q(QStringLiteral("quorvant-install"));
        q.setSql(SchemaInstaller::translateTypes(statement, backend));
        q.execSql();
    }
}

// The triggers of one running total that a later schema added (`name`.sql
// of the backend's folder): each file replaces what an earlier run left, so
// an upgrade runs them again.
void installTriggers(Database &db, Dialect::Backend backend, const QString &name)
{
    // The PostgreSQL file goes to the server in one piece. The SQLite file is split by
    // statements(), which keeps each trigger body together.
    if (backend == Dialect::Backend::PostgreSql)
        execRaw(db.connection(), readResource(QStringLiteral("postgresql/%1.sql").arg(name)));
    else
        runStatements(QStringLiteral("sqlite/%1.sql").arg(name), backend);
}

// The running totals kept by triggers on the boxes, in the order of their
// schema versions.
const QStringList runningTotals{QStringLiteral("quantidade_produzida"), QStringLiteral("pecas_produzidas"),
                                QStringLiteral("lotes_separacao")};

bool tableExists(Database &db, const QString &schema, const QString &table)
{
    QSqlQuery q(db.connection());
    // SQLite has no schemas, so the schema becomes part of the table's name: zarvo and
    // versao_esquema are looked up as zarvo__versao_esquema. The comparison is exact, so names
    // must be passed in the spelling of the catalogue.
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

// The table's statement of tables.sql and the indexes that follow it, run
// when the database lacks the table. True when it was created.
bool createTableIfMissing(Database &db, const QString &qualifiedName)
{
    // Split at the first dot: zarvo_pcp.lote_separacao_op gives the schema zarvo_pcp and the name
    // lote_separacao_op.
    const QString schema = qualifiedName.section(QLatin1Char('.'), 0, 0);
    const QString name = qualifiedName.section(QLatin1Char('.'), 1);
    if (tableExists(db, schema, name))
        return false;
    // The bracket required after the name keeps a longer table name with the same beginning from
    // matching. The anchor at the start works because statements() trims its results and drops
    // comments.
    const QRegularExpression table(
        QStringLiteral("^CREATE\\s+TABLE\\s+%1\\s*\\(").arg(QRegularExpression::escape(qualifiedName)),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression index(QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s+\\w+\\s+ON\\s+%1\\s*\\(")
                                       .arg(QRegularExpression::escape(qualifiedName)),
                                   QRegularExpression::CaseInsensitiveOption);
    bool found = false;
    // Statements run in the order of the resource, so a table has to stand before its indexes
    // there.
    for (const QString &statement : SchemaInstaller::statements(QStringLiteral("tables.sql"))) {
        if (!table.match(statement).hasMatch() && !index.match(statement).hasMatch())
            continue;
        found = true;
        Query q(db.alias());
        q.setSql(SchemaInstaller::translateTypes(statement, db.dialect().backend()));
        q.execSql();
    }
    // Reached when the name passed in and the resource disagree; without the check a misspelled
    // table would pass for created.
    if (!found)
        throw DatabaseError(QStringLiteral("tables.sql does not define ") + qualifiedName);
    return true;
}

// The index's statement of tables.sql, run unless the database has it (an
// index a later version added to a table that an earlier one made).
void createIndexIfMissing(Database &db, const QString &name)
{
    // The name is the second capture group, the optional UNIQUE being the first; the insertion
    // below depends on that numbering.
    const QRegularExpression index(
        QStringLiteral("^CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(%1)\\s+ON\\s").arg(QRegularExpression::escape(name)),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &statement : SchemaInstaller::statements(QStringLiteral("tables.sql"))) {
        const QRegularExpressionMatch m = index.match(statement);
        if (!m.hasMatch())
            continue;
        Query q(db.alias());
        // The words go right before the name: CREATE INDEX ix_lote_separacao_numero becomes CREATE
        // INDEX IF NOT EXISTS ix_lote_separacao_numero. The database itself then skips an index it
        // already has, with no catalogue lookup here.
        q.setSql(QString(statement).insert(m.capturedStart(2), QStringLiteral("IF NOT EXISTS ")));
        q.execSql();
        return;
    }
    throw DatabaseError(QStringLiteral("tables.sql does not define the index ") + name);
}

// The part of a resource file from the line that starts with `from` up to the
// line that starts with `to`.
QString resourceBlock(const QString &resource, const QString &from, const QString &to)
{
    const QString text = readResource(resource);
    // The newline in the search ties the marker to the start of a line, so a marker on the very
    // first line of the resource is not found.
    const qsizetype begin = text.indexOf(QLatin1Char('\n') + from);
    const qsizetype end = begin < 0 ? -1 : text.indexOf(QLatin1Char('\n') + to, begin + 1);
    // A missing start and a missing end both arrive here as -1, so a block is never cut short or
    // run to the end of the resource by mistake.
    if (end < 0)
        throw DatabaseError(QStringLiteral("Schema file %1 lacks the block \"%2\"").arg(resource, from));
    // Leaves out the newline before the block and keeps the one that ends it: with begin 10 and
    // end 50, characters 11 to 50 are returned.
    return text.mid(begin + 1, end - begin);
}

using Report = std::function<void(const QString &)>;
using Step = std::function<void(Database &, const Report &)>;

// One step per schema version after the first, in order: what turns a
// database of version `version - 1` into `version`. Each step also completes
// itself on a database that has part of it already (one made by a build
// between two recorded versions).
struct Upgrade
{
    // The version the database has once apply has run.
    int version;
    const char *title;
    // Runs inside the transaction of upgrade() and must not commit; it throws to abandon the whole
    // upgrade.
    Step apply;
};

// The list must stay in ascending order: upgrade() runs it from front to back and compares the
// last entry with currentVersion. A new version therefore needs both a step at the end and a
// raised currentVersion.
const std::vector<Upgrade> &upgrades()
{
    static const std::vector<Upgrade> all{
        {2, "the order items' produced quantities kept by the database",
         [](Database &db, const Report &step) {
             // The table has to exist before the triggers and the computation that work on it.
             if (createTableIfMissing(db, QStringLiteral("zarvo_pcp.item_tabela_pcp_produzido")))
                 step(QStringLiteral("creating the table zarvo_pcp.item_tabela_pcp_produzido"));
             step(QStringLiteral("installing the triggers on the boxes"));
             // Steps pick their triggers by position in runningTotals, so new totals belong at the
             // end of that list.
             installTriggers(db, db.dialect().backend(), runningTotals[0]);
             step(QStringLiteral("computing the order items' produced quantities"));
             runStatements(QStringLiteral("quantidade_produzida.sql"), db.dialect().backend());
         }},
        {3, "the role unlocked by a challenge and its answer",
         [](Database &db, const Report &step) {
             // SQLite has no roles: nothing to change there.
             if (db.dialect().backend() != Dialect::Backend::PostgreSql)
                 return;
             step(QStringLiteral("replacing the role's unlock routines"));
             // The block's "already exists, skipping" notices are no news here.
             execRaw(db.connection(), QStringLiteral("SET LOCAL client_min_messages = warning"));
             // Takes the routines from the same script that install() runs, so new and upgraded
             // databases get the same definitions. The two marker comments must keep their wording
             // in the script, or the step throws.
             execRaw(
                 db.connection(),
                 resourceBlock(QStringLiteral("postgresql/routines.sql"),
                               QStringLiteral("-- Password-protected roles, unlocked by a challenge and its answer"),
                               QStringLiteral("-- The accounting check's bookkeeping")));
         }},
        {4, "the orders' pieces per product kept by the database",
         [](Database &db, const Report &step) {
             if (createTableIfMissing(db, QStringLiteral("zarvo_pcp.tabela_pcp_pecas_produzidas")))
                 step(QStringLiteral("creating the table zarvo_pcp.tabela_pcp_pecas_produzidas"));
             step(QStringLiteral("installing the triggers on the boxes"));
             installTriggers(db, db.dialect().backend(), runningTotals[1]);
             step(QStringLiteral("computing the orders' pieces per product"));
             runStatements(QStringLiteral("pecas_produzidas.sql"), db.dialect().backend());
         }},
        {5, "the separation lots' totals kept by the database",
         [](Database &db, const Report &step) {
             // Each table is checked by itself, so a database that has one or two of the three
             // gets just the others.
             for (const char *table :
                  {"zarvo_pcp.lote_separacao_total", "zarvo_pcp.lote_separacao_op", "zarvo_pcp.tabela_pcp_peso_lotes"})
                 if (createTableIfMissing(db, QString::fromLatin1(table)))
                     step(QStringLiteral("creating the table ") + QString::fromLatin1(table));
             // createTableIfMissing() adds indexes only along with a table it creates, so an index
             // on a table that already exists needs its own call.
             createIndexIfMissing(db, QStringLiteral("ix_lote_separacao_numero"));
             step(QStringLiteral("installing the triggers on the pre-labels and lots"));
             installTriggers(db, db.dialect().backend(), runningTotals[2]);
             step(QStringLiteral("computing the separation lots' totals"));
             runStatements(QStringLiteral("lotes_separacao.sql"), db.dialect().backend());
         }},
    };
    return all;
}

void recordVersion(Database &db, int version)
{
    // A version 1 database has no such table yet, so the first upgrade creates it here.
    createTableIfMissing(db, QStringLiteral("zarvo.versao_esquema"));
    Query q(db.alias());
    // Deleting before inserting leaves exactly one row, whatever was recorded before. Both callers
    // hold a transaction, so other connections do not see the table empty in between.
    q.setSql(QStringLiteral("DELETE FROM zarvo.versao_esquema"));
    q.execSql();
    q.setSql(QStringLiteral("INSERT INTO zarvo.versao_esquema (versao) VALUES (:versao)"));
    q.paramByName(QStringLiteral("versao")).setAsInteger(version);
    q.execSql();
}

void createPostgresDatabase(const ConnectionUri &uri)
{
    // An identifier cannot be bound as a value, so the name is written into CREATE DATABASE
    // between double quotes, and the pattern admits nothing that could end them. plant-1 passes;
    // -plant and names with spaces or quotes are refused.
    static const QRegularExpression safeName(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_-]*$"));
    if (!safeName.match(uri.databaseName()).hasMatch())
        throw DatabaseError(QStringLiteral("Invalid database name: ") + uri.databaseName());
    // Connects to the server's postgres database, since the target may not exist yet. PostgreSQL
    // refuses CREATE DATABASE inside a transaction block, so this happens before install() begins
    // its own; a database created here remains even if the installation then fails.
    Database admin(QStringLiteral("quorvant-install-admin"));
    admin.setParams({QStringLiteral("SERVER NAME=") + uri.withDatabase(QStringLiteral("postgres")).toString()});
    QSqlDatabase db = admin.connection();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
    q.addBindValue(uri.databaseName());
    if (!q.exec())
        throw DatabaseError(q.lastError().text());
    // An existing database is left as it is; install() decides what to do with its contents.
    if (!q.next())
        execRaw(db, QStringLiteral("CREATE DATABASE \"%1\"").arg(uri.databaseName()));
    q.finish();
}

} // namespace

// Cuts at semicolons as the lexer sees them, so one inside a comment does not end a statement.
// Comments are dropped, and each statement comes back trimmed and without its semicolon.
QStringList SchemaInstaller::statements(const QString &resource)
{
    QStringList out;
    QString current;
    // A trigger's body keeps its semicolons up to its END.
    bool inBody = false;
    // Counts the CASE expressions still open in a trigger body, because their END must not be
    // taken for the end of the body.
    int cases = 0;
    for (const SqlToken &t : SqlLexer::tokenize(readResource(resource))) {
        // Only a statement that begins with CREATE TRIGGER, with a single space between the words,
        // opens a body; the trigger resources have to be written that way.
        if (t.isWord("begin") && current.trimmed().startsWith(QLatin1String("CREATE TRIGGER"), Qt::CaseInsensitive)) {
            inBody = true;
            cases = 0;
        } else if (inBody && t.isWord("case")) {
            ++cases;
        } else if (inBody && t.isWord("end")) {
            // In a body with one CASE, its END finds the count at 1 and the body goes on; the next
            // END finds 0 and closes it. The count then stands at -1 and is reset by the next
            // BEGIN.
            inBody = cases-- > 0;
        }
        if (t.isSymbol(';') && !inBody) {
            if (!current.trimmed().isEmpty())
                out << current.trimmed();
            current.clear();
        } else if (t.kind != SqlToken::Comment) {
            // The text of a parameter token lacks its colon, which is put back so that the
            // statement reads as it was written.
            current += t.kind == SqlToken::Parameter ? QLatin1Char(':') + t.text : t.text;
        }
    }
    // The last statement may come without a closing semicolon.
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

QString SchemaInstaller::translateTypes(const QString &ddl, Dialect::Backend backend)
{
    // Other statements pass unchanged, so a word such as DATE in an index, trigger or insert is
    // not touched.
    if (!ddl.startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive))
        return ddl;
    QString out = ddl;
    // Whole words are replaced wherever they stand in the statement: a column called DATA_DATE is
    // left alone, but one called just DATE would be renamed.
    static const QRegularExpression date(QStringLiteral("\\bDATE\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression number(QStringLiteral("\\bNUMBER\\b"), QRegularExpression::CaseInsensitiveOption);
    // NUMERIC keeps SQLite's numeric affinity and tells the driver the
    // column holds numbers.
    out.replace(number, QStringLiteral("NUMERIC"));
    // SQLite accepts the remaining type names as they are. Dates become TEXT because it has no
    // date type of its own.
    if (backend == Dialect::Backend::Sqlite)
        return out.replace(date, QStringLiteral("TEXT"));
    static const QRegularExpression varchar2(QStringLiteral("\\bVARCHAR2\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression blob(QStringLiteral("\\bBLOB\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression clob(QStringLiteral("\\bCLOB\\b"), QRegularExpression::CaseInsensitiveOption);
    out.replace(varchar2, QStringLiteral("VARCHAR"));
    // PostgreSQL's DATE has no time of day, so a timestamp with milliseconds takes its place.
    // Lengths survive these replacements: NUMBER(10,2) has already become NUMERIC(10,2).
    out.replace(date, QStringLiteral("TIMESTAMP(3)"));
    out.replace(blob, QStringLiteral("BYTEA"));
    out.replace(clob, QStringLiteral("TEXT"));
    return out;
}

// One table stands for the whole schema. Installing in a single transaction is what makes that
// enough, since a half-built schema is not committed.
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
    // The caller may pass an empty function when it wants no progress messages.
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
        if (!options.force) {
            // The version only picks the message: an older schema is pointed to upgrade, which
            // keeps the data, and a current one to --force.
            const int found = version(db);
            throw AlreadyInstalled(
                found < currentVersion
                    ? QStringLiteral("The database %1 already holds the schema (version %2); use upgrade to bring it "
                                     "to version %3 with its data, or --force to replace it")
                          .arg(uri.toString())
                          .arg(found)
                          .arg(currentVersion)
                    : QStringLiteral("The database %1 already holds the schema; use --force to replace it")
                          .arg(uri.toString()));
        }
    }

    // Everything from removing the old schema to loading the demo data belongs to this
    // transaction, so an error on the way does not commit a partly replaced schema.
    Transaction transaction(db);
    if (holdsSchema(db)) {
        step(QStringLiteral("removing the existing schema"));
        if (backend == Dialect::Backend::PostgreSql) {
            execRaw(db.connection(), readResource(QStringLiteral("postgresql/drop.sql")));
        } else {
            QSqlQuery q(db.connection());
            // Every table in the file is dropped, apart from SQLite's internal ones, whose names
            // begin with sqlite_ and which cannot be dropped. Indexes and triggers go with their
            // tables.
            if (!q.exec(
                    QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")))
                throw DatabaseError(q.lastError().text());
            QStringList tables;
            while (q.next())
                tables << q.value(0).toString();
            // The names are collected and the query finished first, because SQLite refuses to drop
            // a table while a statement is still reading on the connection.
            q.finish();
            for (const QString &table : tables)
                execRaw(db.connection(), QStringLiteral("DROP TABLE \"%1\"").arg(table));
        }
    }

    if (backend == Dialect::Backend::PostgreSql) {
        // "does not exist, skipping" of the routines' guards is no news.
        execRaw(db.connection(), QStringLiteral("SET LOCAL client_min_messages = warning"));
        step(QStringLiteral("creating the schemas"));
        // The order matters: tables need their schemas, and the triggers installed last need the
        // tables they are attached to.
        execRaw(db.connection(), readResource(QStringLiteral("postgresql/schemas.sql")));
        step(QStringLiteral("creating the tables"));
        runStatements(QStringLiteral("tables.sql"), backend);
        step(QStringLiteral("creating sequences and routines"));
        execRaw(db.connection(), readResource(QStringLiteral("postgresql/sequences.sql")));
        execRaw(db.connection(), readResource(QStringLiteral("postgresql/routines.sql")));
        for (const QString &total : runningTotals)
            installTriggers(db, backend, total);
    } else {
        step(QStringLiteral("creating the tables"));
        // The same tables.sql serves both backends, with translateTypes() adapting the column
        // types; the other SQLite texts are its own.
        runStatements(QStringLiteral("sqlite/base.sql"), backend);
        runStatements(QStringLiteral("tables.sql"), backend);
        runStatements(QStringLiteral("sqlite/triggers.sql"), backend);
        for (const QString &total : runningTotals)
            installTriggers(db, backend, total);
        step(QStringLiteral("creating sequences"));
        runStatements(QStringLiteral("sqlite/sequences.sql"), backend);
    }
    recordVersion(db, currentVersion);
    // Loaded after the triggers are in place, so they fire for the demo rows as they would for
    // real ones.
    if (options.demo) {
        step(QStringLiteral("loading the demo plant"));
        runStatements(QStringLiteral("demo.sql"), backend);
    }
    transaction.commit();
    // Told after the commit, so the message means that the schema is really there.
    step(QStringLiteral("done"));
}

// Returns 0 without a schema and 1 for a schema that has no version table; otherwise the recorded
// number counts.
int SchemaInstaller::version(Database &db)
{
    if (!holdsSchema(db))
        return 0;
    if (!tableExists(db, QStringLiteral("zarvo"), QStringLiteral("versao_esquema")))
        return 1;
    QSqlQuery q(db.connection());
    const bool sqlite = db.dialect().backend() == Dialect::Backend::Sqlite;
    // A QSqlQuery bypasses the dialect's preparation, so the table has to be spelled for each
    // backend here.
    if (!q.exec(sqlite ? QStringLiteral("SELECT max(versao) FROM zarvo__versao_esquema")
                       : QStringLiteral("SELECT max(versao) FROM zarvo.versao_esquema")))
        throw DatabaseError(q.lastError().text());
    // An emptied table reads as the oldest version: the upgrade's steps
    // complete what is already there.
    return q.next() && !q.value(0).isNull() ? q.value(0).toInt() : 1;
}

void SchemaInstaller::checkVersion(Database &db)
{
    // Once a database is found current, later connections to it (every
    // reading thread opens its own) skip the catalogue lookups.
    static std::mutex mutex;
    static QSet<QString> current;
    // The server name is the key of the cache, so each database is remembered separately.
    const QString uri = db.param(QStringLiteral("SERVER NAME"));
    {
        const std::lock_guard lock(mutex);
        if (!uri.isEmpty() && current.contains(uri))
            return;
    }
    // Runs without the lock, so a slow server does not hold up threads that check other databases.
    // Several threads may do the lookup at once for the same one, which is harmless because they
    // add the same entry.
    const int found = version(db);
    // Only a match is remembered. A database refused now is looked up again at the next
    // connection, so it is accepted after an upgrade without restarting the program.
    if (found == currentVersion) {
        const std::lock_guard lock(mutex);
        current.insert(uri);
        return;
    }
    // Completes the command shown in the message, so that it names the database that was refused.
    const QString database = uri.isEmpty() ? QString() : QStringLiteral(" --database ") + uri;
    if (found == 0)
        throw WrongVersion(
            QStringLiteral("The database holds no schema: create it with quorvant-db init%1").arg(database));
    if (found < currentVersion)
        throw WrongVersion(QStringLiteral("The database holds schema version %1 and this program needs version %2: "
                                          "upgrade it with quorvant-db upgrade%3")
                               .arg(found)
                               .arg(currentVersion)
                               .arg(database));
    throw WrongVersion(QStringLiteral("The database holds schema version %1, newer than this program's version %2: "
                                      "install a newer quorvant package")
                           .arg(found)
                           .arg(currentVersion));
}

// Returns the version found before the upgrade, so a result equal to currentVersion tells the
// caller that nothing was changed.
int SchemaInstaller::upgrade(const ConnectionUri &uri, const Progress &progress)
{
    const auto step = [&](const QString &text) {
        if (progress)
            progress(text);
    };
    Database db(QStringLiteral("quorvant-install"));
    db.setParams({QStringLiteral("SERVER NAME=") + uri.toString()});

    // Must begin before the lock is taken: pg_advisory_xact_lock holds until the transaction ends,
    // and SET LOCAL in the steps needs a transaction as well.
    Transaction transaction(db);
    // Two upgrades at once: the second waits, then finds the database current.
    if (uri.backend() == Dialect::Backend::PostgreSql)
        execRaw(db.connection(), QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('quorvant-db upgrade'))"));
    // Read after the lock is held; read earlier, it could be the version from before another
    // upgrade that has just finished.
    const int found = version(db);
    if (found == 0)
        throw DatabaseError(
            QStringLiteral("The database %1 holds no schema to upgrade; create it with init").arg(uri.toString()));
    if (found > currentVersion)
        throw WrongVersion(QStringLiteral("The database %1 holds schema version %2, newer than this program's "
                                          "version %3: install a newer quorvant package")
                               .arg(uri.toString())
                               .arg(found)
                               .arg(currentVersion));
    // Catches a currentVersion that was raised without a matching step, before anything is changed
    // or a wrong number recorded.
    if (upgrades().back().version != currentVersion)
        throw DatabaseError(QStringLiteral("No upgrade step leads to schema version %1").arg(currentVersion));
    if (found == currentVersion) {
        step(QStringLiteral("schema version %1 is current: nothing to change").arg(found));
        return found;
    }
    step(QStringLiteral("schema version %1, upgrading to %2").arg(found).arg(currentVersion));
    // A database at version 3 skips the steps for 2 and 3 and runs those for 4 and 5.
    for (const Upgrade &u : upgrades()) {
        if (u.version <= found)
            continue;
        step(QStringLiteral("version %1: %2").arg(u.version).arg(QString::fromUtf8(u.title)));
        u.apply(db, step);
    }
    step(QStringLiteral("recording schema version %1").arg(currentVersion));
    // Recorded once, after the last step. If a step throws, neither its changes nor those of
    // earlier steps are committed, and the next upgrade starts from the same version.
    recordVersion(db, currentVersion);
    transaction.commit();
    step(QStringLiteral("done"));
    return found;
}

} // namespace platform
