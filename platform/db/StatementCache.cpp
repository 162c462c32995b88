/*
 * Maps driver handles to caches under one mutex, and keeps in each cache a recency list plus a
 * hash from key to list node. of(), reset() and forget() work on the map; find(), insert() and
 * take() work on one cache without locking. Hash values are iterators into the list, so both must
 * change together.
 */
#include "platform/db/StatementCache.h"

#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

struct Registry
{
    std::mutex mutex;
    std::unordered_map<const void *, std::unique_ptr<StatementCache>> caches;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

StatementCache *StatementCache::of(const void *handle)
{
    Registry &r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.caches.find(handle);
    return it == r.caches.end() ? nullptr : it->second.get();
}

StatementCache &StatementCache::reset(const void *handle)
{
    auto fresh = std::make_unique<StatementCache>();
    StatementCache &out = *fresh;
    // Declared outside the locked block so that the old entries' destructors run after the mutex
    // is released.
    std::unique_ptr<StatementCache> old;
    {
        Registry &r = registry();
        std::lock_guard lock(r.mutex);
        old = std::exchange(r.caches[handle], std::move(fresh));
    }
    return out; // old entries go outside the lock
}

void StatementCache::forget(const void *handle)
{
    std::unique_ptr<StatementCache> old;
    {
        Registry &r = registry();
        std::lock_guard lock(r.mutex);
        const auto it = r.caches.find(handle);
        if (it == r.caches.end())
            return;
        old = std::move(it->second);
        r.caches.erase(it);
    }
}

StatementCache::Entry *StatementCache::find(const QString &key)
{
    const auto it = m_byKey.find(key);
    if (it == m_byKey.end())
        return nullptr;
    // splice relinks the node without invalidating iterators, so the one stored in m_byKey stays
    // valid.
    m_order.splice(m_order.begin(), m_order, it.value());
    return it.value()->second.get();
}

std::unique_ptr<StatementCache::Entry> StatementCache::insert(const QString &key, std::unique_ptr<Entry> entry)
{
    // An entry under the same key leaves first; otherwise its node would remain in the list with
    // no hash entry pointing to it.
    std::unique_ptr<Entry> replaced = take(key);
    m_order.emplace_front(key, std::move(entry));
    m_byKey[key] = m_order.begin();
    // With 256 entries kept, adding a new key makes 257 and the search below starts from the back.
    if (m_order.size() <= capacity)
        return replaced;
    // The least recent one goes, unless it is running (then it stays a
    // little longer over the bound).
    for (auto it = std::prev(m_order.end());; --it) {
        if (!it->second->busy) {
            std::unique_ptr<Entry> out = std::move(it->second);
            // The key is read from the node, so the hash entry must go before the node is erased.
            m_byKey.remove(it->first);
            m_order.erase(it);
            return out;
        }
        if (it == m_order.begin())
            return replaced;
    }
}

std::unique_ptr<StatementCache::Entry> StatementCache::take(const QString &key)
{
    const auto it = m_byKey.find(key);
    if (it == m_byKey.end())
        return nullptr;
    std::unique_ptr<Entry> out = std::move(it.value()->second);
    // The list node goes first, because its iterator is read from the hash entry erased next.
    m_order.erase(it.value());
    m_byKey.erase(it);
    return out;
}

} // namespace platform
