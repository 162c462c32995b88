/*
 * Sets up the host's database connection and publishes its parameters as table rows. The
 * constructor only configures m_db and its after-connect hook; the hook and storeParameters() both
 * reach the connection through its alias.
 */
#include "HostSession.h"

#include "platform/db/ConnectionUri.h"
#include "platform/db/Query.h"

using platform::Query;

HostSession::HostSession(const QString &uri, int language) : m_db(QStringLiteral("HOST"))
{
    m_db.setParams({QStringLiteral("SERVER NAME=") + platform::ConnectionUri::parse(uri).toString(),
                    QStringLiteral("LANGUAGE=") + QString::number(language), QStringLiteral("DEFAULT COMPANY=1")});
    // The host's own session set-up: its company.
    m_db.setAfterConnect([](platform::Database &db) {
        // Run on connecting rather than once in the constructor, because the company belongs to
        // the database session.
        Query q(db.alias());
        q.setSql(QStringLiteral("BEGIN ZARVO.PKG_ZARVO.SET_EMPRESA(:empresa); END;"));
        q.paramByName(QStringLiteral("empresa")).setAsFloat(db.param(QStringLiteral("DEFAULT COMPANY")).toDouble());
        q.execSql();
    });
}

platform::DatabaseHandle HostSession::handle()
{
    return m_db.handle();
}

void HostSession::storeParameters()
{
    Query q(m_db.alias());
    // Old rows go first, so a second call replaces the set instead of adding to it. In LIKE only
    // the % is a wildcard here; the asterisks are literal.
    q.setSql(QStringLiteral("delete zarvo.zarvo_session where name like '*BDE*%'"));
    q.execSql();
    q.setSql(QStringLiteral("insert into zarvo.zarvo_session (name, c_value, n_value) values (:name, :value, :n)"));
    int n = 0;
    for (const QString &line : m_db.params()) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = line.left(eq).trimmed();
        if (name.compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0)
            continue;
        q.paramByName(QStringLiteral("name")).setAsString(QStringLiteral("*BDE*") + name);
        q.paramByName(QStringLiteral("value")).setAsString(line.mid(eq + 1));
        // Counted after the PASSWORD test, so the stored rows are numbered from 1 without a gap.
        q.paramByName(QStringLiteral("n")).setAsInteger(++n);
        q.execSql();
    }
}
