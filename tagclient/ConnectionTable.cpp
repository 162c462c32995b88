/*
 * Maps integer handles to shared connections under one mutex, held only for the map work and not
 * during PLC traffic.
 */
#include "tagclient/ConnectionTable.h"

ConnectionTable &ConnectionTable::instance()
{
    static ConnectionTable table;
    return table;
}

int ConnectionTable::add(std::unique_ptr<PlcConnection> connection)
{
    std::lock_guard lock(m_mutex);
    // Handles count up and are not reused, so a stale one cannot reach a newer connection.
    const int handle = m_next++;
    m_connections.emplace(handle, std::move(connection));
    return handle;
}

std::shared_ptr<PlcConnection> ConnectionTable::find(int handle) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_connections.find(handle);
    return it == m_connections.end() ? nullptr : it->second;
}

std::shared_ptr<PlcConnection> ConnectionTable::take(int handle)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_connections.find(handle);
    if (it == m_connections.end())
        return nullptr;
    // Moved out before the erase, which destroys the table's own pointer.
    std::shared_ptr<PlcConnection> connection = std::move(it->second);
    m_connections.erase(it);
    return connection;
}
