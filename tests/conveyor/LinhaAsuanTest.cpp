#include "ConsultaDeTeste.h"
#include "QtPrinters.h"
#include "ScopedEnvironment.h"
#include "TestDatabase.h"
#include "UnexpectedMessages.h"

#include "AsuanPlc.h"
#include "ModbusServer.h"

#include "conveyor/CanalAsuan.h"
#include "errors/CatalogoErros.h"
#include "platform/db/Query.h"
#include "platform/process/Settings.h"
#include "platform/ui/HeadlessOperatorUi.h"
#include "production/TF_ProducaoAutomatizada.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Registers of the test's PLC: the data tags from 0, the flags at 100/101.
constexpr AsuanPlc::Registers registros{100, 101, 0};

const QByteArray boaLeitura = "0001001011000000002R1012%20760g"; // pre-label 1000000002, 20.760 kg
const QByteArray outraBoa = "0001001011000000003R1012%20760g";   // 1000000003

int linhasLog(const QString &mensagem)
{
    Query q;
    q.setSql(QStringLiteral("select count(*) from zarvo_pcp.producao_automatica where mensagem_erro = :m"));
    q.paramByName(QStringLiteral("m")).setAsString(mensagem);
    q.open();
    return int(q.field(0).asInteger());
}

int caixasDe(qint64 preEtiqueta)
{
    return conta(QStringLiteral("select count(*) from zarvo_pcp.producao_automatica where id_pre_etiqueta = %1 "
                                "and id_lote_entrada is not null and mensagem_erro = 'Gerado Lote Entrada'")
                     .arg(preEtiqueta));
}

// Line 10 of the demo plant as an Asuan line, its station's tags mapped to a
// PLC of the test, and the window that runs it with the real pipeline.
class LinhaAsuan : public ::testing::Test
{
public: // the cases' preparations reach the PLC and the map
    void SetUp() override
    {
        OperatorUi::install(&ui);
        porta = servidor.listen(QStringLiteral("127.0.0.1"), 0);
        ASSERT_NE(porta, 0);
        mapaPadrao = QStringLiteral("# the test PLC\nPLC.DSR = 100\nPLC.DTR = 101\n");
        for (int i = 0; i < 32; ++i)
            mapaPadrao += QStringLiteral("PLC.LEITURA[%1] = %2\n").arg(i).arg(i);
        escreveMapa(mapaPadrao);
        Settings::setValue(QStringLiteral("plc/tag_map"), pasta.filePath(QStringLiteral("tagmap.txt")));
        Settings::setValue(QStringLiteral("plc/tag_client"), QStringLiteral("libquorvant-tagclient.so"));
        Settings::setValue(QStringLiteral("plc/retry_ms"), 50);
        executa(QStringLiteral("update zarvo_pcp.linha_producao set fornecedor_esteira_automat = 'Asuan' "
                               "where id_linha_producao = 10"));
        defineServidor(QStringLiteral("127.0.0.1:%1").arg(porta));
    }
    void TearDown() override
    {
        janela.FormClose();
        OperatorUi::install(nullptr);
    }

    void escreveMapa(const QString &mapa)
    {
        QFile f(pasta.filePath(QStringLiteral("tagmap.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(mapa.toUtf8());
    }
    static void defineServidor(const QString &servidor)
    {
        executa(QStringLiteral("update zarvo_pcp.parametro_balanca set plc_tag_server = '%1', "
                               "plc_tag_identificador = 'PLC.DTR', plc_tag_read_item1 = 'PLC.LEITURA', "
                               "plc_tag_write_item1 = 'PLC.DSR' where estacao = 'DEMO-STATION'")
                    .arg(servidor));
    }

    bool inicia()
    {
        janela.FormShow();
        janela.escolheLinha(janela.linhaDoId(10));
        return janela.btnInicioClick();
    }
    // The line is ready when it raised its write flag.
    bool pronta()
    {
        return waitUntil(
            &janela, &TF_ProducaoAutomatizada::statusAlterado, [&] { return servidor.value(registros.writeFlag) == 1; },
            10000);
    }
    bool espera(const std::function<bool()> &condicao)
    {
        return waitUntil(&janela, &TF_ProducaoAutomatizada::gradeAtualizada, condicao, 15000);
    }
    // Waits until the PLC counts n readings taken. The line lowers the flags
    // of a refused reading from this thread's event loop, so the loop runs
    // while the test waits.
    bool tomadas(int n)
    {
        QDeadlineTimer prazo(5000);
        while (!plc.waitTaken(n, std::chrono::milliseconds(10))) {
            if (prazo.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }
    void para()
    {
        janela.btnInicioClick();
        waitUntil(
            &janela, &TF_ProducaoAutomatizada::threadTerminada, [&] { return janela.threadAtual() == nullptr; }, 10000);
    }

    QTemporaryDir pasta;
    QString mapaPadrao;
    ScopedEnvironment estacao{"ClientName", "DEMO-STATION"};
    HeadlessOperatorUi ui;
    TestDatabase test{true};
    ModbusServer servidor;
    quint16 porta = 0;
    AsuanPlc plc{servidor, registros};
    TF_ProducaoAutomatizada janela;
};

TEST_F(LinhaAsuan, AGoodBoxIsRecordedAndTheFlagsGoBackToReady)
{
    ASSERT_TRUE(inicia());
    ASSERT_TRUE(pronta());
    plc.queue(boaLeitura);
    ASSERT_TRUE(espera([&] { return caixasDe(1000000002) == 1; }));
    ASSERT_TRUE(tomadas(1));
    ASSERT_TRUE(pronta()) << "after the box the line waits for the next one";
    EXPECT_EQ(servidor.value(registros.identifier), 0);

    // The same text again is no new box: it is refused as unreadable.
    plc.queue(boaLeitura);
    ASSERT_TRUE(espera([&] { return linhasLog(ERROR_0001) == 1; }));
    EXPECT_EQ(caixasDe(1000000002), 1);
    ASSERT_TRUE(tomadas(2)) << "the PLC is released from the repeated reading too";

    plc.queue(outraBoa);
    ASSERT_TRUE(espera([&] { return caixasDe(1000000003) == 1; }));
    EXPECT_EQ(janela.edtestacao(), QStringLiteral("DEMO-STATION"));
    para();
}

TEST_F(LinhaAsuan, TheStopLowersTheWriteFlagRemovesTheItemsAndDisconnects)
{
    Settings::setValue(QStringLiteral("plc/tag_client"), QStringLiteral("libquorvant-tagclient-gravador.so"));
    QLibrary gravador(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libquorvant-tagclient-gravador.so")));
    ASSERT_TRUE(gravador.load()) << gravador.errorString().toStdString();
    const auto registro = reinterpret_cast<const char *(*)()>(gravador.resolve("GravadorRegistro"));
    const auto limpa = reinterpret_cast<void (*)()>(gravador.resolve("GravadorLimpa"));
    limpa();

    ASSERT_TRUE(inicia());
    ASSERT_TRUE(pronta());
    QStringList inicio = QString::fromLatin1(registro()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(inicio.size(), 36);
    EXPECT_TRUE(inicio[0].startsWith(QStringLiteral("ConnectOPC 127.0.0.1:"))) << inicio[0].toStdString();
    EXPECT_EQ(inicio[2].section(QLatin1Char(' '), 0, 1), QStringLiteral("AddOPCItem PLC.DSR"));
    EXPECT_EQ(inicio[3].section(QLatin1Char(' '), 0, 1), QStringLiteral("AddOPCItem PLC.DTR"));
    EXPECT_EQ(inicio[4].section(QLatin1Char(' '), 0, 1), QStringLiteral("AddOPCItem PLC.LEITURA[0]"));
    EXPECT_EQ(inicio[35].section(QLatin1Char(' '), 0, 1), QStringLiteral("AddOPCItem PLC.LEITURA[31]"));
    const QString itemEscrita = inicio[2].section(QLatin1Char(' '), 3, 3);

    limpa();
    para();
    const QStringList parada = QString::fromLatin1(registro()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(parada.size(), 1 + 34 + 2) << registro();
    EXPECT_EQ(parada[0], QStringLiteral("WriteOPCItem %1 0 -> 0").arg(itemEscrita));
    for (int i = 1; i <= 34; ++i)
        EXPECT_TRUE(parada[i].startsWith(QStringLiteral("RemoveOPCItem ")) &&
                    parada[i].endsWith(QStringLiteral("-> 0")))
            << parada[i].toStdString();
    EXPECT_TRUE(parada[35].startsWith(QStringLiteral("RemoveOPCGroup ")) &&
                parada[35].endsWith(QStringLiteral("-> 0")));
    EXPECT_TRUE(parada[36].startsWith(QStringLiteral("DisconnectOPC ")) && parada[36].endsWith(QStringLiteral("-> 0")));
    EXPECT_EQ(servidor.value(registros.writeFlag), 0);
}

TEST_F(LinhaAsuan, TheRestartBuildsANewSessionAndLeavesNoConnectionBehind)
{
    Settings::setValue(QStringLiteral("plc/tag_client"), QStringLiteral("libquorvant-tagclient-gravador.so"));
    QLibrary gravador(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libquorvant-tagclient-gravador.so")));
    ASSERT_TRUE(gravador.load());
    const auto registro = reinterpret_cast<const char *(*)()>(gravador.resolve("GravadorRegistro"));
    reinterpret_cast<void (*)()>(gravador.resolve("GravadorLimpa"))();

    ASSERT_TRUE(inicia());
    ASSERT_TRUE(pronta());
    // The PLC's channel keeps the restart timer while the line runs.
    auto *canal = qobject_cast<CanalAsuan *>(janela.linha().canalAtual());
    ASSERT_NE(canal, nullptr);
    EXPECT_TRUE(canal->TimerThread().isActive());
    EXPECT_EQ(canal->TimerThread().interval(), 25 * 60 * 1000);
    servidor.setValue(registros.writeFlag, 0);
    Q_EMIT canal->reinicioPedido(); // the timer's 25 minutes are up
    ASSERT_TRUE(pronta());
    auto *novo = qobject_cast<CanalAsuan *>(janela.linha().canalAtual());
    ASSERT_NE(novo, nullptr);
    EXPECT_TRUE(novo->TimerThread().isActive());
    plc.queue(boaLeitura);
    ASSERT_TRUE(espera([&] { return caixasDe(1000000002) == 1; }));
    para();
    const QString r = QString::fromLatin1(registro());
    EXPECT_EQ(r.count(QStringLiteral("ConnectOPC ")), 2);
    EXPECT_EQ(r.count(QRegularExpression(QStringLiteral("DisconnectOPC \\d+ -> 0"))), 2) << r.toStdString();
    EXPECT_EQ(servidor.clientsAccepted(), 2);
}

// What the set-up logs when the tag client, the PLC or a tag is missing;
// the line starts anyway.
TEST_F(LinhaAsuan, SetUpFailuresAreLoggedAndTheLineStillStarts)
{
    struct Caso
    {
        const char *nome;
        std::function<void(LinhaAsuan &)> prepara;
        int linhas9994, linhas9996;
        bool aviso9995;
    };
    const std::vector<Caso> casos = {
        {"the tag client file is missing",
         [](LinhaAsuan &) {
             Settings::setValue(QStringLiteral("plc/tag_client"), QStringLiteral("libnao-existe.so"));
             UnexpectedMessages::ignoreMessage(
                 QtWarningMsg, QRegularExpression(QStringLiteral(
                                   "Ocorreu uma falha na carga da biblioteca dinâmica \"libnao-existe.so\"!")));
             UnexpectedMessages::ignoreMessage(QtWarningMsg,
                                               QRegularExpression(QStringLiteral("no connection to the PLC")));
         },
         1, 34, true},
        {"the tag map names a register the PLC lacks for one data tag",
         [](LinhaAsuan &t) {
             QString mapa = QStringLiteral("PLC.DSR = 100\nPLC.DTR = 101\nPLC.LEITURA[0] = 60000\n");
             for (int i = 1; i < 32; ++i)
                 mapa += QStringLiteral("PLC.LEITURA[%1] = %2\n").arg(i).arg(i);
             mapa += QStringLiteral("this line is no tag\n");
             t.escreveMapa(mapa);
             UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("line 35 is not")));
         },
         0, 1, false},
        {"nobody listens at the PLC's endpoint",
         [](LinhaAsuan &t) {
             t.servidor.stop();
             UnexpectedMessages::ignoreMessage(QtWarningMsg,
                                               QRegularExpression(QStringLiteral("no connection to the PLC")));
         },
         0, 34, true},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        executa(QStringLiteral("delete from zarvo_pcp.producao_automatica where id_producao_automatica > 1"));
        ui.clear();
        Settings::setValue(QStringLiteral("plc/tag_client"), QStringLiteral("libquorvant-tagclient.so"));
        escreveMapa(mapaPadrao);
        caso.prepara(*this);
        ASSERT_TRUE(inicia());
        EXPECT_EQ(janela.linha().estado(), LinhaAutomatizada::Estado::Rodando);
        EXPECT_EQ(linhasLog(ERROR_9994), caso.linhas9994);
        EXPECT_EQ(conta(QStringLiteral("select count(*) from zarvo_pcp.producao_automatica where mensagem_erro = '%1' "
                                       "and id_linha_producao = 0")
                            .arg(ERROR_9996)),
                  caso.linhas9996);
        const auto mensagens = ui.messages();
        const bool aviso = !mensagens.empty() && mensagens.back().text == ERROR_9995 &&
                           mensagens.back().caption == QStringLiteral(".:: Advertência ::.");
        EXPECT_EQ(aviso, caso.aviso9995);
        para();
    }
}

TEST_F(LinhaAsuan, BadDataTagsAndALostPlcAreLoggedAndTheLineGoesOn)
{
    ASSERT_TRUE(inicia());
    ASSERT_TRUE(pronta());

    // A data register above 255 holds no character: 9997, and the PLC is
    // released to send the next box.
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a character code")));
    QList<quint16> codigos;
    for (const char c : boaLeitura)
        codigos << quint16(uchar(c));
    codigos[3] = 300;
    plc.queue(codigos);
    ASSERT_TRUE(espera([&] { return linhasLog(ERROR_9997) == 1; }));
    ASSERT_TRUE(tomadas(1));

    // The PLC drops the connection: reads fail with 9996 rows, a few at a
    // time, until the link is back; then boxes go on. Its state follows.
    const std::shared_ptr<ContadoresLinha> contadores = janela.linha().contadores();
    const auto estadoPlc = [&] { return contadores->dispositivos().value(QStringLiteral("plc")).estado; };
    EXPECT_EQ(estadoPlc(), ContadoresLinha::Estado::Ativo);
    servidor.stop();
    ASSERT_TRUE(espera([&] { return linhasLog(ERROR_9996) >= 2; }));
    ASSERT_TRUE(waitUntil(
        &janela.linha(), &LinhaAutomatizada::dispositivoAlterado,
        [&] { return estadoPlc() == ContadoresLinha::Estado::Inativo; }, 5000));
    EXPECT_EQ(contadores->dispositivos().value(QStringLiteral("plc")).detalhe, ERROR_9996);
    ASSERT_EQ(servidor.listen(QStringLiteral("127.0.0.1"), porta), porta);
    servidor.setValue(registros.writeFlag, 1); // the ready flag the PLC lost with its restart
    plc.queue(boaLeitura);
    ASSERT_TRUE(espera([&] { return caixasDe(1000000002) == 1; }));
    EXPECT_EQ(estadoPlc(), ContadoresLinha::Estado::Ativo);
    EXPECT_EQ(janela.linha().estado(), LinhaAutomatizada::Estado::Rodando);
    para();
}

TEST_F(LinhaAsuan, AStopWhileABoxIsInFlightLeavesItWholeOrNotAtAll)
{
    ASSERT_TRUE(inicia());
    ASSERT_TRUE(pronta());
    plc.queue(boaLeitura);
    waitUntil(
        &janela, &TF_ProducaoAutomatizada::statusAlterado,
        [&] { return janela.edtprogresso() == QStringLiteral("Processando Retorno...") || caixasDe(1000000002) == 1; },
        10000);
    para();
    const int caixas = caixasDe(1000000002);
    const int lotes =
        conta(QStringLiteral("select count(*) from zarvo_pcp.lote_entrada le, zarvo_pcp.producao_automatica pa "
                             "where pa.id_lote_entrada = le.id_lote_entrada and pa.id_pre_etiqueta = 1000000002"));
    EXPECT_EQ(caixas, lotes);
    EXPECT_LE(caixas, 1);
}

} // namespace
