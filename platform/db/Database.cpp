#include "platform/db/Database.h"

#include "platform/db/ConnectionUri.h"
#include "platform/db/DatabaseError.h"
#include "platform/devices/RetryDelay.h"
#include "platform/process/Settings.h"
#include <condition_variable>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcDatabase, "quorvant.platform.database", QtInfoMsg)

namespace platform {

struct Database::State
{
    QString alias;
    Session *session = nullptr;
    mutable std::mutex mutex;
    QStringList params;
    AfterConnect afterConnect;
    DatabaseHandle attached = 0;
    struct Connection
    {
        QString name;
        bool inTransaction = false;
        DatabaseHandle handle = 0;
        const Dialect *dialect = nullptr;
    };
    std::map<Qt::HANDLE, Connection> connections; // own connections, by thread
    // The attached handle's connection when used in its own thread.
    std::map<Qt::HANDLE, bool> attachedInTransaction;
};

namespace {

struct HandleEntry
{
    Session *session;
    QString connectionName;
    Qt::HANDLE thread;
    QStringList params; // of the database that opened the connection
    const Dialect *dialect;
};

std::mutex registryMutex;
std::map<DatabaseHandle, HandleEntry> handles;
std::vector<Database *> databases;
std::atomic<quint32> nextHandle{1};
std::atomic<quint64> nextConnection{1};

QString paramValue(const QStringList &params, const QString &name)
{
    for (const QString &line : params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

void dropConnection(const QString &name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen()) {
            Dialect::releaseConnection(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
}

void forgetHandle(DatabaseHandle handle)
{
    if (!handle)
        return;
    std::lock_guard lock(registryMutex);
    handles.erase(handle);
}

// Closes, when the thread ends, the connections the thread opened whose
// database did not close them first.
//
// A QThread's waiters wake before its C++ thread-local objects are destroyed,
// so a thread waited for may still be closing connections while the process
// exits and tears Qt's connection registry down. The closing therefore runs
// on the QThread's finished signal, in the finishing thread and before any
// wait() returns; the thread-local destructor is the fallback for threads
// that are no QThread of ours (std::thread, which join() fully waits for).
struct ThreadConnections;
// The calling thread's instance while it lives. Trivially destructible, so
// it can still be read after the thread's C++ thread-locals are gone.
thread_local ThreadConnections *liveThreadConnections = nullptr;

struct ThreadConnections
{
    std::vector<std::pair<std::weak_ptr<Database::State>, QString>> opened;
    QMetaObject::Connection onFinished;

    ThreadConnections() { liveThreadConnections = this; }
    ~ThreadConnections()
    {
        closeAll();
        liveThreadConnections = nullptr;
    }

    void add(std::weak_ptr<Database::State> state, const QString &name)
    {
        std::erase_if(opened, [](const auto &entry) { return !QSqlDatabase::contains(entry.second); });
        opened.emplace_back(std::move(state), name);
        QThread *thread = QThread::currentThread();
        const QCoreApplication *app = QCoreApplication::instance();
        if (!onFinished && (!app || thread != app->thread())) {
            onFinished = QObject::connect(
                thread, &QThread::finished, thread,
                [] {
                    if (ThreadConnections *live = liveThreadConnections)
                        live->closeAll();
                },
                Qt::DirectConnection);
        }
    }

    void closeAll()
    {
        QObject::disconnect(onFinished);
        onFinished = {};
        const Qt::HANDLE self = QThread::currentThreadId();
        for (auto &[weak, name] : std::exchange(opened, {})) {
            if (auto state = weak.lock()) {
                std::lock_guard lock(state->mutex);
                auto it = state->connections.find(self);
                if (it != state->connections.end() && it->second.name == name) {
                    forgetHandle(it->second.handle);
                    state->connections.erase(it);
                }
            }
            if (QSqlDatabase::contains(name))
                dropConnection(name);
        }
    }
};

thread_local ThreadConnections threadConnections;

// libpq's defaults wait without end for a server that stopped answering. A
// silent path to the server (a cable, a frozen switch) is noticed within
// seconds, not after the kernel's retransmissions give up some fifteen
// minutes later: probes after 3 s idle, 1 s apart, 3 unanswered end it; data
// unacknowledged for 6 s ends it too; a connection attempt gives up after 2 s
// (libpq then tries the next host). The TCP settings are ignored on a socket
// folder.
ConnectionUri::Options connectionDefaults()
{
    return {{QStringLiteral("connect_timeout"), QStringLiteral("2")},
            {QStringLiteral("keepalives"), QStringLiteral("1")},
            {QStringLiteral("keepalives_idle"), QStringLiteral("3")},
            {QStringLiteral("keepalives_interval"), QStringLiteral("1")},
            {QStringLiteral("keepalives_count"), QStringLiteral("3")},
            {QStringLiteral("tcp_user_timeout"), QStringLiteral("6000")}};
}

void execOn(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DatabaseError(q.lastError().text());
}

bool isTrue(const QStringList &params, const QString &name)
{
    return paramValue(params, name).compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

// A SQLite file that does not exist is an error unless CREATE is TRUE.
// Returns the user the session is configured for.
QString prepareSqlite(QSqlDatabase &db, const ConnectionUri &uri, const QStringList &params, bool readOnly,
                      const QString &user)
{
    if (!isTrue(params, QStringLiteral("CREATE")) && !QFileInfo::exists(uri.path()))
        throw DatabaseError(QStringLiteral("Database file not found: %1").arg(uri.path()));
    db.setDatabaseName(uri.path());
    db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000;QSQLITE_OPEN_READONLY")
                                  : QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    if (!user.isEmpty())
        return user;
    return Settings::value(QStringLiteral("database/user"), QStringLiteral("QUORVANT")).toString();
}

// Every keyword goes to libpq as the URI gives it (the driver's host and port
// fields hold one server only), with the waits bounded where the URI leaves
// them open: a server that vanished ends a connection attempt (libpq then
// tries the next host) and an idle connection is found dead. Returns the
// URI's user.
QString preparePostgres(QSqlDatabase &db, const ConnectionUri &uri)
{
    ConnectionUri::Options keywords = uri.libpqKeywords();
    for (const auto &preset : connectionDefaults()) {
        if (std::none_of(keywords.begin(), keywords.end(), [&](const auto &k) { return k.first == preset.first; }))
            keywords.append(preset);
    }
    db.setConnectOptions(ConnectionUri::conninfo(keywords));
    if (qEnvironmentVariableIsEmpty("PGPASSWORD")) {
        QString password = Settings::value(QStringLiteral("database/password")).toString();
        if (password.isEmpty()) {
            try {
                password = Settings::secretFromFile(QStringLiteral("database/password_file"));
            } catch (const std::runtime_error &e) {
                throw DatabaseError(QString::fromUtf8(e.what()));
            }
        }
        if (!password.isEmpty())
            db.setPassword(password);
    }
    return uri.user();
}

// Adds the connection `name`, opens it and sets its session up for `user`.
// A failure removes the connection again and throws DatabaseError (Kind
// Unavailable when the server or file could not be opened).
void openConnection(const QString &name, const ConnectionUri &uri, const Dialect &dialect, const QStringList &params,
                    QString user)
{
    const bool readOnly = isTrue(params, QStringLiteral("READ ONLY"));
    QSqlDatabase db = QSqlDatabase::addDatabase(dialect.driverName(), name);
    const auto discard = [&] {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    };
    try {
        user = uri.backend() == Dialect::Backend::Sqlite ? prepareSqlite(db, uri, params, readOnly, user)
                                                         : preparePostgres(db, uri);
    } catch (...) {
        discard();
        throw;
    }
    if (!db.open()) {
        const QString error = db.lastError().text();
        discard();
        throw DatabaseError(error, DatabaseError::Kind::Unavailable);
    }
    try {
        dialect.configureConnection(db, user.toUpper());
        if (readOnly && uri.backend() != Dialect::Backend::Sqlite)
            execOn(db, QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    } catch (...) {
        Dialect::releaseConnection(db);
        db.close();
        discard();
        throw;
    }
}

// The calling thread runs the after-connect hook of a connection it opens.
thread_local bool settingUp = false;

} // namespace

Database::Database(const QString &alias, Session &session) : d(std::make_shared<State>())
{
    d->alias = alias;
    d->session = &session;
    std::lock_guard lock(registryMutex);
    for (Database *other : databases) {
        if (other->d->session == &session && other->d->alias.compare(alias, Qt::CaseInsensitive) == 0)
            throw DatabaseError(QStringLiteral("Duplicate database name '%1'").arg(alias));
    }
    databases.push_back(this);
}

Database::~Database()
{
    close();
    std::lock_guard lock(registryMutex);
    std::erase(databases, this);
}

Database *Database::find(const QString &alias, const Session &session)
{
    std::lock_guard lock(registryMutex);
    for (Database *db : databases) {
        if (db->d->session == &session && db->d->alias.compare(alias, Qt::CaseInsensitive) == 0)
            return db;
    }
    return nullptr;
}

Database &Database::byName(const QString &alias, const Session &session)
{
    if (Database *db = find(alias, session))
        return *db;
    throw DatabaseError(QStringLiteral("Unknown database: %1").arg(alias));
}

QString Database::alias() const
{
    return d->alias;
}

Session &Database::session() const
{
    return *d->session;
}

QStringList Database::params() const
{
    std::lock_guard lock(d->mutex);
    return d->params;
}

void Database::setParams(const QStringList &lines)
{
    std::lock_guard lock(d->mutex);
    d->params = lines;
}

QString Database::param(const QString &name) const
{
    std::lock_guard lock(d->mutex);
    return paramValue(d->params, name);
}

void Database::setAfterConnect(AfterConnect hook)
{
    std::lock_guard lock(d->mutex);
    d->afterConnect = std::move(hook);
}

bool Database::isConnected() const
{
    const Qt::HANDLE self = QThread::currentThreadId();
    std::lock_guard lock(d->mutex);
    return d->attached || d->connections.count(self);
}

void Database::open()
{
    connection();
}

void Database::close()
{
    const Qt::HANDLE self = QThread::currentThreadId();
    State::Connection conn;
    {
        std::lock_guard lock(d->mutex);
        d->attached = 0;
        d->attachedInTransaction.clear();
        auto it = d->connections.find(self);
        if (it == d->connections.end())
            return;
        conn = it->second;
        d->connections.erase(it);
    }
    forgetHandle(conn.handle);
    dropConnection(conn.name);
    // Nothing is left for the thread's exit to close: a thread that closed
    // its connections touches no connection registry when it ends, which may
    // be after the process has torn that registry down.
    std::erase_if(threadConnections.opened, [&conn](const auto &entry) { return entry.second == conn.name; });
}

bool Database::dropBrokenConnection()
{
    return dropOwnConnection(true);
}

bool Database::retryUntilAnswered(const std::function<void()> &work, std::stop_token stop)
{
    RetryDelay espera;
    std::mutex mutex;
    std::condition_variable_any acordar;
    for (;;) {
        if (stop.stop_requested())
            return false;
        try {
            work();
            return true;
        } catch (const DatabaseError &e) {
            qCDebug(lcDatabase) << "not answered yet:" << e.what();
        }
        dropOwnConnection(false);
        std::unique_lock lock(mutex);
        acordar.wait_for(lock, stop, espera.next(), [] { return false; });
    }
}

bool Database::dropOwnConnection(bool onlyWhenLost)
{
    if (settingUp)
        return false;
    const Qt::HANDLE self = QThread::currentThreadId();
    State::Connection conn;
    {
        std::lock_guard lock(d->mutex);
        auto it = d->connections.find(self);
        if (it == d->connections.end() || it->second.inTransaction)
            return false;
        conn = it->second;
    }
    {
        QSqlDatabase c = QSqlDatabase::database(conn.name, false);
        if (onlyWhenLost && c.isOpen() && (!conn.dialect || !conn.dialect->connectionLost(c)))
            return false;
    }
    {
        std::lock_guard lock(d->mutex);
        d->connections.erase(self);
    }
    forgetHandle(conn.handle);
    dropConnection(conn.name);
    return true;
}

DatabaseHandle Database::handle()
{
    QSqlDatabase db = connection();
    const Qt::HANDLE self = QThread::currentThreadId();
    std::lock_guard lock(d->mutex);
    if (d->attached)
        return d->attached;
    State::Connection &conn = d->connections.at(self);
    if (!conn.handle) {
        conn.handle = nextHandle++;
        std::lock_guard registry(registryMutex);
        handles[conn.handle] = {d->session, conn.name, self, d->params, conn.dialect};
    }
    return conn.handle;
}

void Database::attachHandle(DatabaseHandle handle)
{
    if (handle) {
        std::lock_guard registry(registryMutex);
        auto it = handles.find(handle);
        if (it == handles.end())
            throw DatabaseError(QStringLiteral("Invalid database handle"));
        if (it->second.session != d->session)
            throw DatabaseError(QStringLiteral("Database handle owned by a different session"));
    }
    close();
    std::lock_guard lock(d->mutex);
    d->attached = handle;
}

QSqlDatabase Database::connection()
{
    const Qt::HANDLE self = QThread::currentThreadId();
    QStringList params;
    AfterConnect hook;
    QStringList attachedParams;
    {
        std::lock_guard lock(d->mutex);
        auto own = d->connections.find(self);
        if (own != d->connections.end())
            return QSqlDatabase::database(own->second.name, false);
        params = d->params;
        hook = d->afterConnect;
        if (d->attached) {
            std::lock_guard registry(registryMutex);
            auto it = handles.find(d->attached);
            if (it == handles.end())
                throw DatabaseError(QStringLiteral("Database handle is no longer valid"));
            if (it->second.thread == self)
                return QSqlDatabase::database(it->second.connectionName, false);
            attachedParams = it->second.params;
        }
    }

    // Open this thread's own connection. An attached database uses its own
    // parameters when they name a server, else the handle's.
    QString server = paramValue(params, QStringLiteral("SERVER NAME"));
    QString user = paramValue(params, QStringLiteral("USER NAME"));
    if (server.isEmpty() && !attachedParams.isEmpty()) {
        server = paramValue(attachedParams, QStringLiteral("SERVER NAME"));
        user = paramValue(attachedParams, QStringLiteral("USER NAME"));
    }
    if (server.isEmpty())
        throw DatabaseError(QStringLiteral("Database %1 has no SERVER NAME parameter").arg(d->alias));
    const ConnectionUri uri = ConnectionUri::parse(server);
    const Dialect &dialect = Dialect::of(uri.backend());

    const QString name = QStringLiteral("%1#%2").arg(d->alias).arg(nextConnection++);
    openConnection(name, uri, dialect, params, user);
    qCDebug(lcDatabase) << "opened" << name << "on" << uri.toString();
    {
        std::lock_guard lock(d->mutex);
        d->connections[self] = State::Connection{name, false, 0, &dialect};
    }
    threadConnections.add(d, name);

    if (hook) {
        // A statement of the hook that fails must not drop and reopen the
        // connection being set up (each reopening would run the hook again,
        // one inside the other, while the server is starting up): the
        // failure ends this opening instead.
        settingUp = true;
        const auto setUp = qScopeGuard([] { settingUp = false; });
        try {
            hook(*this);
        } catch (...) {
            std::lock_guard lock(d->mutex);
            d->connections.erase(self);
            dropConnection(name);
            throw;
        }
    }
    return QSqlDatabase::database(name, false);
}

const Dialect &Database::dialect()
{
    const Qt::HANDLE self = QThread::currentThreadId();
    {
        std::lock_guard lock(d->mutex);
        auto own = d->connections.find(self);
        if (own != d->connections.end())
            return *own->second.dialect;
        if (d->attached) {
            std::lock_guard registry(registryMutex);
            auto it = handles.find(d->attached);
            if (it != handles.end() && it->second.thread == self)
                return *it->second.dialect;
        }
    }
    connection();
    return dialect();
}

void Database::startTransaction(std::optional<Dialect::Deadline> deadline)
{
    if (inTransaction())
        throw DatabaseError(QStringLiteral("A transaction is already active"));
    // A connection the server dropped would fail the whole transaction: a
    // new one is opened instead.
    dropBrokenConnection();
    QSqlDatabase db = connection();
    const Dialect &dl = dialect();
    try {
        dl.beginTransaction(db, deadline);
    } catch (...) {
        dl.transactionEnded();
        throw;
    }
    const Qt::HANDLE self = QThread::currentThreadId();
    std::lock_guard lock(d->mutex);
    auto own = d->connections.find(self);
    if (own != d->connections.end())
        own->second.inTransaction = true;
    else
        d->attachedInTransaction[self] = true;
}

bool Database::inTransaction() const
{
    const Qt::HANDLE self = QThread::currentThreadId();
    std::lock_guard lock(d->mutex);
    auto own = d->connections.find(self);
    if (own != d->connections.end())
        return own->second.inTransaction;
    auto attached = d->attachedInTransaction.find(self);
    return attached != d->attachedInTransaction.end() && attached->second;
}

void Database::commit()
{
    if (!inTransaction())
        throw DatabaseError(QStringLiteral("No active transaction"));
    endTransaction(QStringLiteral("COMMIT"));
}

void Database::rollback()
{
    if (inTransaction())
        endTransaction(QStringLiteral("ROLLBACK"));
}

void Database::endTransaction(const QString &sql)
{
    QSqlDatabase db = connection();
    const Dialect &dl = dialect();
    {
        const Qt::HANDLE self = QThread::currentThreadId();
        std::lock_guard lock(d->mutex);
        auto own = d->connections.find(self);
        if (own != d->connections.end())
            own->second.inTransaction = false;
        d->attachedInTransaction.erase(self);
    }
    const auto ended = qScopeGuard([&dl] { dl.transactionEnded(); });
    // A connection the server dropped has no transaction left to roll back.
    if (sql == QLatin1String("ROLLBACK") && dl.connectionLost(db))
        return;
    try {
        dl.endTransaction(db, sql);
    } catch (const DatabaseError &e) {
        if (sql == QLatin1String("COMMIT") && dl.connectionLost(db))
            throw CommitOutcomeUnknown(e.message());
        throw;
    }
}

} // namespace platform
