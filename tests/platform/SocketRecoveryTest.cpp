/*
 * Plays a network scale on the loopback address and checks how the recovery reports its going and
 * coming back. Balanca can be switched off and on again on the same port, while ate runs the event
 * loop that server, client socket and recovery share. The signals are connected before watch is
 * called, so that its first events are not missed.
 */
#include "platform/devices/SocketRecovery.h"
#include "platform/devices/ClientSocket.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Runs the event loop, sleeping between events, until pronto or the limit.
bool ate(const std::function<bool()> &pronto, int limiteMs = 15000)
{
    QDeadlineTimer fim(limiteMs);
    while (!pronto() && !fim.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, int(std::max<qint64>(1, fim.remainingTime())));
    // Asked once more, so that a condition met during the last wait counts even when the limit has
    // passed.
    return pronto();
}

// A network scale: sends "peso" to each client that connects.
class Balanca
{
public:
    // Port 0 lets the system choose a free one; porta() then tells which, so that a later call can
    // take it again.
    bool liga(quint16 porta = 0)
    {
        m_servidor = std::make_unique<QTcpServer>();
        QObject::connect(m_servidor.get(), &QTcpServer::newConnection, m_servidor.get(), [this] {
            // One signal may stand for several waiting clients, so the queue is emptied.
            while (QTcpSocket *cliente = m_servidor->nextPendingConnection()) {
                cliente->write("peso");
                m_clientes.push_back(cliente);
            }
        });
        return m_servidor->listen(QHostAddress::LocalHost, porta);
    }
    // The list is cleared before the server goes, because deleting the server deletes the sockets
    // and would leave dangling pointers.
    void desliga()
    {
        for (QTcpSocket *cliente : m_clientes)
            cliente->close();
        m_clientes.clear();
        m_servidor.reset();
    }
    quint16 porta() const { return m_servidor ? m_servidor->serverPort() : 0; }

private:
    std::unique_ptr<QTcpServer> m_servidor; // parent of the accepted sockets
    std::vector<QTcpSocket *> m_clientes;
};

TEST(SocketRecovery, AScaleRestartedThreeTimesIsLostAndRestoredOnceEachTime)
{
    Balanca balanca;
    ASSERT_TRUE(balanca.liga());
    const quint16 porta = balanca.porta();
    platform::ClientSocket socket;
    QByteArray recebido;
    QObject::connect(&socket, &QIODevice::readyRead, [&] { recebido += socket.readAll(); });
    socket.connectToHost(QStringLiteral("127.0.0.1"), porta);
    ASSERT_TRUE(ate([&] { return socket.isActive(); }));

    platform::SocketRecovery recupera(&socket);
    QStringList eventos;
    QObject::connect(&recupera, &platform::SocketRecovery::lost, [&](const QString &motivo) {
        eventos << QStringLiteral("lost ") + motivo.section(QLatin1Char(':'), 0, 1);
    });
    QObject::connect(&recupera, &platform::SocketRecovery::restored, [&] { eventos << QStringLiteral("restored"); });
    recupera.watch();
    ASSERT_TRUE(ate([&] { return recebido == "peso"; }));

    const QString perdida = QStringLiteral("lost 127.0.0.1:%1").arg(porta);
    for (int volta = 1; volta <= 3; ++volta) {
        balanca.desliga();
        ASSERT_TRUE(ate([&] { return recupera.isLost(); })) << "round " << volta;
        // Refused attempts meanwhile add nothing.
        ate([] { return false; }, 700);
        // Finished rounds left a loss and a return each, and this round has added its loss: 1, 3,
        // then 5 events.
        EXPECT_EQ(eventos.size(), 2 * volta - 1) << eventos.join(QLatin1Char('|')).toStdString();
        // Otherwise the greeting of the previous connection would stay in front and the comparison
        // with "peso" below would fail.
        recebido.clear();
        ASSERT_TRUE(balanca.liga(porta)) << "port " << porta << " taken meanwhile";
        ASSERT_TRUE(ate([&] { return !recupera.isLost() && recebido == "peso"; })) << "round " << volta;
    }
    const QStringList esperados{perdida, QStringLiteral("restored"), perdida, QStringLiteral("restored"),
                                perdida, QStringLiteral("restored")};
    EXPECT_EQ(eventos, esperados);
}

TEST(SocketRecovery, AScaleNotThereAtTheStartIsTakenWhenItComesWithoutALoss)
{
    // A first server is opened and closed just to learn a port on which nobody listens.
    quint16 porta = 0;
    {
        Balanca antes;
        ASSERT_TRUE(antes.liga());
        porta = antes.porta();
        antes.desliga();
    }
    platform::ClientSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), porta);
    platform::SocketRecovery recupera(&socket);
    int perdas = 0, voltas = 0;
    QObject::connect(&recupera, &platform::SocketRecovery::lost, [&] { ++perdas; });
    QObject::connect(&recupera, &platform::SocketRecovery::restored, [&] { ++voltas; });
    recupera.watch();
    // A socket that is not yet connected counts as lost as soon as it is watched, but without the
    // lost signal, as perdas shows below. Its first connection is still reported as restored.
    ASSERT_TRUE(recupera.isLost());
    ate([] { return false; }, 500);
    Balanca balanca;
    ASSERT_TRUE(balanca.liga(porta));
    ASSERT_TRUE(ate([&] { return socket.isActive(); }));
    EXPECT_EQ(perdas, 0);
    EXPECT_EQ(voltas, 1);
    recupera.stop();
    balanca.desliga();
    // Leaves time for the drop to arrive; a check made at once would pass without proving
    // anything.
    ate([] { return false; }, 500);
    EXPECT_EQ(perdas, 0) << "stopped: the drop is not watched";
}

} // namespace
