/*
 * Splits a database URI by hand into plain, decoded parts and writes them out again in two forms:
 * quoted keywords for libpq and a percent-encoded URI that parse() can read. For a PostgreSQL URI,
 * passwords are refused before any message quotes the text. The finished parts then go through
 * libpqKeywords() and conninfo() into libpq's own parser, so a bad option shows up without a
 * server. Since the parts are stored plain, each writer does its own escaping.
 */
#include "platform/db/ConnectionUri.h"

#include "platform/db/DatabaseError.h"

#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <libpq-fe.h>

namespace platform {

namespace {

// Leaves the URI out of the message, since it holds the very secret being refused.
QString passwordRefused()
{
    return QStringLiteral("A password in the database URI is not accepted: use PGPASSWORD or the settings file");
}

// A database name holds no '/'. "postgresql://u@/var/run/postgresql/db": a
// socket folder written as a path lands in the database name; the message
// says how to write it instead.
void checkDatabaseName(const QString &path, const QString &authority, const QString &user)
{
    if (!path.contains(QLatin1Char('/')))
        return;
    if (!authority.isEmpty())
        throw DatabaseError(QStringLiteral("A database name cannot hold '/': ") + path);
    // For "var/run/postgresql/db" the folder is "/var/run/postgresql" and the last section "db" is
    // the database; the slash that ended the authority has to be put back in front.
    const QString folder = QLatin1Char('/') + path.section(QLatin1Char('/'), 0, -2);
    const QString userPart =
        user.isEmpty() ? QString() : QString::fromUtf8(QUrl::toPercentEncoding(user)) + QLatin1Char('@');
    // One arg() call fills all four markers in a single pass. With chained calls, the "%2" of an
    // encoded "%2Fvar" would be taken for a marker.
    throw DatabaseError(QStringLiteral("A database name cannot hold '/' (%1). A socket folder goes in the "
                                       "host part, percent-encoded: postgresql://%2%3/%4")
                            .arg(path, userPart, QString::fromUtf8(QUrl::toPercentEncoding(folder)),
                                 path.section(QLatin1Char('/'), -1)));
}

// The authority's "host[:port],[v6]:port,..." list into hosts and ports (0:
// none given; no port at all leaves `ports` empty). `text` is the whole URI,
// for the messages.
void parseHosts(const QString &authority, const QString &text, QStringList &hosts, QList<int> &ports)
{
    // Empty entries are kept, so hosts and ports stay in step by index.
    for (const QString &entry : authority.split(QLatin1Char(','))) {
        QString host = entry;
        QString port;
        if (host.startsWith(QLatin1Char('['))) { // an IPv6 address, "[::1]:5432"
            const qsizetype close = host.indexOf(QLatin1Char(']'));
            if (close < 0 || (close + 1 < host.size() && host.at(close + 1) != QLatin1Char(':')))
                throw DatabaseError(QStringLiteral("Invalid host in database URI: ") + text);
            // For "[::1]:5432" the bracket closes at 4: the port starts at 6 and the host is the 3
            // characters from 1, "::1". Without a port, mid() starts past the end and gives an
            // empty text.
            port = host.mid(close + 2);
            host = host.mid(1, close - 1);
        } else if (const qsizetype colon = host.indexOf(QLatin1Char(':')); colon >= 0) {
            port = host.mid(colon + 1);
            host = host.left(colon);
        }
        bool ok = true;
        const int number = port.isEmpty() ? 0 : port.toInt(&ok);
        if (!ok || number < 0 || number > 65535)
            throw DatabaseError(QStringLiteral("Invalid port in database URI: ") + text);
        // Decoded only after the splitting, so an encoded ',' or ':' stays part of the host.
        hosts << QUrl::fromPercentEncoding(host.toUtf8());
        ports << number;
    }
    // "h1,h2" gives 0,0 and ends with no ports, while "h1,h2:5432" keeps 0,5432 so that the port
    // stays with the second host.
    if (std::all_of(ports.begin(), ports.end(), [](int p) { return p == 0; }))
        ports.clear();
}

// The URI's keywords as libpq reads them: a value with ';' (the driver's
// separator of its options) or an option libpq does not know fails here, not
// on every connection.
void checkKeywords(const ConnectionUri::Options &keywords, const QString &text)
{
    for (const auto &[key, value] : keywords) {
        if (value.contains(QLatin1Char(';')))
            throw DatabaseError(QStringLiteral("A ';' in the database URI's %1 is not accepted: %2").arg(key, text));
    }
    // PQconninfoParse only reads the string and opens no connection. Both its option list and its
    // message are allocated by libpq and must be freed by libpq's functions, the message after its
    // text is copied.
    char *error = nullptr;
    if (PQconninfoOption *read = PQconninfoParse(ConnectionUri::conninfo(keywords).toUtf8().constData(), &error))
        PQconninfoFree(read);
    if (error) {
        const QString reason = QString::fromUtf8(error).trimmed();
        PQfreemem(error);
        throw DatabaseError(QStringLiteral("Database URI not accepted: ") + reason);
    }
}

} // namespace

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
    // The query is cut off first, or the slashes of "?host=/run/postgresql" would be taken for the
    // start of the database name.
    if (const qsizetype q = rest.indexOf(QLatin1Char('?')); q >= 0) {
        query = rest.mid(q + 1);
        rest = rest.left(q);
    }
    QString authority = rest.section(QLatin1Char('/'), 0, 0);
    const QString path = rest.section(QLatin1Char('/'), 1);
    uri.m_database = QUrl::fromPercentEncoding(path.toUtf8());
    // The last '@' ends the user, so "a@b@h" is user "a@b" on host "h".
    if (const qsizetype at = authority.lastIndexOf(QLatin1Char('@')); at >= 0) {
        QString userInfo = authority.left(at);
        authority = authority.mid(at + 1);
        // Tested before decoding: an encoded colon, "%3A", may be part of a user name, while a
        // bare one is refused even with nothing after it.
        if (userInfo.contains(QLatin1Char(':')))
            throw DatabaseError(passwordRefused());
        uri.m_user = QUrl::fromPercentEncoding(userInfo.toUtf8());
    }
    // No message below may repeat a password.
    const QUrlQuery params(query);
    const auto items = params.queryItems(QUrl::FullyDecoded);
    if (std::any_of(items.begin(), items.end(), [](const auto &item) {
            // sslpassword unlocks the client's key: a secret as well.
            return item.first.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0 ||
                   item.first.compare(QLatin1String("sslpassword"), Qt::CaseInsensitive) == 0;
        }))
        throw DatabaseError(passwordRefused());
    checkDatabaseName(path, authority, uri.m_user);
    if (!authority.isEmpty())
        parseHosts(authority, text, uri.m_hosts, uri.m_ports);
    for (const auto &[key, value] : items) {
        if (key == QLatin1String("host")) {
            // Replaces the hosts of the authority but leaves its ports; only a "port" option
            // replaces those.
            uri.m_hosts = value.split(QLatin1Char(','));
        } else if (key == QLatin1String("port")) {
            uri.m_ports.clear();
            for (const QString &port : value.split(QLatin1Char(','))) {
                bool ok = true;
                uri.m_ports << (port.isEmpty() ? 0 : port.toInt(&ok));
                if (!ok)
                    throw DatabaseError(QStringLiteral("Invalid port in database URI: ") + text);
            }
        } else {
            uri.m_options.append({key, value});
        }
    }
    // A single port serves all hosts; two ports for three hosts could not be matched up. The text
    // is filled in last, so that its percent escapes are not taken for markers by a later arg().
    if (uri.m_ports.size() > 1 && uri.m_ports.size() != uri.m_hosts.size())
        throw DatabaseError(QStringLiteral("%1 ports for %2 hosts in database URI: %3")
                                .arg(uri.m_ports.size())
                                .arg(uri.m_hosts.size())
                                .arg(text));
    // Only the path counts here: a "dbname" in the query is stored as an option and does not fill
    // the name.
    if (uri.m_database.isEmpty())
        throw DatabaseError(QStringLiteral("Database URI without a database name: ") + text);
    checkKeywords(uri.libpqKeywords(), text);
    return uri;
}

ConnectionUri::Options ConnectionUri::libpqKeywords() const
{
    Options out;
    // When all hosts are empty the keyword is left out and libpq picks its default. Otherwise
    // empty ones stay in the list, to keep the ports aligned.
    if (std::any_of(m_hosts.begin(), m_hosts.end(), [](const QString &h) { return !h.isEmpty(); }))
        out.append({QStringLiteral("host"), m_hosts.join(QLatin1Char(','))});
    if (!m_ports.isEmpty()) {
        QStringList ports;
        // 0 is written as an empty entry, libpq's sign for the default port: 0,5432 becomes
        // ",5432".
        for (int port : m_ports)
            ports << (port ? QString::number(port) : QString());
        out.append({QStringLiteral("port"), ports.join(QLatin1Char(','))});
    }
    if (!m_user.isEmpty())
        out.append({QStringLiteral("user"), m_user});
    out.append({QStringLiteral("dbname"), m_database});
    return out + m_options;
}

QString ConnectionUri::conninfo(const Options &keywords)
{
    QString out;
    for (const auto &[key, value] : keywords) {
        QString quoted = value;
        // Backslashes are doubled first; the other way round, the backslash put before a quote
        // would itself be doubled and the quote would end the value early.
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
        if (!out.isEmpty())
            out += QLatin1Char(' ');
        out += key + QLatin1String("='") + quoted + QLatin1Char('\'');
    }
    return out;
}

QString ConnectionUri::toString() const
{
    if (m_backend == Dialect::Backend::Sqlite)
        return QStringLiteral("sqlite:") + m_path;
    QString out = QStringLiteral("postgresql://");
    if (!m_user.isEmpty())
        out += QString::fromUtf8(QUrl::toPercentEncoding(m_user)) + QLatin1Char('@');
    for (qsizetype i = 0; i < m_hosts.size(); ++i) {
        if (i)
            out += QLatin1Char(',');
        const QString &host = m_hosts[i];
        // A colon marks an IPv6 address, which needs its brackets back to keep its colons apart
        // from the port's. A socket folder starts with '/' and is encoded instead, "/run/pg" as
        // "%2Frun%2Fpg".
        out += host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('/'))
                   ? QLatin1Char('[') + host + QLatin1Char(']')
                   : QString::fromUtf8(QUrl::toPercentEncoding(host));
        // One port for every host is written beside each: "h1,h2:5432"
        // would give only the last one a port.
        if (const int port = m_ports.size() == 1 ? m_ports[0] : m_ports.value(i))
            out += QLatin1Char(':') + QString::number(port);
    }
    if (m_hosts.isEmpty() && !m_ports.isEmpty() && m_ports[0])
        out += QLatin1Char(':') + QString::number(m_ports[0]);
    out += QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(m_database));
    QChar separator = QLatin1Char('?');
    for (const auto &[key, value] : m_options) {
        // Encoding keeps a '&' or '=' inside a value from splitting the option when the URI is
        // parsed again.
        out += separator + QString::fromUtf8(QUrl::toPercentEncoding(key)) + QLatin1Char('=') +
               QString::fromUtf8(QUrl::toPercentEncoding(value));
        separator = QLatin1Char('&');
    }
    return out;
}

// Takes the name plain, not percent-encoded, as toString() encodes it. For an SQLite URI the
// result still points to the same file.
ConnectionUri ConnectionUri::withDatabase(const QString &name) const
{
    ConnectionUri other = *this;
    other.m_database = name;
    return other;
}

} // namespace platform
