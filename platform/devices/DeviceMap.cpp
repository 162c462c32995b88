#include "platform/devices/DeviceMap.h"

#include "platform/process/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {

QString DeviceMap::folder()
{
    const QString fromEnvironment = qEnvironmentVariable("QUORVANT_DEVICE_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QVariant setting = Settings::value(QStringLiteral("devices/folder"));
    if (setting.isValid())
        return setting.toString();
    const QString standard = QStringLiteral("/etc/quorvant/devices");
    return QFileInfo(standard).isDir() ? standard : QString();
}

QString DeviceMap::resolve(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {};

    static const QRegularExpression comPattern(QStringLiteral("^COM([1-9][0-9]{0,3})$"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch com = comPattern.match(trimmed);
    const QString entryName = com.hasMatch() ? trimmed.toUpper() : trimmed;

    const QString devices = folder();
    if (!devices.isEmpty() && !entryName.contains(QLatin1Char('/'))) {
        const QFileInfo entry(QDir(devices).filePath(entryName));
        if (entry.isSymLink() || entry.exists()) {
            const QString target = entry.canonicalFilePath();
            // canonicalFilePath() is empty for a dangling link: open the
            // link itself, which fails as "no such file".
            return target.isEmpty() ? entry.absoluteFilePath() : target;
        }
        // A COM name without its link is that link, missing: a reader
        // unplugged for a moment must come back on its own device, not on
        // the machine's built-in port.
        if (com.hasMatch())
            return entry.absoluteFilePath();
    }
    if (com.hasMatch())
        return QStringLiteral("/dev/ttyS") + QString::number(com.captured(1).toInt() - 1);
    return trimmed.startsWith(QLatin1Char('/')) ? trimmed : QStringLiteral("/dev/") + trimmed;
}

} // namespace platform
