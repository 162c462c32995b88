/*
 * Drives the serial routines over pseudo terminals that are linked as COM names in a private
 * device folder, so no hardware is needed. The fixture redirects settings, runtime folder and
 * device folder, and collects the operator's messages. A test links a terminal, opens a port
 * through the routines, sends bytes from the terminal's side and then checks the port's settings,
 * the received text, PORT.INI, the messages or the stored port. Order matters throughout: opening
 * a scale port discards waiting bytes, and closing an open port writes the PORT.INI that
 * unparametrised records are opened from.
 */
#include "peripherals/RotinasPorta.h"
#include "peripherals/TextoRecebido.h"

#include "PseudoTerminal.h"
#include "QtPrinters.h"
#include "ScopedEnvironment.h"
#include "TestDatabase.h"

#include "platform/db/Query.h"
#include "platform/devices/PacketSplitter.h"
#include "platform/devices/SerialPort.h"
#include "platform/ui/HeadlessOperatorUi.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using platform::OperatorUi;
using platform::PacketSplitter;
using platform::SerialPort;

namespace {

const QString advertencia = QStringLiteral(".:: Advertência ::.");

class PortaSerialTest : public ::testing::Test
{
protected:
    void SetUp() override { OperatorUi::install(&ui); }
    void TearDown() override { OperatorUi::install(nullptr); }

    // COM1 to COM20 that no test links point nowhere, so that the host's
    // own serial ports never take part.
    void isolaDemaisPortas() const
    {
        for (int n = 1; n <= 20; ++n) {
            const QString link = dispositivos.filePath(QStringLiteral("COM%1").arg(n));
            // The test is for a link, not for existence, because a link to nowhere does not count
            // as existing. Names the test has already linked are kept, so call this after linkAs.
            if (!QFileInfo(link).isSymLink())
                QFile::link(QStringLiteral("/nonexistent/COM%1").arg(n), link);
        }
    }

    // A working baseline that tests vary. Parity and flow control stay at the record's initial
    // values, and an empty name gives a record without a scale port.
    static TParametrizacaoPeriferico balanca(const QString &porta)
    {
        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        p.PortaComunicacao = porta;
        p.BitsSegundos = 9600;
        p.BitsDados = 8;
        p.BitsParada = 1;
        return p;
    }

    // Follows from XDG_RUNTIME_DIR pointing at temporaria, and it holds because QTemporaryDir
    // makes a private folder that is accepted as a runtime folder.
    QString portIni() const { return temporaria.path() + QStringLiteral("/QUORVANT/PORT.INI"); }

    std::vector<OperatorUi::Message> mensagens() const { return ui.messages(); }

    QTemporaryDir config;
    // In this block a folder comes before the variable that names it, as members are initialised
    // in declaration order.
    ScopedEnvironment settings{"QUORVANT_SETTINGS", (config.path() + QStringLiteral("/none.ini")).toLocal8Bit()};
    QTemporaryDir temporaria;
    ScopedEnvironment tmp{"XDG_RUNTIME_DIR", temporaria.path().toLocal8Bit()};
    QTemporaryDir dispositivos;
    ScopedEnvironment pastaDispositivos{"QUORVANT_DEVICE_DIR", dispositivos.path().toLocal8Bit()};
    platform::HeadlessOperatorUi ui;
};

TEST_F(PortaSerialTest, ScalePortTakesTheRecordsSettings)
{
    PseudoTerminal pty;
    pty.linkAs(dispositivos.path(), QStringLiteral("COM3"));
    // The first five fields after the name go into the record, and the last five are what the
    // opened port must report.
    struct Caso
    {
        const char *nome;
        qint32 taxa;
        qint32 bits;
        double parada;
        TParidadePeriferico paridade;
        TControleFluxo fluxo;
        qint32 taxaEsperada;
        QSerialPort::DataBits bitsEsperados;
        QSerialPort::StopBits paradaEsperada;
        QSerialPort::Parity paridadeEsperada;
        QSerialPort::FlowControl fluxoEsperado;
    };
    // The second case shows what happens to values outside the lists: 1000 baud and 9 data bits
    // leave the port's 4800 and 6 in place, while 2.5 stop bits become two.
    const std::vector<Caso> casos{
        {"listed values", 19200, 7, 1, ppPar, cfHardware, 19200, QSerialPort::Data7, QSerialPort::OneStop,
         QSerialPort::EvenParity, QSerialPort::HardwareControl},
        {"unlisted rate and data bits keep the port's", 1000, 9, 2.5, ppEspaco, cfSoftware, 4800, QSerialPort::Data6,
         QSerialPort::TwoStop, QSerialPort::SpaceParity, QSerialPort::SoftwareControl},
        {"uncommon rate, one and a half stop bits", 256000, 5, 1.5, ppMarca, cfNenhum, 256000, QSerialPort::Data5,
         QSerialPort::OneAndHalfStop, QSerialPort::MarkParity, QSerialPort::NoFlowControl},
        {"odd parity", 9600, 8, 1, ppImpar, cfNenhum, 9600, QSerialPort::Data8, QSerialPort::OneStop,
         QSerialPort::OddParity, QSerialPort::NoFlowControl},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        SerialPort porta;
        // These differ from what the records ask for, so a value that was kept can be told from
        // one that was set.
        porta.setBaudRate(4800);
        porta.setDataBits(QSerialPort::Data6);
        TParametrizacaoPeriferico p = balanca(QStringLiteral("COM3"));
        p.BitsSegundos = c.taxa;
        p.BitsDados = c.bits;
        p.BitsParada = c.parada;
        p.Paridade = c.paridade;
        p.ControleFluxo = c.fluxo;
        ASSERT_TRUE(AbrirPortaBalanca(&porta, p));
        EXPECT_TRUE(porta.isOpen());
        EXPECT_EQ(porta.deviceName(), QStringLiteral("COM3"));
        EXPECT_EQ(porta.baudRate(), c.taxaEsperada);
        EXPECT_EQ(porta.dataBits(), c.bitsEsperados);
        EXPECT_EQ(porta.stopBits(), c.paradaEsperada);
        EXPECT_EQ(porta.parity(), c.paridadeEsperada);
        EXPECT_EQ(porta.flowControl(), c.fluxoEsperado);
        // Frees the terminal, which the next case opens again under the same name.
        FecharPorta(&porta);
        EXPECT_FALSE(porta.isOpen());
    }
    EXPECT_TRUE(mensagens().empty());
}

TEST_F(PortaSerialTest, ScalePortStartsWithEmptyBuffers)
{
    PseudoTerminal pty;
    pty.linkAs(dispositivos.path(), QStringLiteral("COM3"));
    // Sent while nobody has the port open, so it waits in the terminal as an old weighing would.
    pty.send("?S  099999\r");
    SerialPort porta;
    PacketSplitter pacote;
    pacote.setDevice(&porta);
    // The stop string ends a packet and is not part of the delivered text.
    pacote.setStopString("\r");
    QStringList recebidos;
    QObject::connect(&pacote, &PacketSplitter::packetReceived,
                     [&](const QByteArray &b) { recebidos << TextoRecebidoBalanca(b); });
    // Opening has to discard what was waiting; otherwise 099999 would be the first packet and a
    // stale weight would be taken for the current one.
    ASSERT_TRUE(AbrirPortaBalanca(&porta, balanca(QStringLiteral("COM3"))));
    pty.send("?S  012345\r");
    EXPECT_TRUE(waitUntil(&pacote, &PacketSplitter::packetReceived, [&] { return !recebidos.isEmpty(); }));
    EXPECT_EQ(recebidos, QStringList{QStringLiteral("?S  012345")});
}

TEST_F(PortaSerialTest, ReaderDeliversFramedTrimmedPackets)
{
    PseudoTerminal pty;
    pty.linkAs(dispositivos.path(), QStringLiteral("COM4"));
    // The scale port is left empty: the reader has its own set of fields, and opening it must not
    // depend on the scale's.
    TParametrizacaoPeriferico p = balanca(QString());
    p.PortaComunicacaoLeitor = QStringLiteral("COM4");
    p.StringInicioLeitor = QStringLiteral("\x02");
    p.StringFimLeitor = QStringLiteral("\r");
    p.BitsDadosLeitor = 8;
    p.BitsParadaLeitor = 1;

    // The first number is the rate in the record and the second the expected one: 115200 is not
    // accepted for a reader and leaves the port's 4800, while 19200 is.
    for (const auto &[taxa, esperada] : {std::pair{115200, 4800}, std::pair{19200, 19200}}) {
        SCOPED_TRACE(taxa);
        SerialPort porta;
        porta.setBaudRate(4800);
        p.BitsSegundosLeitor = taxa;
        PacketSplitter pacote;
        QStringList recebidos;
        QObject::connect(&pacote, &PacketSplitter::packetReceived,
                         [&](const QByteArray &b) { recebidos << TextoRecebidoLeitor(b); });
        // This call also attaches the splitter to the port and gives it the record's start and
        // stop strings, which is why the test sets neither.
        ASSERT_TRUE(AbrirPortaLeitor(&porta, &pacote, p));
        EXPECT_EQ(porta.baudRate(), esperada);
        EXPECT_EQ(pacote.device(), &porta);

        // Covers noise before the start character, blanks inside the frame that must be trimmed,
        // and a second frame whose start arrives here while its body comes with the next send.
        pty.send("lixo\x02 0001001011000000002R1012% \r\x02");
        pty.send("segunda\x01\r");
        EXPECT_TRUE(waitUntil(&pacote, &PacketSplitter::packetReceived, [&] { return recebidos.size() == 2; }));
        EXPECT_EQ(recebidos, (QStringList{QStringLiteral("0001001011000000002R1012%"), QStringLiteral("segunda")}));
        // Closed before the next pass, since a port that is still held would be busy for the new
        // SerialPort.
        FecharPorta(&porta);
    }
    EXPECT_TRUE(mensagens().empty());
}

TEST_F(PortaSerialTest, UnparametrisedRecordsOpenThePortOfPortIni)
{
    PseudoTerminal pty;
    pty.linkAs(dispositivos.path(), QStringLiteral("COM4"));
    {
        // This port exists only to leave a PORT.INI behind. Its settings differ from the usual
        // 9600, 8 and 1, so finding them again later cannot be a coincidence of defaults.
        SerialPort anterior;
        TParametrizacaoPeriferico p = balanca(QStringLiteral("COM4"));
        p.BitsSegundos = 19200;
        p.BitsDados = 7;
        p.BitsParada = 2;
        p.Paridade = ppPar;
        p.ControleFluxo = cfSoftware;
        ASSERT_TRUE(AbrirPortaBalanca(&anterior, p));
        FecharPorta(&anterior);
    }
    ASSERT_TRUE(QFile::exists(portIni()));

    SerialPort balancaPorta;
    // A default record is not parametrised, so name, rate and framing have to come from the file.
    ASSERT_TRUE(AbrirPortaBalanca(&balancaPorta, TParametrizacaoPeriferico{}));
    EXPECT_EQ(balancaPorta.deviceName(), QStringLiteral("COM4"));
    EXPECT_EQ(balancaPorta.baudRate(), 19200);
    EXPECT_EQ(balancaPorta.dataBits(), QSerialPort::Data7);
    EXPECT_EQ(balancaPorta.stopBits(), QSerialPort::TwoStop);
    EXPECT_EQ(balancaPorta.parity(), QSerialPort::EvenParity);
    EXPECT_EQ(balancaPorta.flowControl(), QSerialPort::SoftwareControl);
    // The reader opens the same COM4 next, which would fail while this port still holds it.
    FecharPorta(&balancaPorta);

    SerialPort leitor;
    PacketSplitter pacote;
    // The reader uses the same file, so it gets the port last closed, even though a scale port
    // wrote it.
    ASSERT_TRUE(AbrirPortaLeitor(&leitor, &pacote, TParametrizacaoPeriferico{}));
    EXPECT_EQ(leitor.deviceName(), QStringLiteral("COM4"));
    EXPECT_EQ(leitor.baudRate(), 19200);
    EXPECT_TRUE(mensagens().empty());
}

TEST_F(PortaSerialTest, MissingBusyAndUnknownChannelsAreToldToTheOperator)
{
    PseudoTerminal pty;
    pty.linkAs(dispositivos.path(), QStringLiteral("COM3"));
    isolaDemaisPortas();
    // Holds COM3 for the whole test, which makes it the busy device of the cases below.
    SerialPort ocupante;
    ocupante.setDeviceName(QStringLiteral("COM3"));
    ASSERT_TRUE(ocupante.open(QIODevice::ReadWrite));

    auto leitorEm = [](const QString &porta) {
        TParametrizacaoPeriferico p = balanca(QString());
        p.PortaComunicacaoLeitor = porta;
        return p;
    };
    struct Caso
    {
        const char *nome;
        std::function<bool()> abre;
        QString mensagem; // empty: none
    };
    // Shared by the cases, so a failed attempt must leave the port closed and usable for the next
    // one.
    SerialPort porta;
    PacketSplitter pacote;
    QObject qualquer;
    QTcpServer servidor;
    // A scale record without a port name fails silently, but a reader without one warns with an
    // empty name in the quotes. Missing and busy devices give the same text. A server socket can
    // be closed by FecharPorta, yet it is an unknown device when opened as a scale.
    const std::vector<Caso> casos{
        {"scale without a port name", [&] { return AbrirPortaBalanca(&porta, balanca(QString())); }, QString()},
        {"scale on a missing device", [&] { return AbrirPortaBalanca(&porta, balanca(QStringLiteral("COM9"))); },
         QStringLiteral("Porta de Comunicação parametrizada \"COM9\" não existe ou está indisponível.")},
        {"scale on a busy device", [&] { return AbrirPortaBalanca(&porta, balanca(QStringLiteral("COM3"))); },
         QStringLiteral("Porta de Comunicação parametrizada \"COM3\" não existe ou está indisponível.")},
        {"reader without a port name", [&] { return AbrirPortaLeitor(&porta, &pacote, leitorEm(QString())); },
         QStringLiteral("Leitor Serial parametrizado \"\" não existe ou está indisponível.")},
        {"reader on a busy device", [&] { return AbrirPortaLeitor(&porta, &pacote, leitorEm(QStringLiteral("COM3"))); },
         QStringLiteral("Leitor Serial parametrizado \"COM3\" não existe ou está indisponível.")},
        {"scale on an unknown channel", [&] { return AbrirPortaBalanca(&qualquer, balanca(QStringLiteral("COM3"))); },
         QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!")},
        {"scale on a server socket", [&] { return AbrirPortaBalanca(&servidor, balanca(QStringLiteral("COM3"))); },
         QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!")},
        {"reader on an unknown channel",
         [&] { return AbrirPortaLeitor(&qualquer, &pacote, leitorEm(QStringLiteral("COM3"))); },
         QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Messages accumulate in the UI, so the count is per case only after clearing.
        ui.clear();
        EXPECT_FALSE(c.abre());
        EXPECT_FALSE(porta.isOpen());
        const auto m = mensagens();
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(m.empty());
            continue;
        }
        // An assertion, because the lines after it index the first message.
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].text, c.mensagem);
        EXPECT_EQ(m[0].caption, advertencia);
        EXPECT_EQ(m[0].icon, OperatorUi::Icon::Warning);
    }
}

TEST_F(PortaSerialTest, APortExistsOnlyWhenNobodyHoldsIt)
{
    PseudoTerminal pty;
    pty.linkAs(dispositivos.path(), QStringLiteral("COM3"));
    isolaDemaisPortas();
    // Asking must not keep the device: the next line probes the same terminal under its own path
    // and still finds it free.
    EXPECT_TRUE(PortaSerialExiste(QStringLiteral("COM3")));
    EXPECT_TRUE(PortaSerialExiste(pty.slavePath()));
    {
        SerialPort ocupante;
        ocupante.setDeviceName(QStringLiteral("COM3"));
        ASSERT_TRUE(ocupante.open(QIODevice::ReadWrite));
        EXPECT_FALSE(PortaSerialExiste(QStringLiteral("COM3")));
        EXPECT_FALSE(PortaSerialExiste(pty.slavePath())); // same device under its own name
    }
    // The holder was destroyed at the end of the block, which released the device.
    EXPECT_TRUE(PortaSerialExiste(QStringLiteral("COM3")));
    EXPECT_FALSE(PortaSerialExiste(QStringLiteral("COM8")));
    EXPECT_FALSE(PortaSerialExiste(QStringLiteral("ttyNaoExiste")));
    EXPECT_FALSE(PortaSerialExiste(QString()));
}

TEST_F(PortaSerialTest, ClosingAnOpenPortWritesPortIni)
{
    PseudoTerminal pty;
    pty.linkAs(dispositivos.path(), QStringLiteral("COM3"));
    SerialPort nuncaAberta;
    // A port that was never open has nothing worth remembering, so no file may appear.
    FecharPorta(&nuncaAberta);
    EXPECT_FALSE(QFile::exists(portIni()));

    SerialPort porta;
    // The record's 1000 is not in the accepted list, so the port keeps its own rate. Presetting
    // 1000 here is what brings a rate without a standard name into the file.
    porta.setBaudRate(1000);
    TParametrizacaoPeriferico p = balanca(QStringLiteral("COM3"));
    p.BitsSegundos = 1000;
    p.BitsDados = 5;
    p.BitsParada = 1.5;
    p.Paridade = ppMarca;
    p.ControleFluxo = cfHardware;
    ASSERT_TRUE(AbrirPortaBalanca(&porta, p));
    // Opening alone writes nothing; the file is produced by the close that follows.
    EXPECT_FALSE(QFile::exists(portIni()));
    FecharPorta(&porta);
    QFile ini(portIni());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The comparison covers the exact bytes: an empty section name, CRLF line ends, and "Custom"
    // with the number in a second key.
    EXPECT_EQ(QString::fromLatin1(ini.readAll()),
              QStringLiteral("[]\r\nPort=COM3\r\nBaudRate=Custom\r\nCustomBaudRate=1000\r\nStopBits=1.5\r\n"
                             "DataBits=5\r\nParity=Mark\r\nFlowControl=Hardware\r\n"));
}

TEST_F(PortaSerialTest, ReadingAPortTakesWhatTheDeviceSends)
{
    PseudoTerminal pty;
    pty.linkAs(dispositivos.path(), QStringLiteral("COM5"));
    isolaDemaisPortas();
    SerialPort porta;
    PacketSplitter pacote;
    // The splitter listens on the same port to show that the direct read takes the bytes itself:
    // the counter must stay at 0 and the text must be complete, including its final return.
    pacote.setDevice(&porta);
    int pacotes = 0;
    QObject::connect(&pacote, &PacketSplitter::packetReceived, [&] { ++pacotes; });

    // Sent before the port is opened, and still expected in the result. LerPortaSerial therefore
    // keeps waiting bytes, unlike AbrirPortaBalanca. Byte 0xC9 decodes to É.
    pty.send("\xC9 12,5\r");
    EXPECT_EQ(LerPortaSerial(&porta, QStringLiteral("COM5")), QStringLiteral("É 12,5\r"));
    EXPECT_TRUE(porta.isOpen());
    EXPECT_EQ(pacotes, 0);

    // A silent device and one that cannot be opened both give empty text; only the port's state
    // tells them apart, open after the first and closed after the second.
    EXPECT_EQ(LerPortaSerial(&porta, QStringLiteral("COM5")), QString());
    EXPECT_EQ(LerPortaSerial(&porta, QStringLiteral("COM6")), QString());
    EXPECT_FALSE(porta.isOpen());
}

TEST_F(PortaSerialTest, DetectionFindsTheScaleAndStoresItsPort)
{
    TestDatabase test(true);
    PseudoTerminal com3;
    com3.linkAs(dispositivos.path(), QStringLiteral("COM3"));
    PseudoTerminal com7;
    com7.linkAs(dispositivos.path(), QStringLiteral("COM7"));
    isolaDemaisPortas();

    // Reads the row back from the database, so the check sees what was stored and not what the
    // record in memory says.
    auto portaGravada = [] {
        platform::Query q;
        q.setSql(QStringLiteral("SELECT porta FROM zarvo_pcp.parametro_balanca_item WHERE "
                                "id_parametro_balanca_item = 1"));
        q.open();
        return q.fieldByName(QStringLiteral("PORTA")).asString();
    };
    // responde is the terminal that answers, and the fields after it give the port in use
    // afterwards, the port stored in the item and whether the operator is warned.
    struct Caso
    {
        const char *nome;
        qint16 detectar;
        const PseudoTerminal *responde; // nullptr: no scale anywhere
        QString portaFinal;
        QString portaGravada;
        bool avisa;
    };
    const std::vector<Caso> casos{
        {"scale on another port", 1, &com7, QStringLiteral("COM7"), QStringLiteral("COM7"), false},
        {"scale on its own port", 1, &com3, QStringLiteral("COM3"), QStringLiteral("COM3"), false},
        {"detection switched off", 0, &com7, QStringLiteral("COM3"), QStringLiteral("COM3"), false},
        {"no scale", 1, nullptr, QStringLiteral("COM3"), QStringLiteral("COM3"), true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ui.clear();
        // An earlier case may have stored COM7, so the row goes back to COM3 first.
        platform::Query reset;
        reset.setSql(QStringLiteral("UPDATE zarvo_pcp.parametro_balanca_item SET porta = 'COM3' "
                                    "WHERE id_parametro_balanca_item = 1"));
        reset.execSql();

        TParametrizacaoPeriferico p = balanca(QStringLiteral("COM3"));
        p.detectar_porta_serial = c.detectar;
        // Names the row that detection updates when it finds the scale.
        p.id_parametro_balanca_item = 1.0;
        SerialPort porta;
        // Comes before the send, since opening discards waiting bytes and the scale on COM3 would
        // otherwise seem silent.
        ASSERT_TRUE(AbrirPortaBalanca(&porta, p));
        if (c.responde)
            c.responde->send("?S  012345\r");

        DetectarPortaSerialBalanca(p, &porta);

        if (!c.portaFinal.isEmpty()) {
            EXPECT_EQ(porta.deviceName(), c.portaFinal);
            EXPECT_TRUE(porta.isOpen());
        }
        EXPECT_EQ(portaGravada(), c.portaGravada);
        const auto m = mensagens();
        // The warning needs both detection switched on and no answer. With detection off, the
        // weighing sent to COM7 goes unnoticed and COM3 stays.
        ASSERT_EQ(m.size(), c.avisa ? 1u : 0u);
        if (c.avisa) {
            EXPECT_EQ(m[0].text, QStringLiteral("Atenção! Balança não localizada! Verifique se a Balança está "
                                                "ligada e conectada na Estação de Trabalho!!"));
            EXPECT_EQ(m[0].icon, OperatorUi::Icon::Warning);
            EXPECT_EQ(m[0].buttons, int(OperatorUi::Ok));
        }
        // Lets go of the device so that the block below can open it, and does so without
        // FecharPorta, which would write PORT.INI.
        porta.close();
        // Whatever the scale sent and nobody read stays out of the next case.
        if (c.responde) {
            // The terminals outlive the loop. With detection off, the weighing stays unread on
            // COM7, and the "no scale" case would then find a scale there.
            SerialPort esvazia;
            esvazia.setDeviceName(c.responde == &com3 ? QStringLiteral("COM3") : QStringLiteral("COM7"));
            if (esvazia.open(QIODevice::ReadWrite))
                esvazia.clear();
        }
    }
}

TEST_F(PortaSerialTest, DetectionTriesTheDeviceFoldersNamesOnly)
{
    // No stand-ins for the other names: COM1 to COM20 without a link are
    // devices that are down, whatever built-in ports the machine has.
    TestDatabase test(true);
    PseudoTerminal com7;
    com7.linkAs(dispositivos.path(), QStringLiteral("COM7"));
    TParametrizacaoPeriferico p = balanca(QStringLiteral("COM3"));
    p.detectar_porta_serial = 1;
    p.id_parametro_balanca_item = 1.0;
    SerialPort porta;
    // The failed attempt also leaves a warning behind, which is why the messages are cleared
    // before detection.
    EXPECT_FALSE(AbrirPortaBalanca(&porta, p)) << "COM3 has no link";

    ui.clear();
    // COM7 is linked but silent, so a port that merely opens does not count as a scale.
    DetectarPortaSerialBalanca(p, &porta);
    ASSERT_EQ(mensagens().size(), 1u) << "no scale answered";
    EXPECT_FALSE(porta.isOpen());
    EXPECT_EQ(porta.deviceName(), QStringLiteral("COM3")) << "back on its own link, which a watch waits for";
    // deviceName keeps the short name, while portName holds the path it resolves to, which must
    // lie in the test's folder and not among the machine's devices.
    EXPECT_TRUE(porta.portName().startsWith(dispositivos.path())) << porta.portName().toStdString();

    ui.clear();
    // Sent while COM7 is closed, so detection must read what is already waiting there instead of
    // discarding it on opening.
    com7.send("?S  012345\r");
    // The second search starts from a closed port on COM3, so detection works without a successful
    // open before it.
    DetectarPortaSerialBalanca(p, &porta);
    EXPECT_TRUE(mensagens().empty());
    EXPECT_EQ(porta.deviceName(), QStringLiteral("COM7"));
    EXPECT_TRUE(porta.isOpen());
    // The new port has to reach the stored item as well as the open port, or the next start would
    // look on COM3 again.
    platform::Query q;
    q.setSql(QStringLiteral("SELECT porta FROM zarvo_pcp.parametro_balanca_item WHERE id_parametro_balanca_item = 1"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("PORTA")).asString(), QStringLiteral("COM7"));
}

} // namespace
