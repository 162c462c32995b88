#pragma once

#include "labels/printers/FalhaPorta.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;

// A printer port opened for one label, closed by the destructor when the
// caller did not close it. The port name is one of:
//   tcp://HOST:PORT   raw bytes to a network printer (port 9100 as a rule);
//                     connecting and writing are bounded by the settings
//                     labels/connect_timeout_ms (5000) and
//                     labels/write_timeout_ms (10000);
//   COMn, LPTn        the entry of that name in the device folder (DeviceMap);
//                     without one LPTn is /dev/usb/lp(n-1), and COMn is
//                     /dev/ttyS(n-1) only when there is no device folder;
//   anything else     a device or file path; a relative one is taken in the
//                     data folder ($XDG_DATA_HOME/quorvant, usually
//                     ~/.local/share/quorvant).
// A file is replaced by each label. Each step throws FalhaPorta naming it.
// Used in one thread.
class PortaImpressora
{
public:
    // Resolves the name; throws FalhaPorta(Atribuir) for a blank name or a
    // tcp:// name without host and port.
    explicit PortaImpressora(const QString &porta);
    ~PortaImpressora();
    Q_DISABLE_COPY_MOVE(PortaImpressora)

    void abre();
    void escreve(const QByteArray &dados);
    void fecha();

    // The path a non-network port name opens.
    static QString caminho(const QString &porta);

private:
    QString m_porta;
    QString m_host;
    quint16 m_portaTcp = 0;
    QString m_caminho;
    std::unique_ptr<QIODevice> m_dispositivo;
};
