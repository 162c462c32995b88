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
    explicit DatabaseError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The connection was lost while COMMIT was on its way: the server may have
// committed or not. The caller settles it on a new connection (looking up
// what the transaction wrote) before it tells anyone the outcome.
class PLATFORM_EXPORT CommitOutcomeUnknown : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

} // namespace platform
