/*
 * Turns a device name into a path by trying the device folder first, then the numbered serial
 * ports for COM names, then /dev. The folder is looked up anew for each name that needs it.
 */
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
    return Settings::value(QStringLiteral("devices/folder"), QStringLiteral("/etc/quorvant/devices")).toString();
}

QString DeviceMap::resolve(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {};

    // Accepts COM1 to COM9999 in any case; COM0 and COM01 do not match, so the subtraction below
    // never goes negative.
    static const QRegularExpression comPattern(QStringLiteral("^COM([1-9][0-9]{0,3})$"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch com = comPattern.match(trimmed);
    // File names are case-sensitive here, so "com3" must become "COM3" to find its entry.
    const QString entryName = com.hasMatch() ? trimmed.toUpper() : trimmed;

    if (!entryName.contains(QLatin1Char('/'))) {
        const QFileInfo entry(QDir(folder()).filePath(entryName));
        // exists() follows links and is false for a dangling one, hence the separate link test.
        if (entry.isSymLink() || entry.exists()) {
            const QString target = entry.canonicalFilePath();
            // canonicalFilePath() is empty for a dangling link: open the
            // link itself, which fails as "no such file".
            return target.isEmpty() ? entry.absoluteFilePath() : target;
        }
    }
    // Without a folder entry, COM3 gives /dev/ttyS2.
    if (com.hasMatch())
        return QStringLiteral("/dev/ttyS") + QString::number(com.captured(1).toInt() - 1);
    return trimmed.startsWith(QLatin1Char('/')) ? trimmed : QStringLiteral("/dev/") + trimmed;
}

} // namespace platform
