/*
 * Checks label printing at two levels: single jobs started through
 * TGeraEtiquetaTesteira::CriarEtq, whose future the test waits on, and the whole conveyor line,
 * where a TCP peer sends a reading and the test looks at the answer, the recorded rows and the
 * label's bytes. A local socket plays the printer, and its address is written to the workstation's
 * row before the line starts. Operator messages are gathered by the installed OperatorUi. Derived
 * fixtures replace the printer with a refused port or a CUPS queue and keep the rest of the setup.
 */
#include "LinhaDeTeste.h"
#include "OperadorAusente.h"
#include "QtPrinters.h"
#include "ScopedEnvironment.h"
#include "SinkTcp.h"
#include "TestDatabase.h"
#include "UnexpectedMessages.h"

#include "errors/CatalogoErros.h"
#include "errors/LogProducaoAutomatica.h"
#include "labels/job/TFixCriticalSection.h"
#include "labels/job/TGeraEtiquetaTesteira.h"
#include "labels/layouts/LayoutListaCampos.h"
#include "labels/printers/SpoolerCups.h"
#include "platform/db/Query.h"
#include "platform/ui/HeadlessOperatorUi.h"
#include "production/ContadoresLinha.h"
#include "production/LinhaAutomatizada.h"
#include "recording/EtiquetaProducao.h"
#include "recording/StringLeitura.h"
#include "session/CommonRoutines.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <atomic>
#include <gtest/gtest.h>
#include <system_error>

using platform::OperatorUi;

namespace {

// A file that cannot be opened yields a marker text, so the comparison fails with the cause
// visible in its output.
QString esperado(const char *nome)
{
    QFile f(QStringLiteral(QUORVANT_LABELS_EXPECTED "/") + QLatin1String(nome));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing expected file>");
}

// Builds a reading from the four values that vary between tests and fixes the others. The result
// has no terminator: callers append the "\r" when they send it.
QString leitura(const char *produto, const char *preEtiqueta, const char *pecas, const char *gramas)
{
    return StringLeitura::monta({.produto = QString::fromLatin1(produto),
                                 .preEtiqueta = QString::fromLatin1(preEtiqueta),
                                 .temperatura = QStringLiteral("R"),
                                 .tipoLinha = QStringLiteral("1"),
                                 .livre = QStringLiteral("0"),
                                 .pecas = QString::fromLatin1(pecas),
                                 .gramas = QString::fromLatin1(gramas)});
}

// The layout must exist, as the first row is read directly.
QString lerSql(int layout)
{
    platform::Query q;
    q.setSql(QStringLiteral("select sql from zarvo_ven.layout_exp where id_layout_exp = %1").arg(layout));
    q.open();
    return q.field(0).asString();
}

// Waits at most 60 seconds for the job. It reports that the future is ready and no more: get() is
// not called, so an exception stored in the future would not surface here.
bool termina(const std::shared_future<void> &job)
{
    return job.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
}

class Etiquetas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Checked first because the sink's address is stored as the printer port a few lines down.
        ASSERT_TRUE(impressora.ouvindo());
        OperatorUi::install(&ui);
        executa(QStringLiteral("update zarvo_pcp.parametros set hora_inicio_dia = null"));
        portaDaEsteira(impressora.url());
    }
    // The interface installed in SetUp is a member of the fixture, so it is withdrawn before the
    // fixture is destroyed; otherwise a dangling pointer would stay installed.
    void TearDown() override { OperatorUi::install(nullptr); }

    // Changes the row of DEMO-ESTEIRA, the same station name the fixture puts in the ClientName
    // variable. The value may be a tcp address or the name of a spooler queue.
    static void portaDaEsteira(const QString &porta)
    {
        platform::Query q;
        q.setSql(QStringLiteral("update zarvo_pcp.parametro_balanca set porta_impressora_1 = :porta "
                                "where estacao = 'DEMO-ESTEIRA'"));
        q.paramByName(QStringLiteral("porta")).setAsString(porta);
        q.execSql();
    }
    // Returns the texts in the order they were given, so comparing the whole list also checks how
    // many messages there were.
    QStringList mensagens() const
    {
        QStringList textos;
        for (const auto &m : ui.messages())
            textos << m.text;
        return textos;
    }

    // The folder comes first because the next member takes its path, and both environment
    // variables are set before the members below them are constructed.
    QTemporaryDir pasta;
    ScopedEnvironment temporaria{"XDG_RUNTIME_DIR", pasta.path().toUtf8()};
    ScopedEnvironment estacao{"ClientName", "DEMO-ESTEIRA"};
    platform::HeadlessOperatorUi ui;
    TestDatabase test{true};
    SinkTcp impressora;
};

// A label job on its own, as the line's creators make them.
class Job : public Etiquetas
{
protected:
    TEtiqueta caixa(double layout, const QString &porta)
    {
        TEtiqueta e;
        e.imprimeTesteira = true;
        e.qtdEtiquetas = 1;
        e.numeroCaixa = QStringLiteral("00000001001");
        e.idLinhaProducao = 10;
        e.idLayoutImpressao = layout;
        e.portaImpressora = porta;
        return e;
    }
};

TEST_F(Job, AFieldListLayoutWritesItsRecordsAndFieldsInOrder)
{
    // Layout 3 for the demo's box 1 (product 1001, 19.960 kg): one line per
    // record in the label file, the lines joined on their way to the port.
    const QString arquivo = pasta.filePath(QStringLiteral("etiqueta_00000001001"));
    // The layout is first run alone, to see the file it produces; then a whole job prints the same
    // box, to see what reaches the port.
    LayoutListaCampos campos(QStringLiteral("data_base"), 3, lerSql(3));
    ASSERT_EQ(campos.Gera(caixa(3, QString()), arquivo), LayoutListaCampos::Resultado::Arquivo);
    const QString linhas = esperado("campos_demo.txt");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(f.readAll()), linhas);

    const QString saida = pasta.filePath(QStringLiteral("porta.txt"));
    // The port here is a plain file path, so what was printed can be read back from disk.
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(caixa(3, saida), false)));
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(QLatin1Char('|')).toStdString();
    QFile porta(saida);
    ASSERT_TRUE(porta.open(QIODevice::ReadOnly));
    // Line breaks inside the label are removed and one is put at the end: "A\r\nB\r\n" in the file
    // reaches the port as "AB\r\n".
    EXPECT_EQ(QString::fromLatin1(porta.readAll()),
              QString(linhas).remove(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    EXPECT_TRUE(QDir(pasta.filePath(QStringLiteral("QUORVANT/ZARVO"))).isEmpty()) << "the label file is removed";

    // With no data row nothing is printed and the operator is told why.
    TEtiqueta semCaixa = caixa(3, saida);
    semCaixa.numeroCaixa = QStringLiteral("NENHUMA");
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(semCaixa, false)));
    // The earlier job left no message, so the list must hold exactly this one.
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (3) ! "
                                                      "Parametros: NUMERO_CAIXA = NENHUMA\rTotal parametros: 1")});
}

TEST_F(Job, FailuresAreToldToTheOperator)
{
    // Registered once, since among the cases below the first alone gets as far as a port that
    // refuses.
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^printer port .* refused")));
    executa(QStringLiteral("update zarvo_ven.layout_exp set ativo = 0 where id_layout_exp = 3"));
    // Opening a sink and letting it close at the end of the block yields a port number on which
    // nothing listens any more, so connecting to it is refused.
    quint16 recusa = 0;
    {
        SinkTcp fechada;
        recusa = fechada.porta();
    }
    const QString ausente = QStringLiteral("tcp://127.0.0.1:%1").arg(recusa);
    const struct
    {
        const char *caso;
        double layout;
        QString porta;
        QStringList mensagens;
        int tamanho;
    } casos[] = {
        {"absent network printer",
         1,
         ausente,
         {QStringLiteral("Problemas ao abrir conexão com a porta ") + ausente + QStringLiteral(" da impressora !")},
         20},
        {"missing layout",
         99,
         impressora.url(),
         {QStringLiteral("Verifique a existência do Layout Informado(99)!")},
         20},
        {"inactive field list",
         3,
         impressora.url(),
         {QStringLiteral("O Layout Informado(3) encontra-se inativo! Por favor, verifique!"),
          QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r3 - ETIQUETA CAIXA PESO PADRAO "
                         "(CAMPOS)!\r\rO Layout Informado(3) encontra-se inativo! Por favor, verifique!")},
         9},
    };
    for (const auto &c : casos) {
        // Clears the previous case's messages, so that each comparison covers one job.
        ui.clear();
        ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(caixa(c.layout, c.porta), false))) << c.caso;
        EXPECT_EQ(mensagens(), c.mensagens) << c.caso;
        const auto m = ui.messages();
        ASSERT_FALSE(m.empty()) << c.caso;
        // The style is checked on the last message: the inactive layout produces two, and the
        // second is the one in 9 points.
        EXPECT_EQ(m.back().fontPoints, c.tamanho) << c.caso;
        EXPECT_TRUE(m.back().errorSound) << c.caso;
        EXPECT_EQ(m.back().style, OperatorUi::Style::Standard) << c.caso;
    }
    // Two of the cases were given a working printer; neither may have connected to it.
    EXPECT_EQ(impressora.conexoes(), 0);
}

// A layout with a Unicode field is in direct mode from the moment that field
// is read: when its label then comes out empty or fails, there is no label
// file to send, and nothing more is said of one.
TEST_F(Job, AUnicodeFieldListThatFailsSaysSoOnce)
{
    executa(QStringLiteral("insert into zarvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, "
                           "ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) "
                           "values (3001, 301, 0, 'U', NULL, 30, 'DESCRICAO', 'NOME', 1)"));
    const QString erro = QStringLiteral("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r3 - ETIQUETA "
                                        "CAIXA PESO PADRAO (CAMPOS)!\r\r");
    const struct
    {
        const char *caso;
        QString numeroCaixa;
        QString conteudo; // the Unicode field's column
        QString mensagem; // what the operator is told, alone
    } casos[] = {
        {"no data row", QStringLiteral("NENHUMA"), QStringLiteral("DESCRICAO"),
         QStringLiteral("Etiqueta não impressa, faça a pesagem novamente.Layout (3) ! Parametros: NUMERO_CAIXA = "
                        "NENHUMA\rTotal parametros: 1")},
        {"a field naming no column", QStringLiteral("00000001001"), QStringLiteral("NAO_HA"),
         erro + QStringLiteral("Field 'NAO_HA' not found")},
    };
    for (const auto &c : casos) {
        ui.clear();
        // The field is pointed at another column for each case: DESCRICAO exists, so that case
        // fails for want of a row, while NAO_HA fails because no column has that name.
        executa(QStringLiteral("update zarvo_ven.layout_exp_campo set conteudo = '%1' where id_layout_exp_campo = 3001")
                    .arg(c.conteudo));
        TEtiqueta e = caixa(3, QString());
        e.numeroCaixa = c.numeroCaixa;
        e.usaSpoolImpressora = true;
        ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(e, false))) << c.caso;
        // A list of exactly one text is the point of the test: a second message about a label file
        // would make it differ.
        EXPECT_EQ(mensagens(), QStringList{c.mensagem}) << c.caso;
    }
}

TEST_F(Job, LaterLabelsOfAJobDrawNewNumbersUnlessExempt)
{
    // Layout 1 is cut down to printing the box number alone, so the bytes received show which
    // number each label carried.
    executa(QStringLiteral("update zarvo_ven.layout_exp set sql = 'select :NUMERO_CAIXA N from zarvo_fis.empresa', "
                           "layout_etiqueta = '<<N>>' where id_layout_exp = 1"));
    TEtiqueta tres = caixa(1, impressora.url());
    tres.qtdEtiquetas = 3;
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(tres, false)));
    TEtiqueta isento = caixa(1, impressora.url());
    isento.qtdEtiquetas = 2;
    isento.numeroCaixa = QStringLiteral("Isento");
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(isento, false)));
    // Three labels from the first job and two from the second.
    const QList<QByteArray> e = impressora.espera(5);
    ASSERT_EQ(e.size(), 5);
    EXPECT_EQ(e[0], QByteArray("00000001001\r\n"));
    // The first label keeps the number it was given; the two after it must differ from the one
    // before them.
    EXPECT_NE(e[1], e[0]);
    EXPECT_NE(e[2], e[1]);
    EXPECT_TRUE(e[1].endsWith("001\r\n")) << "the line's factory code";
    EXPECT_EQ(e[3], QByteArray("Isento\r\n"));
    EXPECT_EQ(e[4], QByteArray("Isento\r\n"));
}

TEST_F(Job, ASpoolerJobPrintsWhileAPortJobWaitsForTheLabelLock)
{
    SinkTcp erros;
    ASSERT_TRUE(erros.ouvindo());
    // Held by the test itself, so the port job started next cannot get past the label lock until
    // the unlock below.
    std::unique_lock trava(TFixCriticalSection::instancia());
    const auto porta = TGeraEtiquetaTesteira::CriarEtq(caixa(1, impressora.url()), false);
    // A second sink takes this label, which lets the test tell the two jobs' output apart.
    TEtiqueta erro = caixa(2, erros.url());
    erro.usaSpoolImpressora = true;
    erro.numeroCaixa = QStringLiteral("1");
    ASSERT_TRUE(termina(TGeraEtiquetaTesteira::CriarEtq(erro, false)));
    EXPECT_EQ(erros.espera(1).size(), 1);
    // A zero wait just asks whether the job is done, without blocking.
    EXPECT_EQ(porta.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    EXPECT_EQ(impressora.conexoes(), 0);
    // Must come before the wait on the port job, which could not finish while the lock is held.
    trava.unlock();
    ASSERT_TRUE(termina(porta));
    EXPECT_EQ(impressora.espera(1).size(), 1);
}

// A label problem's message is left on the operator's screen: an operator
// who never answers holds up no job.
TEST_F(Job, AJobNeverWaitsOnTheOperator)
{
    // Takes the place of the interface installed by SetUp. If the job waited for an answer from
    // it, termina would run into its 60 seconds and fail.
    OperadorAusente ausente;
    OperatorUi::install(&ausente);
    const auto job = TGeraEtiquetaTesteira::CriarEtq(caixa(99, impressora.url()), false);
    ASSERT_TRUE(termina(job));
    const auto m = ausente.messages();
    // The count is asserted before the first element is read.
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].style, OperatorUi::Style::Standard);
}

// The demo's conveyor line, recording with the real pipeline and labels.
class Esteira : public Etiquetas
{
protected:
    // The workstation's printer when the line starts.
    virtual QString portaDaImpressora() const { return impressora.url(); }

    void SetUp() override
    {
        Etiquetas::SetUp();
        // Replaces the sink's address just written by the base SetUp. The virtual call reaches a
        // derived fixture's version because SetUp runs after construction has ended.
        portaDaEsteira(portaDaImpressora());
        executa(
            QStringLiteral("update zarvo_pcp.linha_producao set port_automatizacao = %1 where id_linha_producao = 10")
                .arg(porta));
    }
    // Kept apart from SetUp so that a test can first install its hooks, processor factory or
    // expected warnings. An empty string from iniciaLinha means that the line started.
    void inicia()
    {
        ASSERT_EQ(iniciaLinha(linha, 10), QString());
        ASSERT_TRUE(peer.conecta(porta));
    }
    void TearDown() override
    {
        // The line is stopped while the operator interface is still installed, as work in progress
        // may still have a message to give.
        linha.encerraTudo();
        Etiquetas::TearDown();
    }

    // Chosen during construction, so the number is ready when SetUp writes it to the line's row
    // and when the peer connects.
    quint16 porta = portaLivre();
    LinhaAutomatizada linha;
    PeerEsteira peer;
};

TEST_F(Esteira, ARecordedBoxPutsOneFilledLabelOnThePrinterBeforeItsAnswer)
{
    inicia();
    // The carriage return ends the reading.
    peer.send(leitura("100101", "1000000002", "12", "20760").toLatin1() + "\r");
    ASSERT_TRUE(peer.espera(QStringLiteral("200: Transação OK")));
    const QList<QByteArray> etiquetas = impressora.espera(1);
    ASSERT_EQ(etiquetas.size(), 1);

    platform::Query caixa;
    // The column aliases are the names of the placeholders in the expected label, so they cannot
    // be renamed on one side alone.
    caixa.setSql(QStringLiteral("select le.numero_caixa NUMERO_CAIXA, le.peso PESO_LIQUIDO, le.quantidade QUANTIDADE, "
                                "le.data_producao DATA_PRODUCAO, le.data_validade DATA_VALIDADE "
                                "from zarvo_pcp.lote_entrada le where le.id_lote_entrada = 2"));
    caixa.open();
    ASSERT_FALSE(caixa.eof());
    QString zpl = esperado("caixa_esteira_203.zpl");
    // Fills the expected label from the row just recorded: {PESO_LIQUIDO}, for example, becomes
    // that row's weight. Values that vary from run to run, such as dates, thus need no fixed text.
    for (const QString &coluna : caixa.fieldNames())
        zpl.replace(QLatin1Char('{') + coluna + QLatin1Char('}'), caixa.fieldByName(coluna).asString());
    EXPECT_EQ(QString::fromUtf8(etiquetas[0]), zpl);
    // Equality, not a search: one answer and nothing after it.
    EXPECT_EQ(peer.received(), QStringLiteral("200: Transação OK"));
    EXPECT_EQ(impressora.conexoes(), 1);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(Esteira, ARejectedReadingGetsItsErrorLabelNumberedByItsLogRow)
{
    inicia();
    peer.send(leitura("100101", "1000000099", "12", "20760").toLatin1() + "\r"); // no such pre-label
    ASSERT_TRUE(peer.espera(QStringLiteral("400: ")));
    const QList<QByteArray> etiquetas = impressora.espera(1);
    ASSERT_EQ(etiquetas.size(), 1);
    platform::Query log;
    // The highest id is the log row of the reading just rejected, the only one this test sends.
    log.setSql(QStringLiteral("select max(id_producao_automatica) from zarvo_pcp.producao_automatica"));
    log.open();
    const QString id = log.field(0).asString();
    EXPECT_TRUE(etiquetas[0].startsWith("^XA^CI28^PW812^LL600^FO40,40^A0N,50,50^FDCAIXA REJEITADA^FS"));
    EXPECT_TRUE(QString::fromUtf8(etiquetas[0])
                    .contains(QStringLiteral("^FDREGISTRO ") + id + QStringLiteral(" - LINHA 10^FS")))
        << etiquetas[0].toStdString();
    // mid(5) drops the five characters of "400: " and leaves the error text, which must be on the
    // label as well.
    EXPECT_TRUE(QString::fromUtf8(etiquetas[0]).contains(peer.received().mid(5))) << "the error text";
}

TEST_F(Esteira, ErrorLabelsRunOnTheBoxLabelsKeptConnection)
{
    // Atomic because connections may be opened on the line's and the jobs' threads. The hook is
    // set before inicia so that the count covers the line from its start.
    std::atomic<int> ligacoes = 0;
    test.db().setAfterConnect([&](platform::Database &) { ++ligacoes; });
    inicia();
    peer.send(leitura("100101", "1000000002", "12", "20760").toLatin1() + "\r");
    ASSERT_TRUE(peer.espera(QStringLiteral("200: Transação OK")));
    ASSERT_EQ(impressora.espera(1).size(), 1);
    // The baseline is taken once the box label has been printed, when the connection it uses is
    // already open.
    const int depoisDaCaixa = ligacoes;

    int n = 0;
    for (const char *preEtiqueta : {"1000000099", "1000000098"}) { // no such pre-labels
        ++n;
        peer.send(leitura("100101", preEtiqueta, "12", "20760").toLatin1() + "\r");
        // The received text is not cleared between readings, so the n-th rejection is awaited by
        // its count. The sink expects 1 + n labels for the same reason: the box label came first.
        ASSERT_TRUE(peer.espera(QStringLiteral("400: "), n));
        ASSERT_EQ(impressora.espera(1 + n).size(), 1 + n);
    }
    EXPECT_EQ(ligacoes, depoisDaCaixa) << "an error label opens no connection of its own";
}

class EsteiraSemImpressora : public Esteira
{
protected:
    QString portaDaImpressora() const override { return ausente; }

    // Takes a free port from a sink that closes on return, so the address is well formed but
    // refuses connections.
    static QString portaRecusada()
    {
        SinkTcp fechada;
        return fechada.url();
    }
    // Kept for the life of the fixture, because the messages must quote this same address. It is
    // set at construction, before SetUp asks for the printer's port.
    const QString ausente = portaRecusada();
};

TEST_F(EsteiraSemImpressora, AnAbsentPrinterIsToldAndTheBoxStaysRecordedAndAnswered)
{
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^printer port .* refused")));
    inicia();
    peer.send(leitura("100101", "1000000002", "12", "20760").toLatin1() + "\r");
    ASSERT_TRUE(peer.espera(QStringLiteral("200: Transação OK")));
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Problemas ao abrir conexão com a porta ") + ausente +
                                       QStringLiteral(" da impressora !")});
    // The box counts as recorded exactly once although its label failed, and the next check makes
    // sure that no 9992 was logged for it.
    EXPECT_EQ(contaLog(QStringLiteral("id_lote_entrada = 2 and mensagem_erro = 'Gerado Lote Entrada'")), 1);
    EXPECT_EQ(contaLog(QStringLiteral("mensagem_erro like 'ERROR_9992%'")), 0) << "a failed print is not a failed job";
}

// Nobody at the screen while the printer refuses every label: each box is
// still answered at once, its message left on screen for the operator.
TEST_F(EsteiraSemImpressora, AnOperatorAwayHoldsUpNoAnswer)
{
    // One expected warning for each of the three boxes sent below.
    for (int i = 0; i < 3; ++i)
        UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^printer port .* refused")));
    OperadorAusente operador;
    OperatorUi::install(&operador);
    // Counted beforehand because the test data may already hold such rows; the final check looks
    // at the increase, which must be 3.
    const auto gravadas = contaLog(QStringLiteral("mensagem_erro = 'Gerado Lote Entrada'"));
    inicia();
    const struct
    {
        const char *produto, *pre, *gramas;
    } caixas[] = {
        {"100101", "1000000002", "20760"}, {"100102", "1000000003", "20810"}, {"100102", "1000000004", "20810"}};
    for (const auto &c : caixas) {
        // All three answers are the same text, so without this the wait would be satisfied by the
        // previous box's answer.
        peer.clearReceived();
        peer.send(leitura(c.produto, c.pre, "12", c.gramas).toLatin1() + "\r");
        ASSERT_TRUE(peer.espera(QStringLiteral("200: Transação OK"))) << c.pre << ": " << peer.received().toStdString();
    }
    const auto m = operador.messages();
    ASSERT_EQ(m.size(), 3u);
    for (const auto &mensagem : m) {
        EXPECT_EQ(mensagem.style, OperatorUi::Style::Standard);
        EXPECT_EQ(mensagem.text, QStringLiteral("Problemas ao abrir conexão com a porta ") + ausente +
                                     QStringLiteral(" da impressora !"));
    }
    EXPECT_EQ(contaLog(QStringLiteral("mensagem_erro = 'Gerado Lote Entrada'")), gravadas + 3);
}

// The printer indicator follows each box label's print: down with the
// operator's text while the printer refuses, up with the first label that
// comes out.
TEST_F(EsteiraSemImpressora, ThePrinterShowsDownWithTheReasonUntilALabelComesOut)
{
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^printer port .* refused")));
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^printer port .* refused")));
    inicia();
    const std::shared_ptr<ContadoresLinha> contadores = linha.contadores();
    // Reads the indicator afresh at every call. Inside this test the name hides the fixture's sink
    // of the same name.
    const auto impressora = [&] { return contadores->dispositivos().value(QStringLiteral("impressora")); };
    const QString motivo =
        QStringLiteral("Problemas ao abrir conexão com a porta ") + ausente + QStringLiteral(" da impressora !");
    // Boxes of the demo's pre-labels of products 1001 and 1002.
    const auto caixa = [&](const char *pre) {
        // Product and weight have to match the pre-label: 1000000002 goes with 100101 and 20760 g,
        // the other two with 100102 and 20810 g.
        const bool primeiro = QByteArray(pre) == "1000000002";
        peer.clearReceived();
        peer.send(leitura(primeiro ? "100101" : "100102", pre, "12", primeiro ? "20760" : "20810").toLatin1() + "\r");
        return peer.espera(QStringLiteral("200: Transação OK"));
    };
    for (const char *pre : {"1000000002", "1000000003"}) {
        ASSERT_TRUE(caixa(pre)) << pre << ": " << peer.received().toStdString();
        EXPECT_EQ(impressora().estado, ContadoresLinha::Estado::Inativo) << pre;
        EXPECT_EQ(impressora().detalhe, motivo) << pre;
    }
    // Noted while the printer is still down, to be compared after it comes back. The later check
    // allows an equal time, as both changes could fall within the clock's resolution.
    const QDateTime desde = impressora().desde;
    EXPECT_EQ(contadores->foto().falhasEtiqueta, 2) << "each label that did not come out counts";

    // Listens on the very port that was refusing. The line's settings are untouched, so the next
    // label simply finds a printer there.
    SinkTcp devolta(quint16(QUrl(ausente).port()));
    ASSERT_TRUE(devolta.ouvindo());
    ASSERT_TRUE(caixa("1000000004")) << peer.received().toStdString();
    EXPECT_EQ(devolta.espera(1).size(), 1);
    EXPECT_EQ(impressora().estado, ContadoresLinha::Estado::Ativo);
    EXPECT_GE(impressora().desde, desde);
    // A label that comes out changes the state but does not reset the count of failures.
    EXPECT_EQ(contadores->foto().falhasEtiqueta, 2);
}

// The line printing through the private CUPS daemon of scripts/test (its raw
// queue QV_GENERIC sends each job to a socket on QUORVANT_TEST_CUPS_SINK_PORT).
class EsteiraCups : public Esteira
{
protected:
    QString portaDaImpressora() const override { return QStringLiteral("GENERIC"); }
    void SetUp() override
    {
        const QByteArray porta = qgetenv("QUORVANT_TEST_CUPS_SINK_PORT");
        // Skips before the sink is created and before Esteira::SetUp, which leaves fila empty as
        // the sign for TearDown.
        if (porta.isEmpty() || qEnvironmentVariableIsEmpty("CUPS_SERVER"))
            GTEST_SKIP() << "no private CUPS server (scripts/test starts one)";
        SpoolerCups::reinicia();
        fila = std::make_unique<SinkTcp>(quint16(porta.toUInt()));
        ASSERT_TRUE(fila->ouvindo());
        Esteira::SetUp();
    }
    void TearDown() override
    {
        // gtest calls TearDown after a skip too; an empty fila then means there is no line to
        // stop.
        if (fila)
            Esteira::TearDown();
        SpoolerCups::reinicia();
    }
    // Runs a CUPS command on the test queue of the private server and returns its exit code, 0 on
    // success. QProcess::execute gives a negative value when the command crashes or cannot start.
    static int cups(const char *comando)
    {
        return QProcess::execute(
            QString::fromLatin1(comando),
            {QStringLiteral("-h"), qEnvironmentVariable("CUPS_SERVER"), QStringLiteral("QV_GENERIC")});
    }

    std::unique_ptr<SinkTcp> fila;
};

// A stopped queue takes the box's label and prints it once it resumes:
// meanwhile the operator is told and the printer shows down with the
// queue's state; no label failed.
TEST_F(EsteiraCups, AStoppedQueueHoldsTheLabelAndShowsThePrinterDownWithItsState)
{
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("held by its queue")));
    inicia();
    const std::shared_ptr<ContadoresLinha> contadores = linha.contadores();
    const auto impressora = [&] { return contadores->dispositivos().value(QStringLiteral("impressora")); };
    // The queue is stopped after the line has started, so the line first sees it stopped when the
    // box label is printed.
    ASSERT_EQ(cups("cupsdisable"), 0);
    peer.send(leitura("100101", "1000000002", "12", "20760").toLatin1() + "\r");
    // Both results are kept and the queue is resumed before anything is asserted on them. A failed
    // ASSERT leaves the test at once, and the queue would otherwise stay stopped for the tests
    // that follow.
    const bool respondida = peer.espera(QStringLiteral("200: Transação OK"));
    const bool nadaImpresso = fila->recebidas().isEmpty();
    ASSERT_EQ(cups("cupsenable"), 0);
    ASSERT_TRUE(respondida) << peer.received().toStdString();
    EXPECT_TRUE(nadaImpresso) << "the stopped queue printed";
    EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Impressora QV_GENERIC parada !")});
    EXPECT_EQ(impressora().estado, ContadoresLinha::Estado::Inativo);
    EXPECT_EQ(impressora().detalhe, QStringLiteral("Impressora QV_GENERIC parada !"));
    // A held label is not a failed one, so the indicator is down while the count stays at zero.
    EXPECT_EQ(contadores->foto().falhasEtiqueta, 0);
    EXPECT_EQ(fila->espera(1, std::chrono::seconds(60)).size(), 1) << "the held label prints once the queue resumes";

    peer.clearReceived();
    peer.send(leitura("100102", "1000000003", "12", "20810").toLatin1() + "\r");
    ASSERT_TRUE(peer.espera(QStringLiteral("200: Transação OK"))) << peer.received().toStdString();
    // The total is 2 because the sink also counts the held label.
    EXPECT_EQ(fila->espera(2, std::chrono::seconds(60)).size(), 2);
    EXPECT_EQ(impressora().estado, ContadoresLinha::Estado::Ativo);
}

// A label job that cannot be started: the box stays recorded and answered,
// then 9992 is logged twice and answered.
class EtiquetaSemThread : public EtiquetaProducao
{
public:
    // Throws the error std::thread raises when the system cannot create a thread, so the failure
    // is reproduced without exhausting any resource.
    bool MontaEtiquetaProducao(const DadosLeitura &, const EntreLeituras &) override
    {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
};

// Runs the real recording pipeline with one part replaced, the label step that throws, so that
// everything before the label behaves as on the normal line.
class ProcessadorSemThread : public ProcessadorLeitura
{
public:
    ProcessadorSemThread(const ContextoLinha &c, Monitor m, LogProducaoAutomatica &log)
        : m_pipeline(c, log, std::move(m), std::make_shared<EtiquetaSemThread>())
    {
    }
    PipelineGravacao::Resultado ProcessaLeitura(DadosLeitura &d, EntreLeituras &entre) override
    {
        return m_pipeline.ProcessaLeitura(d, entre);
    }

private:
    PipelineGravacao m_pipeline;
};

TEST_F(Esteira, AJobThatCannotStartGives9992AfterTheBoxIsRecordedAndAnswered)
{
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^label of box ")));
    // The factory has to be in place before inicia, since the line uses it to build its processor.
    linha.setFabricaProcessador([](const ContextoLinha &c, ProcessadorLeitura::Monitor m, LogProducaoAutomatica &log) {
        return std::make_unique<ProcessadorSemThread>(c, std::move(m), log);
    });
    inicia();
    peer.send(leitura("100101", "1000000002", "12", "20760").toLatin1() + "\r");
    ASSERT_TRUE(peer.espera(QStringLiteral("400: ")));
    // The two answers arrive back to back without a separator: the box is confirmed first, and the
    // label's failure follows as a second answer.
    EXPECT_EQ(peer.received(), QStringLiteral("200: Transação OK400: ") + ERROR_9992);
    platform::Query log;
    // Ordering by id gives the rows as they were logged: the recorded box, then 9992 twice.
    log.setSql(QStringLiteral("select mensagem_erro, id_lote_entrada from zarvo_pcp.producao_automatica "
                              "where id_lote_entrada = 2 order by id_producao_automatica"));
    log.open();
    QStringList linhas;
    for (; !log.eof(); log.next())
        linhas << log.field(0).asString();
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("Gerado Lote Entrada"), ERROR_9992, ERROR_9992}));
}

} // namespace
