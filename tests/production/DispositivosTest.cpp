#include "PseudoTerminal.h"
#include "QtPrinters.h"
#include "ScopedEnvironment.h"
#include "TestDatabase.h"
#include "UnexpectedMessages.h"

#include "errors/CatalogoErros.h"
#include "platform/HeadlessOperatorUi.h"
#include "platform/Query.h"
#include "production/EtapasDispositivos.h"
#include "production/TF_ProducaoAutomatizada.h"
#include "production/TThreadLeitura.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The real devices, with a recording step that keeps what reached it: a
// reading "REJEITA..." is rejected with 0006, anything else is recorded.
class EtapasComDispositivos : public EtapasDispositivos
{
public:
    std::shared_ptr<std::promise<void>> esperando = std::make_shared<std::promise<void>>();
    std::shared_ptr<std::promise<std::pair<QString, double>>> gravada =
        std::make_shared<std::promise<std::pair<QString, double>>>();

    QString ObtemLeitura(TThreadLeitura &t) override
    {
        if (esperando) {
            esperando->set_value();
            esperando.reset();
        }
        return EtapasDispositivos::ObtemLeitura(t);
    }
    bool ProcessaLeitura(TThreadLeitura &t) override
    {
        if (t.FRetorno.startsWith(QLatin1String("REJEITA"))) {
            t.vERRO = ERROR_0006;
            return false;
        }
        if (gravada) {
            gravada->set_value({t.FRetorno, t.Peso_Gravar});
            gravada.reset();
        }
        return true;
    }
};

void exec(const QString &sql)
{
    Query q;
    q.setSql(sql);
    q.execSql();
}

quint16 portaLivre()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

int linhaDe(TF_ProducaoAutomatizada &janela, int id)
{
    for (int row = 0; row < janela.Q_Empresa.recordCount(); ++row) {
        janela.Q_Empresa.moveTo(row);
        if (janela.Q_Empresa.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asInteger() == id)
            return row;
    }
    return -1;
}

class Dispositivos : public ::testing::Test
{
protected:
    void SetUp() override { OperatorUi::install(&ui); }
    void TearDown() override { OperatorUi::install(nullptr); }

    // Starts the line with stages the test keeps an eye on.
    EtapasComDispositivos *inicia(int idLinha)
    {
        janela.FormShow();
        janela.escolheLinha(linhaDe(janela, idLinha));
        auto etapas = std::make_unique<EtapasComDispositivos>();
        EtapasComDispositivos *raw = etapas.get();
        esperando = raw->esperando->get_future();
        gravada = raw->gravada->get_future();
        auto entregue = std::make_shared<std::unique_ptr<EtapasComDispositivos>>(std::move(etapas));
        janela.setFabricaEtapas([entregue]() -> std::unique_ptr<EtapasLeitura> { return std::move(*entregue); });
        if (!janela.btnInicioClick())
            return nullptr;
        return raw;
    }

    void para()
    {
        janela.btnInicioClick();
        waitUntil(&janela, &TF_ProducaoAutomatizada::threadTerminada, [&] { return janela.threadAtual() == nullptr; },
                  10000);
    }

    QTemporaryDir pasta;
    ScopedEnvironment dispositivos{"QUORVANT_DEVICE_DIR", pasta.path().toUtf8()};
    ScopedEnvironment temporaria{"XDG_RUNTIME_DIR", pasta.path().toUtf8()};
    ScopedEnvironment estacao{"ClientName", "DEMO-STATION"};
    HeadlessOperatorUi ui;
    TestDatabase test{true};
    TF_ProducaoAutomatizada janela;
    std::future<void> esperando;
    std::future<std::pair<QString, double>> gravada;
};

TEST_F(Dispositivos, SerialReaderAndScaleMakeTheReadingString)
{
    PseudoTerminal balanca;
    PseudoTerminal leitor;
    balanca.linkAs(pasta.path(), QStringLiteral("COM3"));
    leitor.linkAs(pasta.path(), QStringLiteral("COM4"));
    exec(QStringLiteral("update zarvo_pcp.linha_producao set timeout_pesagem = 400 where id_linha_producao = 20"));

    ASSERT_NE(inicia(20), nullptr) << (ui.messages().empty() ? std::string() : ui.messages().back().text.toStdString());
    ASSERT_EQ(esperando.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const QByteArray codigo = "0000010011000000005R10012"; // product 1001, pre-label 1000000005
    leitor.send(codigo);
    balanca.send("?S  012345\r");
    // Device events reach the mailboxes through this thread's event loop.
    ASSERT_TRUE(waitUntil(&janela, &TF_ProducaoAutomatizada::gradeAtualizada, [&] {
        return gravada.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }, 10000));
    const auto [leitura, peso] = gravada.get();
    EXPECT_EQ(leitura, QString::fromLatin1(codigo) + QStringLiteral("12345g"));
    EXPECT_DOUBLE_EQ(peso, 12.345);

    para();
    EXPECT_TRUE(QFile::exists(pasta.path() + QStringLiteral("/QUORVANT/PORT.INI"))) << "closing saves the ports";
}

TEST_F(Dispositivos, ABarCodeWithoutWeightIsRejectedAfterTheWindow)
{
    PseudoTerminal balanca;
    PseudoTerminal leitor;
    balanca.linkAs(pasta.path(), QStringLiteral("COM3"));
    leitor.linkAs(pasta.path(), QStringLiteral("COM4"));
    exec(QStringLiteral("update zarvo_pcp.linha_producao set timeout_pesagem = 200 where id_linha_producao = 20"));
    ASSERT_NE(inicia(20), nullptr);
    ASSERT_EQ(esperando.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    leitor.send("0000010011000000006R10012");
    const QString condicao = QStringLiteral("mensagem_erro = '") + ERROR_0002 + QStringLiteral("'");
    ASSERT_TRUE(waitUntil(&janela, &TF_ProducaoAutomatizada::gradeAtualizada, [&] {
        Query q;
        q.setSql(QStringLiteral("select count(*) from zarvo_pcp.producao_automatica where ") + condicao);
        q.open();
        return q.field(0).asInteger() == 1;
    }, 10000));
    para();
}

TEST_F(Dispositivos, WithoutAScaleForTheStationTheStartIsAbandoned)
{
    exec(QStringLiteral("update zarvo_pcp.parametro_balanca set estacao = 'OUTRA'"));
    UnexpectedMessages::ignoreMessage(QtWarningMsg,
                                      QRegularExpression(QStringLiteral("^start abandoned: ")));
    EXPECT_EQ(inicia(20), nullptr);
    EXPECT_TRUE(janela.ultimoErroInicio().contains(QStringLiteral("Não existem balanças parametrizadas")));
    EXPECT_EQ(janela.btnInicioCaption(), QStringLiteral("Iniciar"));
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().text,
              QStringLiteral("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique."));
}

TEST_F(Dispositivos, TheConveyorConnectsAndHearsTheAnswers)
{
    const quint16 porta = portaLivre();
    exec(QStringLiteral("update zarvo_pcp.linha_producao set port_automatizacao = %1 where id_linha_producao = 10").arg(porta));
    ASSERT_NE(inicia(10), nullptr);
    QTcpSocket esteira;
    esteira.connectToHost(QHostAddress::LocalHost, porta);
    ASSERT_TRUE(esteira.waitForConnected(5000));
    const auto ouve = [&](const QByteArray &mensagem) {
        esteira.write(mensagem);
        esteira.flush();
        QByteArray resposta;
        waitUntil(&esteira, &QIODevice::readyRead, [&] {
            resposta += esteira.readAll();
            return !resposta.isEmpty();
        }, 10000);
        // The answer comes in the workstation's 8-bit code page (Windows-1252).
        return QString::fromLatin1(resposta);
    };
    EXPECT_EQ(ouve("REJEITA-1"), QStringLiteral("400: ") + ERROR_0006);
    EXPECT_EQ(ouve("0000010011000000001R10012%20760g"), QStringLiteral("200: Transação OK"));
    EXPECT_EQ(ouve("ERRO3"), QStringLiteral("400: ") + ERROR_0026);
    para();
}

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
    exec(QStringLiteral("update zarvo_pcp.linha_producao set fornecedor_esteira_automat = 'Aplipack', "
                        "host_automatizacao = '127.0.0.1', port_automatizacao = %1 where id_linha_producao = 10")
             .arg(aplipack.serverPort()));
    ASSERT_NE(inicia(10), nullptr);
    ASSERT_TRUE(waitUntil(&aplipack, &QTcpServer::newConnection, [&] { return aplipack.hasPendingConnections(); }, 5000));
    QTcpSocket *linha = aplipack.nextPendingConnection();
    linha->write("NO LEIDO");
    linha->flush();
    const QString condicao = QStringLiteral("mensagem_erro = '") + ERROR_0023 + QStringLiteral("'");
    ASSERT_TRUE(waitUntil(&janela, &TF_ProducaoAutomatizada::gradeAtualizada, [&] { return registros(condicao) == 1; },
                          10000));
    EXPECT_FALSE(linha->waitForReadyRead(200)) << "the Aplipack server hears nothing back";
    para();
}

TEST_F(Dispositivos, WRAutomacaoHearsOnlyAboutFailures)
{
    const quint16 porta = portaLivre();
    exec(QStringLiteral("update zarvo_pcp.linha_producao set fornecedor_esteira_automat = 'WR Automação', "
                        "port_automatizacao = %1 where id_linha_producao = 10")
             .arg(porta));
    ASSERT_NE(inicia(10), nullptr);
    QTcpSocket esteira;
    esteira.connectToHost(QHostAddress::LocalHost, porta);
    ASSERT_TRUE(esteira.waitForConnected(5000));
    esteira.write("NO READ");
    esteira.flush();
    const QString condicao = QStringLiteral("mensagem_erro = '") + ERROR_0028 + QStringLiteral("'");
    ASSERT_TRUE(waitUntil(&janela, &TF_ProducaoAutomatizada::gradeAtualizada, [&] { return registros(condicao) == 1; },
                          10000));
    EXPECT_FALSE(esteira.waitForReadyRead(200)) << "a rejection is not answered";
    para();
}

TEST_F(Dispositivos, AllLinesTakeTheSupplierOfTheUsersTorfresmaLine)
{
    const quint16 porta = portaLivre();
    exec(QStringLiteral("update zarvo_pcp.linha_producao set port_automatizacao = %1 where id_linha_producao = 10").arg(porta));
    ASSERT_NE(inicia(0), nullptr); // "TODAS"
    EXPECT_EQ(janela.threadAtual()->vEsteira, QStringLiteral("Torfresma"));
    QTcpSocket esteira;
    esteira.connectToHost(QHostAddress::LocalHost, porta);
    EXPECT_TRUE(esteira.waitForConnected(5000)) << "the server listens on the Torfresma line's port";
    para();
}

} // namespace
