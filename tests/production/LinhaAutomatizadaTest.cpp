/*
 * Drives LinhaAutomatizada on its own, with a headless operator interface, a test database and a
 * scripted channel in place of equipment. The fixture records the status texts and states the line
 * emits, while the channel factory it installs keeps a copy of the context the line built and a
 * pointer to the newest channel. A test installs the channel factory before inicia, since the
 * start takes its channel from there, and then compares context, signals and log rows with the
 * database. Stopping is asynchronous: para returns with the line in Parando, and terminou runs the
 * event loop until there is no current thread.
 */
#include "CanalRoteirizado.h"
#include "LinhaDeTeste.h"
#include "QtPrinters.h"
#include "ScopedEnvironment.h"
#include "TestDatabase.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Transaction.h"
#include "platform/ui/HeadlessOperatorUi.h"
#include "production/LinhaAutomatizada.h"
#include "production/TThreadLeitura.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Keeps the order of the lines, so one comparison checks both which lines came and how they are
// sorted.
QList<qint64> ids(const QList<LinhaPermitida> &linhas)
{
    QList<qint64> lista;
    for (const LinhaPermitida &l : linhas)
        lista << l.id;
    return lista;
}

// The line alone, with no window state: its lines, its start and stop.
class Linha : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OperatorUi::install(&ui);
        observa();
    }
    void TearDown() override
    {
        // The threads are ended while the operator interface is still installed and while the
        // lists that the signal handlers write to still exist.
        linha.encerraTudo();
        OperatorUi::install(nullptr);
    }
    void observa()
    {
        // Neither connection has a context object, so the handlers run directly in the thread that
        // emits and stay connected until linha is destroyed. By the time inicia or para returns,
        // what it emitted is already in the lists.
        QObject::connect(&linha, &LinhaAutomatizada::statusPedido, [this](const QString &s) { status << s; });
        QObject::connect(&linha, &LinhaAutomatizada::estadoAlterado,
                         [this](LinhaAutomatizada::Estado e) { estados << e; });
    }
    // A scripted channel of texts; the context the line built is kept.
    void roteiro(const QStringList &textos)
    {
        QList<CanalRoteirizado::Entrada> entradas;
        for (const QString &t : textos)
            entradas << CanalRoteirizado::texto(t);
        // The entries are captured by value, so a second start gets a new channel with the whole
        // script again, and contexto and canal then describe that newest start.
        linha.setFabricaCanal([this, entradas](const ContextoLinha &c) -> std::unique_ptr<CanalEsteira> {
            contexto = c;
            auto canal = std::make_unique<CanalRoteirizado>(entradas);
            // The line takes ownership through the returned unique_ptr. This raw pointer is
            // borrowed and must not be used once the line has let go of the channel.
            this->canal = canal.get();
            return canal;
        });
        linha.setFabricaProcessador(ProcessadorRoteirizado::fabrica());
    }
    bool terminou()
    {
        // The signal only prompts another look at the condition. The end of a replaced thread also
        // emits it, but the wait goes on as long as a current thread exists, for 10 seconds at
        // most.
        return waitUntil(
            &linha, &LinhaAutomatizada::threadEncerrada, [&] { return linha.threadAtual() == nullptr; }, 10000);
    }

    // Members are built in this order and destroyed in reverse: the station name and the database
    // are there before the line is constructed and outlive it.
    HeadlessOperatorUi ui;
    ScopedEnvironment estacao{"ClientName", "DEMO-STATION"};
    TestDatabase test{true};
    LinhaAutomatizada linha;
    ContextoLinha contexto;
    CanalRoteirizado *canal = nullptr;
    QStringList status;
    QList<LinhaAutomatizada::Estado> estados;
};

// The demo user may run lines 10 and 20 (30 is inactive); each condition of
// the query takes a line away or gives one, "TODAS" always first and the
// others by description.
TEST_F(Linha, TheUserSeesOnlyTheLinesTheQueryAllows)
{
    // A null sql leaves the delivered data as it is. The position of an id in esperadas matters,
    // because the lists are compared in order.
    struct Caso
    {
        const char *caso;
        const char *sql;
        QList<qint64> esperadas;
    } casos[] = {
        {"as delivered", nullptr, {0, 10, 20}},
        {"an inactive line made active",
         "update zarvo_pcp.linha_producao set ativa = 1 where id_linha_producao = 30",
         {0, 10, 20, 30}},
        {"a line without the automated conveyor",
         "update zarvo_pcp.linha_producao set utiliza_esteira_automatizada = 0 where id_linha_producao = 10",
         {0, 20}},
        {"a line not given to the user",
         "delete from zarvo_pcp.usuario_linha_producao where id_linha_producao = 20",
         {0, 10}},
        {"a line given to another user",
         "update zarvo_pcp.usuario_linha_producao set usuario = 'OUTRO' where id_linha_producao = 10",
         {0, 20}},
        {"a company the user may not see", "delete from zarvo.empresas_permitidas", {0}},
        {"ordered by description",
         "update zarvo_pcp.linha_producao set descricao = 'AAA' where id_linha_producao = 20",
         {0, 20, 10}},
    };
    for (const Caso &c : casos) {
        // Not committed, so the change of one case does not reach the next. The checks after the
        // loop count on finding the three delivered lines again.
        Transaction t(Database::byName(QStringLiteral("Data_Base")));
        if (c.sql)
            executa(QString::fromLatin1(c.sql));
        EXPECT_EQ(ids(linha.linhasPermitidas()), c.esperadas) << c.caso;
        EXPECT_EQ(linha.linhaPermitida(30).has_value(), c.esperadas.contains(30)) << c.caso;
    }

    const QList<LinhaPermitida> linhas = linha.linhasPermitidas();
    // An assertion that ends the test, because the indexes 0 to 2 below need the three rows.
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_TRUE(linhas[0].todas());
    EXPECT_EQ(linhas[0].descricao, QStringLiteral("TODAS"));
    EXPECT_EQ(linhas[0].codigoEmpresa, 1);
    EXPECT_EQ(linhas[0].fornecedor, QString());
    EXPECT_EQ(linhas[1].descricao, QStringLiteral("ESTEIRA 01 - RESFRIADOS (TORFRESMA)"));
    EXPECT_EQ(linhas[1].fornecedor, QStringLiteral("Torfresma"));
    EXPECT_FALSE(linhas[1].todas());
    EXPECT_EQ(linhas[2].fornecedor, QString()) << "the serial line";
    // The row the reading thread gets: the line's own columns, and the
    // literals of "TODAS" (Null reads as 0).
    for (const LinhaPermitida &l : linhas) {
        ASSERT_TRUE(l.linha) << l.id;
        EXPECT_EQ(l.linha->id_linha_producao, l.id);
        EXPECT_EQ(l.linha->descricao, l.descricao);
        EXPECT_EQ(l.linha->imprime_etiqueta_erro, 1) << l.id;
        EXPECT_EQ(l.linha->id_layout_pre_etq_erro, l.todas() ? 0 : 2) << l.id;
    }
    EXPECT_EQ(linhas[1].linha->fornecedor_esteira_automat, QStringLiteral("Torfresma"));
}

// A start on a chosen line and day, with no window: the reading thread gets
// the line's own rows, the line runs and answers, its log rows are those of
// the line and the day, and the stop ends it.
TEST_F(Linha, StartsAChosenLineOnAChosenDayAndStops)
{
    roteiro({QStringLiteral("GRAVA-1")});
    const std::optional<LinhaPermitida> escolhida = linha.linhaPermitida(20);
    ASSERT_TRUE(escolhida);
    // Yesterday rather than today, so that the chosen day can be told from the current date in
    // dia() and in the log rows below.
    const QDate ontem = QDate::currentDate().addDays(-1);
    linha.inicia(*escolhida, ontem);
    EXPECT_EQ(linha.estado(), LinhaAutomatizada::Estado::Rodando);
    // Both states have been emitted by the time inicia returns, so no event loop is needed before
    // this check.
    EXPECT_EQ(estados, (QList{LinhaAutomatizada::Estado::Iniciando, LinhaAutomatizada::Estado::Rodando}));
    EXPECT_EQ(status, QStringList{QStringLiteral("Aguardando a pesagem...")});
    EXPECT_EQ(linha.linhaEscolhida().id, 20);
    EXPECT_EQ(linha.dia(), ontem);

    // The context was copied when the line asked for its channel, so these values are what the
    // channel factory was given during the start.
    EXPECT_EQ(contexto.linhaSelecionada, QStringLiteral("20"));
    EXPECT_FALSE(contexto.todas);
    EXPECT_EQ(contexto.vEsteira, QString());
    EXPECT_EQ(contexto.idLinhaEscolhida(), 20);
    ASSERT_TRUE(contexto.linha);
    EXPECT_EQ(contexto.linha->descricao, escolhida->descricao);
    ASSERT_TRUE(contexto.processo);
    EXPECT_EQ(contexto.processo->codigo_almoxarifado, 32) << "line 20's process";
    ASSERT_TRUE(contexto.parametrosProducao);
    EXPECT_EQ(contexto.parametrosProducao->estacao, QStringLiteral("DEMO-STATION"));
    ASSERT_TRUE(contexto.parametros) << "the company's plant parameters";
    EXPECT_EQ(contexto.parametros->hora_inicio_dia, QStringLiteral("05:00"));
    EXPECT_EQ(contexto.nomeEstacao, QStringLiteral("DEMO-STATION"));
    EXPECT_FALSE(contexto.sqlParametros.isEmpty());
    EXPECT_FALSE(contexto.sqlLinhaProducao.isEmpty());

    ASSERT_NE(canal, nullptr);
    // The script holds one text, so one answer is the whole run. The scripted processor accepts
    // any text that starts with neither REJEITA nor FALHA, which makes the answer to GRAVA-1 a
    // success.
    ASSERT_TRUE(waitUntil(
        canal, &CanalRoteirizado::respondida, [&] { return canal->respostas().size() == 1; }, 10000));
    EXPECT_EQ(canal->respostas().at(0).texto, QStringLiteral("200: Transação OK"));
    // Asks for today while the line runs on yesterday: had this start been taken, dia() would have
    // changed.
    linha.inicia(*escolhida, QDate::currentDate());
    EXPECT_EQ(canal->aberturas(), 1) << "a second start while running does nothing";
    EXPECT_EQ(linha.dia(), ontem);

    for (const char *valores : {"(101, 20, sysdate - 1, 'a')", "(102, 10, sysdate - 1, 'b')", "(103, 20, sysdate, 'c')",
                                "(104, 20, sysdate - 1, 'd')"})
        executa(QStringLiteral("insert into zarvo_pcp.producao_automatica (id_producao_automatica, "
                               "id_linha_producao, data_criacao, mensagem_erro) values ") +
                QString::fromLatin1(valores));
    QStringList mensagens;
    // Neither line nor day is passed: this overload takes them from the running start. Starting
    // past id 0 with a limit of 10 leaves room for every matching row.
    for (const RegistroLog &r : linha.registrosDesde(0, 10))
        mensagens << r.mensagem;
    EXPECT_EQ(mensagens, (QStringList{QStringLiteral("a"), QStringLiteral("d")}));

    linha.para();
    // The thread has been told to stop but its end has not been handled yet, so the line already
    // counts as switched off without being Parada.
    EXPECT_EQ(linha.estado(), LinhaAutomatizada::Estado::Parando);
    EXPECT_FALSE(linha.ligada());
    ASSERT_TRUE(terminou());
    EXPECT_EQ(linha.estado(), LinhaAutomatizada::Estado::Parada);
    EXPECT_EQ(estados.last(), LinhaAutomatizada::Estado::Parada);
    EXPECT_EQ(status.last(), QStringLiteral("Parado"));
}

// "TODAS" runs every line: the channel decides the supplier, and the rows
// are of id 0.
TEST_F(Linha, EveryLineIsTheFirstRow)
{
    // An empty script gives no readings, since this test looks at the context of the start alone.
    roteiro({});
    const std::optional<LinhaPermitida> todas = linha.linhaPermitida(0);
    ASSERT_TRUE(todas);
    linha.inicia(*todas, QDate::currentDate());
    EXPECT_TRUE(contexto.todas);
    EXPECT_EQ(contexto.linhaSelecionada, QStringLiteral("0"));
    ASSERT_TRUE(contexto.linha);
    EXPECT_EQ(contexto.linha->imprime_etiqueta_erro, 1);
    EXPECT_FALSE(contexto.processo) << "no process of line 0";
    linha.para();
    ASSERT_TRUE(terminou());
}

// A start while the stopped thread still ends (the channel's periodic
// restart) makes a new current thread; the old one's end leaves the line
// running.
TEST_F(Linha, AStartWhileStoppingReplacesTheThread)
{
    roteiro({});
    const std::optional<LinhaPermitida> esteira = linha.linhaPermitida(10);
    ASSERT_TRUE(esteira);
    linha.inicia(*esteira, QDate::currentDate());
    // Kept to compare addresses. The object may be freed once its end has been handled, so it must
    // not be dereferenced after the wait below.
    TThreadLeitura *primeira = linha.threadAtual();
    ASSERT_NE(primeira, nullptr);
    linha.para();
    ASSERT_EQ(linha.estado(), LinhaAutomatizada::Estado::Parando);
    // No event loop has run since para, so the end of the first thread is still unhandled when the
    // second start comes.
    linha.inicia(*esteira, QDate::currentDate());
    EXPECT_EQ(linha.estado(), LinhaAutomatizada::Estado::Rodando);
    EXPECT_NE(linha.threadAtual(), primeira);
    QList<bool> fins;
    // The flag tells whether the thread that ended was the current one. The handler holds a
    // reference to the local fins and stays connected as long as linha lives, so the last thread
    // has to end before this test returns, which terminou sees to.
    QObject::connect(&linha, &LinhaAutomatizada::threadEncerrada, [&](bool atual) { fins << atual; });
    ASSERT_TRUE(waitUntil(
        &linha, &LinhaAutomatizada::threadEncerrada, [&] { return !fins.isEmpty(); }, 10000));
    EXPECT_EQ(fins, QList<bool>{false});
    EXPECT_EQ(linha.estado(), LinhaAutomatizada::Estado::Rodando);
    EXPECT_TRUE(linha.ligada());
    linha.para();
    ASSERT_TRUE(terminou());
    // The replaced thread reported false and left the state alone. The second one was current when
    // it ended, so it reports true.
    EXPECT_EQ(fins, (QList<bool>{false, true}));
}

// A start that fails leaves nothing open and the line stopped, whether it
// failed before the channel opened or after; a database error marks the
// database down.
TEST_F(Linha, AFailedStartLeavesTheLineStopped)
{
    struct Caso
    {
        const char *caso;
        bool canalFalha;       // else the configuration cannot be read after the channel opened
        bool erroDeBanco;      // the channel's failure is a database error
        bool passouPeloInicio; // the start held before it failed
    } casos[] = {
        {"the channel cannot be made", true, false, false},
        {"the channel's database is away", true, true, false},
        {"the configuration is not there", false, true, true},
    };
    for (const Caso &c : casos) {
        // Covers the dropped table of the last case as well, so that the change stays within its
        // iteration.
        Transaction t(Database::byName(QStringLiteral("Data_Base")));
        status.clear();
        estados.clear();
        // Marks the database as up first, so that finding it down afterwards can only come from
        // the failure of this case.
        linha.contadores()->setEstadoDispositivo(QStringLiteral("banco"), true);
        if (c.canalFalha) {
            linha.setFabricaCanal([&c](const ContextoLinha &) -> std::unique_ptr<CanalEsteira> {
                if (c.erroDeBanco)
                    throw DatabaseError(QStringLiteral("server closed the connection"),
                                        DatabaseError::Kind::Unavailable);
                // A failure that is not a database error, which must leave the database marked as
                // up.
                throw std::runtime_error("no channel");
            });
        } else {
            roteiro({});
            // The channel can be made in this case. The start fails later, when it reads the table
            // that is gone.
            executa(QStringLiteral("drop table zarvo.config_zarvo"));
        }
        // Finding the line still works in all three cases, so the exception below comes from the
        // start itself.
        const std::optional<LinhaPermitida> escolhida = linha.linhaPermitida(10);
        ASSERT_TRUE(escolhida);
        EXPECT_ANY_THROW(linha.inicia(*escolhida, QDate::currentDate())) << c.caso;
        EXPECT_EQ(linha.estado(), LinhaAutomatizada::Estado::Parada) << c.caso;
        EXPECT_EQ(linha.threadAtual(), nullptr) << c.caso;
        EXPECT_EQ(linha.canalAtual(), nullptr) << c.caso;
        // In the first two cases the factory throws before any state is emitted, so estados stays
        // empty. In the third the line had begun to start, so it must also announce that it is
        // stopped.
        EXPECT_EQ(!estados.isEmpty(), c.passouPeloInicio) << c.caso;
        EXPECT_EQ(status.contains(QStringLiteral("Parado")), c.passouPeloInicio) << c.caso;
        // Compares two truth values, so it fails both when a database error leaves the device up
        // and when the plain error of the first case takes it down.
        EXPECT_EQ(linha.contadores()->dispositivos().value(QStringLiteral("banco")).estado ==
                      ContadoresLinha::Estado::Inativo,
                  c.erroDeBanco)
            << c.caso;
    }
}

} // namespace
