/*
 * Exercises the TCP side of the scale routines against a real server on the loopback interface,
 * plus the rules that turn received bytes into text. A test builds a record with balancaIp, opens
 * a ClientSocket through AbrirPortaBalanca, takes the server's end of the link from aceita and
 * plays the scale by writing to it. The fixture's headless UI collects warnings as data, so a test
 * can tell a quiet success from a reported failure.
 */
#include "peripherals/RotinasPorta.h"
#include "peripherals/TBalanca.h"
#include "peripherals/TextoRecebido.h"

#include "QtPrinters.h"
#include "ScopedEnvironment.h"

#include "platform/devices/ClientSocket.h"
#include "platform/ui/HeadlessOperatorUi.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::ClientSocket;
using platform::OperatorUi;

namespace {

class BalancaTcpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The UI is installed as a plain pointer to a fixture member, so TearDown has to withdraw
        // it before the fixture is destroyed.
        OperatorUi::install(&ui);
        // Port 0 lets the system pick a free port, which keeps parallel runs from colliding; tests
        // read the number back with serverPort().
        ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, 0));
    }
    void TearDown() override { OperatorUi::install(nullptr); }

    TParametrizacaoPeriferico balancaIp(quint16 porta) const
    {
        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        p.balancaComunicacao = QStringLiteral("I");
        p.balancaIP = QStringLiteral("127.0.0.1");
        // Ports above 32767 turn negative here, for example 50000 becomes -15536, and the
        // connection succeeds only if the 16 bits are read back as unsigned.
        p.balancaIpPorta = qint16(porta); // a SmallInt holds the port's 16 bits
        return p;
    }

    // Gives back nullptr when no connection arrives in time, so callers assert on it. The server
    // stays the parent of the socket, and nobody here deletes it.
    QTcpSocket *aceita()
    {
        waitUntil(&servidor, &QTcpServer::newConnection, [&] { return servidor.hasPendingConnections(); });
        return servidor.nextPendingConnection();
    }

    QTemporaryDir config;
    // Must follow config, whose path it uses. The named file is never created here, so defaults
    // apply.
    ScopedEnvironment settings{"QUORVANT_SETTINGS", (config.path() + QStringLiteral("/none.ini")).toLocal8Bit()};
    platform::HeadlessOperatorUi ui;
    QTcpServer servidor;
};

TEST_F(BalancaTcpTest, ConnectsAndDecodesFramedWeights)
{
    ClientSocket socket;
    // For a socket the result is false even when the server can be reached; the outcome comes from
    // VerificarConexaoSocket.
    EXPECT_FALSE(AbrirPortaBalanca(&socket, balancaIp(servidor.serverPort())));
    ASSERT_TRUE(VerificarConexaoSocket(&socket));
    QTcpSocket *balanca = aceita();
    ASSERT_NE(balanca, nullptr);

    // The scale sends "\x02" + 10 characters per weighing, in any chunks.
    TBalanca decodificador;
    // Positions count from 1 after the start character: in "?S  012345" the stability mark is
    // character 2 and the weight is characters 5 to 10, so 012345 with three decimals gives
    // 12.345.
    decodificador.setTamanhoBuffer(10);
    decodificador.setCaracterInicioString(2);
    decodificador.setPosicaoInicioPeso(5);
    decodificador.setTamanhoPeso(6);
    decodificador.setCasasDecimaisPeso(3);
    decodificador.setPosicaoCaracterEstabilizacao(2);
    decodificador.setCaracterPesoEstavel(QStringLiteral("S"));
    decodificador.setUtilizaEstabilizacaoBalanca(1);

    QStringList mensagens;
    int leituras = 0;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        ++leituras;
        const QString texto = TextoRecebidoSocketBalanca(socket.readAll());
        const QString mensagem = decodificador.geraStringLeitura(texto);
        if (!mensagem.isEmpty())
            mensagens << mensagem;
    });
    // Noise before the start character has to be dropped, and only six of the ten characters
    // follow it, so no message may come out yet.
    balanca->write("lixo\x02?S  01");
    balanca->flush();
    // Waiting on the read counter proves the chunk was processed; without it the empty list would
    // prove nothing.
    ASSERT_TRUE(waitUntil(&socket, &QTcpSocket::readyRead, [&] { return leituras > 0; }));
    EXPECT_TRUE(mensagens.isEmpty());
    // The first four characters complete the weighing, and the rest begins another that must stay
    // pending.
    balanca->write("2345\x02?M  0");
    ASSERT_TRUE(waitUntil(&socket, &QTcpSocket::readyRead, [&] { return mensagens.size() == 1; }));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("?S  012345")});

    decodificador.processarString(mensagens.front());
    EXPECT_EQ(decodificador.Peso(), 12.345L);
    EXPECT_TRUE(decodificador.PesoEstavel());
    EXPECT_TRUE(ui.messages().empty());

    // Closing the server drops its connections.
    FecharPorta(&servidor);
    EXPECT_FALSE(servidor.isListening());
    EXPECT_TRUE(waitUntil(&socket, &QAbstractSocket::stateChanged,
                          [&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
}

TEST_F(BalancaTcpTest, AnUnreachableScaleIsToldToTheOperator)
{
    // Read before close(), because a server that is not listening reports port 0.
    const quint16 porta = servidor.serverPort();
    servidor.close();
    ClientSocket socket;
    EXPECT_FALSE(AbrirPortaBalanca(&socket, balancaIp(porta)));
    EXPECT_FALSE(VerificarConexaoSocket(&socket));
    const auto m = ui.messages();
    ASSERT_EQ(m.size(), 1u);
    // The text shows the port as unsigned, so the negative SmallInt form must not leak into it.
    EXPECT_EQ(m[0].text, QStringLiteral("Porta de Comunicação parametrizada \"127.0.0.1:%1\" não existe ou está "
                                        "indisponível.")
                             .arg(porta));
    EXPECT_EQ(m[0].caption, QStringLiteral(".:: Advertência ::."));
}

TEST_F(BalancaTcpTest, ReopeningDropsTheOldConnectionAndClosingIsQuiet)
{
    ClientSocket socket;
    AbrirPortaBalanca(&socket, balancaIp(servidor.serverPort()));
    ASSERT_TRUE(VerificarConexaoSocket(&socket));
    QTcpSocket *primeira = aceita();
    ASSERT_NE(primeira, nullptr);

    // Opening again on a connected socket has to drop the first link, which is observed from the
    // server's end.
    AbrirPortaBalanca(&socket, balancaIp(servidor.serverPort()));
    ASSERT_TRUE(VerificarConexaoSocket(&socket));
    EXPECT_TRUE(waitUntil(primeira, &QAbstractSocket::stateChanged,
                          [&] { return primeira->state() == QAbstractSocket::UnconnectedState; }));

    FecharPorta(&socket);
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState);
    // Closing a socket that is already disconnected must be harmless and tell the operator
    // nothing.
    FecharPorta(&socket);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(BalancaTcpTest, ReceivedTextFollowsEachHandlersRule)
{
    // One input separates the handlers: the first strips blanks and control characters at both
    // ends, while the next two keep them.
    const QByteArray dados("\r\n 200: Transa\xE7\xE3o OK \x03");
    EXPECT_EQ(TextoRecebidoSocketAutomatizacao(dados), QStringLiteral("200: Transação OK"));
    EXPECT_EQ(TextoRecebidoServidorAutomatizacao(dados), QStringLiteral("\r\n 200: Transação OK \x03"));
    EXPECT_EQ(TextoRecebidoSocketBalanca(dados), QStringLiteral("\r\n 200: Transação OK \x03"));
    // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so this pins
    // the decoding.
    EXPECT_EQ(TextoRecebidoLeitor("\x80 1 \t"), QStringLiteral("€ 1"));
}

} // namespace
