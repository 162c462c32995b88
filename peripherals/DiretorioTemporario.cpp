#include "peripherals/DiretorioTemporario.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder nobody else can read, replace or plant files in: a real folder
// (not a link) of this user with no rights for group or others.
bool pastaPrivada(const QString &caminho)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(caminho).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// The user's own runtime folder when the session gives a usable one.
QString pastaDeExecucao()
{
    const QString pasta = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (pasta.isEmpty() || !QDir::isAbsolutePath(pasta) || !pastaPrivada(pasta))
        return {};
    return QDir::cleanPath(pasta);
}

// "quorvant-<uid>" in the system's temporary folder (TMPDIR honoured),
// created 0700; one that exists must already be private to this user.
QString pastaTemporariaDoUsuario()
{
    const QString pasta = QDir::cleanPath(QDir::tempPath() + QStringLiteral("/quorvant-%1").arg(::getuid()));
    if (::mkdir(QFile::encodeName(pasta).constData(), S_IRWXU) != 0 && errno != EEXIST)
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1: %2")
                                     .arg(pasta, QString::fromLocal8Bit(std::strerror(errno)))
                                     .toStdString());
    if (!pastaPrivada(pasta))
        throw std::runtime_error(QStringLiteral("A pasta %1 não é exclusiva do usuário").arg(pasta).toStdString());
    return pasta;
}

} // namespace

QString DiretorioTemporario()
{
    QString base = pastaDeExecucao();
    if (base.isEmpty())
        base = pastaTemporariaDoUsuario();
    const QString pasta = base + QStringLiteral("/QUORVANT/");
    if (!QDir().mkpath(pasta))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta).toStdString());
    return pasta;
}
