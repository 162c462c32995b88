/*
 * Serves settings from an INI file through a cache of its parsed values. value() finds the file
 * with path() and parses it again only when the path or the Stamp differs; setValue() marks the
 * cache stale and writes. secretFromFile() uses value() to find a separate file and reads its
 * first line.
 */
#include "platform/process/Settings.h"

#include "platform/process/InstallPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The file as last read, kept while the file stays as it was: the line reads
// a few settings for every box, and parsing the file each time cost more
// than the rest of the box's own work. A file written since (by this process
// or another) is read again on the next read.
struct Stamp
{
    // A missing file keeps these defaults, so two looks at an absent file compare equal and cause
    // no new parse.
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified = {};

    static Stamp of(const QString &file)
    {
        Stamp s;
        struct stat info = {};
        if (::stat(QFile::encodeName(file).constData(), &info) != 0)
            return s;
        s.exists = true;
        s.device = info.st_dev;
        s.inode = info.st_ino;
        s.size = info.st_size;
        s.modified = info.st_mtim;
        return s;
    }
    bool operator==(const Stamp &o) const
    {
        // The inode shows a file replaced by another of equal size and time; nanoseconds separate
        // writes within one second.
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

// Guards the four variables below; hold it for any access to them.
std::mutex settingsMutex;
QString readPath;
Stamp readStamp;
bool wasRead = false;
QHash<QString, QVariant> readValues;

} // namespace

QString Settings::path()
{
    // The override wins even when its file does not exist. With neither a user nor a system file,
    // the user path is returned, so a first setValue() creates the file there.
    const QString overridePath = qEnvironmentVariable("QUORVANT_SETTINGS");
    if (!overridePath.isEmpty())
        return overridePath;
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/quorvant/quorvant.ini");
    if (QFileInfo::exists(user))
        return user;
    const QString system = InstallPaths::systemSettingsFile();
    return QFileInfo::exists(system) ? system : user;
}

QString Settings::secretFromFile(const QString &fileKey)
{
    const QString file = value(fileKey).toString();
    if (file.isEmpty())
        return {};
    const QByteArray name = QFile::encodeName(file);
    // Opened first and checked on the open file, so that the file checked is
    // the file read.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        throw std::runtime_error(QStringLiteral("The file of setting %1 (%2) cannot be read: %3")
                                     .arg(fileKey, file, QString::fromLocal8Bit(std::strerror(errno)))
                                     .toStdString());
    }
    QFile secret;
    // AutoCloseHandle gives fd to secret, which closes it also when a check below throws.
    secret.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        throw std::runtime_error(
            QStringLiteral("The file of setting %1 (%2) is not a regular file").arg(fileKey, file).toStdString());
    }
    // Mode 0600 passes; 0640 fails on the group bit and 0604 on the others bit.
    if ((info.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        throw std::runtime_error(QStringLiteral("The file of setting %1 (%2) may be read by others than its owner: "
                                                "make it readable by its owner only (chmod 600)")
                                     .arg(fileKey, file)
                                     .toStdString());
    }
    // Only the first line counts: "abc\r\n" becomes "abc", and spaces are kept.
    QByteArray line = secret.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

QVariant Settings::value(const QString &key, const QVariant &defaultValue)
{
    const QString file = path();
    std::lock_guard lock(settingsMutex);
    // Taken before parsing: if the file is written in between, the old stamp stays with the new
    // values and the next call reads again. A stamp taken afterwards could hide that write.
    const Stamp stamp = Stamp::of(file);
    if (!wasRead || file != readPath || !(stamp == readStamp)) {
        const QSettings settings(file, QSettings::IniFormat);
        readValues.clear();
        for (const QString &k : settings.allKeys())
            readValues.insert(k, settings.value(k));
        readPath = file;
        readStamp = stamp;
        wasRead = true;
    }
    // The default is applied per call and not cached, so callers may pass different ones for the
    // same key.
    return readValues.value(key, defaultValue);
}

void Settings::setValue(const QString &key, const QVariant &value)
{
    std::lock_guard lock(settingsMutex);
    const QString file = path();
    QDir().mkpath(QFileInfo(file).absolutePath());
    wasRead = false;
    // Declared after the lock, so it is destroyed first and writes the file while the mutex is
    // still held; a waiting value() then parses the new content.
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(key, value);
}

} // namespace platform
