#pragma once

#include "peripherals/TParametrizacaoPeriferico.h"

#include <QByteArray>
#include <QString>

class QObject;

namespace platform {
class ClientSocket;
class PacketSplitter;
class SerialPort;
} // namespace platform

// The routines of the peripheral parameters and of the channels to scales,
// readers and conveyors.
//
// Channels ("components") are QObjects: a serial port is a
// platform::SerialPort, a client socket a platform::ClientSocket, a server
// socket a QTcpServer; anything else is an unknown device. Every routine that
// takes a channel must run in the channel's thread (the window's). Operator
// messages go through platform::OperatorUi and never stop the caller.

// --- parameters -----------------------------------------------------------

// The settings of a workstation's scale item (itemBalanca 0: the default
// item) for a company, each item column falling back to the workstation's
// row and the model's. No row: Parametrizado false and initial values.
// Runs on the calling thread's connection to "Data_Base"; throws
// platform::DatabaseError.
TParametrizacaoPeriferico CarregarParametrizacaoPeriferico(qint32 CodigoEmpresa, const QString &NomeEstacao,
                                                           qint32 ItemBalanca);

// The decimal digits 0-9 of texto, in order.
QString ApenasNumeros(const QString &texto);

// A number typed with the workstation's separators ("1.234,5"): under a
// decimal comma the dots (thousands) are dropped first. Padrao when the text
// is not a number. Never throws.
double TextoParaReal(const QString &Texto, double Padrao);

// The folder of the local settings file, private to the user (the temporary
// folder is shared by every user of the machine): the runtime folder
// XDG_RUNTIME_DIR when it is set, absolute and the user's own with no rights
// for others; else "quorvant-<uid>" in the temporary folder (TMPDIR
// honoured), created 0700. Then "QUORVANT/", created when missing; always
// ends with '/'. Throws std::runtime_error when the folder cannot be created
// or the per-user folder exists but is not private to the user.
QString DiretorioTemporario();

// --- PORT.INI ---------------------------------------------------------------

// Writes the port's settings to pasta + arquivo (pasta blank: the temporary
// folder), in the section named after the port's objectName(). Anything but
// a serial port is ignored; every error is absorbed (and logged).
void SalvarConfiguracaoPorta(QObject *porta, const QString &pasta, const QString &arquivo);

// Reads what SalvarConfiguracaoPorta wrote from the file at caminho: a
// missing key leaves the port's setting, an unknown text gives the default
// (9600 baud, one stop bit, 8 data bits, no parity; flow control unchanged).
// The port must be closed. A missing file changes nothing; never throws.
void CarregarConfiguracaoPorta(platform::SerialPort &porta, const QString &caminho);

// DiretorioTemporario() + "PORT.INI".
QString CaminhoConfiguracaoPorta();

// --- channels ---------------------------------------------------------------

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

// --- received text ----------------------------------------------------------
// What the window's device handlers store in their mailbox fields: bytes as
// text of the workstation's code page; "trimmed" drops spaces and control
// characters at both ends.

QString TextoRecebidoLeitor(const QByteArray &pacote);               // DataPacketLeitorPacket, trimmed
QString TextoRecebidoBalanca(const QByteArray &pacote);              // DataPacketBalancaPacket, trimmed
QString TextoRecebidoSocketBalanca(const QByteArray &dados);         // ssClientBalancaRead, as received
QString TextoRecebidoSocketAutomatizacao(const QByteArray &dados);   // ssClientAutomatizacaoRead, trimmed
QString TextoRecebidoServidorAutomatizacao(const QByteArray &dados); // ssServerAutomatizacaoClientRead, as received
