/*
 * Stores a serial port's settings as text in an INI section named after the port object, and reads
 * them back. Saving turns each setting into a word or number through the texto helpers; loading
 * does the reverse, key by key, on a port the caller supplies. Both directions share the key names
 * and the list of named rates, so a change to either must suit files already written. The port
 * needs the same objectName() in both calls, or loading looks in another section.
 */
#include "peripherals/ConfiguracaoPorta.h"
#include "peripherals/DiretorioTemporario.h"
#include "peripherals/Logging.h"

#include "platform/devices/SerialPort.h"
#include "platform/text/IniFile.h"

#include <algorithm>
#include <array>
#include <exception>

using platform::SerialPort;

namespace {

// Rates PORT.INI names; any other is written as "Custom".
constexpr std::array<qint32, 15> taxasNomeadas{110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                               19200, 38400, 56000, 57600, 115200, 128000, 256000};

// Used by both the writer and the reader; renaming one makes existing files look as if they lacked
// that key.
const QString chavePorta = QStringLiteral("Port");
const QString chaveTaxa = QStringLiteral("BaudRate");
const QString chaveTaxaCustomizada = QStringLiteral("CustomBaudRate");
const QString chaveBitsParada = QStringLiteral("StopBits");
const QString chaveBitsDados = QStringLiteral("DataBits");
const QString chaveParidade = QStringLiteral("Parity");
const QString chaveFluxo = QStringLiteral("FlowControl");

bool igual(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

QString textoBitsParada(QSerialPort::StopBits bits)
{
    // The reader compares these texts exactly, so "1.5" and "2" must match what
    // CarregarConfiguracaoPorta tests for; everything else there means one stop bit.
    switch (bits) {
    case QSerialPort::OneAndHalfStop:
        return QStringLiteral("1.5");
    case QSerialPort::TwoStop:
        return QStringLiteral("2");
    default:
        return QStringLiteral("1");
    }
}

QString textoParidade(QSerialPort::Parity paridade)
{
    switch (paridade) {
    case QSerialPort::OddParity:
        return QStringLiteral("Odd");
    case QSerialPort::EvenParity:
        return QStringLiteral("Even");
    case QSerialPort::MarkParity:
        return QStringLiteral("Mark");
    case QSerialPort::SpaceParity:
        return QStringLiteral("Space");
    default:
        return QStringLiteral("None");
    }
}

QString textoFluxo(QSerialPort::FlowControl fluxo)
{
    switch (fluxo) {
    case QSerialPort::HardwareControl:
        return QStringLiteral("Hardware");
    case QSerialPort::SoftwareControl:
        return QStringLiteral("Software");
    default:
        return QStringLiteral("None");
    }
}

} // namespace

QString CaminhoConfiguracaoPorta()
{
    return DiretorioTemporario() + QStringLiteral("PORT.INI");
}

void SalvarConfiguracaoPorta(QObject *porta, const QString &pasta, const QString &arquivo)
{
    // DiretorioTemporario can throw, so finding the folder sits inside the try along with the
    // writing.
    try {
        QString caminho = pasta.trimmed().isEmpty() ? DiretorioTemporario() : pasta;
        // Makes the join hold with or without a final slash: "/a/b" and "/a/b/" both give
        // "/a/b/PORT.INI".
        if (!caminho.endsWith(QLatin1Char('/')))
            caminho += QLatin1Char('/');
        caminho += arquivo;
        // The cast also gives null for a null porta, so both that and an object of another class
        // end here with no file written.
        auto *serial = qobject_cast<SerialPort *>(porta);
        if (!serial)
            return;

        platform::IniFile ini(caminho);
        const QString secao = serial->objectName();
        ini.writeString(secao, chavePorta, serial->deviceName());
        const qint32 taxa = serial->baudRate();
        // 9600 is written as BaudRate=9600, but 250000 is not in the list and becomes
        // BaudRate=Custom with CustomBaudRate=250000. The reader looks at the second key only when
        // the first says Custom, so an old value left there has no effect.
        if (std::find(taxasNomeadas.begin(), taxasNomeadas.end(), taxa) != taxasNomeadas.end()) {
            ini.writeString(secao, chaveTaxa, QString::number(taxa));
        } else {
            ini.writeString(secao, chaveTaxa, QStringLiteral("Custom"));
            ini.writeInteger(secao, chaveTaxaCustomizada, taxa);
        }
        ini.writeString(secao, chaveBitsParada, textoBitsParada(serial->stopBits()));
        // The QSerialPort enumerators equal their bit counts, so the cast gives 5 to 8 directly.
        ini.writeString(secao, chaveBitsDados, QString::number(int(serial->dataBits())));
        ini.writeString(secao, chaveParidade, textoParidade(serial->parity()));
        ini.writeString(secao, chaveFluxo, textoFluxo(serial->flowControl()));
        ini.save();
    } catch (const std::exception &e) {
        qCWarning(lcPeripheralPorts) << "PORT.INI not saved:" << e.what();
    }
}

void CarregarConfiguracaoPorta(SerialPort &porta, const QString &caminho)
{
    const platform::IniFile ini(caminho);
    const QString secao = porta.objectName();
    // The setter runs only for a key that exists, which is what leaves the port's own setting in
    // place for a missing one. Defaults for unknown texts are therefore chosen inside each lambda.
    auto ler = [&](const QString &chave, auto aplicar) {
        if (ini.hasKey(secao, chave))
            aplicar(ini.readString(secao, chave));
    };

    ler(chavePorta, [&](const QString &v) { porta.setDeviceName(v); });
    ler(chaveTaxa, [&](const QString &v) {
        // Stays at 9600 unless a named rate matches exactly: "19200" gives 19200, while "250000"
        // without Custom gives 9600. Custom without a CustomBaudRate also gives 9600.
        qint32 taxa = 9600;
        if (igual(v, "Custom")) {
            taxa = ini.readInteger(secao, chaveTaxaCustomizada, 9600);
        } else {
            for (const qint32 t : taxasNomeadas) {
                if (v == QString::number(t))
                    taxa = t;
            }
        }
        porta.setBaudRate(taxa);
    });
    ler(chaveBitsParada, [&](const QString &v) {
        porta.setStopBits(v == QLatin1String("1.5") ? QSerialPort::OneAndHalfStop
                          : v == QLatin1String("2") ? QSerialPort::TwoStop
                                                    : QSerialPort::OneStop);
    });
    ler(chaveBitsDados, [&](const QString &v) {
        // toInt gives 0 for text that is not a number, and comparing the text again rejects other
        // spellings: "7" gives 7 bits, but "07" gives 8. A plain "8" reaches Data8 through the
        // same fallback.
        const int bits = v.toInt();
        porta.setDataBits(bits >= 5 && bits <= 7 && v == QString::number(bits) ? QSerialPort::DataBits(bits)
                                                                               : QSerialPort::Data8);
    });
    ler(chaveParidade, [&](const QString &v) {
        // "None" needs no test of its own, since it takes the same fallback as an unknown text.
        porta.setParity(igual(v, "Odd")     ? QSerialPort::OddParity
                        : igual(v, "Even")  ? QSerialPort::EvenParity
                        : igual(v, "Mark")  ? QSerialPort::MarkParity
                        : igual(v, "Space") ? QSerialPort::SpaceParity
                                            : QSerialPort::NoParity);
    });
    ler(chaveFluxo, [&](const QString &v) {
        // "Custom" and unknown texts leave the flags as they are.
        if (igual(v, "Hardware"))
            porta.setFlowControl(QSerialPort::HardwareControl);
        else if (igual(v, "Software"))
            porta.setFlowControl(QSerialPort::SoftwareControl);
        else if (igual(v, "None"))
            porta.setFlowControl(QSerialPort::NoFlowControl);
    });
}
