#include "platform/process/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>
#include <mutex>
#include <sys/stat.h>

namespace platform {

namespace {

// The file as last read, kept while the file stays as it was: the line reads
// a few settings for every box, and parsing the file each time cost more
// than the rest of the box's own work. A file written since (by this process
// or another) is read again on the next read.
struct Stamp
{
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
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

std::mutex settingsMutex;
QString readPath;
Stamp readStamp;
bool wasRead = false;
QHash<QString, QVariant> readValues;

} // namespace

QString Settings::path()
{
    const QString overridePath = qEnvironmentVariable("QUORVANT_SETTINGS");
    if (!overridePath.isEmpty())
        return overridePath;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quorvant/quorvant.ini");
}

QVariant Settings::value(const QString &key, const QVariant &defaultValue)
{
    const QString file = path();
    std::lock_guard lock(settingsMutex);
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
    return readValues.value(key, defaultValue);
}

void Settings::setValue(const QString &key, const QVariant &value)
{
    std::lock_guard lock(settingsMutex);
    const QString file = path();
    QDir().mkpath(QFileInfo(file).absolutePath());
    wasRead = false;
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(key, value);
}

} // namespace platform
