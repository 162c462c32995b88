/*
 * Starts a transaction on construction and rolls it back on destruction unless a commit went
 * through first.
 */
#include "platform/db/Transaction.h"

#include "platform/db/Database.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDatabase)

namespace platform {

Transaction::Transaction(Database &db, std::optional<Dialect::Deadline> deadline) : m_db(db)
{
    m_db.startTransaction(deadline);
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_db.rollback();
    } catch (const std::exception &e) {
        qCWarning(lcDatabase) << "rollback failed:" << e.what();
    }
}

void Transaction::commit()
{
    m_db.commit();
    // Set last, so a commit that throws still ends in a rollback.
    m_done = true;
}

} // namespace platform
