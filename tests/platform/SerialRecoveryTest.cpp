#include "PseudoTerminal.h"
#include "ScopedEnvironment.h"

#include "platform/devices/SerialPort.h"
#include "platform/devices/SerialRecovery.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>

namespace {

// Runs the event loop until pronto or the limit.
bool ate(const std::function<bool()> &pronto, int limiteMs = 10000)
{
    QDeadlineTimer fim(limiteMs);
    while (!pronto() && !fim.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, int(std::max<qint64>(1, fim.remainingTime())));
    return pronto();
}

// A scale on a pseudo-terminal linked as COM3, its port open and watched.
class Recuperacao : public ::testing::Test
{
protected:
    void SetUp() override
    {
        balanca->linkAs(pasta.path(), QStringLiteral("COM3"));
        porta.setDeviceName(QStringLiteral("COM3"));
        ASSERT_TRUE(porta.open(QIODevice::ReadWrite)) << porta.errorText().toStdString();
        QObject::connect(&porta, &QIODevice::readyRead, [this] { recebido += porta.readAll(); });
        QObject::connect(&recupera, &platform::SerialRecovery::lost,
                         [this](const QString &motivo) { perdas << motivo; });
        recupera.watch();
    }

    QTemporaryDir pasta;
    ScopedEnvironment dispositivos{"QUORVANT_DEVICE_DIR", pasta.path().toUtf8()};
    std::unique_ptr<PseudoTerminal> balanca = std::make_unique<PseudoTerminal>();
    platform::SerialPort porta;
    platform::SerialRecovery recupera{&porta};
    QStringList perdas;
    QByteArray recebido;
};

TEST_F(Recuperacao, AReadThatFindsItsInputClearedIsNoUnplugging)
{
    // The reading thread clears the ports after each reading, queued to
    // their thread: the clear may run between the port seeing bytes and
    // reading them, and that read then finds nothing.
    for (int i = 0; i < 20; ++i) {
        balanca->send("?S  012345\r");
        pollfd p{int(porta.handle()), POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 5000), 1);
        QMetaObject::invokeMethod(
            &porta, [this] { porta.clear(); }, Qt::QueuedConnection);
        ate([] { return false; }, 20);
    }
    EXPECT_EQ(perdas, QStringList());
    EXPECT_TRUE(porta.isOpen());
    recebido.clear();
    balanca->send("?S  054321\r");
    EXPECT_TRUE(ate([&] { return recebido == "?S  054321\r"; })) << recebido.toStdString();
}

TEST_F(Recuperacao, AHungUpDeviceIsLostOnceAndTakenAgainWhenItComesBack)
{
    // The far end goes while the link stays: the port is closed once.
    balanca.reset();
    ASSERT_TRUE(ate([&] { return recupera.isLost(); }));
    ate([] { return false; }, 300);
    EXPECT_EQ(perdas.size(), 1) << perdas.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(porta.isOpen());

    balanca = std::make_unique<PseudoTerminal>();
    QFile::remove(pasta.filePath(QStringLiteral("COM3")));
    balanca->linkAs(pasta.path(), QStringLiteral("COM3"));
    ASSERT_TRUE(ate([&] { return !recupera.isLost(); }));
    balanca->send("?S  011111\r");
    EXPECT_TRUE(ate([&] { return recebido.endsWith("?S  011111\r"); })) << recebido.toStdString();
    EXPECT_EQ(perdas.size(), 1);
}

TEST(RecuperacaoSemLink, AMissingLinkIsADeviceDownUntilTheLinkIsThere)
{
    // The reader's COM1 has no link yet (at start, or unplugged): the port
    // stays on the folder's entry, never on a built-in port, and opens the
    // link's device once it is made.
    QTemporaryDir pasta;
    ScopedEnvironment dispositivos{"QUORVANT_DEVICE_DIR", pasta.path().toUtf8()};
    platform::SerialPort porta;
    porta.setDeviceName(QStringLiteral("COM1"));
    const auto naPasta = [&] { return porta.portName().startsWith(pasta.path()); };
    EXPECT_FALSE(porta.open(QIODevice::ReadWrite)) << porta.portName().toStdString();
    EXPECT_TRUE(naPasta()) << porta.portName().toStdString();
    EXPECT_EQ(porta.error(), QSerialPort::DeviceNotFoundError);

    platform::SerialRecovery recupera{&porta};
    int restauracoes = 0;
    QObject::connect(&recupera, &platform::SerialRecovery::restored, [&] { ++restauracoes; });
    recupera.watch();
    EXPECT_TRUE(recupera.isLost());
    ate([] { return false; }, 500); // a few attempts meet the missing link
    EXPECT_FALSE(porta.isOpen());
    EXPECT_TRUE(naPasta()) << porta.portName().toStdString();

    PseudoTerminal leitor;
    leitor.linkAs(pasta.path(), QStringLiteral("COM1"));
    ASSERT_TRUE(ate([&] { return !recupera.isLost(); }));
    EXPECT_EQ(restauracoes, 1);
    EXPECT_EQ(QFileInfo(QStringLiteral("/dev/") + porta.portName()).canonicalFilePath(),
              QFileInfo(leitor.slavePath()).canonicalFilePath());
    QByteArray recebido;
    QObject::connect(&porta, &QIODevice::readyRead, [&] { recebido += porta.readAll(); });
    leitor.send("0000010011000000005R10012\r");
    EXPECT_TRUE(ate([&] { return recebido.endsWith("\r"); })) << recebido.toStdString();
}

} // namespace
