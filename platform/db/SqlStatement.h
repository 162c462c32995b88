#pragma once

#include <QStringList>
#include <vector>

namespace platform {

// One statement ready for a backend: the rewritten text cut at each parameter
// occurrence. chunks.size() == parameters.size() + 1.
struct SqlStatement
{
    QStringList chunks{QString()};
    QStringList parameters;
    // SQLite: a SELECT that calls a routine or draws a sequence value writes
    // through a function; it must run inside a write transaction.
    bool needsWriteLock = false;

    QString text(const QString &placeholder) const
    {
        QString out = chunks.first();
        for (qsizetype i = 0; i < parameters.size(); ++i)
            out += placeholder + chunks[i + 1];
        return out;
    }
};

// What one SQL text of the application becomes: usually one statement; an
// anonymous block becomes its statements in order (none for a block that
// only commits).
struct PreparedSql
{
    std::vector<SqlStatement> statements;
    QStringList quotedNames; // quoted identifiers as written, for result column spelling
};

} // namespace platform
