#pragma once

namespace platform {

class Database;

// An explicit transaction on the calling thread's connection of a database,
// for callers that need several statements to succeed or fail together. Rolls
// back on destruction unless commit() ran. Not copyable; one per thread and
// database at a time.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

} // namespace platform
