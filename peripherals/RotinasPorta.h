#pragma once

#include "peripherals/TParametrizacaoPeriferico.h"

#include <QString>

class QObject;

namespace platform {
class ClientSocket;
class PacketSplitter;
class SerialPort;
} // namespace platform

// The routines of the channels to scales, readers and conveyors.
//
// Channels ("components") are QObjects: a serial port is a
// platform::SerialPort, a client socket a platform::ClientSocket, a server
// socket a QTcpServer; anything else is an unknown device. Every routine that
// takes a channel must run in the channel's thread (the window's). Operator
// messages go through platform::OperatorUi and never stop the caller.

// Serial port: configures it from the record (or PORT.INI when the record is
// not parametrised), opens it when the device exists and is free, and clears
// its buffers; true only then. Client socket: starts an asynchronous connect
// to balancaIP:balancaIpPorta and returns false (check it with
// VerificarConexaoSocket). Missing devices and unknown channels are told to
// the operator.
bool AbrirPortaBalanca(QObject *porta, TParametrizacaoPeriferico parametros);

// Opens the reader's serial port with its packet splitter bound to it and
// framed by StringInicioLeitor / StringFimLeitor; true when open. A missing or
// busy reader is told to the operator and left closed, but configured and
// bound all the same, so that it can be opened later as it is.
bool AbrirPortaLeitor(QObject *porta, platform::PacketSplitter *pacote, TParametrizacaoPeriferico parametros);

// Closes any channel. An open serial port first saves PORT.INI; sockets and
// servers drop their connections. Closed or unknown channels: nothing.
void FecharPorta(QObject *componente);

// True when the device exists and nobody, this process included, holds it
// open. Opens it exclusively and closes it again.
bool PortaSerialExiste(const QString &porta);

// Waits up to 600 ms for a connect in progress; true when connected, else the
// operator is told and the result is false.
bool VerificarConexaoSocket(platform::ClientSocket *socket);

// When the record asks for it (detectar_porta_serial = 1), finds the serial
// port the scale talks on: its own name first, then COM1 to COM20. The port
// stays open under the name that answered, which is stored for the item when
// it differs from PortaComunicacao. Nothing answering is told to the
// operator, and the port is left under its own name (open when its device
// can be opened). Database errors propagate.
void DetectarPortaSerialBalanca(TParametrizacaoPeriferico parametros, platform::SerialPort *porta);

// Reopens the port under nome and returns what it sends within about 124 ms
// (31 waits of 4 ms, at most 1024 bytes), in the workstation's code page;
// "" when nothing came or the device cannot be opened. The port stays open
// when it opened. The bytes are consumed here, not by a bound splitter.
QString LerPortaSerial(platform::SerialPort *porta, const QString &nome);

// Stores nome as the serial port of the record's scale item. A blank name
// does nothing. Throws platform::DatabaseError.
void GravarPortaSerialBalanca(const TParametrizacaoPeriferico &parametros, const QString &nome);
