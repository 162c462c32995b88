#pragma once

#include <QHash>
#include <QString>
#include <list>
#include <memory>

namespace platform {

// The statements a backend keeps ready on one connection (parsed and
// planned), so that a statement run again skips its parsing: the most
// recently used ones, up to a bound. What an entry holds is the backend's.
//
// One cache per driver connection, looked up by the driver's handle (the
// sqlite3 or PGconn pointer): reset() when a connection opens, forget() before
// it closes, so that no entry outlives its connection and a new connection
// that reuses an old one's address starts empty. A cache is used only by the
// thread that owns its connection; the registry of caches is thread-safe.
class StatementCache
{
public:
    class Entry
    {
    public:
        virtual ~Entry() = default;
        // Set while the entry's statement runs: a statement that the same
        // text runs again from inside (a SQL function) must not reuse it.
        bool busy = false;
    };

    static constexpr size_t capacity = 256;

    // The cache of a connection's driver handle; nullptr when none was made.
    static StatementCache *of(const void *handle);
    // A new empty cache for a connection that just opened.
    static StatementCache &reset(const void *handle);
    // Drops the connection's cache and its entries (in the calling thread,
    // while the connection is still open).
    static void forget(const void *handle);

    // The entry for key, made the most recent; nullptr when none.
    Entry *find(const QString &key);
    // Adds an entry as the most recent. Returns the entry pushed out to keep
    // the bound (for the backend to release on the server), or nullptr.
    std::unique_ptr<Entry> insert(const QString &key, std::unique_ptr<Entry> entry);
    // Takes an entry out (a statement that can no longer run as kept).
    std::unique_ptr<Entry> take(const QString &key);
    // A number for naming the connection's statements on a server.
    quint64 nextNumber() { return ++m_numbers; }

private:
    using Item = std::pair<QString, std::unique_ptr<Entry>>;
    std::list<Item> m_order; // most recent first
    QHash<QString, std::list<Item>::iterator> m_byKey;
    quint64 m_numbers = 0;
};

} // namespace platform
