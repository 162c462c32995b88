/*
 * Splits a listen text into host and port, checks each, and falls back to the struct's loopback
 * default when there is no host.
 */
#include "EnderecoEscuta.h"

std::optional<EnderecoEscuta> EnderecoEscuta::parse(const QString &texto)
{
    const QString t = texto.trimmed();
    // The last colon separates the port: "[::1]:8088" gives "::1" and 8088, while a bare "::1"
    // leaves ":" as host and is refused.
    const qsizetype separador = t.lastIndexOf(QLatin1Char(':'));
    QString host;
    QString porta = t;
    if (separador >= 0) {
        host = t.left(separador);
        porta = t.mid(separador + 1);
        if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
            host = host.mid(1, host.size() - 2);
        else if (host.contains(QLatin1Char(':')))
            return std::nullopt; // an IPv6 address goes in brackets
    }
    bool ok = false;
    const uint numero = porta.toUInt(&ok);
    // Checked before the narrowing below, where 70000 would wrap to 4464.
    if (!ok || numero > 65535 || porta.isEmpty())
        return std::nullopt;
    EnderecoEscuta e;
    e.porta = quint16(numero);
    if (separador >= 0) {
        if (host == QLatin1String("localhost"))
            e.endereco = QHostAddress(QHostAddress::LocalHost);
        else if (!e.endereco.setAddress(host))
            return std::nullopt;
    }
    return e;
}
