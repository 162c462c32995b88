#pragma once

#include "tagclient/PlcConnection.h"

#include <map>
#include <memory>
#include <mutex>

// The process's PLC connections by handle. Lookups hand out shared
// ownership, so a connection being disconnected stays alive until the call
// that holds it returns (and PlcConnection::close waits for that call).
class ConnectionTable
{
public:
    static ConnectionTable &instance();

    int add(std::unique_ptr<PlcConnection> connection);
    std::shared_ptr<PlcConnection> find(int handle) const;
    // Takes the connection out of the table; nothing when unknown.
    std::shared_ptr<PlcConnection> take(int handle);

private:
    mutable std::mutex m_mutex;
    std::map<int, std::shared_ptr<PlcConnection>> m_connections;
    int m_next = 1;
};
