/*
 * Covers the way of one label text to its port: EnviarParaPorta picks a file or device, a TCP
 * printer or a CUPS queue by the port's name, and failures come back as one message naming the
 * port. File, device and TCP ports add a line end to the label, while the raw queue gets the bytes
 * as they are. The Portas tests work in a temporary folder through two environment variables. The
 * Cups tests share the spooler's current printer, which is reset before and after each test, and
 * are skipped without the private server.
 */
#include "ScopedEnvironment.h"
#include "SinkTcp.h"
#include "UnexpectedMessages.h"

#include "labels/layouts/EtiquetaZPL.h"
#include "labels/printers/PortaImpressora.h"
#include "labels/printers/SpoolerCups.h"
#include "platform/process/Settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The message repeats the port as the caller wrote it, not the path it resolves to: LPT9 is named
// as LPT9.
const QString mensagemPorta(const QString &porta)
{
    return QStringLiteral("Problemas ao abrir conexão com a porta ") + porta + QStringLiteral(" da impressora !");
}

// The message a call throws, or "" when it throws nothing.
QString falhaDe(const std::function<void()> &chamada)
{
    try {
        chamada();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// The placeholder keeps a file that was never written apart from one written empty.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class Portas : public ::testing::Test
{
protected:
    // Comes first because both variables below take their paths from it. The dev and dados folders
    // do not exist yet; what needs them has to create them.
    QTemporaryDir pasta;
    ScopedEnvironment dispositivos{"QUORVANT_DEVICE_DIR", pasta.filePath(QStringLiteral("dev")).toUtf8()};
    ScopedEnvironment dadosUsuario{"XDG_DATA_HOME", pasta.filePath(QStringLiteral("dados")).toUtf8()};
};

TEST_F(Portas, PortNamesResolveThroughTheDeviceFolderOrTheDataFolder)
{
    // The folder has to exist before links can be made in it. Device links are found whatever the
    // case of the port name, so lpt1 uses the link LPT1.
    QDir().mkpath(pasta.filePath(QStringLiteral("dev")));
    QFile::link(QStringLiteral("/dev/null"), pasta.filePath(QStringLiteral("dev/LPT1")));
    QFile::link(QStringLiteral("/dev/zero"), pasta.filePath(QStringLiteral("dev/COM3")));
    // An LPT port without a link falls back to the USB printer device numbered one lower, LPT2 to
    // lp1. A COM port without a link keeps its path in the device folder. An absolute path is used
    // unchanged, and other names become files under quorvant in the data folder.
    const struct
    {
        const char *porta;
        QString caminho;
    } casos[] = {
        {"LPT1", QStringLiteral("/dev/null")},
        {"lpt1", QStringLiteral("/dev/null")},
        {"LPT2", QStringLiteral("/dev/usb/lp1")},
        {"COM3", QStringLiteral("/dev/zero")},
        {"COM2", pasta.filePath(QStringLiteral("dev/COM2"))}, // no link: down, not a built-in port
        {"/var/spool/etiqueta.txt", QStringLiteral("/var/spool/etiqueta.txt")},
        {"etiquetas.txt", pasta.filePath(QStringLiteral("dados/quorvant/etiquetas.txt"))},
        {"tsprn", pasta.filePath(QStringLiteral("dados/quorvant/tsprn"))},
    };
    for (const auto &c : casos)
        EXPECT_EQ(PortaImpressora::caminho(QString::fromUtf8(c.porta)), c.caminho) << c.porta;
}

TEST_F(Portas, AFileOrDevicePortGetsTheLabelAsUtf8WithCrLf)
{
    const QString arquivo = pasta.filePath(QStringLiteral("saida.zpl"));
    EtiquetaZPL::EnviarParaPorta(QStringLiteral("^XA^FDAÇÚCAR^FS^XZ"), arquivo, false);
    // Ç is C3 87 and Ú is C3 9A in UTF-8. The literal is split after 9A because a hex escape takes
    // all hex digits that follow, and the C and A of CAR would be read as part of it.
    EXPECT_EQ(le(arquivo), QByteArray("^XA^FDA\xC3\x87\xC3\x9A"
                                      "CAR^FS^XZ\r\n"));

    // A relative name lands in the data folder, created when missing; the
    // lower-case tsprn is such a name, not the print-text device.
    EtiquetaZPL::EnviarParaPorta(QStringLiteral("^XA^XZ"), QStringLiteral("tsprn"), false);
    EXPECT_EQ(le(pasta.filePath(QStringLiteral("dados/quorvant/tsprn"))), QByteArray("^XA^XZ\r\n"));

    // Blanks only: nothing is sent, not even a file made.
    const QString vazio = pasta.filePath(QStringLiteral("vazio.zpl"));
    EtiquetaZPL::EnviarParaPorta(QStringLiteral(" \r\n\t "), vazio, false);
    EXPECT_FALSE(QFile::exists(vazio));
}

TEST_F(Portas, ANetworkPrinterGetsTheBytesOfEachLabelUnchanged)
{
    SinkTcp impressora;
    ASSERT_TRUE(impressora.ouvindo());
    // Neither the leftover marker nor the NUL may change or cut the text on its way; only the line
    // end is added.
    const QString texto = QStringLiteral("^XA^FD<<resto>> Ç\u0000fim^FS^XZ");
    EtiquetaZPL::EnviarParaPorta(texto, impressora.url(), true);
    EtiquetaZPL::EnviarParaPorta(QStringLiteral("^XA^XZ"), impressora.url(), false);
    const QList<QByteArray> etiquetas = impressora.espera(2);
    ASSERT_EQ(etiquetas.size(), 2);
    EXPECT_EQ(etiquetas[0], texto.toUtf8() + "\r\n");
    EXPECT_EQ(etiquetas[1], QByteArray("^XA^XZ\r\n"));
}

TEST_F(Portas, APortThatCannotBeUsedGivesThePortMessage)
{
    // One for each port below.
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^printer port ")));
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^printer port ")));
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^printer port ")));
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^printer port ")));
    quint16 livre = 0;
    {
        // The sink takes a port and gives it up at the end of the block, leaving a number on which
        // nothing listens, so that the connection is refused.
        SinkTcp fechada;
        livre = fechada.porta();
    }
    const QString casos[] = {
        QStringLiteral("tcp://127.0.0.1:%1").arg(livre), // refused
        QStringLiteral("tcp://semporta"),                // no port
        pasta.filePath(QStringLiteral("nao/existe/saida.zpl")),
        QStringLiteral("LPT9"), // no link: /dev/usb/lp8, not plugged in (and never made as a file)
    };
    for (const QString &porta : casos)
        EXPECT_EQ(falhaDe([&] { EtiquetaZPL::EnviarParaPorta(QStringLiteral("^XA^XZ"), porta, false); }),
                  mensagemPorta(porta))
            << porta.toStdString();
}

TEST_F(Portas, ANetworkPrinterThatRefusedALabelGetsTheNextOneWhenItIsBack)
{
    quint16 porta = 0;
    {
        SinkTcp antes;
        // Only the number is kept; the sink is gone before the first label, and later sinks are
        // opened on this same port.
        porta = antes.porta();
    }
    const QString url = QStringLiteral("tcp://127.0.0.1:%1").arg(porta);
    // Twice: nothing of a refused label may stay behind for the next one.
    for (int volta = 0; volta < 2; ++volta) {
        UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^printer port ")));
        EXPECT_EQ(falhaDe([&] { EtiquetaZPL::EnviarParaPorta(QStringLiteral("^XA^FDperdida^FS^XZ"), url, false); }),
                  mensagemPorta(url))
            << "round " << volta;
        // Lives until the end of the round, so the next round finds the port closed again.
        SinkTcp impressora(porta);
        ASSERT_TRUE(impressora.ouvindo()) << "port " << porta << " taken meanwhile";
        const QString etiqueta = QStringLiteral("^XA^FDvolta %1^FS^XZ").arg(volta);
        EXPECT_EQ(falhaDe([&] { EtiquetaZPL::EnviarParaPorta(etiqueta, url, false); }), QString());
        const QList<QByteArray> recebidas = impressora.espera(1);
        // Exactly one label: the refused one must not be delivered late, ahead of or together with
        // the new one.
        ASSERT_EQ(recebidas.size(), 1);
        EXPECT_EQ(recebidas[0], etiqueta.toUtf8() + "\r\n");
    }
}

TEST_F(Portas, APrinterThatStopsReadingEndsTheLabelAtTheWriteLimit)
{
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^printer port ")));
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^printer .* took ")));
    // Cuts the write limit to 300 ms so that the test ends quickly.
    platform::Settings::setValue(QStringLiteral("labels/write_timeout_ms"), 300);
    SinkTcp parada(0, false);
    ASSERT_TRUE(parada.ouvindo());
    // Far more than the loopback's buffers hold.
    const QString enorme(64 * 1024 * 1024, QLatin1Char('X'));
    EXPECT_EQ(falhaDe([&] { EtiquetaZPL::EnviarParaPorta(enorme, parada.url(), false); }), mensagemPorta(parada.url()));
    // The connection itself was made, so the port message here comes from the write and not from a
    // failed connect.
    EXPECT_EQ(parada.conexoes(), 1);
    platform::Settings::setValue(QStringLiteral("labels/write_timeout_ms"), QVariant());
}

TEST(EstadoFila, AQueueThatCannotPrintIsNamedWithItsState)
{
    // The states are those of IPP: 3 idle, 4 processing, 5 stopped. Reasons are separated by
    // commas, with or without a blank. One ending in -warning or -report is ignored, while
    // media-empty counts with -error or without a suffix. Missing paper goes before the stopped
    // state: 5 with paused,media-needed-error gives sem papel, not parada.
    const struct
    {
        int estado;
        const char *razoes;
        QString esperado;
    } casos[] = {
        {3, "none", QString()},
        {4, "", QString()},
        {3, "media-empty-warning,toner-low-report", QString()}, // warnings: it still prints
        {5, "paused", QStringLiteral("Impressora Q1 parada !")},
        {5, "none", QStringLiteral("Impressora Q1 parada !")},
        {3, "media-empty-error", QStringLiteral("Impressora Q1 sem papel !")},
        {4, "toner-low-warning, media-empty", QStringLiteral("Impressora Q1 sem papel !")},
        {5, "paused,media-needed-error", QStringLiteral("Impressora Q1 sem papel !")},
    };
    for (const auto &c : casos)
        EXPECT_EQ(SpoolerCups::impedimento(QStringLiteral("Q1"), c.estado, QString::fromUtf8(c.razoes)), c.esperado)
            << c.estado << " " << c.razoes;
}

// The private CUPS daemon of scripts/test: a raw queue whose device is a
// socket on QUORVANT_TEST_CUPS_SINK_PORT, the server's default destination.
class Cups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The queue's device points to this port, so the sink has to listen exactly there.
        // Skipping in SetUp keeps the test body from running, but TearDown still runs and
        // therefore does not touch the sink, which is null then.
        const QByteArray porta = qgetenv("QUORVANT_TEST_CUPS_SINK_PORT");
        if (porta.isEmpty() || qEnvironmentVariableIsEmpty("CUPS_SERVER"))
            GTEST_SKIP() << "no private CUPS server (scripts/test starts one)";
        SpoolerCups::reinicia();
        impressora = std::make_unique<SinkTcp>(quint16(porta.toUInt()));
        ASSERT_TRUE(impressora->ouvindo());
    }
    void TearDown() override { SpoolerCups::reinicia(); }

    std::unique_ptr<SinkTcp> impressora;
};

TEST_F(Cups, GenericInAnyCasePrintsARawJobByteForByte)
{
    const QString texto = QStringLiteral("^XA^CI28^FDAÇÚCAR \u00002 <<X>>^FS^XZ");
    EtiquetaZPL::EnviarParaPorta(texto, QStringLiteral("generic"), false);
    const QList<QByteArray> etiquetas = impressora->espera(1, std::chrono::seconds(60));
    ASSERT_EQ(etiquetas.size(), 1);
    EXPECT_EQ(etiquetas[0], texto.toUtf8());
    EXPECT_TRUE(SpoolerCups::impressoraAtual().toUpper().contains(QLatin1String("GENERIC")))
        << "the GENERIC queue stays the current printer";
}

TEST_F(Cups, TsprnPrintsTheTextAsOneLineOnTheCurrentPrinter)
{
    // No printer has been chosen since the reset in SetUp, so the text goes to the server's
    // default destination. It must be in upper case: tsprn would be a file name.
    EtiquetaZPL::EnviarParaPorta(QStringLiteral("CAIXA 00001234"), QStringLiteral("TSPRN"), false);
    const QList<QByteArray> etiquetas = impressora->espera(1, std::chrono::seconds(60));
    ASSERT_EQ(etiquetas.size(), 1);
    EXPECT_EQ(etiquetas[0], QByteArray("CAIXA 00001234\n"));
}

TEST_F(Cups, AStoppedQueueTakesTheLabelNamesItsStateAndPrintsItWhenEnabled)
{
    // Runs the given CUPS command for the test queue on the private server and returns its exit
    // code, 0 for success.
    const auto fila = [](const char *comando) {
        return QProcess::execute(
            QString::fromLatin1(comando),
            {QStringLiteral("-h"), qEnvironmentVariable("CUPS_SERVER"), QStringLiteral("QV_GENERIC")});
    };
    ASSERT_EQ(fila("cupsdisable"), 0);
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("held by its queue")));
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("held by its queue")));
    QString aviso;
    const QString falhou = falhaDe([&] {
        aviso = EtiquetaZPL::EnviarParaPorta(QStringLiteral("^XA^FDparada^FS^XZ"), QStringLiteral("GENERIC"), false);
    });
    // An empty printer name means the current printer, which the call before has set to the
    // GENERIC queue; the notice below names it.
    const SpoolerCups::Resultado r = SpoolerCups::ImprimeRaw(QString(), "x", QStringLiteral("t"));
    // Has to be read before the queue is enabled, because the held jobs start printing then.
    const bool nadaImpresso = impressora->recebidas().isEmpty();
    ASSERT_EQ(fila("cupsenable"), 0);
    EXPECT_EQ(falhou, QString()) << "a queue that holds the label is no failure";
    EXPECT_EQ(aviso, QStringLiteral("Impressora QV_GENERIC parada !"));
    // A held job counts as accepted: the result is ok and the state of the queue comes only as a
    // notice.
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.aviso, QStringLiteral("Impressora QV_GENERIC parada !"));
    EXPECT_TRUE(nadaImpresso);

    // Both held jobs come out in the order they were sent.
    const QList<QByteArray> etiquetas = impressora->espera(2, std::chrono::seconds(60));
    ASSERT_EQ(etiquetas.size(), 2) << "the queue prints what it held";
    EXPECT_EQ(etiquetas[0], QByteArray("^XA^FDparada^FS^XZ"));
    EXPECT_EQ(etiquetas[1], QByteArray("x"));
    EXPECT_EQ(EtiquetaZPL::EnviarParaPorta(QStringLiteral("^XA^FDvolta^FS^XZ"), QStringLiteral("GENERIC"), false),
              QString());
    // The sink counts from the start of the test: two held labels and the one sent after enabling.
    EXPECT_EQ(impressora->espera(3, std::chrono::seconds(60)).size(), 3);
}

TEST_F(Cups, AJobForAMissingPrinterFailsAtOpeningWithACode)
{
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^print job failed")));
    // ImprimeRaw reports the failure in its result instead of throwing: the step that failed and a
    // code other than zero.
    const SpoolerCups::Resultado r = SpoolerCups::ImprimeRaw(QStringLiteral("NAO_EXISTE"), "x", QStringLiteral("t"));
    EXPECT_EQ(r.etapa, SpoolerCups::Etapa::Abrir);
    EXPECT_NE(r.codigo, 0);
    EXPECT_TRUE(impressora->recebidas().isEmpty());
}

} // namespace
