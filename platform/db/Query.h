#pragma once

#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/SqlStatement.h"

#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

namespace platform {

class Database;
class Dialect;

// A statement on a named database (alias, matched ignoring case; default
// "Data_Base"), with its SQL as lines, named parameters (":name", repeated
// names bound at every occurrence) and, after open(), its rows in memory.
//
// Column names are spelled as the host's server spells them: upper case
// unless the statement quoted them; a repeated name gets "_1", "_2".
// Statements run in the calling thread on that thread's connection; a Query
// must stay in one thread. Failures throw DatabaseError with the driver's
// text.
class Query
{
public:
    explicit Query(QString databaseName = QStringLiteral("Data_Base"));

    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &name);

    // SQL text. Changing it closes the query and rebuilds the parameter list,
    // keeping the values of parameters whose names remain.
    QStringList sqlLines() const { return m_lines; }
    QString sql() const { return m_lines.join(QLatin1Char('\n')); }
    void setSql(const QString &text);
    void addLine(const QString &line);
    void clearSql();

    int paramCount() const
    {
        syncParams();
        return int(m_params.size());
    }
    Param &param(int index)
    {
        syncParams();
        return m_params.at(size_t(index));
    }
    Param *findParam(const QString &name);
    Param &paramByName(const QString &name); // throws when missing

    // Whether parameter values travel apart from the statement's text, bound
    // in the driver's protocol, so that no server log of statements shows
    // them: for secrets. PostgreSQL otherwise writes values into the text
    // (see PostgresDialect). Only for execSql(); open() throws while set.
    void setValuesBoundApart(bool on) { m_valuesBoundApart = on; }

    void open();    // runs the statement and keeps its rows; no-op when active
    void execSql(); // runs a statement that returns no rows
    void close();
    bool isActive() const { return m_active; }
    int rowsAffected() const { return m_rowsAffected; }

    bool eof() const { return !m_active || m_row >= int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int recordCount() const { return int(m_rows.size()); }
    int recNo() const { return m_row + 1; }
    void first() { m_row = 0; }
    void next();
    void last() { m_row = m_rows.empty() ? 0 : int(m_rows.size()) - 1; }
    void moveTo(int row) { m_row = row; }

    // Adds the rows of newer (same columns, already open) whose key column
    // value this query does not hold yet. Both must be ordered by that key,
    // highest first, and stay so. For result sets that only grow, like a log.
    void mergeNewRowsByKeyDescending(const Query &newer, const QString &key);
    // Drops every row past the first count, releasing them: keeps a set
    // ordered newest first to its newest count rows. The current row moves
    // to the last kept one when it was dropped.
    void keepFirstRows(int count);

    int fieldCount() const { return int(m_names.size()); }
    QStringList fieldNames() const { return m_names; }
    Field field(int index) const;
    std::optional<Field> findField(const QString &name) const;
    Field fieldByName(const QString &name) const; // throws when missing

private:
    void run(bool wantRows);
    void runOnce(bool wantRows);
    // The parameter list follows the text when it is next looked at: a
    // statement built line by line is read for parameters once.
    void syncParams() const;
    QVariant readValue(const QVariant &raw, bool sqliteBackend) const;

    QString m_databaseName;
    QStringList m_lines;
    mutable std::vector<Param> m_params;
    mutable bool m_paramsStale = false;
    bool m_active = false;
    bool m_valuesBoundApart = false;
    int m_rowsAffected = 0;
    QStringList m_names;
    std::vector<FieldKind> m_kinds;
    // A deque: rows merged in at the top (the newest first) cost what was
    // merged, not the rows already held.
    std::deque<QVariantList> m_rows;
    int m_row = 0;
    QString m_preparedFor;
    const Dialect *m_preparedDialect = nullptr;
    PreparedSql m_prepared;
};

} // namespace platform
