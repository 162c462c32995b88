#pragma once

#include "platform/db/Dialect.h"

#include <optional>

namespace platform {

class Database;

// An explicit transaction on the calling thread's connection of a database,
// for callers that need several statements to succeed or fail together. Rolls
// back on destruction unless commit() ran. Not copyable; one per thread and
// database at a time.
class Transaction
{
public:
    // With a deadline every wait inside the transaction ends there with a
    // DatabaseError (see Dialect::beginTransaction).
    explicit Transaction(Database &db, std::optional<Dialect::Deadline> deadline = std::nullopt);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

} // namespace platform
