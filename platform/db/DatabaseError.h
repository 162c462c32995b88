#pragma once

#include "platform/process/PlatformExport.h"

#include <QString>
#include <stdexcept>

namespace platform {

// A database or data-access failure. Carries the driver's text unchanged (the
// callers show it, log it, or translate it through the server's message
// routine). Thrown by Database, Query and the schema installer.
class PLATFORM_EXPORT DatabaseError : public std::runtime_error
{
public:
    // Unavailable: the database could not do it now, whatever the
    // statement (the server cannot be reached or dropped the connection, a
    // time-out, a lock held elsewhere, a full disk); trying again later may
    // succeed. Statement: anything else.
    enum class Kind { Statement, Unavailable };

    explicit DatabaseError(const QString &message, Kind kind = Kind::Statement)
        : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind)
    {
    }
    QString message() const { return m_message; }
    Kind kind() const { return m_kind; }
    bool unavailable() const { return m_kind == Kind::Unavailable; }

private:
    QString m_message;
    Kind m_kind;
};

// The connection was lost while COMMIT was on its way: the server may have
// committed or not. The caller settles it on a new connection (looking up
// what the transaction wrote) before it tells anyone the outcome.
class PLATFORM_EXPORT CommitOutcomeUnknown : public DatabaseError
{
public:
    explicit CommitOutcomeUnknown(const QString &message) : DatabaseError(message, Kind::Unavailable) {}
};

} // namespace platform
