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

    const QString usb7 = QFileInfo(target.fileName()).canonicalFilePath();
    const std::vector<std::pair<QString, QString>> casos{
        {QStringLiteral("COM3"), usb7},
        {QStringLiteral(" com3 "), usb7},
        {QStringLiteral("COM5"), folder.filePath(QStringLiteral("COM5"))}, // mapped but unplugged: no fallback
        // No link (yet): the device is down, never the built-in port.
        {QStringLiteral("COM1"), folder.filePath(QStringLiteral("COM1"))},
        {QStringLiteral("com12"), folder.filePath(QStringLiteral("COM12"))},
        {QStringLiteral("COM0"), QStringLiteral("/dev/COM0")},
        {QStringLiteral("ttyUSB7"), usb7},
        {QStringLiteral("ttyACM0"), QStringLiteral("/dev/ttyACM0")},
        {QStringLiteral("/dev/ttyAMA0"), QStringLiteral("/dev/ttyAMA0")},
        {QString(), QString()},
    };
    for (const auto &[name, expected] : casos)
        EXPECT_EQ(DeviceMap::resolve(name), expected) << name.toStdString();
}

TEST(DeviceMapTest, BuiltInPortsOnlyWithoutADeviceFolder)
{
    QTemporaryDir dir;
    // A configured folder that is not there yet is still the folder.
    {
        ScopedEnvironment devices("QUORVANT_DEVICE_DIR", dir.filePath(QStringLiteral("later")).toLocal8Bit());
        EXPECT_EQ(DeviceMap::resolve(QStringLiteral("COM1")), dir.filePath(QStringLiteral("later/COM1")));
    }
    // The setting names the folder; set empty, there is none.
    const QString ini = dir.filePath(QStringLiteral("quorvant.ini"));
    ScopedEnvironment settings("QUORVANT_SETTINGS", ini.toLocal8Bit());
    ScopedEnvironment noEnvironment("QUORVANT_DEVICE_DIR", QByteArray());
    const auto write = [&](const QByteArray &text) {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    write("[devices]\nfolder=" + dir.filePath(QStringLiteral("setting")).toLocal8Bit() + "\n");
    EXPECT_EQ(DeviceMap::folder(), dir.filePath(QStringLiteral("setting")));
    EXPECT_EQ(DeviceMap::resolve(QStringLiteral("COM2")), dir.filePath(QStringLiteral("setting/COM2")));
    write("[devices]\nfolder=\n");
    EXPECT_EQ(DeviceMap::folder(), QString());
    EXPECT_EQ(DeviceMap::resolve(QStringLiteral("COM2")), QStringLiteral("/dev/ttyS1"));
    EXPECT_EQ(DeviceMap::resolve(QStringLiteral("COM12")), QStringLiteral("/dev/ttyS11"));
    EXPECT_EQ(DeviceMap::resolve(QStringLiteral("ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
}
