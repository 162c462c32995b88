/*
 * These tests check that the database tools bring an old schema up to the current version without
 * losing data, and refuse a schema of another version. Each test loads a version 1 dump into a
 * fresh database, opens the Data_Base connection on it, and runs the built programs as separate
 * processes against the same location. The connection must be opened before the query helpers are
 * used, because their queries name no connection of their own. Rows are compared as text lists
 * taken before and after each step, and the running totals are recomputed from the detail rows and
 * compared with the stored ones.
 */
#include "ProgramasTeste.h"
#include "QtPrinters.h"
#include "TestDatabase.h"

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/SchemaInstaller.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

using platform::SchemaInstaller;

namespace {

// Inside this namespace it hides the header's function of the same signature, so the calls below
// resolve here. A call from outside the namespace would be ambiguous.
QString tool(const char *name)
{
    // QUORVANT_BIN_DIR must be a string literal, because it is joined to the "/" at compile time.
    return QStringLiteral(QUORVANT_BIN_DIR "/") + QString::fromLatin1(name);
}

// What one finished run of a program left behind. The tests check the exit code first and print
// the texts when a check fails.
struct Saida
{
    // Stays outside the codes the tests expect (0, 1 and 3), so a run without a normal exit cannot
    // pass for one of them.
    int codigo = -1;
    QString out;
    QString err;
};

// Runs a program to its end and collects its result, so it suits only programs that stop by
// themselves. The line, which runs until it is signalled, is started with its own QProcess
// instead.
Saida executa(const char *programa, const QStringList &argumentos)
{
    QProcess p;
    // setProcessEnvironment replaces the whole environment, so the copy starts from the current
    // one to keep PATH, library paths and the like.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets a Qt GUI program start on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(tool(programa), argumentos);
    // QProcess buffers both output channels while it waits, so a program that prints a lot does
    // not block on a full pipe.
    if (!p.waitForFinished(60000))
        p.kill();
    // After a crash the exit code has no meaning, so -1 is returned in its place.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A database made by the schema before versions were recorded (the dump of
// its backend in fixtures/, see make-schema1.py): the demo plant and a day of
// 36 boxes on line 10. Returns its location.
platform::ConnectionUri carregaEsquema1()
{
    const bool sqlite = TestDatabase::backend() == platform::Dialect::Backend::Sqlite;
    QFile arquivo(QStringLiteral(QUORVANT_FIXTURES_DIR "/schema1.%1.sql")
                      .arg(sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgresql")));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error("fixture missing: " + arquivo.fileName().toStdString());
    // Read whole because both backends take the dump as a single string of many statements.
    // QByteArray ends its data with a zero byte, which sqlite3_exec needs.
    const QByteArray dump = arquivo.readAll();
    const platform::ConnectionUri uri = TestDatabase::freshUri();
    if (sqlite) {
        // The dump creates its triggers after its rows: no routine runs.
        sqlite3 *db = nullptr;
        // sqlite3_open expects its file name in UTF-8. The array is kept in a variable so that
        // constData() stays valid during the call.
        const QByteArray caminho = uri.path().toUtf8();
        char *erro = nullptr;
        // The dump runs only if the file opened; otherwise rc is SQLITE_CANTOPEN and erro stays
        // null, which gives an empty text below.
        const int rc = sqlite3_open(caminho.constData(), &db) == SQLITE_OK
                           ? sqlite3_exec(db, dump.constData(), nullptr, nullptr, &erro)
                           : SQLITE_CANTOPEN;
        // The message belongs to SQLite, so it is copied before sqlite3_free releases it.
        const std::string texto = erro ? erro : "";
        sqlite3_free(erro);
        // Closed before the result is checked, so the handle is released on failure too, and the
        // file is free for the connections the test opens next.
        sqlite3_close(db);
        if (rc != SQLITE_OK)
            throw std::runtime_error("loading the SQLite fixture: " + texto);
        return uri;
    }
    {
        // The target database does not exist yet, so it has to be created from a connection to
        // another one, here the server's postgres database.
        platform::Database admin(QStringLiteral("fixture-admin"));
        admin.setParams({QStringLiteral("SERVER NAME=") + uri.withDatabase(QStringLiteral("postgres")).toString()});
        QSqlQuery q(admin.connection());
        if (!q.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(uri.databaseName())))
            throw platform::DatabaseError(q.lastError().text());
    }
    // The dump empties its session's search path: a connection of its own.
    platform::Database carga(QStringLiteral("fixture-load"));
    carga.setParams({QStringLiteral("SERVER NAME=") + uri.toString()});
    QSqlQuery q(carga.connection());
    // The dump is sent to the server as plain SQL, so the fixture cannot hold psql commands or
    // COPY data lines.
    if (!q.exec(QString::fromUtf8(dump)))
        throw platform::DatabaseError(q.lastError().text());
    // The query lets go of its result before the connection it runs on is closed.
    q.finish();
    carga.close();
    return uri;
}

// Returns one string per row, its fields joined by '|', so that whole results can be compared and
// printed by gtest. The lists are compared in order, so each query that can return several rows
// needs an order by. An empty result gives an empty list.
QStringList linhas(const QString &sql)
{
    platform::Query q;
    q.setSql(sql);
    q.open();
    QStringList out;
    for (; !q.eof(); q.next()) {
        QStringList campos;
        for (int i = 0; i < q.fieldCount(); ++i)
            campos << q.field(i).asString();
        out << campos.join(QLatin1Char('|'));
    }
    return out;
}

// The boxes and the log, as a line and the operators read them.
QStringList caixas()
{
    // Sorted by id, so boxes recorded later with higher ids come after the old ones, and the old
    // list can be compared as a prefix of the new.
    return linhas(QStringLiteral("select id_lote_entrada, numero_caixa, peso, producao, id_item_tabela_pcp, "
                                 "sequencial_produto, data_etiqueta from zarvo_pcp.lote_entrada order by 1"));
}

// Sorted by id for the same reason, and the last entry then holds the highest id, which the first
// test uses to tell new log rows from old.
QStringList registro()
{
    return linhas(QStringLiteral("select id_producao_automatica, id_lote_entrada, id_pre_etiqueta, mensagem_erro, "
                                 "string_plc, data_criacao from zarvo_pcp.producao_automatica order by 1"));
}

// Each running total against the boxes with producao 1 it follows: the
// items' count and grams, the orders' pieces per product and item.
void confereTotais(const std::string &quando)
{
    // Each pair returns the same columns in the same order, first computed from the boxes and then
    // as stored. Stored rows at zero are left out because a group without boxes yields no row.
    // Boxes without an order item count under item 0 in the second pair.
    const struct
    {
        const char *dasCaixas;
        const char *mantidos;
    } totais[] = {
        {"select id_item_tabela_pcp, count(*), sum(round(peso * 1000)) from zarvo_pcp.lote_entrada where producao = 1 "
         "and id_item_tabela_pcp is not null group by id_item_tabela_pcp order by 1",
         "select id_item_tabela_pcp, caixas, peso_gramas from zarvo_pcp.item_tabela_pcp_produzido where caixas <> 0 "
         "order by 1"},
        {"select id_tabela_pcp, sequencial_produto, nvl(id_item_tabela_pcp, 0), sum(nvl(quantidade, 0)) from "
         "zarvo_pcp.lote_entrada where producao = 1 and id_tabela_pcp is not null and sequencial_produto is not null "
         "group by id_tabela_pcp, sequencial_produto, nvl(id_item_tabela_pcp, 0) order by 1, 2, 3",
         "select id_tabela_pcp, sequencial_produto, id_item_tabela_pcp, quantidade from "
         "zarvo_pcp.tabela_pcp_pecas_produzidas where quantidade <> 0 order by 1, 2, 3"},
    };
    for (const auto &total : totais) {
        const QStringList dasCaixas = linhas(QString::fromLatin1(total.dasCaixas));
        EXPECT_EQ(linhas(QString::fromLatin1(total.mantidos)), dasCaixas) << quando << "\n" << total.mantidos;
        // Two empty results would be equal, so a minimum number of rows proves that there was
        // something to compare.
        EXPECT_GE(dasCaixas.size(), 3) << quando << "\n" << total.dasCaixas;
    }
    // The separation lots' totals against their pre-labels and lots (weights
    // in grams, whole).
    const struct
    {
        // For lot 800 of lotesAntigos the first pair gives 2 labels, 20125 + 19875 = 40000 grams
        // and a last sequence of 2; lot 801 gives 1 label, 20000 grams and sequence 1. The last
        // pair has no filter on zero, so a stored row left with no labels would fail the
        // comparison.
        const char *dasPreEtiquetas;
        const char *mantidos;
    } lotes[] = {
        {"select id_lote_separacao, count(*), sum(round(nvl(peso_liquido, 0) * 1000)), nvl(max(sequencia_etiqueta), "
         "0), sum(nvl(amostra_automatica, 0)), sum(decode(amostra, 'S', 1, 0)) from zarvo_pcp.pre_etiqueta where "
         "id_lote_separacao is not null group by id_lote_separacao order by 1",
         "select id_lote_separacao, etiquetas, peso_gramas, ultima_sequencia, amostras_automaticas, amostras from "
         "zarvo_pcp.lote_separacao_total where etiquetas <> 0 order by 1"},
        {"select id_lote_separacao, to_char(data_lote, 'YYYY-MM-DD'), sequencial_produto from "
         "zarvo_pcp.lote_separacao order by 1",
         "select id_lote_separacao, to_char(data_lote, 'YYYY-MM-DD'), sequencial_produto from "
         "zarvo_pcp.lote_separacao_total where data_lote is not null order by 1"},
        {"select sequencial_produto, id_tabela_pcp, id_lote_separacao, count(*) from zarvo_pcp.pre_etiqueta where "
         "id_lote_separacao is not null and sequencial_produto is not null and id_tabela_pcp is not null group by "
         "sequencial_produto, id_tabela_pcp, id_lote_separacao order by 1, 2, 3",
         "select sequencial_produto, id_tabela_pcp, id_lote_separacao, etiquetas from zarvo_pcp.lote_separacao_op "
         "order by 1, 2, 3"},
    };
    for (const auto &total : lotes) {
        const QStringList dasPreEtiquetas = linhas(QString::fromLatin1(total.dasPreEtiquetas));
        EXPECT_EQ(linhas(QString::fromLatin1(total.mantidos)), dasPreEtiquetas) << quando << "\n" << total.mantidos;
        // The two lots added by lotesAntigos are enough to meet this minimum for the lots' own
        // totals.
        EXPECT_GE(dasPreEtiquetas.size(), 2) << quando << "\n" << total.dasPreEtiquetas;
    }
}

// Separation lots of the day as an older version left them: two lots of
// product 1003 with three of the demo's pre-labels.
void lotesAntigos()
{
    // Must run before the upgrade, so that its step for the separation lots has rows to compute
    // from. The labels' weights add up to the lots' peso_produzido: 20.125 + 19.875 = 40 for lot
    // 800, and 20 for lot 801.
    platform::Query q;
    for (const char *sql :
         {"insert into zarvo_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote, sequencial_produto, "
          "sequencia_lote, peso_limite_lote, peso_produzido, total_amostras, situacao) values (800, 1, "
          "trunc(sysdate), 1003, 1, 500, 40, 3, 'F')",
          "insert into zarvo_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote, sequencial_produto, "
          "sequencia_lote, peso_limite_lote, peso_produzido, total_amostras, situacao) values (801, 1, "
          "trunc(sysdate), 1003, 2, 500, 20, 3, 'A')",
          "update zarvo_pcp.pre_etiqueta set id_lote_separacao = 800, sequencia_etiqueta = 1, peso_liquido = 20.125, "
          "amostra = 'S', amostra_automatica = 1 where id_pre_etiqueta = 1000000005",
          "update zarvo_pcp.pre_etiqueta set id_lote_separacao = 800, sequencia_etiqueta = 2, peso_liquido = 19.875 "
          "where id_pre_etiqueta = 1000000006",
          "update zarvo_pcp.pre_etiqueta set id_lote_separacao = 801, sequencia_etiqueta = 1, peso_liquido = 20, "
          "id_tabela_pcp = 501 where id_pre_etiqueta = 1000000014"}) {
        q.setSql(QString::fromLatin1(sql));
        q.execSql();
    }
}

// Follows one database through its life: snapshot, upgrade, a second upgrade that changes nothing,
// then production by a real line. The snapshots taken at the start are the reference for each
// later stage.
TEST(SchemaUpgrade, AnOldDatabaseKeepsItsBoxesAndLogGetsItsTotalsAndALineRecordsOnIt)
{
    const platform::ConnectionUri uri = carregaEsquema1();
    platform::Database db(QStringLiteral("Data_Base"));
    db.setParams({QStringLiteral("SERVER NAME=") + uri.toString()});
    EXPECT_EQ(SchemaInstaller::version(db), 1);
    const QStringList caixasAntes = caixas();
    const QStringList registroAntes = registro();
    // An assertion rather than an expectation, since the later prefix checks and
    // registroAntes.last() make sense only with the fixture's rows loaded.
    ASSERT_EQ(caixasAntes.size(), 37) << "the demo's box and the fixture's 36";
    lotesAntigos();

    // The upgrade runs in another process while this test's connection stays open, so the checks
    // afterwards read what the program really committed.
    const Saida upgrade =
        executa("quorvant-db", {QStringLiteral("upgrade"), QStringLiteral("--database"), uri.toString()});
    ASSERT_EQ(upgrade.codigo, 0) << upgrade.err.toStdString();
    for (const QString &passo :
         {QStringLiteral("schema version 1, upgrading to %1").arg(SchemaInstaller::currentVersion),
          QStringLiteral("version 2: the order items' produced quantities"),
          QStringLiteral("creating the table zarvo_pcp.item_tabela_pcp_produzido"),
          QStringLiteral("computing the order items' produced quantities"),
          QStringLiteral("version 3: the role unlocked by a challenge"),
          QStringLiteral("version 4: the orders' pieces per product"),
          QStringLiteral("computing the orders' pieces per product"),
          QStringLiteral("version 5: the separation lots' totals"),
          QStringLiteral("computing the separation lots' totals"),
          QStringLiteral("recording schema version %1").arg(SchemaInstaller::currentVersion)})
        EXPECT_TRUE(upgrade.out.contains(passo)) << passo.toStdString() << "\n" << upgrade.out.toStdString();
    // Comparing the two booleans checks both ways: the step must appear on PostgreSQL and must not
    // appear on SQLite.
    EXPECT_EQ(upgrade.out.contains(QStringLiteral("replacing the role's unlock routines")),
              TestDatabase::backend() == platform::Dialect::Backend::PostgreSql)
        << upgrade.out.toStdString();

    EXPECT_EQ(SchemaInstaller::version(db), SchemaInstaller::currentVersion);
    EXPECT_EQ(caixas(), caixasAntes);
    EXPECT_EQ(registro(), registroAntes);
    confereTotais("after the upgrade");

    // Again: nothing to do, nothing changed; init still refuses.
    const Saida denovo =
        executa("quorvant-db", {QStringLiteral("upgrade"), QStringLiteral("--database"), uri.toString()});
    EXPECT_EQ(denovo.codigo, 0) << denovo.err.toStdString();
    EXPECT_TRUE(denovo.out.contains(QStringLiteral("nothing was changed"))) << denovo.out.toStdString();
    EXPECT_FALSE(denovo.out.contains(QStringLiteral("version 2:"))) << denovo.out.toStdString();
    // Exit code 3 is how init reports a database that is already there, as distinct from the 1
    // that the other tools return for a wrong version.
    EXPECT_EQ(executa("quorvant-db", {QStringLiteral("init"), QStringLiteral("--database"), uri.toString()}).codigo, 3);
    EXPECT_EQ(caixas(), caixasAntes);

    // A line records on it: its pre-labels are the demo's fresh ones.
    portaPropria();
    // The port was changed first because both the line and the simulator are given only the
    // database and the line number, not a port.
    QProcess line;
    line.start(tool("quorvant-line"),
               {QStringLiteral("--database"), uri.toString(), QStringLiteral("--line"), QStringLiteral("10"),
                QStringLiteral("--station"), QStringLiteral("DEMO-ESTEIRA")});
    QString saida;
    // The simulator may start only once the line reports itself ready. saida keeps what was read
    // so far, for the failure messages.
    ASSERT_TRUE(readUntil(line, saida, QStringLiteral("status: ERP Disponível"), 20000))
        << saida.toStdString() << line.readAllStandardError().toStdString();
    const Saida sim =
        executa("quorvant-linesim", {QStringLiteral("torfresma"), QStringLiteral("--database"), uri.toString(),
                                     QStringLiteral("--line"), QStringLiteral("10"), QStringLiteral("--count"),
                                     QStringLiteral("6"), QStringLiteral("--rate"), QStringLiteral("20")});
    EXPECT_EQ(sim.codigo, 0) << sim.out.toStdString() << sim.err.toStdString();
    ::kill(pid_t(line.processId()), SIGTERM);
    // The line has to end before the boxes are read, so that nothing is still being written during
    // the comparisons. Exit code 0 also shows that it handles SIGTERM and shuts down in order.
    ASSERT_TRUE(line.waitForFinished(15000));
    EXPECT_EQ(line.exitCode(), 0) << line.readAllStandardError().toStdString();

    // Skips the old boxes: with 37 before, the new ones start at index 37. Their number is not
    // fixed at 6; it only has to be above zero and agree with the log below.
    const QStringList novas = caixas().mid(int(caixasAntes.size()));
    EXPECT_GT(novas.size(), 0) << saida.toStdString();
    EXPECT_EQ(caixas().mid(0, int(caixasAntes.size())), caixasAntes);
    EXPECT_EQ(registro().mid(0, int(registroAntes.size())), registroAntes);
    // The first field of the last old log row is its id, so only rows logged since then are
    // counted. With 6 new boxes the single result row must be "6".
    EXPECT_EQ(linhas(QStringLiteral("select count(*) from zarvo_pcp.producao_automatica where "
                                    "mensagem_erro = 'Gerado Lote Entrada' and id_producao_automatica > %1")
                         .arg(registroAntes.last().section(QLatin1Char('|'), 0, 0))),
              QStringList{QString::number(novas.size())});
    // The first check covered totals computed in one go by the upgrade; this one also covers what
    // was added to them box by box.
    confereTotais("after the line's boxes");
}

// quorvant-line, quorvant-host (through the plug-in's DBSync) and init refuse
// a database of another schema version, and say what to do.
TEST(SchemaUpgrade, TheToolsRefuseAnOlderOrANewerSchema)
{
    const platform::ConnectionUri uri = carregaEsquema1();
    platform::Database db(QStringLiteral("Data_Base"));
    db.setParams({QStringLiteral("SERVER NAME=") + uri.toString()});
    const QString antiga = QStringLiteral("upgrade it with quorvant-db upgrade --database ") + uri.toString();
    const QString nova = QStringLiteral("install a newer quorvant package");
    const QStringList banco{QStringLiteral("--database"), uri.toString()};

    // The older version has to come first, because the second pass upgrades the same database. If
    // currentVersion is 5, the passes use 1 and 6.
    for (const int versao : {1, SchemaInstaller::currentVersion + 1}) {
        if (versao > SchemaInstaller::currentVersion) {
            // The old database dates from before versions were recorded, so the upgrade has to run
            // before there is a number to overwrite. Afterwards only that number differs from a
            // current schema.
            SchemaInstaller::upgrade(uri);
            platform::Query q;
            q.setSql(QStringLiteral("update zarvo.versao_esquema set versao = %1").arg(versao));
            q.execSql();
        }
        const QString esperado = versao == 1 ? antiga : nova;
        const Saida linha =
            executa("quorvant-line", banco + QStringList{QStringLiteral("--line"), QStringLiteral("10")});
        EXPECT_EQ(linha.codigo, 1) << versao;
        EXPECT_TRUE(linha.err.contains(esperado)) << versao << ": " << linha.err.toStdString();
        const Saida host = executa("quorvant-host", banco);
        EXPECT_EQ(host.codigo, 1) << versao;
        EXPECT_TRUE(host.err.contains(esperado)) << versao << ": " << host.err.toStdString();
        const Saida init = executa("quorvant-db", QStringList{QStringLiteral("init")} + banco);
        EXPECT_EQ(init.codigo, 3) << versao;
        // Init refuses in both passes, but its advice to use upgrade would be of no help with a
        // newer schema, so it must appear only for version 1.
        EXPECT_EQ(init.err.contains(QStringLiteral("use upgrade")), versao == 1) << init.err.toStdString();
    }
    // The loop leaves the database marked as newer, so this shows that upgrade itself refuses to
    // touch it.
    const Saida upgrade = executa("quorvant-db", QStringList{QStringLiteral("upgrade")} + banco);
    EXPECT_EQ(upgrade.codigo, 1);
    EXPECT_TRUE(upgrade.err.contains(nova)) << upgrade.err.toStdString();
    // The same refusal seen from inside the process, where it arrives as an exception instead of
    // an exit code.
    EXPECT_THROW(SchemaInstaller::checkVersion(db), SchemaInstaller::WrongVersion);
}

} // namespace
