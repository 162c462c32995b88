/*
 * Sends the bytes of a label to a network printer, a device or a file through one QIODevice. The
 * constructor only resolves the name, into m_host and m_portaTcp or into m_caminho, and opens
 * nothing. The order is abre, escreve, fecha: abre chooses socket or file by whether m_host is
 * empty, and the later steps tell them apart by casting the device.
 */
#include "labels/printers/PortaImpressora.h"

#include "platform/devices/DeviceMap.h"
#include "platform/process/Settings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QUrl>

Q_LOGGING_CATEGORY(lcPorta, "quorvant.labels.port", QtInfoMsg)

namespace {

// A value that is not a number, zero or negative gives padrao. This matters because Qt's waitFor
// functions take -1 as no limit at all.
int tempoLimite(const char *chave, int padrao)
{
    bool ok = false;
    const int ms = platform::Settings::value(QString::fromLatin1(chave), padrao).toInt(&ok);
    return ok && ms > 0 ? ms : padrao;
}

std::string texto(const QString &s)
{
    return s.toStdString();
}

} // namespace

QString PortaImpressora::caminho(const QString &porta)
{
    // Numbers start at 1 without leading zeros: com12 matches, while COM0 and COM01 fall through
    // and are handled as file names.
    static const QRegularExpression com(QStringLiteral("^COM[1-9][0-9]*$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression lpt(QStringLiteral("^LPT([1-9][0-9]*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString nome = porta.trimmed();
    if (com.match(nome).hasMatch())
        return platform::DeviceMap::resolve(nome.toUpper());
    if (const auto m = lpt.match(nome); m.hasMatch()) {
        const QString pasta = platform::DeviceMap::folder();
        const QFileInfo info(pasta.isEmpty() ? QString() : QDir(pasta).filePath(nome.toUpper()));
        // exists() follows a link and is false when its target is gone, so a dangling link needs
        // isSymLink() to be found. Returning the target instead of the link lets abre recognise a
        // path under /dev/.
        if (info.exists() || info.isSymLink())
            return info.isSymLink() ? info.symLinkTarget() : info.filePath();
        // The device numbers start at 0, so LPT2 opens /dev/usb/lp1.
        return QStringLiteral("/dev/usb/lp%1").arg(m.captured(1).toInt() - 1);
    }
    if (QDir::isAbsolutePath(nome))
        return nome;
    const QString dados = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The current directory is the base only when Qt reports no data location.
    return QDir(dados.isEmpty() ? QDir::currentPath() : dados + QStringLiteral("/quorvant")).filePath(nome);
}

PortaImpressora::PortaImpressora(const QString &porta) : m_porta(porta)
{
    if (porta.trimmed().isEmpty())
        throw FalhaPorta(FalhaPorta::Etapa::Atribuir, "no printer port given");
    if (porta.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive)) {
        const QUrl url(porta.trimmed());
        // QUrl::port() returns -1 when the name carries no port, so this rejects a missing port as
        // well as port 0.
        if (!url.isValid() || url.host().isEmpty() || url.port() <= 0)
            throw FalhaPorta(FalhaPorta::Etapa::Atribuir,
                             texto(QStringLiteral("not a tcp://HOST:PORT name: ") + porta));
        m_host = url.host();
        m_portaTcp = quint16(url.port());
    } else {
        m_caminho = caminho(porta);
    }
}

PortaImpressora::~PortaImpressora()
{
    // abort() drops the connection at once, together with any bytes still buffered, so the
    // destructor does not wait for the printer. A QFile closes itself when it is destroyed.
    if (auto *socket = qobject_cast<QTcpSocket *>(m_dispositivo.get()))
        socket->abort();
}

void PortaImpressora::abre()
{
    if (!m_host.isEmpty()) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(m_host, m_portaTcp);
        if (!socket->waitForConnected(tempoLimite("labels/connect_timeout_ms", 5000)))
            throw FalhaPorta(FalhaPorta::Etapa::Abrir, texto(socket->errorString()));
        // The member is set only after a successful connection, as with the file below, so after a
        // failed abre escreve still reports a port that is not open.
        m_dispositivo = std::move(socket);
        return;
    }
    // The data folder may not exist yet on a fresh machine.
    if (!m_caminho.startsWith(QLatin1String("/dev/")) && QDir::isRelativePath(m_porta.trimmed()))
        QDir().mkpath(QFileInfo(m_caminho).absolutePath());
    auto arquivo = std::make_unique<QFile>(m_caminho);
    // A device that is not plugged in must not become a file of that name.
    QIODevice::OpenMode modo = QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered;
    if (m_caminho.startsWith(QLatin1String("/dev/")))
        modo |= QIODevice::ExistingOnly;
    if (!arquivo->open(modo))
        throw FalhaPorta(FalhaPorta::Etapa::Abrir, texto(m_caminho + QStringLiteral(": ") + arquivo->errorString()));
    m_dispositivo = std::move(arquivo);
}

void PortaImpressora::escreve(const QByteArray &dados)
{
    if (!m_dispositivo)
        throw FalhaPorta(FalhaPorta::Etapa::Enviar, "the port is not open");
    if (auto *socket = qobject_cast<QTcpSocket *>(m_dispositivo.get())) {
        // write() only queues the bytes in the socket's buffer; the loop below pushes them out.
        if (socket->write(dados) != dados.size())
            throw FalhaPorta(FalhaPorta::Etapa::Enviar, texto(socket->errorString()));
        // Each wait ends when some bytes went out; a printer that stops
        // reading ends the label at the limit instead of holding the line.
        QDeadlineTimer limite(tempoLimite("labels/write_timeout_ms", 10000));
        // The deadline covers the whole label, not each wait: with a limit of 10000 ms and 4000
        // already spent, the next wait lasts at most 6000.
        while (socket->bytesToWrite() > 0) {
            if (limite.hasExpired() || !socket->waitForBytesWritten(int(limite.remainingTime()))) {
                qCWarning(lcPorta) << "printer" << m_porta << "took" << (dados.size() - socket->bytesToWrite()) << "of"
                                   << dados.size() << "bytes";
                throw FalhaPorta(FalhaPorta::Etapa::Enviar,
                                 texto(QStringLiteral("writing to %1 timed out").arg(m_porta)));
            }
        }
        return;
    }
    if (m_dispositivo->write(dados) != dados.size())
        throw FalhaPorta(FalhaPorta::Etapa::Enviar, texto(m_dispositivo->errorString()));
}

void PortaImpressora::fecha()
{
    // Closing a port that is not open does nothing, so a second call is harmless.
    if (!m_dispositivo)
        return;
    // Ownership moves to a local first, so the port counts as closed and the device is freed even
    // when a throw below leaves the function.
    const std::unique_ptr<QIODevice> dispositivo = std::move(m_dispositivo);
    if (auto *socket = qobject_cast<QTcpSocket *>(dispositivo.get())) {
        socket->disconnectFromHost();
        // The socket may already be unconnected after disconnectFromHost(), and
        // waitForDisconnected() returns false in that state, which would look like a timeout.
        if (socket->state() != QAbstractSocket::UnconnectedState &&
            !socket->waitForDisconnected(tempoLimite("labels/write_timeout_ms", 10000))) {
            socket->abort();
            throw FalhaPorta(FalhaPorta::Etapa::Fechar, texto(socket->errorString()));
        }
        return;
    }
    // The cast holds because abre stores nothing but a QTcpSocket or a QFile.
    auto *arquivo = static_cast<QFile *>(dispositivo.get());
    arquivo->close();
    // close() returns nothing, so its failure shows only in error().
    if (arquivo->error() != QFileDevice::NoError)
        throw FalhaPorta(FalhaPorta::Etapa::Fechar, texto(arquivo->errorString()));
}
