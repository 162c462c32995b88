/*
 * Builds the shared session on first use; later calls return it.
 */
#include "platform/db/Session.h"

namespace platform {

Session &Session::defaultSession()
{
    static Session session(QStringLiteral("Default"));
    return session;
}

} // namespace platform
