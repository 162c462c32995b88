/*
 * Takes an SQL text through preparation, execution and reading into memory. Editing the text
 * closes the query and marks the parameter list stale, and the list is rebuilt when it is next
 * looked at. Opening and executing share one path: run() times the work and tries once more after
 * a lost connection, while runOnce() has the dialect prepare the text, binds the values, runs each
 * statement and stores names, kinds and rows. Cursor moves, field access, merging and trimming
 * then work on the stored rows without going back to the database.
 */
#include "platform/db/Query.h"

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlLexer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>
#include <mutex>
#include <optional>

Q_LOGGING_CATEGORY(lcQuery, "quorvant.platform.query", QtInfoMsg)

namespace platform {

namespace {

// The driver's type decides alone in the listed cases; the backend and the declared length count
// only for the types that fall through to the default.
FieldKind kindOf(const QSqlField &field, bool sqlite)
{
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        return FieldKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldKind::Float;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return FieldKind::DateTime;
    case QMetaType::QByteArray:
        return FieldKind::Blob;
    default:
        // PostgreSQL's unbounded text is the host's long text; SQLite
        // declares no lengths to tell them apart.
        return !sqlite && field.length() < 0 ? FieldKind::Memo : FieldKind::String;
    }
}

// Runs fn inside a transaction unless the thread already has one.
template <typename Fn> void withTransaction(Database &db, bool needed, Fn &&fn)
{
    // When the caller already holds a transaction, its commit or rollback stays the caller's
    // business, even if fn throws.
    if (!needed || db.inTransaction()) {
        fn();
        return;
    }
    db.startTransaction();
    try {
        fn();
    } catch (...) {
        // A failing rollback is swallowed so that the caller gets the exception that fn threw.
        try {
            db.rollback();
        } catch (...) {
        }
        throw;
    }
    db.commit();
}

} // namespace

Query::Query(QString databaseName) : m_databaseName(std::move(databaseName)) {}

void Query::setDatabaseName(const QString &name)
{
    // The rows in memory came from the former database. The prepared text may stay, since
    // runOnce() compares the dialect before using it again.
    close();
    m_databaseName = name;
}

void Query::setSql(const QString &text)
{
    close();
    m_lines = text.split(QLatin1Char('\n'));
    // The old parameters stay in place until syncParams() has carried their values over.
    m_paramsStale = true;
}

void Query::addLine(const QString &line)
{
    close();
    m_lines << line;
    m_paramsStale = true;
}

void Query::clearSql()
{
    close();
    m_lines.clear();
    m_paramsStale = true;
}

namespace {

// The parameter names of a text, read once per text for the process: the
// same statements are built again for every box.
QStringList parameterNamesOf(const QString &sql)
{
    struct Read
    {
        std::mutex mutex;
        QHash<QString, QStringList> byText;
    };
    // Shared by every thread, hence the mutex. The lexer runs between the two locked sections, so
    // a long text does not hold up other threads; two threads may read the same text at once and
    // then store equal results.
    static Read read;
    {
        std::lock_guard lock(read.mutex);
        const auto it = read.byText.constFind(sql);
        if (it != read.byText.constEnd())
            return it.value();
    }
    const QStringList names = SqlLexer::parameterNames(sql);
    std::lock_guard lock(read.mutex);
    // The cache is emptied as a whole at 4096 texts, which bounds its memory without tracking
    // which texts are in use.
    if (read.byText.size() >= 4096)
        read.byText.clear();
    read.byText.insert(sql, names);
    return names;
}

} // namespace

void Query::syncParams() const
{
    if (!m_paramsStale)
        return;
    m_paramsStale = false;
    // Names are matched ignoring case: a text with :id and :ID gets one parameter, and a value set
    // for it before the text changed is carried over. Values of names that are gone are dropped.
    std::vector<Param> old = std::move(m_params);
    m_params.clear();
    for (const QString &name : parameterNamesOf(sql())) {
        const auto known = [&name](const Param &p) { return p.name().compare(name, Qt::CaseInsensitive) == 0; };
        if (std::any_of(m_params.begin(), m_params.end(), known))
            continue;
        Param p(name);
        for (const Param &o : old) {
            if (known(o))
                p.setValue(o.value());
        }
        m_params.push_back(p);
    }
}

Param *Query::findParam(const QString &name)
{
    // The pointer leads into m_params, so it holds only until the text changes and the list is
    // rebuilt.
    syncParams();
    for (Param &p : m_params) {
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

Param &Query::paramByName(const QString &name)
{
    if (Param *p = findParam(name))
        return *p;
    throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

void Query::open()
{
    if (m_active)
        return;
    run(true);
}

void Query::execSql()
{
    // Unlike open(), which leaves an active query alone, each call runs the statement again; the
    // rows of an earlier open() are gone even if it fails.
    close();
    run(false);
}

void Query::close()
{
    // The parameters, the prepared text and the affected row count survive, so the query can be
    // opened again with the same values.
    m_active = false;
    m_names.clear();
    m_rows.clear();
    m_row = 0;
}

void Query::next()
{
    // Stops one past the last row, where eof() turns true: with 3 rows the position goes no
    // further than 3.
    if (m_row < int(m_rows.size()))
        ++m_row;
}

QVariant Query::readValue(const QVariant &raw, bool sqliteBackend) const
{
    // A null of whatever type becomes an invalid QVariant, so it carries no type into the check
    // for dates in runOnce().
    if (raw.isNull())
        return QVariant();
    // Shorter texts skip the parse, and a longer one that is no valid date-time stays text.
    if (sqliteBackend && raw.typeId() == QMetaType::QString && raw.toString().size() >= 19) {
        // SQLite keeps date-times as canonical text.
        const QDateTime dt = Dialect::fromCanonicalDateTime(raw.toString());
        if (dt.isValid())
            return dt;
    }
    return raw;
}

void Query::run(bool wantRows)
{
    // QT_LOGGING_RULES=quorvant.platform.query.debug=true: each statement's
    // time, for finding the one that grows.
    std::optional<QElapsedTimer> timer;
    if (lcQuery().isDebugEnabled())
        timer.emplace().start();
    // The guard also runs when an exception leaves the function, so failed statements are timed
    // too; a second attempt counts into the same time.
    const auto logTime = qScopeGuard([&] {
        if (timer)
            qCDebug(lcQuery).noquote() << QString::number(double(timer->nsecsElapsed()) / 1e6, 'f', 3) << "ms"
                                       << sql().simplified().left(160);
    });
    try {
        runOnce(wantRows);
    } catch (const DatabaseError &) {
        // A statement outside a transaction on a connection the server
        // dropped did nothing: it runs once more on a new connection.
        if (!Database::byName(m_databaseName).dropBrokenConnection())
            throw;
        // Told once it worked: while the server stays away every statement
        // comes here, and its failure reaches the caller anyway.
        runOnce(wantRows);
        qCWarning(lcQuery) << "the database connection was lost; reconnected";
    }
}

void Query::runOnce(bool wantRows)
{
    if (wantRows && m_valuesBoundApart)
        throw DatabaseError(QStringLiteral("A query with values bound apart returns no rows"));
    Database &db = Database::byName(m_databaseName);
    QSqlDatabase connection = db.connection();
    const Dialect &dialect = db.dialect();
    const QString text = sql();
    // Running the same text again on the same dialect reuses the prepared form. Both are compared,
    // because another database name can bring another dialect.
    if (m_preparedDialect != &dialect || m_preparedFor != text) {
        m_prepared = dialect.prepare(text);
        m_preparedFor = text;
        m_preparedDialect = &dialect;
    }
    const bool sqlite = dialect.backend() == Dialect::Backend::Sqlite;

    // A text that prepares into several statements has to take effect as a whole, so it gets a
    // transaction on either backend. A single statement gets one only on SQLite, and only when it
    // needs the write lock.
    bool writeLock = m_prepared.statements.size() > 1;
    for (const SqlStatement &s : m_prepared.statements)
        writeLock = writeLock || (sqlite && s.needsWriteLock);

    // Results are gathered in locals and reach the members after the last statement, so a failed
    // attempt leaves no partial rows behind for the second one in run().
    QStringList names;
    std::vector<FieldKind> kinds;
    std::deque<QVariantList> rows;
    bool gotRows = false;
    int affected = 0;
    withTransaction(db, writeLock, [&] {
        for (const SqlStatement &statement : m_prepared.statements) {
            QVariantList values;
            values.reserve(statement.parameters.size());
            // Values follow the order of the statement's own parameter list, which can differ from
            // that of m_params.
            for (const QString &name : statement.parameters)
                values << paramByName(name).value();
            if (m_valuesBoundApart) {
                affected = dialect.executeBound(connection, statement, values);
                continue;
            }
            StatementResult result;
            dialect.execute(connection, statement, values, result);
            // With several statements the last one's count is kept, and likewise the last result
            // set replaces any before it.
            affected = result.rowsAffected;
            if (!result.returnsRows)
                continue;
            gotRows = true;
            names.clear();
            kinds.clear();
            const QSqlRecord &record = result.record;
            for (int i = 0; i < record.count(); ++i) {
                const QString raw = record.fieldName(i);
                // A column total becomes TOTAL, unless the statement quoted the name, as in
                // "Total": then the quoted spelling is used.
                QString spelled = raw.toUpper();
                for (const QString &quoted : m_prepared.quotedNames) {
                    if (quoted.compare(raw, Qt::CaseInsensitive) == 0) {
                        spelled = quoted;
                        break;
                    }
                }
                // Three columns named ID become ID, ID_1 and ID_2. The check covers all names
                // given so far, so a real ID_1 before the repeated ID also pushes it to ID_2.
                QString unique = spelled;
                for (int n = 1; names.contains(unique, Qt::CaseInsensitive); ++n)
                    unique = spelled + QLatin1Char('_') + QString::number(n);
                names << unique;
                kinds.push_back(kindOf(record.field(i), sqlite));
            }
            for (QVariantList &row : result.rows) {
                for (int i = 0; i < row.size(); ++i) {
                    // One date in any row marks the whole column as DateTime.
                    row[i] = readValue(row[i], sqlite);
                    // SQLite keeps dates as text: the values tell.
                    if (row[i].typeId() == QMetaType::QDateTime)
                        kinds[size_t(i)] = FieldKind::DateTime;
                }
            }
            rows = std::move(result.rows);
        }
    });

    m_rowsAffected = affected;
    if (!wantRows)
        return;
    // Whether rows come back is known only after the statements have run.
    if (!gotRows)
        throw DatabaseError(QStringLiteral("Query does not return a result set"));
    m_names = names;
    m_kinds = std::move(kinds);
    m_rows = std::move(rows);
    m_row = 0;
    m_active = true;
}

void Query::mergeNewRowsByKeyDescending(const Query &newer, const QString &key)
{
    const auto column = [&key](const QStringList &names) {
        for (int i = 0; i < names.size(); ++i) {
            if (names[i].compare(key, Qt::CaseInsensitive) == 0)
                return i;
        }
        throw DatabaseError(QStringLiteral("Field '%1' not found").arg(key));
    };
    if (!m_active || !newer.m_active || m_names.size() != newer.m_names.size())
        throw DatabaseError(QStringLiteral("Rows can only be merged between open queries of the same columns"));
    // The position found here is used for the rows of both queries, so their columns must come in
    // the same order; only their number is checked.
    const int k = column(m_names);
    // The rows are kept highest key first: each new row goes to its place
    // by binary search and, being newest as a rule, is put at the front of
    // the deque, so a merge costs the new rows, not the whole set.
    const auto higherFirst = [k](const QVariantList &row, double value) { return row[k].toDouble() > value; };
    for (const QVariantList &row : newer.m_rows) {
        const double value = row[k].toDouble();
        // Finds the first row whose key is not higher. With 9, 7, 5 held, a new 6 goes before 5,
        // and a new 7 meets its equal and is skipped. Keys are compared as doubles, so they must
        // be numeric.
        const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), value, higherFirst);
        if (at != m_rows.end() && (*at)[k].toDouble() == value)
            continue;
        m_rows.insert(at, row);
    }
    // A column that held only nulls may have been taken for text until the newer rows brought a
    // date.
    for (size_t i = 0; i < m_kinds.size() && i < newer.m_kinds.size(); ++i) {
        if (newer.m_kinds[i] == FieldKind::DateTime)
            m_kinds[i] = FieldKind::DateTime;
    }
    m_row = 0;
}

void Query::keepFirstRows(int count)
{
    // A negative count keeps nothing.
    const size_t kept = size_t(std::max(count, 0));
    if (m_rows.size() <= kept)
        return;
    m_rows.erase(m_rows.begin() + std::ptrdiff_t(kept), m_rows.end());
    // With 5 rows cut to 3, position 4 becomes 2; with none kept it becomes 0.
    if (m_row >= int(kept))
        m_row = std::max(int(kept) - 1, 0);
}

Field Query::field(int index) const
{
    if (index < 0 || index >= int(m_names.size()))
        throw DatabaseError(QStringLiteral("Field index out of range: %1").arg(index));
    // Past the last row, or on an empty set, the field keeps its name and kind but has a null
    // value. moveTo() takes any number, so both ends are checked.
    const bool onRow = m_row >= 0 && m_row < int(m_rows.size());
    return Field(m_names[index], onRow ? m_rows[size_t(m_row)][index] : QVariant(), m_kinds[size_t(index)]);
}

std::optional<Field> Query::findField(const QString &name) const
{
    for (int i = 0; i < int(m_names.size()); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return field(i);
    }
    return std::nullopt;
}

Field Query::fieldByName(const QString &name) const
{
    if (auto f = findField(name))
        return *f;
    throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

} // namespace platform
