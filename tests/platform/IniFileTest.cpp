/*
 * Checks that IniFile finds sections and keys whatever their case, and that saving changes the
 * written keys while comments and other lines keep their place.
 */
#include "platform/text/IniFile.h"

#include "QtPrinters.h"
#include "ScopedEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::IniFile;

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(IniFileTest, ChangesOnlyTheKeysWritten)
{
    QTemporaryDir dir;
    // Names a settings file that does not exist, so that one set on the machine can't influence
    // the test.
    ScopedEnvironment settings("QUORVANT_SETTINGS", (dir.path() + QStringLiteral("/none.ini")).toLocal8Bit());
    const QString path = dir.filePath(QStringLiteral("PORT.INI"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; kept\r\n[ComPort1]\r\nPort=COM9\r\n[]\r\nport = COM2 \r\nParity=None\r\n");
    f.close();

    IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("comport1"), QStringLiteral("PORT")), QStringLiteral("COM9"));
    // "[]" is a section with an empty name, and blanks around the value are trimmed.
    EXPECT_EQ(ini.readString(QString(), QStringLiteral("Port")), QStringLiteral("COM2"));
    EXPECT_FALSE(ini.hasKey(QString(), QStringLiteral("BaudRate")));
    // "None" is no number, so the default comes back.
    EXPECT_EQ(ini.readInteger(QString(), QStringLiteral("Parity"), 7), 7);

    ini.writeString(QString(), QStringLiteral("Port"), QStringLiteral("COM4"));
    ini.writeString(QString(), QStringLiteral("BaudRate"), QStringLiteral("Ação"));
    ini.writeInteger(QStringLiteral("Novo"), QStringLiteral("N"), 12);
    ini.save();
    // The replaced line takes the spelling of the write, "Port". BaudRate joins the end of its own
    // section, and accented letters are saved as single bytes.
    EXPECT_EQ(contents(path), QByteArray("; kept\r\n[ComPort1]\r\nPort=COM9\r\n[]\r\nPort=COM4\r\nParity=None\r\n"
                                         "BaudRate=A\xE7\xE3o\r\n[Novo]\r\nN=12\r\n"));
    EXPECT_EQ(IniFile(path).readString(QString(), QStringLiteral("baudrate")), QStringLiteral("Ação"));
}

// Reading tolerates the missing folder; save throws and does not create it.
TEST(IniFileTest, AMissingFileIsEmptyAndSaveNeedsItsFolder)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("none/PORT.INI")));
    EXPECT_FALSE(ini.hasKey(QString(), QStringLiteral("Port")));
    ini.writeString(QString(), QStringLiteral("Port"), QStringLiteral("COM1"));
    EXPECT_THROW(ini.save(), std::runtime_error);
}

} // namespace
