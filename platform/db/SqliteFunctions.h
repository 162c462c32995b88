#pragma once

#include <QString>
#include <QVariant>
#include <functional>

struct sqlite3;

namespace platform {

class SqliteSession;

// SQL functions of the SQLite backend: the Oracle built-ins our statements use
// (ora_sysdate, ora_user, ora_nextval, ora_date_add, trunc, to_char, rpad,
// lpad), and whatever other layers register: the schema registers the
// stand-ins for the host's stored routines by their folded names
// ("zarvo__pkg_zarvo__get_empresa").
class SqliteFunctions
{
public:
    // A routine gets its arguments (Null as an invalid QVariant, dates as
    // canonical text) and returns its value; throwing DatabaseError makes the
    // statement fail with that text. argCount -1 means any number.
    using Function = std::function<QVariant(SqliteSession &, const QVariantList &)>;

    // Process-wide; affects connections opened afterwards. A function of the
    // same name and argument count replaces the one registered before.
    // Thread-safe.
    static void registerFunction(const QString &name, int argCount, Function function);

    // Installs every function on a new connection; called by the dialect.
    static void install(sqlite3 *db, const QString &user);

    // Oracle-style TO_CHAR for a number or a date text, shared with tests.
    static QString toChar(const QVariant &value, const QString &format, const QString &nls);
};

} // namespace platform
