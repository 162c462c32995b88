/*
 * Builds library and settings paths from the program's own folder and two directories fixed at
 * compile time.
 */
#include "platform/process/InstallPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef QUORVANT_PRIVATE_LIBDIR
#define QUORVANT_PRIVATE_LIBDIR "/usr/lib/quorvant"
#endif
#ifndef QUORVANT_SYSCONFDIR
// Must be a string literal, since systemSettingsFile() joins it to the file name at compile time.
#define QUORVANT_SYSCONFDIR "/etc"
#endif

namespace platform {

QString InstallPaths::library(const QString &name)
{
    if (QDir::isAbsolutePath(name))
        return name;
    // applicationDirPath() needs the QCoreApplication object, so create that before resolving
    // relative names.
    const QString beside = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name);
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir(privateLibraryDir()).absoluteFilePath(name);
    return QFileInfo::exists(installed) ? installed : beside;
}

QString InstallPaths::privateLibraryDir()
{
    return QStringLiteral(QUORVANT_PRIVATE_LIBDIR);
}

QString InstallPaths::systemSettingsFile()
{
    return QStringLiteral(QUORVANT_SYSCONFDIR "/quorvant/quorvant.ini");
}

} // namespace platform
