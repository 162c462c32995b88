#pragma once

#include "platform/db/Database.h"

#include <QString>

// What the ERP host does before it hands its session to the plug-in: opens
// its own connection in the default session and stores its connection
// parameters in zarvo.zarvo_session as "*BDE*" rows (never a password: the
// plug-in attaches the open handle and needs none).
class HostSession
{
public:
    HostSession(const QString &uri, int language);

    platform::DatabaseHandle handle();
    void storeParameters();
    QStringList parameters() const { return m_db.params(); }

private:
    platform::Database m_db;
};
