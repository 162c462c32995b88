#include "CanalRoteirizado.h"
#include "LinhaDeTeste.h"
#include "QtPrinters.h"
#include "ScopedEnvironment.h"
#include "TestDatabase.h"
#include "UnexpectedMessages.h"

#include "conveyor/CanalEsteira.h"
#include "conveyor/CanalServidorEsteira.h"
#include "errors/CatalogoErros.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/process/ExceptionHandler.h"
#include "platform/ui/HeadlessOperatorUi.h"
#include "production/TF_ProducaoAutomatizada.h"
#include "production/TThreadLeitura.h"

#include <QCoreApplication>
#include <future>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The condition is pasted into the statement as it stands, so texts in it need their own quotes.
int countLog(const QString &where)
{
    return contaLog(where);
}

// Log rows primeiro..ultimo of a line, created at quando (server SQL): every
// third a recorded box (the grid's first select), the others rejections
// without a pre-label (its second).
void registraLog(int primeiro, int ultimo, int linha, const char *quando = "sysdate")
{
    // One transaction for the whole range, so a later refresh sees the rows together.
    Transaction t(Database::byName(QStringLiteral("Data_Base")));
    Query q;
    // quando goes into the text of the statement because it is a server expression such as sysdate
    // - 1. Bound as a parameter it would be a plain string.
    q.setSql(QStringLiteral("insert into zarvo_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                            "id_pre_etiqueta, id_lote_entrada, data_criacao, mensagem_erro) "
                            "values (:id, :linha, :pre, :lote, %1, :mensagem)")
                 .arg(QLatin1String(quando)));
    // Set once before the loop: the value stays bound while the other parameters change from row
    // to row.
    q.paramByName(QStringLiteral("linha")).setAsInteger(linha);
    for (int id = primeiro; id <= ultimo; ++id) {
        q.paramByName(QStringLiteral("id")).setAsInteger(id);
        // Id 10002 is divisible by 3 and becomes a box, while 10001 and 10003 become rejections. A
        // range of three or more ids therefore holds both kinds, and the grid has to merge its two
        // selects in id order.
        const bool caixa = id % 3 == 0;
        if (caixa) {
            q.paramByName(QStringLiteral("pre")).setAsFloat(1000000001);
            q.paramByName(QStringLiteral("lote")).setAsInteger(1);
        } else {
            // Cleared explicitly, since the query is reused and would otherwise keep the values of
            // the box before it.
            q.paramByName(QStringLiteral("pre")).clear();
            q.paramByName(QStringLiteral("lote")).clear();
        }
        q.paramByName(QStringLiteral("mensagem"))
            .setAsString(caixa ? QStringLiteral("Gerado Lote Entrada") : QStringLiteral("ERROR_0001: x"));
        q.execSql();
    }
    t.commit();
}

// Reads the rows in the order of the grid and leaves it standing on the last one, so a test that
// needs another current row must move there itself.
QList<qint64> idsDaGrade(TF_ProducaoAutomatizada &janela)
{
    QList<qint64> ids;
    for (int row = 0; row < janela.MainTable.recordCount(); ++row) {
        janela.MainTable.moveTo(row);
        ids << janela.MainTable.fieldByName(QStringLiteral("ID_PRODUCAO_AUTOMATICA")).asInteger();
    }
    return ids;
}

// The ids from maior down to menor, skipping the multiples of salto (0: none).
QList<qint64> descendo(qint64 maior, qint64 menor, int salto = 0)
{
    // Both ends are included: descendo(5, 1, 2) gives 5, 3, 1.
    QList<qint64> ids;
    for (qint64 id = maior; id >= menor; --id)
        if (salto == 0 || id % salto != 0)
            ids << id;
    return ids;
}

class Janela : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OperatorUi::install(&ui);
        // The port has to be in the line's row before a start reads it, because the peers connect
        // to the same number.
        executa(
            QStringLiteral("update zarvo_pcp.linha_producao set port_automatizacao = %1 where id_linha_producao = 10")
                .arg(porta));
        // Replaces the processor before any start, so no reading of these tests needs real
        // production data.
        janela.linha().setFabricaProcessador(ProcessadorRoteirizado::fabrica());
        janela.FormShow();
    }
    void TearDown() override { OperatorUi::install(nullptr); }

    bool terminou()
    {
        // The window's own signal prompts another look, and the wait ends when the window has no
        // current thread.
        return waitUntil(
            &janela, &TF_ProducaoAutomatizada::threadTerminada, [&] { return janela.threadAtual() == nullptr; }, 10000);
    }

    HeadlessOperatorUi ui;
    // Declared ahead of the window, which shows this station name.
    ScopedEnvironment estacao{"ClientName", "CAIXA-07"};
    TestDatabase test{true};
    // The probe that found the port is closed again when portaLivre returns, which leaves the
    // number for the line to listen on.
    quint16 porta = portaLivre();
    TF_ProducaoAutomatizada janela;
    PeerEsteira peer;
};

// Checks the state before any start: every line selected, today's date, and a start panel that is
// green and enabled. A window whose line is not running may be closed.
TEST_F(Janela, ShowsTheLinesAndWaitsForTheOperator)
{
    EXPECT_EQ(janela.edtprogresso(), QStringLiteral("Aguardando iniciar o processo..."));
    EXPECT_EQ(janela.edtestacao(), QStringLiteral("CAIXA-07"));
    EXPECT_EQ(janela.cxDateEdit1(), QDate::currentDate());
    EXPECT_EQ(janela.textoLinha(), QStringLiteral("TODAS"));
    // Position 0 is "TODAS", so a real line stands at 1 or later.
    EXPECT_GE(janela.linhaDoId(10), 1);
    EXPECT_GE(janela.linhaDoId(20), 1);
    EXPECT_FALSE(janela.linha().ligada());
    EXPECT_EQ(janela.pnInicioCor(), TF_ProducaoAutomatizada::corVerde);
    EXPECT_TRUE(janela.pnInicioHabilitado());
    EXPECT_TRUE(janela.podeFechar());
}

// With row 200 held, rows 202, 201 and 203 are inserted in that order. The refresh must put 201
// below 202, by id and not by time of insertion, and leave 203 out because it belongs to
// yesterday.
TEST_F(Janela, TheRefreshAfterABoxAddsOnlyWhatWasLogged)
{
    const auto insere = [](int id, int linha, const char *quando) {
        Query q;
        q.setSql(QStringLiteral("insert into zarvo_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                                "data_criacao, mensagem_erro) values (:id, :linha, %1, 'ERROR_0001: x')")
                     .arg(QString::fromLatin1(quando)));
        q.paramByName(QStringLiteral("id")).setAsInteger(id);
        q.paramByName(QStringLiteral("linha")).setAsInteger(linha);
        q.execSql();
    };
    const auto ids = [&] {
        QList<qint64> out;
        for (int row = 0; row < janela.MainTable.recordCount(); ++row) {
            janela.MainTable.moveTo(row);
            out << janela.MainTable.fieldByName(QStringLiteral("ID_PRODUCAO_AUTOMATICA")).asInteger();
        }
        return out;
    };
    janela.escolheLinha(0);
    insere(200, 10, "sysdate");
    janela.atualizaGrade(); // nothing held yet: reads the day
    EXPECT_EQ(ids(), (QList<qint64>{200}));
    insere(202, 20, "sysdate");
    insere(201, 10, "sysdate");     // a smaller id committed later (another workstation)
    insere(203, 10, "sysdate - 1"); // another day
    janela.atualizaGrade();
    EXPECT_EQ(ids(), (QList<qint64>{202, 201, 200}));
    janela.escolheLinha(janela.linhaDoId(20));
    janela.atualizaGrade(); // another line: reads again
    EXPECT_EQ(ids(), (QList<qint64>{202}));
}

TEST_F(Janela, TheGridHoldsTheNewestPageOfTheLineAndStaysBoundedAsBoxesAreLogged)
{
    // The expected ids are derived from the page size, so the test does not depend on its value.
    const int pagina = TF_ProducaoAutomatizada::paginaGrade;
    registraLog(10001, 10000 + pagina + 50, 10);
    registraLog(20001, 20020, 20); // newer rows of another line
    janela.escolheLinha(janela.linhaDoId(10));
    janela.btnatualizarClick();
    const qint64 maisNovo = 10000 + pagina + 50;
    EXPECT_EQ(idsDaGrade(janela), descendo(maisNovo, maisNovo - pagina + 1)) << "the line's newest page, in order";
    EXPECT_TRUE(janela.temRegistrosAnteriores());

    registraLog(maisNovo + 1, maisNovo + 3, 10); // three boxes
    registraLog(9001, 9001, 10);                 // committed late, older than every row held
    janela.atualizaGrade();
    // Three rows came on top, so three went from the bottom and the oldest row held is now 10054.
    // Row 9001 is older than that and must not appear yet.
    EXPECT_EQ(idsDaGrade(janela), descendo(maisNovo + 3, maisNovo + 3 - pagina + 1))
        << "the boxes on top, as many of the oldest gone";

    // The late row comes with the older page, where it belongs.
    EXPECT_EQ(janela.buscaRegistrosAnteriores(), 54);
    // The 54 rows fetched are the ids 10001 to 10053 and the late row 9001, which sorts last.
    EXPECT_EQ(idsDaGrade(janela), descendo(maisNovo + 3, 10001) << 9001);

    // More than a page logged between two refreshes: what lies between the
    // rows held and the newest page was not read, so the grid starts again
    // from the newest page rather than show a gap.
    registraLog(maisNovo + 4, maisNovo + 4 + pagina, 10);
    janela.atualizaGrade();
    // One row more than a page was logged. The newest page reaches down to maisNovo + 5, so
    // maisNovo + 4 was not read and the rows held before can no longer be joined to it.
    EXPECT_EQ(idsDaGrade(janela), descendo(maisNovo + 4 + pagina, maisNovo + 5));
}

TEST_F(Janela, OlderPagesReachTheDaysOldestRowOnceUntilTheNextFullRefresh)
{
    const int pagina = TF_ProducaoAutomatizada::paginaGrade;
    const int ultimo = 10000 + 2 * pagina + 37;
    registraLog(10001, ultimo, 10);
    // Interleaved rows of another line and of yesterday, and yesterday's
    // rows older than the day's first, are in no page.
    for (int id = 10100; id <= ultimo; id += 100)
        executa(QStringLiteral("update zarvo_pcp.producao_automatica set id_linha_producao = 20 "
                               "where id_producao_automatica = %1")
                    .arg(id));
    executa(QStringLiteral("update zarvo_pcp.producao_automatica set data_criacao = sysdate - 1 "
                           "where id_producao_automatica = 10050"));
    registraLog(9001, 9010, 10, "sysdate - 1");
    const auto doDia = [&](qint64 maior) {
        QList<qint64> ids = descendo(maior, 10001, 100);
        ids.removeOne(10050);
        return ids;
    };

    janela.escolheLinha(janela.linhaDoId(10));
    janela.btnatualizarClick();
    ASSERT_EQ(janela.MainTable.recordCount(), pagina);
    int paginas = 0;
    // The bound of 10 ends the loop even if the window went on reporting older rows.
    while (janela.temRegistrosAnteriores() && paginas < 10) {
        const int antes = janela.MainTable.recordCount();
        const int novas = janela.buscaRegistrosAnteriores();
        // The return value must be the number of rows really added, not the size of the page asked
        // for.
        EXPECT_EQ(novas, janela.MainTable.recordCount() - antes);
        ++paginas;
    }
    // The first page came with the refresh. One full older page and one partial page follow.
    EXPECT_EQ(paginas, 2);
    EXPECT_EQ(idsDaGrade(janela), doDia(ultimo)) << "every row of the day once, newest first";
    EXPECT_EQ(janela.buscaRegistrosAnteriores(), 0);

    // A box keeps what was fetched: it goes on top and pushes out the
    // oldest, which the next page brings back.
    registraLog(ultimo + 1, ultimo + 1, 10);
    janela.atualizaGrade();
    // The grid held the whole day, and its length stays the same when a box arrives. The new id
    // goes on top and 10001, the oldest, drops out, to come back as the single row of the next
    // older page.
    QList<qint64> esperados = doDia(ultimo + 1);
    esperados.removeLast();
    EXPECT_EQ(idsDaGrade(janela), esperados);
    ASSERT_TRUE(janela.temRegistrosAnteriores());
    EXPECT_EQ(janela.buscaRegistrosAnteriores(), 1);
    EXPECT_EQ(idsDaGrade(janela), doDia(ultimo + 1));

    // Another line, another day, then the line again: each starts from the
    // newest page.
    janela.escolheLinha(janela.linhaDoId(20));
    janela.atualizaGrade();
    QList<qint64> daOutraLinha;
    // Starts at the highest multiple of 100 not above ultimo: an ultimo of 10437 would start at
    // 10400.
    for (qint64 id = ultimo - ultimo % 100; id >= 10100; id -= 100)
        daOutraLinha << id;
    EXPECT_EQ(idsDaGrade(janela), daOutraLinha);
    janela.setCxDateEdit1(janela.cxDateEdit1().addDays(-1));
    janela.escolheLinha(janela.linhaDoId(10));
    janela.atualizaGrade();
    // Yesterday holds the moved row 10050 and the ten rows 9001 to 9010. They fit in one page, so
    // nothing older is left to fetch.
    EXPECT_EQ(idsDaGrade(janela), (QList<qint64>{10050, 9010, 9009, 9008, 9007, 9006, 9005, 9004, 9003, 9002, 9001}));
    EXPECT_FALSE(janela.temRegistrosAnteriores());
    janela.setCxDateEdit1(janela.cxDateEdit1().addDays(1));
    janela.atualizaGrade();
    // Back on today, the older pages fetched earlier are gone: the grid holds one page again, with
    // row ultimo + 1 on top.
    EXPECT_EQ(idsDaGrade(janela), doDia(ultimo + 1).first(pagina));
    EXPECT_TRUE(janela.temRegistrosAnteriores());
}

TEST_F(Janela, TheErrorTableListsTheCatalogueInItsOrder)
{
    janela.Q_ListError.open();
    // Checked first, because the loop below uses the grid's row number as an index into the
    // catalogue.
    ASSERT_EQ(janela.Q_ListError.recordCount(), int(TabelaErros().size()));
    EXPECT_EQ(janela.Q_ListError.fieldNames(), (QStringList{QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"),
                                                            QStringLiteral("LABEL1"), QStringLiteral("LABEL2")}));
    for (int i = 0; i < janela.Q_ListError.recordCount(); ++i) {
        janela.Q_ListError.moveTo(i);
        EXPECT_EQ(janela.Q_ListError.fieldByName(QStringLiteral("CODIGO")).asString(), TabelaErros()[size_t(i)].CODIGO);
        EXPECT_EQ(janela.Q_ListError.fieldByName(QStringLiteral("DESCRICAO")).asString(),
                  TabelaErros()[size_t(i)].DESCRICAO);
        EXPECT_EQ(janela.Q_ListError.fieldByName(QStringLiteral("LABEL2")).asString(), TabelaErros()[size_t(i)].LABEL2);
    }
}

// An invalid date stands for an emptied date field. The key is a second way to start besides the
// panel, so it has to respect the disabled panel too.
TEST_F(Janela, WithoutADateTheStartPanelIsGreyAndF10DoesNothing)
{
    janela.setCxDateEdit1(QDate());
    EXPECT_EQ(janela.pnInicioCor(), TF_ProducaoAutomatizada::corCinza);
    EXPECT_FALSE(janela.pnInicioHabilitado());
    janela.FormKeyDown(Qt::Key_F10);
    EXPECT_FALSE(janela.linha().ligada());
    EXPECT_EQ(janela.threadAtual(), nullptr);
}

TEST_F(Janela, TheLineReadsTheLogRowsPastAnIdOldestFirst)
{
    for (const char *valores : {"(101, 10, sysdate, 'a')", "(102, 20, sysdate, 'b')", "(103, 20, sysdate - 1, 'c')",
                                "(104, 10, sysdate, 'd')", "(105, 10, sysdate, 'e')"})
        executa(QStringLiteral("insert into zarvo_pcp.producao_automatica (id_producao_automatica, "
                               "id_linha_producao, data_criacao, mensagem_erro) values ") +
                QString::fromLatin1(valores));
    const QDate hoje = QDate::currentDate();
    const auto ids = [](const QList<RegistroLog> &registros) {
        QList<int> lista;
        for (const RegistroLog &r : registros)
            lista << int(r.id);
        return lista;
    };
    struct Caso
    {
        double linha;
        QDate dia;
        double desdeId;
        int limite;
        QList<int> esperados;
    } casos[] = {
        {10, hoje, 101, 10, {104, 105}},                                     // past the id, that line only
        {0, hoje, 0, 10, {101, 102, 104, 105}}, {0, hoje, 0, 2, {104, 105}}, // the newest when there are more
        {20, hoje.addDays(-1), 0, 10, {103}},   {10, hoje, 105, 10, {}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ids(janela.linha().registrosDesde(c.linha, c.dia, c.desdeId, c.limite)), c.esperados)
            << c.linha << " " << c.desdeId << " " << c.limite;
    // A rejection without a pre-label has no product and no weights.
    const QList<RegistroLog> ultimo = janela.linha().registrosDesde(10, hoje, 104, 10);
    ASSERT_EQ(ultimo.size(), 1);
    EXPECT_EQ(ultimo[0].mensagem, QStringLiteral("e"));
    EXPECT_TRUE(ultimo[0].dataCriacao.isValid());
    // The insert left these columns null, so the fields must be unset rather than hold zeros.
    EXPECT_FALSE(ultimo[0].idPreEtiqueta || ultimo[0].codigoProduto || ultimo[0].peso || ultimo[0].pesoLiquido);
}

TEST_F(Janela, AllLinesShowEveryLinesRowsOfTheDay)
{
    for (const char *sql : {"insert into zarvo_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                            "data_criacao, mensagem_erro) values (101, 10, sysdate, 'ERROR_0001: x')",
                            "insert into zarvo_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                            "data_criacao, mensagem_erro) values (102, 20, sysdate, 'ERROR_0002: y')",
                            "insert into zarvo_pcp.producao_automatica (id_producao_automatica, id_linha_producao, "
                            "data_criacao, mensagem_erro) values (103, 20, sysdate - 1, 'yesterday')"}) {
        Query q;
        q.setSql(QString::fromLatin1(sql));
        q.execSql();
    }
    janela.escolheLinha(0);
    janela.btnatualizarClick();
    EXPECT_EQ(janela.MainTable.recordCount(), 2);
    // Reads the current row without moving first: after a refresh the grid stands on its newest
    // row.
    EXPECT_EQ(janela.MainTable.fieldByName(QStringLiteral("ID_PRODUCAO_AUTOMATICA")).asInteger(), 102)
        << "newest first";
    janela.escolheLinha(janela.linhaDoId(20));
    janela.btnatualizarClick();
    EXPECT_EQ(janela.MainTable.recordCount(), 1);
    EXPECT_EQ(janela.MainTable.fieldByName(QStringLiteral("MENSAGEM")).asString(), QStringLiteral("ERROR_0002: y"));
}

TEST_F(Janela, TheThreadLogsRejectionsAnswersThePeerAndGoesOn)
{
    janela.escolheLinha(janela.linhaDoId(10)); // a Torfresma line
    // The click returns true when the line has started. The peer can connect only after that, as
    // the start opens the port.
    ASSERT_TRUE(janela.btnInicioClick());
    EXPECT_EQ(janela.linha().estado(), LinhaAutomatizada::Estado::Rodando);
    EXPECT_FALSE(janela.podeFechar());
    EXPECT_FALSE(janela.entradasHabilitadas());
    ASSERT_TRUE(peer.conecta(porta));

    peer.send("REJEITA-1\r");
    // The scripted processor rejects this text with 0006. The answer carries the code 400 and the
    // text of that error.
    ASSERT_TRUE(peer.espera(QStringLiteral("400: ") + ERROR_0006));
    peer.send("GRAVA-2\r");
    ASSERT_TRUE(peer.espera(QStringLiteral("200: Transação OK")));
    // The peer's error report is rejected without reaching the pipeline.
    peer.send("ERRO3\r");
    ASSERT_TRUE(peer.espera(QStringLiteral("400: ") + ERROR_0026));
    // Answers follow one another without a separator, so comparing the whole text shows their
    // order and that nothing extra was sent.
    EXPECT_EQ(peer.received(),
              QStringLiteral("400: ") + ERROR_0006 + QStringLiteral("200: Transação OK400: ") + ERROR_0026);

    // The rejected reading was logged once, on the line that read it.
    EXPECT_EQ(
        countLog(QStringLiteral("mensagem_erro = '") + ERROR_0006 + QStringLiteral("' and id_linha_producao = 10")), 1);
    EXPECT_EQ(countLog(QStringLiteral("string_plc = 'ERRO3'")), 1);
    EXPECT_TRUE(janela.threadAtual()->isRunning());
    // The window's last box is the thread's last answer.
    EXPECT_TRUE(waitUntil(
        &janela.avisos(), &AvisosOperador::alterado,
        [&] { return janela.avisos().ultimaCaixa().mensagem == ERROR_0026; }, 10000));
    EXPECT_FALSE(janela.avisos().ultimaCaixa().aprovada);

    // The same button stops a running line. The status changes at once, while the thread ends
    // later in the event loop.
    janela.btnInicioClick(); // stop
    EXPECT_EQ(janela.edtprogresso(), QStringLiteral("Parado"));
    // The start is offered again while the thread is still ending.
    EXPECT_EQ(janela.linha().estado(), LinhaAutomatizada::Estado::Parando);
    EXPECT_FALSE(janela.linha().ligada());
    ASSERT_TRUE(terminou());
    EXPECT_EQ(janela.linha().estado(), LinhaAutomatizada::Estado::Parada);
    EXPECT_TRUE(janela.podeFechar());
}

// The same message twice in a row is one reading: it is processed and
// answered once; the same text after another is a reading again.
TEST_F(Janela, TheSameMessageTwiceInARowIsOneReading)
{
    // Shared between this test and the processor the line creates, and atomic because the readings
    // are counted by the line while the test runs.
    auto processadas = std::make_shared<std::atomic_int>(0);
    // Takes the place of the fixture's factory, which counts nothing, and has to be set before the
    // start.
    janela.linha().setFabricaProcessador(ProcessadorRoteirizado::fabrica(processadas));
    janela.escolheLinha(janela.linhaDoId(10));
    ASSERT_TRUE(janela.btnInicioClick());
    ASSERT_TRUE(peer.conecta(porta));
    const QString grava = QStringLiteral("200: Transação OK");
    const QString rejeita = QStringLiteral("400: ") + ERROR_0006;
    peer.send("GRAVA-1\rGRAVA-1\rGRAVA-2\r");
    // Two answers for three messages: the second GRAVA-1 repeats the one just before it and is
    // skipped.
    ASSERT_TRUE(peer.espera(grava, 2));
    // The last message is answered after every one before it.
    peer.send("GRAVA-1\rREJEITA-9\r");
    ASSERT_TRUE(peer.espera(rejeita));
    EXPECT_EQ(peer.received(), grava + grava + grava + rejeita);
    // GRAVA-1, GRAVA-2, GRAVA-1 and REJEITA-9. The repeated message did not reach the processor.
    EXPECT_EQ(processadas->load(), 4);
    janela.btnInicioClick();
    ASSERT_TRUE(terminou());
}

// The line on a scripted channel, with no socket: every step of the script is
// answered in order, drops are counted and logged, an answer whose
// connection is gone is dropped, garbage does not stop the line.
TEST_F(Janela, TheLineRunsOnAScriptedChannel)
{
    using C = CanalRoteirizado;
    // Six entries give six answers. The third reports three drops together with its own text, and
    // the garbage entry counts as recorded because its text starts with neither of the processor's
    // special prefixes.
    const QList<C::Entrada> roteiro = {C::texto(QStringLiteral("REJEITA-1")),
                                       C::texto(QStringLiteral("GRAVA-2")),
                                       C::descarta(3, QStringLiteral("GRAVA-3")),
                                       C::origemSumida(QStringLiteral("REJEITA-4")),
                                       C::lixo(),
                                       C::texto(QStringLiteral("GRAVA-6"))};
    CanalRoteirizado *canal = nullptr;
    janela.linha().setFabricaCanal([&](const ContextoLinha &) -> std::unique_ptr<CanalEsteira> {
        auto c = std::make_unique<CanalRoteirizado>(roteiro);
        // The pointer is taken before ownership passes to the line, and is used below only while
        // the line is running.
        canal = c.get();
        return c;
    });
    // Announced before the start, because the line may write this warning as soon as it takes the
    // third entry.
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Fila de leituras cheia: 3 ")));
    janela.escolheLinha(janela.linhaDoId(10));
    ASSERT_TRUE(janela.btnInicioClick());
    ASSERT_NE(canal, nullptr);
    EXPECT_EQ(canal->aberturas(), 1);
    ASSERT_TRUE(waitUntil(
        canal, &CanalRoteirizado::respondida, [&] { return canal->respostas().size() == 6; }, 10000));

    const QString rejeita = QStringLiteral("400: ") + ERROR_0006;
    const QString grava = QStringLiteral("200: Transação OK");
    // The text of each answer and whether it was delivered. The fourth reading is still decided
    // and rejected, but its origin is gone, so its answer is not delivered.
    const QList<std::pair<QString, bool>> esperadas = {{rejeita, true},  {grava, true}, {grava, true},
                                                       {rejeita, false}, {grava, true}, {grava, true}};
    for (qsizetype i = 0; i < esperadas.size(); ++i) {
        EXPECT_EQ(canal->respostas().at(i).texto, esperadas.at(i).first) << "answer " << i;
        EXPECT_EQ(canal->respostas().at(i).entregue, esperadas.at(i).second) << "answer " << i;
    }
    // Counts the messages lost, not the times a loss was reported, which is why one log row stands
    // beside a count of three.
    EXPECT_EQ(janela.linha().contadores()->foto().leiturasDescartadas, 3);
    EXPECT_EQ(countLog(QStringLiteral("mensagem_erro like 'Fila de leituras cheia: 3 %'")), 1);
    // REJEITA-1 and REJEITA-4: a rejection is logged even when its answer can no longer be
    // delivered.
    EXPECT_EQ(
        countLog(QStringLiteral("mensagem_erro = '") + ERROR_0006 + QStringLiteral("' and id_linha_producao = 10")), 2);
    EXPECT_TRUE(janela.threadAtual()->isRunning());

    janela.btnInicioClick(); // stop
    ASSERT_TRUE(terminou());
}

TEST_F(Janela, ADatabaseErrorEndsTheThreadWithOneRowAndA500)
{
    janela.escolheLinha(janela.linhaDoId(10));
    ASSERT_TRUE(janela.btnInicioClick());
    // The warning is announced before the peer sends the text that causes it.
    UnexpectedMessages::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^reading thread ends on an exception: .*ORA-00942")));
    ASSERT_TRUE(peer.conecta(porta));
    peer.send("FALHA-1\n");
    // The same text goes to the peer after the code 500 and into the log row, so it is built once.
    const QString texto = ERROR_9999 + QStringLiteral("-ORA-00942: table or view does not exist");
    ASSERT_TRUE(peer.espera(QStringLiteral("500: ") + texto));
    // Nobody presses stop here: the exception alone ends the thread.
    ASSERT_TRUE(terminou());
    EXPECT_EQ(countLog(QStringLiteral("mensagem_erro = '") + texto + QStringLiteral("'")), 1);
    // Counts any row of this error, whatever follows the code, so a second row with another
    // wording would be noticed too.
    EXPECT_EQ(countLog(QStringLiteral("mensagem_erro like 'ERROR_9999%'")), 1);
    EXPECT_EQ(janela.edtprogresso(), QStringLiteral("Parado"));
    // The operator is told why the line stopped.
    EXPECT_TRUE(janela.avisos().orientacao().contains(QStringLiteral("ORA-00942: table or view does not exist")))
        << janela.avisos().orientacao().toStdString();
    // A thread that ends on an error leaves the line stopped.
    EXPECT_EQ(janela.linha().estado(), LinhaAutomatizada::Estado::Parada);
    EXPECT_TRUE(janela.entradasHabilitadas());
}

TEST_F(Janela, AFailingGridRefreshReachesTheHandlerAndTheLineGoesOn)
{
    std::vector<std::string> tratadas;
    // The handler writes to the local list, so it is taken out at the end of the test, after the
    // window has closed.
    ExceptionHandler::install([&](const std::exception &e) { tratadas.emplace_back(e.what()); });
    janela.escolheLinha(janela.linhaDoId(10));
    // Set after the line is chosen, so that the refresh following the first box is the one that
    // fails.
    janela.MainTable.setSql(QStringLiteral("select * from tabela_que_nao_existe"));
    ASSERT_TRUE(janela.btnInicioClick());
    ASSERT_TRUE(peer.conecta(porta));
    peer.send("GRAVA-1\r");
    ASSERT_TRUE(peer.espera(QStringLiteral("200: Transação OK")));
    // The peer's answer does not wait for the grid, so the failure may come later. The event loop
    // has to run until the handler has received it.
    ASSERT_TRUE(waitUntil(
        &janela, &TF_ProducaoAutomatizada::statusAlterado, [&] { return !tratadas.empty(); }, 10000));
    peer.send("GRAVA-2\r");
    EXPECT_TRUE(peer.espera(QStringLiteral("200: Transação OK"), 2)) << "the line is still running";
    janela.FormClose();
    ExceptionHandler::install({});
}

TEST_F(Janela, EveryReadingOfABurstIsTakenInOrder)
{
    // One write of many lines, then lines a moment apart: each line is one
    // reading, none lost or merged, every one answered on its connection.
    auto processadas = std::make_shared<std::atomic_int>(0);
    janela.linha().setFabricaProcessador(ProcessadorRoteirizado::fabrica(processadas));
    janela.escolheLinha(janela.linhaDoId(10));
    ASSERT_TRUE(janela.btnInicioClick());
    ASSERT_TRUE(peer.conecta(porta));
    constexpr int total = 1000;
    QByteArray rajada;
    // The number makes neighbouring texts differ. Equal ones in a row would count as one reading.
    for (int i = 0; i < total / 2; ++i)
        rajada += QByteArrayLiteral("REJEITA-") + QByteArray::number(i) + '\n';
    peer.send(rajada);
    // The second half ends its lines with both characters. The pair must count as one line end, or
    // the number of readings would exceed the total.
    for (int i = total / 2; i < total; ++i)
        peer.send(QByteArrayLiteral("GRAVA-") + QByteArray::number(i) + "\r\n");
    // The 500 successes were sent after the 500 rejections, so once the last success has arrived
    // on this connection the rejections are there as well.
    ASSERT_TRUE(peer.espera(QStringLiteral("200: Transação OK"), total / 2, 60000));
    EXPECT_EQ(peer.received().count(QStringLiteral("400: ") + ERROR_0006), total / 2);
    EXPECT_EQ(processadas->load(), total);
    EXPECT_EQ(countLog(QStringLiteral("mensagem_erro = '") + ERROR_0006 + QStringLiteral("'")), total / 2);
    janela.FormClose();
}

TEST_F(Janela, SplitAndCoalescedMessagesGiveTheRightReadings)
{
    janela.escolheLinha(janela.linhaDoId(10));
    ASSERT_TRUE(janela.btnInicioClick());
    ASSERT_TRUE(peer.conecta(porta));
    // Without line ends a quiet gap ends the message: both halves are one.
    peer.send("REJEITA");
    // The pause lets the first half go out by itself, and must stay shorter than the quiet gap
    // that ends a message.
    processaEventos(5);
    peer.send("-METADES");
    ASSERT_TRUE(peer.espera(QStringLiteral("400: "), 1));
    // One row with the joined text and none with the first half alone show that the gap did not
    // split the message.
    EXPECT_EQ(countLog(QStringLiteral("string_plc = 'REJEITA-METADES'")), 1);
    EXPECT_EQ(countLog(QStringLiteral("string_plc = 'REJEITA'")), 0);
    janela.FormClose();
}

TEST_F(Janela, TheAnswerGoesToTheConnectionTheReadingCameFrom)
{
    janela.escolheLinha(janela.linhaDoId(10));
    ASSERT_TRUE(janela.btnInicioClick());
    PeerEsteira ocioso;
    // An answer sent to every connection, or simply to the first one, would turn up on this peer.
    ASSERT_TRUE(ocioso.conecta(porta)); // connected first, sends nothing
    ASSERT_TRUE(peer.conecta(porta));
    peer.send("GRAVA-1\r");
    ASSERT_TRUE(peer.espera(QStringLiteral("200: Transação OK")));
    // False means that nothing arrived within 100 milliseconds, the expected result here.
    EXPECT_FALSE(ocioso.socket().waitForReadyRead(100));
    EXPECT_TRUE(ocioso.received().isEmpty());

    // A peer that leaves before its answer gets none, and nobody else does.
    PeerEsteira apressado;
    ASSERT_TRUE(apressado.conecta(porta));
    apressado.send("REJEITA-2\r");
    // Qt sends what is still waiting to be written before it closes the connection, so the reading
    // reaches the line although its sender is leaving.
    apressado.socket().disconnectFromHost();
    // With no answer to wait for, the log row shows that the reading was handled. Then the two
    // remaining peers are checked for a misdirected answer.
    ASSERT_TRUE(waitUntil(
        &janela, &TF_ProducaoAutomatizada::gradeAtualizada,
        [&] { return countLog(QStringLiteral("string_plc = 'REJEITA-2'")) == 1; }, 10000));
    EXPECT_FALSE(ocioso.socket().waitForReadyRead(100));
    EXPECT_FALSE(peer.socket().waitForReadyRead(100));
    janela.FormClose();
}

TEST_F(Janela, InterleavedPeersEachHearOnlyTheAnswersToTheirOwnReadings)
{
    // Two peers of one server send in turns, faster than the line answers:
    // readings of both wait in the queue at once, and each answer must find
    // the connection its reading came from.
    janela.escolheLinha(janela.linhaDoId(10));
    ASSERT_TRUE(janela.btnInicioClick());
    PeerEsteira outro;
    ASSERT_TRUE(peer.conecta(porta));
    ASSERT_TRUE(outro.conecta(porta));
    constexpr int rodadas = 50;
    QString esperadoPeer;
    QString esperadoOutro;
    for (int i = 0; i < rodadas; ++i) {
        // The peer's readings are rejected, the other's recorded, every
        // other round the other way round.
        const bool inverte = i % 2 == 1;
        // The round number keeps the texts of one peer distinct from round to round.
        const QByteArray n = QByteArray::number(i);
        peer.send((inverte ? "GRAVA-P" : "REJEITA-P") + n + "\r");
        outro.send((inverte ? "REJEITA-O" : "GRAVA-O") + n + "\r");
        const QString rejeicao = QStringLiteral("400: ") + ERROR_0006;
        const QString sucesso = QStringLiteral("200: Transação OK");
        // In round 0 the peer expects a rejection and the other a success, in round 1 the reverse.
        // With alternating answers, one that went to the wrong connection or out of turn changes
        // the text compared at the end.
        esperadoPeer += inverte ? sucesso : rejeicao;
        esperadoOutro += inverte ? rejeicao : sucesso;
    }
    // "00: " begins every answer ("200: ", "400: ") and nothing else.
    ASSERT_TRUE(peer.espera(QStringLiteral("00: "), rodadas));
    ASSERT_TRUE(outro.espera(QStringLiteral("00: "), rodadas));
    // The expected number has arrived by now, so anything further would be an answer too many.
    EXPECT_FALSE(peer.socket().waitForReadyRead(50));
    EXPECT_FALSE(outro.socket().waitForReadyRead(50));
    EXPECT_EQ(peer.received(), esperadoPeer);
    EXPECT_EQ(outro.received(), esperadoOutro);
    janela.FormClose();
}

TEST_F(Janela, HostileErrorReportsAreLoggedAndAnsweredWithoutStoppingTheLine)
{
    janela.escolheLinha(janela.linhaDoId(10));
    ASSERT_TRUE(janela.btnInicioClick());
    ASSERT_TRUE(peer.conecta(porta));
    // The length is given because the text contains a NUL, where the constructor would otherwise
    // stop: 5 characters, the NUL and 4 more make 10.
    peer.send(QByteArray("ERRO3\0lixo", 10) + "\r");
    // 255 characters in all. The digit after ERRO selects the error of the answer: 3 gave
    // ERROR_0026 above and 1 gives ERROR_0024.
    peer.send("ERRO1" + QByteArray(250, 'x') + "\r");
    ASSERT_TRUE(peer.espera(QStringLiteral("400: "), 2));
    EXPECT_EQ(peer.received(), QStringLiteral("400: ") + ERROR_0026 + QStringLiteral("400: ") + ERROR_0024);
    EXPECT_EQ(countLog(QStringLiteral("string_plc = 'ERRO3lixo'")), 1) << "the NUL is not stored";
    EXPECT_EQ(countLog(QStringLiteral("string_plc like 'ERRO1xxx%'")), 1) << "the text is cut to its column";
    peer.send("GRAVA-1\r");
    EXPECT_TRUE(peer.espera(QStringLiteral("200: Transação OK"))) << "the line goes on";
    janela.FormClose();
}

TEST_F(Janela, PeersThatConnectAndDropLeaveNothingBehind)
{
    janela.escolheLinha(janela.linhaDoId(10));
    ASSERT_TRUE(janela.btnInicioClick());
    // Every other peer leaves an unfinished message behind, so the server has to drop 50 buffered
    // halves as well as the connections.
    for (int i = 0; i < 100; ++i) {
        PeerEsteira passageiro;
        ASSERT_TRUE(passageiro.conecta(porta));
        if (i % 2)
            passageiro.send("REJEITA"); // half a message, then gone
        // Closes at once, without waiting for pending data or an orderly end.
        passageiro.socket().abort();
        QCoreApplication::processEvents(); // the server accepts as it goes
    }
    ASSERT_TRUE(peer.conecta(porta));
    peer.send("GRAVA-1\r");
    EXPECT_TRUE(peer.espera(QStringLiteral("200: Transação OK")));
    ASSERT_NE(janela.linha().canalAtual(), nullptr);
    // The line hands out its channel by the base type, and the number of connections exists only
    // on the server channel.
    auto *servidor = qobject_cast<CanalServidorEsteira *>(janela.linha().canalAtual());
    ASSERT_NE(servidor, nullptr);
    // The drops arrive as socket events; a ticking timer lets the wait
    // look again after each batch of them.
    QTimer tique;
    tique.start(10);
    // The peer that sent GRAVA-1 is still connected, so one connection may remain.
    EXPECT_TRUE(waitUntil(
        &tique, &QTimer::timeout, [&] { return servidor->conexoes() <= 1; }, 5000))
        << servidor->conexoes() << " connections still held";
    janela.FormClose();
}

TEST_F(Janela, ClosingWhileTheThreadWaitsEndsItSafely)
{
    janela.escolheLinha(janela.linhaDoId(10));
    ASSERT_TRUE(janela.btnInicioClick());
    TThreadLeitura *thread = janela.threadAtual();
    ASSERT_NE(thread, nullptr);
    // Waits for the status that shows the thread has finished starting and is idle, so that the
    // close meets it while it waits.
    ASSERT_TRUE(waitUntil(
        &janela, &TF_ProducaoAutomatizada::statusAlterado,
        [&] { return janela.edtprogresso() == QStringLiteral("ERP Disponível - Aguardando..."); }, 10000));
    janela.FormClose();
    // No event loop runs between the close and this check, so FormClose itself must have ended the
    // thread.
    EXPECT_EQ(janela.threadAtual(), nullptr);
    // The condition is true for every row, so this counts the whole log table.
    EXPECT_EQ(countLog(QStringLiteral("1 = 1")), 1) << "only the demo's row: nothing was logged on the way out";
}

TEST_F(Janela, ClosingWhileTheLineStopsLeavesNoEndHandlerBehind)
{
    janela.escolheLinha(janela.linhaDoId(10));
    ASSERT_TRUE(janela.btnInicioClick());
    janela.btnInicioClick(); // stop: the thread's end is queued
    // Accepts both outcomes of the race: the thread is already gone, or it still exists and has
    // been told to end.
    ASSERT_TRUE(janela.threadAtual() == nullptr || janela.threadAtual()->Terminated());
    janela.FormClose();
    // The queued end of the freed thread must find nothing to run.
    QCoreApplication::processEvents();
    // A little more time for events that arrive late. A handler left behind would run here, on an
    // object that no longer exists.
    processaEventos(50);
    EXPECT_EQ(janela.threadAtual(), nullptr);
}

TEST_F(Janela, DroppedReadingsAreCountedWhenTheyAreDropped)
{
    // Equipment that floods the line: three messages are dropped before the
    // first reading is taken; nothing follows.
    janela.linha().setFabricaCanal([](const ContextoLinha &) -> std::unique_ptr<CanalEsteira> {
        // A single entry carries the drops, so no later reading could bring the counter up to
        // date.
        return std::make_unique<CanalRoteirizado>(
            QList<CanalRoteirizado::Entrada>{CanalRoteirizado::descarta(3, QStringLiteral("GRAVA-0"))});
    });
    UnexpectedMessages::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Fila de leituras cheia: 3 ")));
    janela.escolheLinha(janela.linhaDoId(10));
    ASSERT_TRUE(janela.btnInicioClick());
    // Holding the shared pointer keeps the same counters in view, whatever the line does with its
    // own.
    const std::shared_ptr<ContadoresLinha> contadores = janela.linha().contadores();
    ASSERT_TRUE(waitUntil(
        &janela, &TF_ProducaoAutomatizada::gradeAtualizada,
        [&] { return countLog(QStringLiteral("mensagem_erro like 'Fila de leituras cheia: 3 %'")) == 1; }, 10000));
    // The line has not been stopped yet at this point, so the number cannot come from its
    // shutdown.
    EXPECT_EQ(contadores->foto().leiturasDescartadas, 3) << "counted while the line runs, not at its next start";
    janela.btnInicioClick();
    ASSERT_TRUE(terminou());
}

} // namespace
