/*
 * Checks how Windows-style COM names and Linux device names resolve to paths, with a temporary
 * folder of symbolic links acting as the map. The folder is passed through an environment
 * variable, so the variable is set before the first resolve.
 */
#include "platform/devices/DeviceMap.h"

#include "QtPrinters.h"
#include "ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::DeviceMap;

TEST(DeviceMapTest, ResolvesWorkstationDeviceNames)
{
    QTemporaryDir folder;
    ScopedEnvironment devices("QUORVANT_DEVICE_DIR", folder.path().toLocal8Bit());
    QFile target(folder.filePath(QStringLiteral("ttyUSB7")));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(target.fileName(), folder.filePath(QStringLiteral("COM3"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent/ttyUSB9"), folder.filePath(QStringLiteral("COM5"))));

    // A link resolves to its canonical target, so the expected path is canonical too; the
    // temporary folder may itself lie behind a link.
    const QString usb7 = QFileInfo(target.fileName()).canonicalFilePath();
    // Unmapped COM numbers shift down by one, COM12 to ttyS11; COM0 has no such partner.
    const std::vector<std::pair<QString, QString>> casos{
        {QStringLiteral("COM3"), usb7},
        {QStringLiteral(" com3 "), usb7},
        {QStringLiteral("COM5"), folder.filePath(QStringLiteral("COM5"))}, // mapped but unplugged: no fallback
        {QStringLiteral("COM12"), QStringLiteral("/dev/ttyS11")},
        {QStringLiteral("COM0"), QStringLiteral("/dev/COM0")},
        {QStringLiteral("ttyUSB7"), usb7},
        {QStringLiteral("ttyACM0"), QStringLiteral("/dev/ttyACM0")},
        {QStringLiteral("/dev/ttyAMA0"), QStringLiteral("/dev/ttyAMA0")},
        {QString(), QString()},
    };
    for (const auto &[name, expected] : casos)
        EXPECT_EQ(DeviceMap::resolve(name), expected) << name.toStdString();
}
