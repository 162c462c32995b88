/*
 * Opens, tests, closes and searches for the channels to the scale and the reader, turning a
 * parameter record into port settings. Both open routines first close the channel, then take
 * settings from the record or from PORT.INI, test the device with a second short-lived port
 * object, and only then open the real one. Closing an open serial port writes PORT.INI, so the
 * file and the port object carry the state from one call to the next. The search for a scale tries
 * device names one after another on the caller's port and stores a newly found name in the
 * database. Expected device failures become a false or empty result, with an operator message or a
 * log line in many cases.
 */
#include "peripherals/RotinasPorta.h"
#include "peripherals/ConfiguracaoPorta.h"
#include "peripherals/Logging.h"

#include "platform/db/Query.h"
#include "platform/db/SqliteFunctions.h"
#include "platform/db/SqliteSession.h"
#include "platform/devices/ClientSocket.h"
#include "platform/devices/DeviceMap.h"
#include "platform/devices/PacketSplitter.h"
#include "platform/devices/SerialPort.h"
#include "platform/text/AnsiCodePage.h"
#include "platform/text/Variants.h"
#include "platform/ui/OperatorUi.h"

#include <QFileInfo>
#include <QSignalBlocker>
#include <QTcpServer>
#include <algorithm>
#include <exception>
#include <mutex>
#include <span>

using platform::ClientSocket;
using platform::OperatorUi;
using platform::SerialPort;

namespace {

const QString tituloAdvertencia = QStringLiteral(".:: Advertência ::.");
const QString dispositivoDesconhecido =
    QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!");

// Rates accepted for a scale; the reader has the shorter list below. A rate of 115200 is therefore
// applied to a scale port, while a reader port given the same value keeps the rate it already had.
constexpr qint32 taxasBalanca[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                   19200, 38400, 56000, 57600, 115200, 128000, 256000};
constexpr qint32 taxasLeitor[] = {2400, 4800, 9600, 14400, 19200, 38400};

// Short, bounded waits: the probe of a scale port (31 x 4 ms) and the grace
// for an asynchronous connect.
constexpr int esperaLeituraMs = 4;
constexpr int tentativasLeitura = 31;
constexpr int esperaConexaoMs = 600;

void advertir(const QString &texto)
{
    OperatorUi::instance().tell(OperatorUi::Icon::Warning, tituloAdvertencia, texto);
}

// The quotes keep a blank name visible in a message: an empty text comes out as a pair of quotes.
QString entreAspas(const QString &texto)
{
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

// Carries either the scale's or the reader's columns, so that one function can apply both. It is
// filled by position, so the order of the fields must match the brace lists in the two open
// routines. The span only points at one of the constant rate lists and owns nothing.
struct ConfiguracaoSerial
{
    QString porta;
    qint32 taxa;
    std::span<const qint32> taxasAceitas;
    qint32 bitsDados;
    double bitsParada;
    TParidadePeriferico paridade;
    TControleFluxo fluxo;
};

// Rates and data bits outside their lists leave the port's own value.
void aplicar(SerialPort &porta, const ConfiguracaoSerial &c)
{
    porta.setDeviceName(c.porta);
    if (std::find(c.taxasAceitas.begin(), c.taxasAceitas.end(), c.taxa) != c.taxasAceitas.end())
        porta.setBaudRate(c.taxa);
    // The cast is valid because the QSerialPort::DataBits enumerators have the values 5 to 8; the
    // range test must stay in front of it.
    if (c.bitsDados >= 5 && c.bitsDados <= 8)
        porta.setDataBits(QSerialPort::DataBits(c.bitsDados));
    // Exact comparison works because 1 and 1.5 have exact binary forms. Every other value, 0
    // included, selects two stop bits, so unlike the rate and the data bits this setting is always
    // overwritten.
    porta.setStopBits(c.bitsParada == 1     ? QSerialPort::OneStop
                      : c.bitsParada == 1.5 ? QSerialPort::OneAndHalfStop
                                            : QSerialPort::TwoStop);
    // There is no default branch: a value outside the enumeration leaves the port's parity as it
    // was. The flow control switch below behaves the same way.
    switch (c.paridade) {
    case ppNenhum:
        porta.setParity(QSerialPort::NoParity);
        break;
    case ppPar:
        porta.setParity(QSerialPort::EvenParity);
        break;
    case ppImpar:
        porta.setParity(QSerialPort::OddParity);
        break;
    case ppMarca:
        porta.setParity(QSerialPort::MarkParity);
        break;
    case ppEspaco:
        porta.setParity(QSerialPort::SpaceParity);
        break;
    }
    switch (c.fluxo) {
    case cfNenhum:
        porta.setFlowControl(QSerialPort::NoFlowControl);
        break;
    case cfHardware:
        porta.setFlowControl(QSerialPort::HardwareControl);
        break;
    case cfSoftware:
        porta.setFlowControl(QSerialPort::SoftwareControl);
        break;
    }
}

// Clearing after the open discards bytes already queued, so that the first reading comes from data
// received afterwards.
bool abrirLimpando(SerialPort &porta)
{
    if (!porta.open(QIODevice::ReadWrite))
        return false;
    porta.clear();
    return true;
}

// With a blank folder this names the same file as CaminhoConfiguracaoPorta, so what FecharPorta
// saves is what an open without parameters reads back.
const QString nomeArquivoConfiguracao = QStringLiteral("PORT.INI");

} // namespace

// A null channel passes through FecharPorta without effect, fails both casts and ends in the
// unknown device message.
bool AbrirPortaBalanca(QObject *porta, TParametrizacaoPeriferico parametros)
{
    // Must come first: PortaSerialExiste opens the device exclusively and would report it as
    // unavailable while this port still held it. It also saves the old settings before new ones
    // replace them.
    FecharPorta(porta);

    if (auto *serial = qobject_cast<SerialPort *>(porta)) {
        if (parametros.Parametrizado) {
            aplicar(*serial, {parametros.PortaComunicacao, parametros.BitsSegundos, taxasBalanca, parametros.BitsDados,
                              parametros.BitsParada, parametros.Paridade, parametros.ControleFluxo});
        } else {
            CarregarConfiguracaoPorta(*serial, CaminhoConfiguracaoPorta());
        }
        // Read back from the port because the name may have come from the record or from PORT.INI.
        // An empty name returns false without a message.
        const QString nome = serial->deviceName();
        if (nome.isEmpty())
            return false;
        try {
            if (PortaSerialExiste(nome)) {
                if (abrirLimpando(*serial))
                    return true;
                // The device passed the test but could still be taken before this open; that case
                // is logged and not shown to the operator.
                qCWarning(lcPeripheralPorts).noquote() << "scale port not opened:" << serial->errorText();
                return false;
            }
            advertir(QStringLiteral("Porta de Comunicação parametrizada ") + entreAspas(nome) +
                     QStringLiteral(" não existe ou está indisponível."));
        } catch (const std::exception &e) {
            qCWarning(lcPeripheralPorts) << "scale port" << nome << "not opened:" << e.what();
        }
        return false;
    }

    if (auto *socket = qobject_cast<ClientSocket *>(porta)) {
        // abort() drops the connection at once: no close is pending, so there
        // is nothing to wait for before reconnecting.
        socket->abort();
        // The port is a SmallInt in the record; its 16 bits are the TCP port.
        const quint16 portaIp = quint16(parametros.balancaIpPorta);
        socket->connectToHost(parametros.balancaIP, portaIp);
        // A connect that failed before returning is an error of the open;
        // later failures show in VerificarConexaoSocket.
        if (socket->state() == QAbstractSocket::UnconnectedState &&
            socket->error() != QAbstractSocket::UnknownSocketError) {
            advertir(QStringLiteral("Não foi possível abrir a porta de comunicação \"") + parametros.balancaIP +
                     QLatin1Char(':') + QString::number(portaIp) + QLatin1Char('\r') + socket->errorString());
        }
        return false;
    }

    advertir(dispositivoDesconhecido);
    return false;
}

bool AbrirPortaLeitor(QObject *porta, platform::PacketSplitter *pacote, TParametrizacaoPeriferico parametros)
{
    FecharPorta(porta);

    auto *serial = qobject_cast<SerialPort *>(porta);
    if (!serial) {
        advertir(dispositivoDesconhecido);
        return false;
    }
    if (!parametros.Parametrizado) {
        CarregarConfiguracaoPorta(*serial, CaminhoConfiguracaoPorta());
        // Copies the name loaded from the file into the local record, so the test and the message
        // below use it. The record is passed by value, so the caller's copy does not change.
        parametros.PortaComunicacaoLeitor = serial->deviceName();
    }
    // The reader is tested before its settings are applied (the scale after).
    const bool existe = PortaSerialExiste(parametros.PortaComunicacaoLeitor);
    if (!existe) {
        advertir(QStringLiteral("Leitor Serial parametrizado ") + entreAspas(parametros.PortaComunicacaoLeitor) +
                 QStringLiteral(" não existe ou está indisponível."));
    }
    // A missing or busy reader still takes its name, settings and framing,
    // unopened: whoever watches the port opens it once the device is there,
    // instead of a port of another name.
    if (parametros.Parametrizado) {
        aplicar(*serial, {parametros.PortaComunicacaoLeitor, parametros.BitsSegundosLeitor, taxasLeitor,
                          parametros.BitsDadosLeitor, parametros.BitsParadaLeitor, parametros.ParidadeLeitor,
                          parametros.ControleFluxoLeitor});
    }
    try {
        if (pacote) {
            pacote->setDevice(serial);
            // The framing texts are converted to bytes of the workstation's code page because the
            // splitter works on the raw bytes of the port.
            pacote->setStartString(platform::AnsiCodePage::fromUnicode(parametros.StringInicioLeitor));
            pacote->setStopString(platform::AnsiCodePage::fromUnicode(parametros.StringFimLeitor));
        }
        if (!existe)
            return false;
        if (abrirLimpando(*serial))
            return true;
        qCWarning(lcPeripheralPorts).noquote() << "reader port not opened:" << serial->errorText();
    } catch (const std::exception &e) {
        qCWarning(lcPeripheralPorts) << "reader port not opened:" << e.what();
    }
    return false;
}

void FecharPorta(QObject *componente)
{
    if (auto *serial = qobject_cast<SerialPort *>(componente)) {
        // Returning before the save keeps PORT.INI as the last open port left it.
        if (!serial->isOpen())
            return;
        SalvarConfiguracaoPorta(serial, QString(), nomeArquivoConfiguracao);
        serial->clear();
        serial->close();
        return;
    }
    if (auto *socket = qobject_cast<QAbstractSocket *>(componente)) {
        if (socket->state() != QAbstractSocket::UnconnectedState) {
            // abort discards whatever is still in the write buffer, so flush first hands over as
            // much as can be sent without blocking.
            socket->flush();
            socket->abort();
        }
        return;
    }
    if (auto *servidor = qobject_cast<QTcpServer *>(componente)) {
        // Accepted connections stay children of the server until someone
        // takes them; closing the server drops them all.
        const auto clientes = servidor->findChildren<QAbstractSocket *>(Qt::FindDirectChildrenOnly);
        // Runs even when the server no longer listens, since accepted connections can outlive the
        // listening state.
        for (QAbstractSocket *cliente : clientes)
            cliente->abort();
        if (servidor->isListening())
            servidor->close();
    }
}

bool PortaSerialExiste(const QString &porta)
{
    const QString dispositivo = platform::DeviceMap::resolve(porta);
    if (dispositivo.isEmpty() || !QFileInfo::exists(dispositivo))
        return false;
    // A separate object does the test, so the caller's port keeps its name and settings. If that
    // port is open on the same device the result is false, which is why callers close it first.
    SerialPort teste;
    teste.setDeviceName(porta);
    if (!teste.open(QIODevice::ReadWrite))
        return false;
    teste.close();
    return true;
}

bool VerificarConexaoSocket(ClientSocket *socket)
{
    if (!socket)
        return false;
    // Only a connect still in progress is waited for. The result of the wait is ignored because
    // isActive below decides for all states alike.
    if (socket->state() == QAbstractSocket::HostLookupState || socket->state() == QAbstractSocket::ConnectingState)
        socket->waitForConnected(esperaConexaoMs);
    if (socket->isActive())
        return true;
    advertir(QStringLiteral("Porta de Comunicação parametrizada ") +
             entreAspas(socket->host() + QLatin1Char(':') + QString::number(socket->port())) +
             QStringLiteral(" não existe ou está indisponível."));
    return false;
}

QString LerPortaSerial(SerialPort *porta, const QString &nome)
{
    // Closes directly instead of through FecharPorta, so that PORT.INI is not rewritten for each
    // name probed. Rate, parity and the other settings stay the same from name to name.
    porta->close();
    porta->setDeviceName(nome);
    if (!porta->open(QIODevice::ReadWrite))
        return {};
    // A splitter bound to the port must not take the probe's bytes.
    const QSignalBlocker semSinais(porta);
    QByteArray lido;
    // Stops at the first bytes read, which may be only part of a message; the search needs no more
    // than a non-empty answer. Bytes already buffered are taken without waiting, and data arriving
    // during the third wait ends the loop after about 12 ms.
    for (int i = 0; i < tentativasLeitura && lido.isEmpty(); ++i) {
        if (porta->bytesAvailable() == 0)
            porta->waitForReadyRead(esperaLeituraMs);
        lido = porta->read(1024);
    }
    return platform::AnsiCodePage::toUnicode(lido);
}

void DetectarPortaSerialBalanca(TParametrizacaoPeriferico parametros, SerialPort *porta)
{
    if (parametros.detectar_porta_serial != 1)
        return;
    // Kept because LerPortaSerial overwrites the device name, and the port must get its own name
    // back if the search fails.
    const QString propria = porta->deviceName();
    if (!LerPortaSerial(porta, propria).isEmpty())
        return;
    // Names that cannot be opened cost no read wait, but each silent device takes about 124 ms.
    // Twenty silent ones block the calling thread for about 2.5 seconds.
    for (int n = 1; n <= 20; ++n) {
        const QString nome = QStringLiteral("COM") + QString::number(n);
        if (LerPortaSerial(porta, nome).isEmpty())
            continue;
        qCInfo(lcPeripheralPorts) << "scale found on" << nome;
        // The port is already open under the new name here, so a database error leaves it open
        // while the exception reaches the caller.
        if (nome != parametros.PortaComunicacao)
            GravarPortaSerialBalanca(parametros, nome);
        return;
    }
    // No scale anywhere: the port goes back to its own device, the one a
    // watch of the port waits for, not the last name tried.
    porta->close();
    porta->setDeviceName(propria);
    abrirLimpando(*porta);
    OperatorUi::instance().ask(OperatorUi::Icon::Warning, QStringLiteral("Aviso"),
                               QStringLiteral("Atenção! Balança não localizada! Verifique se a Balança está "
                                              "ligada e conectada na Estação de Trabalho!!"),
                               OperatorUi::Ok);
}

void GravarPortaSerialBalanca(const TParametrizacaoPeriferico &parametros, const QString &nome)
{
    // Trimming serves only this test; a name with surrounding spaces is stored as given.
    if (nome.trimmed().isEmpty())
        return;
    platform::Query q;
    q.setSql(QStringLiteral("begin zarvo_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca("
                            ":p_id_parametro_balanca_item, :p_porta); end;"));
    q.paramByName(QStringLiteral("p_id_parametro_balanca_item"))
        .setAsFloat(platform::varToFloat(parametros.id_parametro_balanca_item));
    q.paramByName(QStringLiteral("p_porta")).setAsString(nome);
    q.execSql();
}
