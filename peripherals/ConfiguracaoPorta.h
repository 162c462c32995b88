#pragma once

#include <QString>

class QObject;

namespace platform {
class SerialPort;
} // namespace platform

// PORT.INI: a serial port's settings kept between runs in the local settings
// folder (DiretorioTemporario), a section per port.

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
