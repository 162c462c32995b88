#include "platform/db/ConnectionUri.h"

#include "platform/db/DatabaseError.h"

#include <QUrl>
#include <QUrlQuery>

namespace platform {

ConnectionUri ConnectionUri::parse(const QString &text)
{
    ConnectionUri uri;
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        uri.m_backend = Dialect::Backend::Sqlite;
        uri.m_path = trimmed.mid(7);
        if (uri.m_path.startsWith(QLatin1String("//")))
            uri.m_path = uri.m_path.mid(2);
        if (uri.m_path.isEmpty())
            throw DatabaseError(QStringLiteral("Database URI without a file: ") + text);
        return uri;
    }
    if (!trimmed.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) &&
        !trimmed.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
        throw DatabaseError(
            QStringLiteral("Unknown database URI (use sqlite:PATH or postgresql://user@host:port/db): ") + text);

    uri.m_backend = Dialect::Backend::PostgreSql;
    // QUrl would reject a percent-encoded socket folder as host: split by hand.
    QString rest = trimmed.mid(trimmed.indexOf(QLatin1String("://")) + 3);
    QString query;
    if (const qsizetype q = rest.indexOf(QLatin1Char('?')); q >= 0) {
        query = rest.mid(q + 1);
        rest = rest.left(q);
    }
    QString authority = rest.section(QLatin1Char('/'), 0, 0);
    const QString path = rest.section(QLatin1Char('/'), 1);
    uri.m_database = QUrl::fromPercentEncoding(path.toUtf8());
    if (const qsizetype at = authority.lastIndexOf(QLatin1Char('@')); at >= 0) {
        QString userInfo = authority.left(at);
        authority = authority.mid(at + 1);
        if (userInfo.contains(QLatin1Char(':')))
            throw DatabaseError(
                QStringLiteral("A password in the database URI is not accepted: use PGPASSWORD or the settings file"));
        uri.m_user = QUrl::fromPercentEncoding(userInfo.toUtf8());
    }
    // No message below may repeat a password.
    const QUrlQuery params(query);
    if (params.hasQueryItem(QStringLiteral("password")))
        throw DatabaseError(
            QStringLiteral("A password in the database URI is not accepted: use PGPASSWORD or the settings file"));
    if (path.contains(QLatin1Char('/')) && !authority.isEmpty())
        throw DatabaseError(QStringLiteral("A database name cannot hold '/': ") + path);
    if (path.contains(QLatin1Char('/'))) {
        // "postgresql://u@/var/run/postgresql/db": a socket folder written as
        // a path lands in the database name; say how to write it instead.
        const QString folder = QLatin1Char('/') + path.section(QLatin1Char('/'), 0, -2);
        const QString user = uri.m_user.isEmpty()
                                 ? QString()
                                 : QString::fromUtf8(QUrl::toPercentEncoding(uri.m_user)) + QLatin1Char('@');
        throw DatabaseError(QStringLiteral("A database name cannot hold '/' (%1). A socket folder goes in the "
                                           "host part, percent-encoded: postgresql://%2%3/%4")
                                .arg(path, user, QString::fromUtf8(QUrl::toPercentEncoding(folder)),
                                     path.section(QLatin1Char('/'), -1)));
    }
    QString host = authority;
    if (!host.startsWith(QLatin1Char('[')) && host.contains(QLatin1Char(':'))) {
        bool ok = false;
        uri.m_port = host.section(QLatin1Char(':'), 1).toInt(&ok);
        if (!ok)
            throw DatabaseError(QStringLiteral("Invalid port in database URI: ") + text);
        host = host.section(QLatin1Char(':'), 0, 0);
    }
    uri.m_host = QUrl::fromPercentEncoding(host.toUtf8());
    if (params.hasQueryItem(QStringLiteral("host")))
        uri.m_host = params.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    if (uri.m_database.isEmpty())
        throw DatabaseError(QStringLiteral("Database URI without a database name: ") + text);
    return uri;
}

QString ConnectionUri::toString() const
{
    if (m_backend == Dialect::Backend::Sqlite)
        return QStringLiteral("sqlite:") + m_path;
    QString out = QStringLiteral("postgresql://");
    if (!m_user.isEmpty())
        out += QString::fromUtf8(QUrl::toPercentEncoding(m_user)) + QLatin1Char('@');
    out += QString::fromUtf8(QUrl::toPercentEncoding(m_host));
    if (m_port)
        out += QLatin1Char(':') + QString::number(m_port);
    return out + QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(m_database));
}

ConnectionUri ConnectionUri::withDatabase(const QString &name) const
{
    ConnectionUri other = *this;
    other.m_database = name;
    return other;
}

} // namespace platform
