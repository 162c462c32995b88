#pragma once

#include <QByteArray>
#include <QString>

// What the window's device handlers store in their mailbox fields: bytes as
// text of the workstation's code page; "trimmed" drops spaces and control
// characters at both ends. Any thread.

QString TextoRecebidoLeitor(const QByteArray &pacote);               // DataPacketLeitorPacket, trimmed
QString TextoRecebidoBalanca(const QByteArray &pacote);              // DataPacketBalancaPacket, trimmed
QString TextoRecebidoSocketBalanca(const QByteArray &dados);         // ssClientBalancaRead, as received
QString TextoRecebidoSocketAutomatizacao(const QByteArray &dados);   // ssClientAutomatizacaoRead, trimmed
QString TextoRecebidoServidorAutomatizacao(const QByteArray &dados); // ssServerAutomatizacaoClientRead, as received
