/*
 * Runs a production line end to end against simulated devices: pseudo-terminals linked as COM3 and
 * COM4 play the scale and the bar code reader, and local TCP sockets play the network scale and
 * the conveyor. The fixture starts a line through its window with an observing processor as the
 * recording step. A test then sends bytes, waits on signals of the window or the line, and checks
 * the reading string, the log rows or the device state. The processor hands over its first
 * accepted reading through a promise and lists the readings in a shared, locked list. Line
 * parameters are changed by SQL before the start.
 */
#include "PseudoTerminal.h"
#include "QtPrinters.h"
#include "ScopedEnvironment.h"
#include "TestDatabase.h"
#include "UnexpectedMessages.h"

#include "LinhaDeTeste.h"
#include "errors/CatalogoErros.h"
#include "platform/db/Query.h"
#include "platform/ui/HeadlessOperatorUi.h"
#include "production/TF_ProducaoAutomatizada.h"
#include "production/TThreadLeitura.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace platform;

namespace {

// Every reading that reached the recording step, in order.
struct LeiturasVistas
{
    std::mutex mutex;
    QStringList leituras;
    QStringList copia()
    {
        // The recording step appends from another thread than the test's: one test sees the list
        // grow while it runs no event loop. Returning a copy lets the caller look at it after the
        // lock is released.
        std::lock_guard lock(mutex);
        return leituras;
    }
};

// Keeps the first recorded reading and its weight, and lists every reading;
// "REJEITA..." is rejected.
class ProcessadorObservado : public ProcessadorLeitura
{
public:
    ProcessadorObservado(std::shared_ptr<std::promise<std::pair<QString, double>>> gravada,
                         std::shared_ptr<LeiturasVistas> vistas)
        : m_gravada(std::move(gravada)), m_vistas(std::move(vistas))
    {
    }
    PipelineGravacao::Resultado ProcessaLeitura(DadosLeitura &d, EntreLeituras &) override
    {
        {
            // The lock is held just for the append. This comes before the rejection check, so
            // rejected readings are listed too.
            std::lock_guard lock(m_vistas->mutex);
            m_vistas->leituras << d.leitura.FRetorno;
        }
        if (d.leitura.FRetorno.startsWith(QLatin1String("REJEITA"))) {
            // The code chosen here is the one the conveyor test gets back: REJEITA-1 is answered
            // with "400: " and ERROR_0006.
            d.rejeicao = Rejeicao(6);
            return {};
        }
        if (m_gravada) {
            // A promise takes one value and throws on a second set_value. Dropping the pointer
            // makes later readings skip this block, so the future holds the first accepted
            // reading; the others are seen in the list.
            m_gravada->set_value({d.leitura.FRetorno, d.apuracao.Peso_Gravar});
            m_gravada.reset();
        }
        return {true};
    }

private:
    std::shared_ptr<std::promise<std::pair<QString, double>>> m_gravada;
    std::shared_ptr<LeiturasVistas> m_vistas;
};

// gtest builds a new fixture for each test, so the device folder, the database, the window and the
// list of readings start fresh and a test may change parameters freely.
class Dispositivos : public ::testing::Test
{
protected:
    void SetUp() override { OperatorUi::install(&ui); }
    // The operator UI is a member of the fixture, so it is uninstalled here, before the members
    // are destroyed, and no pointer to it stays behind.
    void TearDown() override { OperatorUi::install(nullptr); }

    // Starts the line with a recording step the test keeps an eye on.
    bool inicia(int idLinha)
    {
        janela.FormShow();
        janela.escolheLinha(janela.linhaDoId(idLinha));
        // A std::promise cannot be copied; the shared pointer lets the factory and the processor
        // it makes hold the same one. The factory is set before the start click, so that the line
        // records through the observer from its first reading. The list is captured by its own
        // shared pointer, so a processor on another thread does not reach into the fixture for it.
        // The result is that of the click: false when the start is abandoned.
        auto promessa = std::make_shared<std::promise<std::pair<QString, double>>>();
        gravada = promessa->get_future();
        janela.linha().setFabricaProcessador(
            [promessa, v = vistas](const ContextoLinha &, ProcessadorLeitura::Monitor, LogProducaoAutomatica &) {
                return std::make_unique<ProcessadorObservado>(promessa, v);
            });
        return janela.btnInicioClick();
    }

    // The serial line 20's scale (COM3) and reader (COM4) in the device
    // folder; a weighing window in ms, 0 keeping the line's own.
    void ligaSerial(PseudoTerminal &balanca, PseudoTerminal &leitor, int janelaPesagem = 0)
    {
        // Call this before inicia: a line started without the COM4 link reports the reader as
        // missing, and the window is a parameter of the line.
        balanca.linkAs(pasta.path(), QStringLiteral("COM3"));
        leitor.linkAs(pasta.path(), QStringLiteral("COM4"));
        if (janelaPesagem > 0)
            executa(
                QStringLiteral("update zarvo_pcp.linha_producao set timeout_pesagem = %1 where id_linha_producao = 20")
                    .arg(janelaPesagem));
    }

    // Waits until the first reading was recorded (gravada holds it).
    bool gravou()
    {
        // A wait of zero seconds just polls the future and leaves its value in place. The test
        // then takes it with gravada.get(), which works once; after that this method must not be
        // called again, and further readings are checked through vistas.
        return waitUntil(
            &janela, &TF_ProducaoAutomatizada::gradeAtualizada,
            [&] { return gravada.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000);
    }

    // Waits until the weighing window of a bar code is open.
    bool pesando()
    {
        // The window is recognised by its progress text. That text can still be there from the box
        // before, so a test that weighs a second box clears it first, or this would return at
        // once.
        return waitUntil(
            &janela, &TF_ProducaoAutomatizada::statusAlterado,
            [&] { return janela.edtprogresso() == QStringLiteral("Lendo Peso..."); }, 10000);
    }

    // The button that starts the line also stops it. Stopping is not immediate: the wait runs
    // until the window has no thread left, so that what a test checks afterwards is final and the
    // fixture is not torn down under a running line.
    void para()
    {
        janela.btnInicioClick();
        waitUntil(
            &janela, &TF_ProducaoAutomatizada::threadTerminada, [&] { return janela.threadAtual() == nullptr; }, 10000);
    }

    // Members are built in this order and destroyed in reverse. The folder must exist before its
    // path goes into the environment, and the window comes after the environment, the operator UI
    // and the database, so it is gone before them.
    QTemporaryDir pasta;
    ScopedEnvironment dispositivos{"QUORVANT_DEVICE_DIR", pasta.path().toUtf8()};
    ScopedEnvironment temporaria{"XDG_RUNTIME_DIR", pasta.path().toUtf8()};
    ScopedEnvironment estacao{"ClientName", "DEMO-STATION"};
    HeadlessOperatorUi ui;
    TestDatabase test{true};
    TF_ProducaoAutomatizada janela;
    std::future<std::pair<QString, double>> gravada;
    std::shared_ptr<LeiturasVistas> vistas = std::make_shared<LeiturasVistas>();
};

TEST_F(Dispositivos, SerialReaderAndScaleMakeTheReadingString)
{
    PseudoTerminal balanca;
    PseudoTerminal leitor;
    ligaSerial(balanca, leitor, 400);

    ASSERT_TRUE(inicia(20)) << (ui.messages().empty() ? std::string() : ui.messages().back().text.toStdString());
    const QByteArray codigo = "0000010011000000005R10012"; // product 1001, pre-label 1000000005
    leitor.send(codigo + "\r");
    ASSERT_TRUE(pesando());
    balanca.send("?S  012345\r");
    // Device events reach the mailboxes through this thread's event loop.
    ASSERT_TRUE(gravou());
    const auto [leitura, peso] = gravada.get();
    // The scale's 012345 loses its leading zero and is appended to the bar code in grams, as
    // 12345g. The weight to record is the same number in kilograms: 12345 / 1000 = 12.345.
    EXPECT_EQ(leitura, QString::fromLatin1(codigo) + QStringLiteral("12345g"));
    EXPECT_DOUBLE_EQ(peso, 12.345);

    para();
    EXPECT_TRUE(QFile::exists(pasta.path() + QStringLiteral("/QUORVANT/PORT.INI"))) << "closing saves the ports";
}

TEST_F(Dispositivos, TheNextBarCodeIsReadThoughTheLineWasBusyWhenItCame)
{
    PseudoTerminal balanca;
    PseudoTerminal leitor;
    ligaSerial(balanca, leitor, 300);
    ASSERT_TRUE(inicia(20));
    leitor.send("0000010011000000005R10012\r");
    ASSERT_TRUE(pesando());
    balanca.send("?S  012345\r");
    // Lets the scale's packet through before the event loop stops, since the first reading needs
    // it to end.
    processaEventos(100);
    // The ports' thread is busy (here: not looking) when the first reading
    // ends and while the next box's code comes in.
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A plain sleep, not waitUntil: running the event loop here would let the port events in and
    // undo the busy state this test is about. The deadline keeps a lost reading from hanging the
    // test.
    while (vistas->copia().isEmpty() && std::chrono::steady_clock::now() < fim)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(vistas->copia().size(), 1);
    leitor.send("0000010011000000006R10012\r");
    // Still no event loop, so the second code has arrived at the port before anything looks at it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Then the scale streams until the second box is weighed.
    for (int i = 0; i < 500 && vistas->copia().size() < 2; ++i) {
        // The test does not watch for the second window, so it repeats the packet until one falls
        // inside. At 20 ms a turn, 500 turns give it about 10 seconds.
        balanca.send("?S  012345\r");
        processaEventos(20);
    }
    ASSERT_EQ(vistas->copia().size(), 2) << "the second code was dropped";
    EXPECT_EQ(vistas->copia().last(), QStringLiteral("0000010011000000006R1001212345g"));
    para();
}

TEST_F(Dispositivos, ABarCodeWithoutWeightIsRejectedAfterTheWindow)
{
    PseudoTerminal balanca;
    PseudoTerminal leitor;
    ligaSerial(balanca, leitor, 200);
    ASSERT_TRUE(inicia(20));
    // No scale packet follows this code, so the 200 ms window runs out empty and the log row must
    // carry exactly the text of ERROR_0002.
    leitor.send("0000010011000000006R10012\r");
    const QString condicao = QStringLiteral("mensagem_erro = '") + ERROR_0002 + QStringLiteral("'");
    ASSERT_TRUE(waitUntil(
        &janela, &TF_ProducaoAutomatizada::gradeAtualizada,
        [&] {
            Query q;
            q.setSql(QStringLiteral("select count(*) from zarvo_pcp.producao_automatica where ") + condicao);
            q.open();
            return q.field(0).asInteger() == 1;
        },
        10000));
    para();
}

TEST_F(Dispositivos, ASlowBarCodeWithoutEndStringIsOneReading)
{
    // 9600 baud without an end string: the code trickles in; a quiet gap,
    // not each read, ends it.
    PseudoTerminal balanca;
    PseudoTerminal leitor;
    ligaSerial(balanca, leitor, 300);
    // Without an end string the reader cannot look for the carriage return, so the end of a code
    // has to come from the silence after it.
    executa(QStringLiteral("update zarvo_pcp.parametro_balanca set string_fim_leitor = null"));
    ASSERT_TRUE(inicia(20));
    // The pieces have 12, 9 and 4 characters and make up the 25 of a whole code. Events run for 3
    // ms between them, so they can be read one by one; a piece taken for a code of its own would
    // have the wrong length and show up as ERROR_0019 below.
    leitor.send("000001001100");
    processaEventos(3);
    leitor.send("0000005R1");
    processaEventos(3);
    leitor.send("0012");
    ASSERT_TRUE(pesando());
    balanca.send("?S  012345\r");
    ASSERT_TRUE(gravou());
    EXPECT_EQ(gravada.get().first, QStringLiteral("0000010011000000005R1001212345g"));
    EXPECT_EQ(contaLog(QStringLiteral("mensagem_erro like 'ERROR_0019%'")), 0);
    para();
}

TEST_F(Dispositivos, AReaderWithoutItsLinkAtTheStartIsTakenWhenTheLinkComes)
{
    // The reader's link (COM4) is not there yet when the line starts: the
    // reader is down, and its own device once linked, with its own framing.
    PseudoTerminal balanca;
    balanca.linkAs(pasta.path(), QStringLiteral("COM3"));
    executa(QStringLiteral("update zarvo_pcp.linha_producao set timeout_pesagem = 300 where id_linha_producao = 20"));
    ASSERT_TRUE(inicia(20));
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().front().text,
              QStringLiteral("Leitor Serial parametrizado \"COM4\" não existe ou está indisponível."));
    const std::shared_ptr<ContadoresLinha> contadores = janela.linha().contadores();
    // Asks for the state anew at each call, so the same check serves the immediate expectations
    // and the wait for the link.
    const auto leitorAtivo = [&] {
        return contadores->dispositivos().value(QStringLiteral("leitor")).estado == ContadoresLinha::Estado::Ativo;
    };
    EXPECT_FALSE(leitorAtivo());
    processaEventos(300); // a few attempts meet the missing link
    EXPECT_FALSE(leitorAtivo()) << "no other device stands in for the reader";

    PseudoTerminal leitor;
    leitor.linkAs(pasta.path(), QStringLiteral("COM4"));
    // The line is not restarted: it has to find the new link by its own repeated attempts and
    // announce the change through the signal.
    ASSERT_TRUE(waitUntil(&janela.linha(), &LinhaAutomatizada::dispositivoAlterado, leitorAtivo, 10000));
    const QByteArray codigo = "0000010011000000005R10012";
    leitor.send(codigo + "\r");
    ASSERT_TRUE(pesando());
    balanca.send("?S  012345\r");
    ASSERT_TRUE(gravou());
    EXPECT_EQ(gravada.get().first, QString::fromLatin1(codigo) + QStringLiteral("12345g"));
    para();
}

TEST_F(Dispositivos, AnEmptyScalePacketKeepsTheWeightOfTheWindow)
{
    // A bare end string after the weight (the scale's CR of an empty line)
    // is no message: the weight read in the window stays.
    PseudoTerminal balanca;
    PseudoTerminal leitor;
    ligaSerial(balanca, leitor, 400);
    ASSERT_TRUE(inicia(20));
    const QByteArray codigo = "0000010011000000005R10012";
    leitor.send(codigo + "\r");
    ASSERT_TRUE(pesando());
    balanca.send("?S  020000\r");
    processaEventos(50);
    balanca.send("\r");
    // The wait ends on either outcome, the recorded reading or the ERROR_0002 row. A lost weight
    // then fails in the checks below rather than by running out the 10 seconds.
    ASSERT_TRUE(waitUntil(
        &janela, &TF_ProducaoAutomatizada::gradeAtualizada,
        [&] {
            return gravada.wait_for(std::chrono::seconds(0)) == std::future_status::ready ||
                   contaLog(QStringLiteral("mensagem_erro like 'ERROR_0002%'")) > 0;
        },
        10000));
    EXPECT_EQ(contaLog(QStringLiteral("mensagem_erro like 'ERROR_0002%'")), 0);
    // Checked before get(), which would block for good if no reading had been recorded.
    ASSERT_EQ(gravada.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    const auto [leitura, peso] = gravada.get();
    EXPECT_EQ(leitura, QString::fromLatin1(codigo) + QStringLiteral("20000g"));
    EXPECT_DOUBLE_EQ(peso, 20);
    para();
}

TEST_F(Dispositivos, AnUnknownPreLabelIsLoggedUnderTheWindowsLine)
{
    PseudoTerminal balanca;
    PseudoTerminal leitor;
    ligaSerial(balanca, leitor, 300);
    executa(QStringLiteral("update zarvo_pcp.linha_producao set timeout_pesagem = 300 where id_linha_producao = 10"));
    ASSERT_TRUE(inicia(20));
    // A pre-label of line 10 read on this line: the reading is line 10's.
    leitor.send("0000010011000000001R10012\r");
    ASSERT_TRUE(pesando());
    balanca.send("?S  012345\r");
    ASSERT_TRUE(gravou());

    // The next pre-label does not exist: it has no line of its own.
    leitor.send("0000010011999999999R10012\r");
    const QString condicao = QStringLiteral("mensagem_erro = '") + ERROR_0004 + QStringLiteral("'");
    ASSERT_TRUE(waitUntil(
        &janela, &TF_ProducaoAutomatizada::gradeAtualizada, [&] { return contaLog(condicao) == 1; }, 10000));
    EXPECT_EQ(contaLog(condicao + QStringLiteral(" and id_linha_producao = 20 and id_pre_etiqueta is null")), 1);
    para();
}

TEST_F(Dispositivos, AWindowOfGarbageNeverGivesThePreviousBoxsWeight)
{
    PseudoTerminal balanca;
    PseudoTerminal leitor;
    ligaSerial(balanca, leitor, 300);
    ASSERT_TRUE(inicia(20));
    leitor.send("0000010011000000005R10012\r");
    ASSERT_TRUE(pesando());
    balanca.send("?S  011111\r");
    ASSERT_TRUE(gravou());
    EXPECT_DOUBLE_EQ(gravada.get().second, 11.111);

    // The next box's window brings only noise.
    janela.setEdtprogresso(QString());
    leitor.send("0000010011000000006R10012\r");
    ASSERT_TRUE(pesando());
    balanca.send("#@!\r");
    // Undecodable: the window gives 0 (rejected later as 0002) or nothing
    // (0002 now), never 11.111 kg again.
    ASSERT_TRUE(waitUntil(
        &janela, &TF_ProducaoAutomatizada::gradeAtualizada,
        [&] { return contaLog(QStringLiteral("mensagem_erro like 'ERROR_0002%'")) > 0 || vistas->copia().size() > 1; },
        10000));
    const QStringList leituras = vistas->copia();
    ASSERT_FALSE(leituras.isEmpty());
    // When the second box gave no reading, the last one is still the first box's and rightly ends
    // in 11111g. So the check fails just for the pair that must not occur: the second box's code
    // with the first box's weight.
    EXPECT_FALSE(leituras.last().startsWith(QLatin1String("0000010011000000006")) &&
                 leituras.last().endsWith(QLatin1String("11111g")))
        << "box B must not get box A's weight: " << leituras.last().toStdString();
    para();
}

TEST_F(Dispositivos, SerialBarCodesOfTheWrongLengthAreRejectedWithTheRawText)
{
    PseudoTerminal balanca;
    PseudoTerminal leitor;
    ligaSerial(balanca, leitor);
    ASSERT_TRUE(inicia(20));
    leitor.send(" 12345 \r");
    // The blanks around the code are trimmed before it goes into the message: " 12345 " is logged
    // as ": 12345".
    const QString esperado = ERROR_0019 + QStringLiteral(": 12345");
    ASSERT_TRUE(waitUntil(
        &janela, &TF_ProducaoAutomatizada::gradeAtualizada,
        [&] { return contaLog(QStringLiteral("mensagem_erro = '") + esperado + QStringLiteral("'")) == 1; }, 10000));
    // The reading string of the row is filled with zeros, so the message is where the text that
    // was read can be found.
    EXPECT_EQ(contaLog(QStringLiteral("string_plc = '00000000000000000000000000000g'")), 1);
    para();
}

TEST_F(Dispositivos, WithoutAScaleForTheStationTheStartIsAbandoned)
{
    // The fixture's station is DEMO-STATION, so after this update no scale row belongs to it.
    executa(QStringLiteral("update zarvo_pcp.parametro_balanca set estacao = 'OUTRA'"));
    // Announced before the start, because the warning is logged while inicia runs.
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^start abandoned: ")));
    EXPECT_FALSE(inicia(20));
    EXPECT_TRUE(janela.ultimoErroInicio().contains(QStringLiteral("Não existem balanças parametrizadas")));
    EXPECT_FALSE(janela.linha().ligada());
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().text,
              QStringLiteral("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique."));
}

TEST_F(Dispositivos, TheConveyorConnectsAndHearsTheAnswers)
{
    // Here the line is the server: it listens on this port and the conveyor connects to it. The
    // port is picked free and written to the line before the start.
    const quint16 porta = portaLivre();
    executa(QStringLiteral("update zarvo_pcp.linha_producao set port_automatizacao = %1 where id_linha_producao = 10")
                .arg(porta));
    ASSERT_TRUE(inicia(10));
    QTcpSocket esteira;
    esteira.connectToHost(QHostAddress::LocalHost, porta);
    ASSERT_TRUE(esteira.waitForConnected(5000));
    // Sends one message and collects bytes until something has arrived; the predicate appends what
    // it reads, so it may run several times. Reading the answer as Latin-1 works for its accented
    // letters, which have the same codes in Windows-1252.
    const auto ouve = [&](const QByteArray &mensagem) {
        esteira.write(mensagem);
        esteira.flush();
        QByteArray resposta;
        waitUntil(
            &esteira, &QIODevice::readyRead,
            [&] {
                resposta += esteira.readAll();
                return !resposta.isEmpty();
            },
            10000);
        // The answer comes in the workstation's 8-bit code page (Windows-1252).
        return QString::fromLatin1(resposta);
    };
    EXPECT_EQ(ouve("REJEITA-1"), QStringLiteral("400: ") + ERROR_0006);
    EXPECT_EQ(ouve("0000010011000000001R10012%20760g"), QStringLiteral("200: Transação OK"));
    // The observing processor refuses just texts that begin with REJEITA, so this refusal comes
    // from the line's own handling of the message.
    EXPECT_EQ(ouve("ERRO3"), QStringLiteral("400: ") + ERROR_0026);
    // The link shows whether a peer is connected.
    const auto link = [&] {
        return janela.linha().contadores()->dispositivos().value(QStringLiteral("esteira")).estado;
    };
    EXPECT_EQ(link(), ContadoresLinha::Estado::Ativo);
    esteira.disconnectFromHost();
    EXPECT_TRUE(waitUntil(
        &janela.linha(), &LinhaAutomatizada::dispositivoAlterado,
        [&] { return link() == ContadoresLinha::Estado::Inativo; }, 10000));
    para();
}

// Counts the entries of /proc/self/fd, so it needs Linux. Listing the folder takes a descriptor
// too, but equally in each count, so two results can be compared.
int descritoresAbertos()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

TEST_F(Dispositivos, UnpluggedReaderAndScaleComeBackAndTheNextBoxIsRecorded)
{
    auto balanca = std::make_unique<PseudoTerminal>();
    auto leitor = std::make_unique<PseudoTerminal>();
    balanca->linkAs(pasta.path(), QStringLiteral("COM3"));
    leitor->linkAs(pasta.path(), QStringLiteral("COM4"));
    executa(QStringLiteral("update zarvo_pcp.linha_producao set timeout_pesagem = 300 where id_linha_producao = 20"));
    ASSERT_TRUE(inicia(20));
    const std::shared_ptr<ContadoresLinha> contadores = janela.linha().contadores();
    const auto estado = [&](const QString &dispositivo) {
        return contadores->dispositivos().value(dispositivo).estado;
    };
    const auto espera = [&](const QString &dispositivo, ContadoresLinha::Estado esperado) {
        return waitUntil(
            &janela.linha(), &LinhaAutomatizada::dispositivoAlterado, [&] { return estado(dispositivo) == esperado; },
            10000);
    };
    // Collects the status texts from the start to the end of the test, so the texts for going down
    // and coming back can be looked up after the rounds.
    QStringList alteracoes;
    QObject::connect(&janela.linha(), &LinhaAutomatizada::dispositivoAlterado, &janela,
                     [&](const QString &, const QString &texto) { alteracoes << texto; });
    EXPECT_EQ(estado(QStringLiteral("leitor")), ContadoresLinha::Estado::Ativo);
    EXPECT_EQ(estado(QStringLiteral("balanca")), ContadoresLinha::Estado::Ativo);
    EXPECT_EQ(estado(QStringLiteral("plc")), ContadoresLinha::Estado::NaoUsado);

    const QByteArray codigo = "0000010011000000005R10012";
    int caixas = 0;
    // Takes one box through reader, window and scale, and waits until the list holds exactly as
    // many readings as boxes sent. The pointers are captured by reference, so after a round it
    // talks to the new device.
    const auto umaCaixa = [&] {
        janela.setEdtprogresso(QString());
        leitor->send(codigo + "\r");
        if (!pesando())
            return false;
        balanca->send("?S  012345\r");
        ++caixas;
        return waitUntil(
            &janela, &TF_ProducaoAutomatizada::gradeAtualizada, [&] { return vistas->copia().size() == caixas; },
            10000);
    };
    ASSERT_TRUE(umaCaixa());
    // Taken after one complete box, so what the line opens on first use is already counted. One
    // reader and one scale are open here, as at the end of each round.
    const int descritores = descritoresAbertos();

    // Each device in turn: its link removed, half a message sent before
    // some unpluggings, the far end hung up on others; a new device behind
    // the link brings it back.
    constexpr int vezes = 20;
    int leitorCaiu = 0;
    for (int i = 0; i < vezes; ++i) {
        // Even rounds take the reader and odd ones the scale; the first two of every four also
        // hang up the far end. Rounds 0 to 3 are reader hung up, scale hung up, reader with just
        // its link gone, scale with just its link gone, so 20 rounds give five of each.
        const bool doLeitor = i % 2 == 0;
        const bool desliga = i % 4 < 2;
        const QString nome = doLeitor ? QStringLiteral("leitor") : QStringLiteral("balanca");
        std::unique_ptr<PseudoTerminal> &pty = doLeitor ? leitor : balanca;
        // Half a message without its end. It must not be joined to the next box's code or weight,
        // which the comparison of the readings at the end would show.
        pty->send(doLeitor ? QByteArray("00000100110000") : QByteArray("?S  0"));
        processaEventos(5);
        ASSERT_TRUE(QFile::remove(pasta.filePath(doLeitor ? QStringLiteral("COM4") : QStringLiteral("COM3"))));
        if (desliga)
            pty.reset();
        ASSERT_TRUE(espera(nome, ContadoresLinha::Estado::Inativo)) << "round " << i;
        leitorCaiu += doLeitor;
        // When the far end was not hung up, the old device stays open until here. The line must
        // therefore have noticed the missing link alone, since the wait for Inativo is already
        // over.
        pty = std::make_unique<PseudoTerminal>();
        pty->linkAs(pasta.path(), doLeitor ? QStringLiteral("COM4") : QStringLiteral("COM3"));
        ASSERT_TRUE(espera(nome, ContadoresLinha::Estado::Ativo)) << "round " << i;
        ASSERT_TRUE(umaCaixa()) << "round " << i;
    }
    processaEventos(20);
    EXPECT_EQ(descritoresAbertos(), descritores) << "file descriptors stay flat";

    // Every box once, none cut by an unplugging.
    const QStringList leituras = vistas->copia();
    // One box before the rounds and one in each: 21 readings.
    ASSERT_EQ(leituras.size(), vezes + 1);
    for (const QString &leitura : leituras)
        EXPECT_EQ(leitura, QString::fromLatin1(codigo) + QStringLiteral("12345g"));
    // One row when a device went down and one when it came back.
    EXPECT_EQ(contaLog(QStringLiteral("mensagem_erro like 'Leitor serial desconectado%'")), leitorCaiu);
    EXPECT_EQ(contaLog(QStringLiteral("mensagem_erro = 'Leitor serial reconectado'")), leitorCaiu);
    EXPECT_EQ(contaLog(QStringLiteral("mensagem_erro like 'Balança desconectada%'")), vezes - leitorCaiu);
    EXPECT_EQ(contaLog(QStringLiteral("mensagem_erro = 'Balança reconectada'")), vezes - leitorCaiu);
    EXPECT_TRUE(alteracoes.contains(QStringLiteral("Leitor ativo")));
    EXPECT_TRUE(std::any_of(alteracoes.begin(), alteracoes.end(),
                            [](const QString &t) { return t.startsWith(QStringLiteral("Balança inativa desde ")); }));
    para();
    EXPECT_EQ(estado(QStringLiteral("leitor")), ContadoresLinha::Estado::NaoUsado);
}

TEST_F(Dispositivos, ANetworkScaleRestartedThreeTimesIsDownAndUpOnceEachTime)
{
    PseudoTerminal leitor;
    leitor.linkAs(pasta.path(), QStringLiteral("COM4"));
    QTcpServer balanca;
    // The system picks a free port. It is kept in porta, because the line goes on trying the
    // address it was started with and the server must come back there.
    ASSERT_TRUE(balanca.listen(QHostAddress::LocalHost));
    const quint16 porta = balanca.serverPort();
    // The port is a SmallInt: its 16 bits, signed.
    executa(QStringLiteral("update zarvo_pcp.parametro_balanca_item set comunicacao = 'I', ip = '127.0.0.1', "
                           "ip_porta = %1 where id_parametro_balanca in (select id_parametro_balanca from "
                           "zarvo_pcp.parametro_balanca where estacao = 'DEMO-STATION')")
                .arg(qint16(porta)));
    ASSERT_TRUE(inicia(20)) << (ui.messages().empty() ? std::string() : ui.messages().back().text.toStdString());
    const std::shared_ptr<ContadoresLinha> contadores = janela.linha().contadores();
    const auto espera = [&](ContadoresLinha::Estado esperado) {
        return waitUntil(
            &janela.linha(), &LinhaAutomatizada::dispositivoAlterado,
            [&] { return contadores->dispositivos().value(QStringLiteral("balanca")).estado == esperado; }, 15000);
    };
    EXPECT_EQ(contadores->dispositivos().value(QStringLiteral("balanca")).estado, ContadoresLinha::Estado::Ativo);
    for (int volta = 1; volta <= 3; ++volta) {
        ASSERT_TRUE(waitUntil(&balanca, &QTcpServer::newConnection, [&] { return balanca.hasPendingConnections(); }))
            << "round " << volta;
        // The scale goes away with its connection.
        delete balanca.nextPendingConnection();
        // The listener is closed as well as the connection; left open, it would accept the line's
        // next attempt at once and the down state could be missed.
        balanca.close();
        ASSERT_TRUE(espera(ContadoresLinha::Estado::Inativo)) << "round " << volta;
        processaEventos(5);
        ASSERT_TRUE(balanca.listen(QHostAddress::LocalHost, porta)) << "port " << porta << " taken meanwhile";
        ASSERT_TRUE(espera(ContadoresLinha::Estado::Ativo)) << "round " << volta;
    }
    // One row when it went down and one when it came back; the refused
    // attempts in between add none.
    EXPECT_EQ(contaLog(QStringLiteral("mensagem_erro like 'Balança desconectada%'")), 3);
    EXPECT_EQ(contaLog(QStringLiteral("mensagem_erro = 'Balança reconectada'")), 3);
    para();
    // A stopped line shows its scale as not used, which differs from Inativo, the state of a
    // device that dropped while in use.
    EXPECT_EQ(contadores->dispositivos().value(QStringLiteral("balanca")).estado, ContadoresLinha::Estado::NaoUsado);
    EXPECT_EQ(contaLog(QStringLiteral("mensagem_erro like 'Balança desconectada%'")), 3) << "stopping is no drop";
}

// Counts the log rows that meet a condition. The condition goes into the SQL as it stands, so the
// caller puts the quotes around text values.
int registros(const QString &condicao)
{
    Query q;
    q.setSql(QStringLiteral("select count(*) from zarvo_pcp.producao_automatica where ") + condicao);
    q.open();
    return int(q.field(0).asInteger());
}

TEST_F(Dispositivos, TheAplipackServerIsReachedAsAClientAndGetsNoAnswer)
{
    QTcpServer aplipack;
    ASSERT_TRUE(aplipack.listen(QHostAddress::LocalHost, 0));
    // With this supplier the roles are reversed: the line connects to the configured host and
    // port, so the test holds the server and must be listening before the start.
    executa(QStringLiteral("update zarvo_pcp.linha_producao set fornecedor_esteira_automat = 'Aplipack', "
                           "host_automatizacao = '127.0.0.1', port_automatizacao = %1 where id_linha_producao = 10")
                .arg(aplipack.serverPort()));
    ASSERT_TRUE(inicia(10));
    ASSERT_TRUE(waitUntil(
        &aplipack, &QTcpServer::newConnection, [&] { return aplipack.hasPendingConnections(); }, 5000));
    QTcpSocket *linha = aplipack.nextPendingConnection();
    linha->write("NO LEIDO");
    linha->flush();
    const QString condicao = QStringLiteral("mensagem_erro = '") + ERROR_0023 + QStringLiteral("'");
    ASSERT_TRUE(waitUntil(
        &janela, &TF_ProducaoAutomatizada::gradeAtualizada, [&] { return registros(condicao) == 1; }, 10000));
    // The row is already in the log, so the message has been handled; the 200 ms after that would
    // show an answer if one were sent.
    EXPECT_FALSE(linha->waitForReadyRead(200)) << "the Aplipack server hears nothing back";
    para();
}

TEST_F(Dispositivos, TheAplipackServerRestartedIsReachedAgain)
{
    auto aplipack = std::make_unique<QTcpServer>();
    ASSERT_TRUE(aplipack->listen(QHostAddress::LocalHost, 0));
    const quint16 porta = aplipack->serverPort();
    executa(QStringLiteral("update zarvo_pcp.linha_producao set fornecedor_esteira_automat = 'Aplipack', "
                           "host_automatizacao = '127.0.0.1', port_automatizacao = %1 where id_linha_producao = 10")
                .arg(porta));
    ASSERT_TRUE(inicia(10));
    const std::shared_ptr<ContadoresLinha> contadores = janela.linha().contadores();
    const auto esteira = [&] { return contadores->dispositivos().value(QStringLiteral("esteira")).estado; };
    const QString condicao = QStringLiteral("mensagem_erro = '") + ERROR_0023 + QStringLiteral("'");
    constexpr int vezes = 5;
    for (int i = 0; i < vezes; ++i) {
        if (i > 0) {
            // The server goes away and comes back on the same port.
            aplipack.reset();
            ASSERT_TRUE(waitUntil(
                &janela.linha(), &LinhaAutomatizada::dispositivoAlterado,
                [&] { return esteira() == ContadoresLinha::Estado::Inativo; }, 10000))
                << "round " << i;
            aplipack = std::make_unique<QTcpServer>();
            ASSERT_TRUE(aplipack->listen(QHostAddress::LocalHost, porta));
        }
        ASSERT_TRUE(waitUntil(
            aplipack.get(), &QTcpServer::newConnection, [&] { return aplipack->hasPendingConnections(); }, 10000))
            << "round " << i;
        QTcpSocket *linha = aplipack->nextPendingConnection();
        // The line must show the new connection as active before the text goes out.
        ASSERT_TRUE(waitUntil(
            &janela.linha(), &LinhaAutomatizada::dispositivoAlterado,
            [&] { return esteira() == ContadoresLinha::Estado::Ativo; }, 10000));
        linha->write("NO LEIDO " + QByteArray::number(i));
        linha->flush();
        // Waits for exactly one more row than in the round before, so a message lost or logged
        // twice keeps the count from matching. The final count after the stop catches a late
        // duplicate.
        ASSERT_TRUE(waitUntil(
            &janela, &TF_ProducaoAutomatizada::gradeAtualizada, [&] { return registros(condicao) == i + 1; }, 10000))
            << "round " << i;
    }
    para();
    EXPECT_EQ(registros(condicao), vezes) << "each record once";
}

TEST_F(Dispositivos, WRAutomacaoHearsOnlyAboutFailures)
{
    const quint16 porta = portaLivre();
    executa(QStringLiteral("update zarvo_pcp.linha_producao set fornecedor_esteira_automat = 'WR Automação', "
                           "port_automatizacao = %1 where id_linha_producao = 10")
                .arg(porta));
    ASSERT_TRUE(inicia(10));
    QTcpSocket esteira;
    esteira.connectToHost(QHostAddress::LocalHost, porta);
    ASSERT_TRUE(esteira.waitForConnected(5000));
    esteira.write("NO READ");
    esteira.flush();
    // Here the line listens and the failed read is NO READ, logged as ERROR_0028; the supplier
    // reached as a client sends NO LEIDO, which is logged as ERROR_0023.
    const QString condicao = QStringLiteral("mensagem_erro = '") + ERROR_0028 + QStringLiteral("'");
    ASSERT_TRUE(waitUntil(
        &janela, &TF_ProducaoAutomatizada::gradeAtualizada, [&] { return registros(condicao) == 1; }, 10000));
    EXPECT_FALSE(esteira.waitForReadyRead(200)) << "a rejection is not answered";
    para();
}

TEST_F(Dispositivos, AllLinesTakeTheSupplierOfTheUsersTorfresmaLine)
{
    const quint16 porta = portaLivre();
    executa(QStringLiteral("update zarvo_pcp.linha_producao set port_automatizacao = %1 where id_linha_producao = 10")
                .arg(porta));
    ASSERT_TRUE(inicia(0)); // "TODAS"
    EXPECT_EQ(janela.threadAtual()->vEsteira(), QStringLiteral("Torfresma"));
    QTcpSocket esteira;
    esteira.connectToHost(QHostAddress::LocalHost, porta);
    EXPECT_TRUE(esteira.waitForConnected(5000)) << "the server listens on the Torfresma line's port";
    para();
}

} // namespace
