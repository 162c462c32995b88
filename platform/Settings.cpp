/*
 * Reads and writes single keys of one INI file, building a new QSettings for each call under a
 * shared mutex, so a changed override path counts from the next call on.
 */
#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <mutex>

namespace platform {

namespace {
std::mutex settingsMutex;
}

QString Settings::path()
{
    // A variable set to an empty text counts as unset.
    const QString overridePath = qEnvironmentVariable("QUORVANT_SETTINGS");
    if (!overridePath.isEmpty())
        return overridePath;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quorvant/quorvant.ini");
}

QVariant Settings::value(const QString &key, const QVariant &defaultValue)
{
    std::lock_guard lock(settingsMutex);
    QSettings settings(path(), QSettings::IniFormat);
    return settings.value(key, defaultValue);
}

void Settings::setValue(const QString &key, const QVariant &value)
{
    std::lock_guard lock(settingsMutex);
    const QString file = path();
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Destroyed before the lock, so its destructor writes the change to disk while the mutex is
    // still held.
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(key, value);
}

} // namespace platform
