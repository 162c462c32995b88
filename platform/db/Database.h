#pragma once

#include "platform/db/Dialect.h"
#include "platform/db/Session.h"

#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <memory>
#include <stop_token>

namespace platform {

// An opaque 32-bit database handle, valid in the session that opened it.
using DatabaseHandle = quint32;

// A named database (an alias) of a session, with its parameter list of
// "NAME=value" lines. The connection is described by the parameters
// "SERVER NAME" (a ConnectionUri text) and, for SQLite, "USER NAME" (the user
// that USER reports; default from the settings, else "QUORVANT"). "READ ONLY=TRUE"
// makes every connection read-only (SQLite opens the file read-only;
// PostgreSQL runs each transaction read-only), so a statement that writes fails.
//
// Threads: every thread that uses the alias gets its own connection, opened on
// first use from the parameters and closed when the thread ends (Qt
// connections must stay in their thread). A database may instead be attached
// to another database's handle: the handle's own thread then shares that
// connection, and other threads open theirs from this object's parameters (or,
// when they name no server, from the handle's).
//
// Each statement commits on its own unless the calling thread started an
// explicit transaction (see Transaction). Failures throw DatabaseError.
class Database
{
public:
    using AfterConnect = std::function<void(Database &)>;

    explicit Database(const QString &alias, Session &session = Session::defaultSession());
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Aliases are matched ignoring case. find() returns nullptr when the
    // session has none; byName() throws DatabaseError.
    static Database *find(const QString &alias, const Session &session = Session::defaultSession());
    static Database &byName(const QString &alias, const Session &session = Session::defaultSession());

    QString alias() const;
    Session &session() const;

    QStringList params() const;
    void setParams(const QStringList &lines); // replaces the whole list
    QString param(const QString &name) const; // "" when missing

    // Runs in the connecting thread each time this database opens a
    // connection from its own parameters; never when a handle is attached.
    // An exception from it closes that connection and propagates.
    void setAfterConnect(AfterConnect hook);

    void open();              // the calling thread's connection
    void close();             // closes it (or detaches a handle); idempotent
    bool isConnected() const; // in the calling thread

    // The handle of the calling thread's connection (opening it if needed).
    DatabaseHandle handle();
    // Attaches another database's open connection; 0 detaches. Throws
    // "Database handle owned by a different session" across sessions.
    void attachHandle(DatabaseHandle handle);

    // The calling thread's connection, opened on demand.
    QSqlDatabase connection();
    const Dialect &dialect();

    // A server connection of the calling thread that no longer answers (the
    // server restarted) is dropped, so the next statement opens a new one
    // and runs the after-connect hook again. Never inside a transaction,
    // never an attached handle, never a SQLite file. True when dropped.
    bool dropBrokenConnection();

    // Runs work (statements on the calling thread's connection) until it
    // ends without a DatabaseError: after each failure the thread's own
    // connection is dropped, and the next try, 0.2 s doubling to 5 s later,
    // opens a new one (a server back from a restart, a path back, another
    // host of the URI). Returns false once stop is requested (at once, also
    // during a wait). Never inside a transaction.
    bool retryUntilAnswered(const std::function<void()> &work, std::stop_token stop);

    // With a deadline every wait of the transaction ends there (see
    // Dialect::beginTransaction).
    void startTransaction(std::optional<Dialect::Deadline> deadline = std::nullopt);
    // Throws CommitOutcomeUnknown when the connection was lost on the way
    // (the transaction may have been committed), else DatabaseError.
    void commit();
    void rollback();
    bool inTransaction() const;

    struct State;

private:
    void endTransaction(const QString &sql);
    bool dropOwnConnection(bool onlyWhenLost);

    std::shared_ptr<State> d;
};

} // namespace platform
