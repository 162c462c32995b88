#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal whose slave side stands for a serial device and whose
// master side is the device at the other end of the cable (a scale, a
// reader). Raw from the start, so bytes written before the slave opens reach
// it unchanged. A pty has no line settings of its own: tests check framing
// and the port's settings, not parity on the wire.
class PseudoTerminal
{
public:
    PseudoTerminal()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            throw std::runtime_error("no pseudo-terminal");
        termios tio{};
        tcgetattr(m_master, &tio);
        cfmakeraw(&tio);
        tcsetattr(m_master, TCSANOW, &tio);
        m_slave = QString::fromLocal8Bit(ptsname(m_master));
    }
    ~PseudoTerminal() { ::close(m_master); }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    QString slavePath() const { return m_slave; }

    // Links name (e.g. "COM3") in folder to this device.
    void linkAs(const QString &folder, const QString &name) const
    {
        if (!QFile::link(m_slave, folder + QLatin1Char('/') + name))
            throw std::runtime_error("cannot link the pseudo-terminal");
    }

    void send(const QByteArray &bytes) const
    {
        if (::write(m_master, bytes.constData(), size_t(bytes.size())) != bytes.size())
            throw std::runtime_error("pseudo-terminal write failed");
    }

    // What the port sent, waiting up to timeoutMs for the first byte.
    QByteArray receive(int timeoutMs) const
    {
        pollfd p{m_master, POLLIN, 0};
        QByteArray out;
        if (::poll(&p, 1, timeoutMs) <= 0)
            return out;
        char buf[1024];
        ssize_t n;
        while ((n = ::read(m_master, buf, sizeof buf)) > 0)
            out.append(buf, n);
        return out;
    }

private:
    int m_master = -1;
    QString m_slave;
};
