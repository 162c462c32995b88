#include "ConsultaDeTeste.h"
#include "QtPrinters.h"
#include "ScopedEnvironment.h"
#include "TestDatabase.h"
#include "UnexpectedMessages.h"

#include "errors/CatalogoErros.h"
#include "platform/db/Query.h"
#include "platform/ui/HeadlessOperatorUi.h"
#include "production/LinhaAutomatizada.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

using namespace platform;

namespace {

int linhasLog()
{
    return conta(QStringLiteral("select count(*) from zarvo_pcp.producao_automatica where id_producao_automatica > 1"));
}

int linhasCom(const QString &mensagem)
{
    return conta(
        QStringLiteral("select count(*) from zarvo_pcp.producao_automatica where mensagem_erro = '%1'").arg(mensagem));
}

int caixasDe(qint64 preEtiqueta)
{
    return conta(QStringLiteral("select count(*) from zarvo_pcp.producao_automatica pa, zarvo_pcp.lote_entrada le "
                                "where pa.id_lote_entrada = le.id_lote_entrada and pa.id_pre_etiqueta = %1")
                     .arg(preEtiqueta));
}

// One supplier's conveyor against line 10 of the demo plant with the real
// recording pipeline: what it sends for a good box and for its own error
// report, and what it hears back.
struct Fornecedor
{
    const char *nome;
    QByteArray boa;    // pre-label 1000000002
    QByteArray relato; // the equipment's error report
    const QString *erroRelato;
    QString respostaBoa; // empty: not answered
    bool respondeRejeicao;
    const char *stringPlcRelato; // the report's reading string; nullptr: none
};

void PrintTo(const Fornecedor &f, std::ostream *os)
{
    *os << f.nome;
}

class LinhaEsteira : public ::testing::TestWithParam<Fornecedor>
{
protected:
    void SetUp() override
    {
        OperatorUi::install(&ui);
        QTcpServer sonda;
        sonda.listen(QHostAddress::LocalHost, 0);
        porta = sonda.serverPort();
        sonda.close();
        if (aplipack()) {
            ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, porta));
        }
        executa(QStringLiteral("update zarvo_pcp.linha_producao set fornecedor_esteira_automat = '%1', "
                               "host_automatizacao = '127.0.0.1', port_automatizacao = %2 where id_linha_producao = 10")
                    .arg(QString::fromUtf8(GetParam().nome))
                    .arg(porta));
    }
    void TearDown() override
    {
        linha.encerraTudo();
        OperatorUi::install(nullptr);
    }
    bool aplipack() const { return qstrcmp(GetParam().nome, "Aplipack") == 0; }

    void inicia()
    {
        const std::optional<LinhaPermitida> esteira = linha.linhaPermitida(10);
        ASSERT_TRUE(esteira);
        ASSERT_NO_THROW(linha.inicia(*esteira, QDate::currentDate()));
        if (aplipack()) {
            ASSERT_TRUE(waitUntil(
                &servidor, &QTcpServer::newConnection, [&] { return servidor.hasPendingConnections(); }, 10000));
            peer.reset(servidor.nextPendingConnection());
        } else {
            peer = std::make_unique<QTcpSocket>();
            peer->connectToHost(QHostAddress::LocalHost, porta);
            ASSERT_TRUE(peer->waitForConnected(5000));
        }
    }
    void envia(const QByteArray &texto)
    {
        peer->write(texto + "\r\n");
        peer->flush();
    }
    bool espera(const std::function<bool()> &condicao)
    {
        return waitUntil(&linha, &LinhaAutomatizada::atualizacaoPedida, condicao, 15000);
    }
    // What the peer heard so far.
    QString ouvido()
    {
        recebido += QString::fromLatin1(peer->readAll());
        return recebido;
    }
    void para()
    {
        linha.para();
        waitUntil(
            &linha, &LinhaAutomatizada::threadEncerrada, [&] { return linha.threadAtual() == nullptr; }, 10000);
    }

    ScopedEnvironment estacao{"ClientName", "DEMO-STATION"};
    HeadlessOperatorUi ui;
    TestDatabase test{true};
    quint16 porta = 0;
    QTcpServer servidor;
    LinhaAutomatizada linha;
    std::unique_ptr<QTcpSocket> peer;
    QString recebido;
};

TEST_P(LinhaEsteira, AGoodBoxARepeatAndAnErrorReport)
{
    const Fornecedor &f = GetParam();
    inicia();
    ASSERT_TRUE(peer);

    envia(f.boa);
    ASSERT_TRUE(espera([&] { return caixasDe(1000000002) == 1; }));
    if (!f.respostaBoa.isEmpty()) {
        EXPECT_TRUE(waitUntil(
            peer.get(), &QIODevice::readyRead, [&] { return ouvido() == f.respostaBoa; }, 10000))
            << ouvido().toStdString();
    }

    // The same text again is no new box and is not answered.
    const int antes = linhasLog();
    envia(f.boa);
    envia(f.relato);
    ASSERT_TRUE(espera([&] { return linhasCom(*f.erroRelato) == 1; }));
    EXPECT_EQ(linhasLog(), antes + 1) << "the repeat left no row";
    const QString stringPlc = f.stringPlcRelato ? QStringLiteral("string_plc = '%1'").arg(f.stringPlcRelato)
                                                : QStringLiteral("string_plc is null");
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zarvo_pcp.producao_automatica where mensagem_erro = '%1' "
                                   "and %2")
                        .arg(*f.erroRelato, stringPlc)),
              1)
        << stringPlc.toStdString();
    EXPECT_EQ(caixasDe(1000000002), 1);
    const QString esperado = f.respostaBoa + (f.respondeRejeicao ? QStringLiteral("400: ") + *f.erroRelato : QString());
    if (f.respondeRejeicao) {
        EXPECT_TRUE(waitUntil(
            peer.get(), &QIODevice::readyRead, [&] { return ouvido() == esperado; }, 10000))
            << ouvido().toStdString();
    } else {
        EXPECT_FALSE(peer->waitForReadyRead(200)) << ouvido().toStdString();
    }
    EXPECT_EQ(ouvido(), esperado);
    para();
}

TEST_P(LinhaEsteira, HostileBytesAreLoggedAndTheLineGoesOn)
{
    inicia();
    ASSERT_TRUE(peer);
    // Half a message, NUL and non-UTF-8 bytes, then a megabyte without a line
    // end: each is one rejected reading at most, never a box.
    // (Shorter than an Aplipack record's weight field: a weight that is not a
    // number ends the Aplipack thread with 9999, as any conversion error.)
    peer->write(QByteArray("0001001011", 10));
    peer->flush();
    envia(QByteArray("\x00\xff\xfe\x80", 4));
    peer->write(QByteArray(1024 * 1024, '0'));
    peer->flush();
    envia("");
    envia(GetParam().boa);
    ASSERT_TRUE(espera([&] { return caixasDe(1000000002) == 1; }));
    EXPECT_EQ(linha.estado(), LinhaAutomatizada::Estado::Rodando);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zarvo_pcp.lote_entrada")), 2)
        << "only the good box was recorded";
    para();
}

INSTANTIATE_TEST_SUITE_P(Fornecedores, LinhaEsteira,
                         ::testing::Values(Fornecedor{"Torfresma", "0001001011000000002R1012%20760g", "ERRO3",
                                                      &ERROR_0026, QStringLiteral("200: Transação OK"), true, "ERRO3"},
                                           Fornecedor{"WR Automação", "0001001011000000002R1012%20760g", "NO READ",
                                                      &ERROR_0028, QString(), false, "NO READ"},
                                           Fornecedor{"Aplipack", "01A000002 100101012 20.76", "NO LEIDO", &ERROR_0023,
                                                      QString(), false, nullptr}),
                         [](const ::testing::TestParamInfo<Fornecedor> &caso) {
                             return std::string(caso.param.nome).substr(0, 2) == "WR" ? std::string("WRAutomacao")
                                                                                      : std::string(caso.param.nome);
                         });

// The Aplipack server's other answers: each is a rejected reading that
// yields no reading string (its row has no string_plc) and never shows the
// reading state.
class LinhaAplipack : public LinhaEsteira
{
};

TEST_P(LinhaAplipack, RejectedRecordsGiveNoReadingString)
{
    executa(QStringLiteral("insert into zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, "
                           "sequencial_produto, amostra, amostra_automatica, ultima_etiqueta_lote) "
                           "values (1000000090, 'B000090', 30, 1001, 'N', 0, 0)"));
    QStringList estados;
    QObject::connect(&linha, &LinhaAutomatizada::statusPedido, &linha, [&](const QString &texto) { estados << texto; });
    inicia();
    ASSERT_TRUE(peer);
    const struct
    {
        QByteArray registro;
        const QString *erro;
    } casos[] = {
        {"NO LEIDO", &ERROR_0023},
        {"01ZZZZZZZ 100101012 20.76", &ERROR_0004}, // an id no pre-label has
        {"01000000  100101012 20.76", &ERROR_0001},
        {"01A000002 100101012 00000", &ERROR_0002},
        {"01B000090 100101012 20.76", &ERROR_0014}, // the pre-label of an inactive line
    };
    for (const auto &c : casos)
        envia(c.registro);
    ASSERT_TRUE(espera([&] { return linhasLog() == int(std::size(casos)); })) << linhasLog();
    for (const auto &c : casos) {
        EXPECT_EQ(conta(QStringLiteral("select count(*) from zarvo_pcp.producao_automatica where mensagem_erro = '%1' "
                                       "and string_plc is null and id_pre_etiqueta is null")
                            .arg(*c.erro)),
                  1)
            << c.registro.toStdString();
    }
    EXPECT_FALSE(estados.contains(QStringLiteral("Executando Processo..."))) << estados.join(u'|').toStdString();

    // A good record is the reading state and its built reading string.
    envia("01A000002 100101012 20.76");
    ASSERT_TRUE(espera([&] { return caixasDe(1000000002) == 1; }));
    EXPECT_TRUE(estados.contains(QStringLiteral("Executando Processo...")));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zarvo_pcp.producao_automatica where "
                                   "string_plc = '0001001011000000002R1012%20760g'")),
              1);
    para();
}

INSTANTIATE_TEST_SUITE_P(Aplipack, LinhaAplipack,
                         ::testing::Values(Fornecedor{"Aplipack", "01A000002 100101012 20.76", "NO LEIDO", &ERROR_0023,
                                                      QString(), false, nullptr}));

} // namespace
