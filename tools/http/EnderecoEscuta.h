#pragma once

#include <QHostAddress>
#include <QString>
#include <optional>

// Where an HTTP endpoint listens: "ADDRESS:PORT", "[IPv6]:PORT" or a bare
// "PORT", which means the loopback only.
struct EnderecoEscuta
{
    QHostAddress endereco = QHostAddress(QHostAddress::LocalHost);
    quint16 porta = 0;

    // nullopt for a text that is neither (port 0 is allowed: any free port).
    static std::optional<EnderecoEscuta> parse(const QString &texto);
};
