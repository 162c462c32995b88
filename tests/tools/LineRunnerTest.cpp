/*
 * Runs the line, database and host tools as real processes and follows them from outside: by their
 * output, their exit codes and the rows they leave. The running cases wait for a text that shows
 * the tool is ready, then act, then send SIGTERM and expect exit 0. Rows that shape a case are
 * changed before the tool starts. Output read while waiting is kept and the rest is added after
 * the end, so counts cover the whole run.
 */
#include "ProgramasTeste.h"
#include "QtPrinters.h"
#include "TestDatabase.h"

#include "platform/db/Query.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Starts the line with no machine connected, lets it reach its waiting state and stops it by
// signal; the last thing it prints must be the stopped status.
TEST(LineRunner, WaitsForReadingsAndStopsCleanlyOnSigterm)
{
    TestDatabase test(true);
    portaPropria();
    QProcess line;
    line.start(tool("quorvant-line"), {QStringLiteral("--database"), test.uri().toString(), QStringLiteral("--line"),
                                       QStringLiteral("10"), QStringLiteral("--station"), QStringLiteral("CAIXA-07")});
    QString output;
    // The signal may go out only after this status: sent during the start, it would test an
    // interrupted start instead.
    ASSERT_TRUE(readUntil(line, output, QStringLiteral("status: ERP Disponível - Aguardando...")))
        << output.toStdString();
    ::kill(pid_t(line.processId()), SIGTERM);
    ASSERT_TRUE(line.waitForFinished(15000));
    output += QString::fromUtf8(line.readAllStandardOutput());
    // A process ended by a SIGTERM it does not handle counts as CrashExit, so this shows that the
    // line handled the signal and returned by itself.
    EXPECT_EQ(line.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(line.exitCode(), 0) << QString::fromUtf8(line.readAllStandardError()).toStdString();
    EXPECT_TRUE(output.trimmed().endsWith(QStringLiteral("status: Parado"))) << output.toStdString();
}

// By default a busy line prints one line per box and per change of state:
// the statuses of every box once a run, the same operator message once, no
// internal trace; --monitor prints them all.
TEST(LineRunner, TheTerminalGetsOneLinePerBoxUnlessMonitored)
{
    TestDatabase test(true);
    portaPropria();
    // Every label refused: the same message for every box.
    platform::Query q;
    // Set before the loop, so both rounds meet the same printer address, where a connection is
    // refused.
    q.setSql(QStringLiteral("update zarvo_pcp.parametro_balanca set porta_impressora_1 = 'tcp://127.0.0.1:1' "
                            "where estacao = 'DEMO-ESTEIRA'"));
    q.execSql();
    // Expected counts follow from this number: a text printed for each box appears 12 times, one
    // printed once a run appears once.
    const int caixas = 12;
    // Both rounds share one database. The simulator makes pre-labels for its boxes, so the second
    // round does not depend on what the first used up.
    for (const bool monitor : {false, true}) {
        QProcess line;
        QStringList args{QStringLiteral("--database"), test.uri().toString(),       QStringLiteral("--line"),
                         QStringLiteral("10"),         QStringLiteral("--station"), QStringLiteral("DEMO-ESTEIRA")};
        if (monitor)
            args << QStringLiteral("--monitor");
        line.start(tool("quorvant-line"), args);
        QString output;
        // The simulator starts only when the line is waiting for readings. The text read here
        // stays in output, so the count of this status below includes it.
        ASSERT_TRUE(readUntil(line, output, QStringLiteral("status: ERP Disponível - Aguardando...")))
            << output.toStdString();
        QProcess sim;
        sim.start(tool("quorvant-linesim"),
                  {QStringLiteral("torfresma"), QStringLiteral("--database"), test.uri().toString(),
                   QStringLiteral("--line"), QStringLiteral("10"), QStringLiteral("--count"), QString::number(caixas),
                   QStringLiteral("--rate"), QStringLiteral("20"), QStringLiteral("--make-pre-labels")});
        // The line is stopped only after the simulator has ended with success, else boxes still on
        // their way would be missing from the counts.
        ASSERT_TRUE(sim.waitForFinished(60000));
        ASSERT_EQ(sim.exitCode(), 0) << sim.readAll().toStdString();
        ::kill(pid_t(line.processId()), SIGTERM);
        ASSERT_TRUE(line.waitForFinished(15000));
        output += QString::fromUtf8(line.readAllStandardOutput());
        // Logging categories write to standard error, apart from the statuses and messages on
        // standard output.
        const QString erro = QString::fromUtf8(line.readAllStandardError());
        // The line for each box is there in both modes; monitoring adds to it and does not replace
        // it.
        EXPECT_EQ(output.count(QStringLiteral(" log: ")), caixas) << output.toStdString();
        if (!monitor) {
            EXPECT_EQ(output.count(QStringLiteral("status: Lendo Peso...")), 1) << output.toStdString();
            EXPECT_EQ(output.count(QStringLiteral("status: ERP Disponível - Aguardando...")), 1);
            EXPECT_EQ(output.count(QStringLiteral("message: Mensagem | Problemas ao abrir conexão")), 1);
            EXPECT_EQ(output.count(QStringLiteral("dispositivo: Impressora inativa")), 1);
            EXPECT_FALSE(output.contains(QStringLiteral("monitor: ")));
            EXPECT_FALSE(erro.contains(QStringLiteral("quorvant.conveyor.server: listening"))) << erro.toStdString();
            EXPECT_LE(erro.count(QStringLiteral("printer port")), 1) << erro.toStdString();
            // Fewer than 12 + 20 = 32 lines: 12 for the boxes and room for start, stop and single
            // messages. Just one more line per box would add 12, and two would add 24 and break
            // the limit.
            EXPECT_LT(output.count(QLatin1Char('\n')), caixas + 20) << output.toStdString();
        } else {
            EXPECT_EQ(output.count(QStringLiteral("status: Lendo Peso...")), caixas);
            EXPECT_EQ(output.count(QStringLiteral("message: Mensagem | Problemas ao abrir conexão")), caixas);
            EXPECT_TRUE(output.contains(QStringLiteral("monitor: ")));
            EXPECT_TRUE(erro.contains(QStringLiteral("quorvant.conveyor.server: listening"))) << erro.toStdString();
        }
    }
}

// No signal is sent here: the tool has to give up by itself, with exit 1 and the line's number on
// standard error.
TEST(LineRunner, AnAbandonedStartExitsWithTheReason)
{
    TestDatabase test(true);
    QProcess line;
    line.start(tool("quorvant-line"),
               {QStringLiteral("--database"), test.uri().toString(), QStringLiteral("--line"), QStringLiteral("999")});
    ASSERT_TRUE(line.waitForFinished(15000));
    EXPECT_EQ(line.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(line.readAllStandardError()).contains(QStringLiteral("line 999")));
}

// The runner starts only a line the query lets this database user run: an
// unknown, an inactive or another user's line is refused before anything
// opens.
TEST(LineRunner, RunsOnlyALineTheUserMayRun)
{
    const struct
    {
        const char *linha;
        const char *sql; // nullptr: the demo as it is
    } casos[] = {
        {"30", nullptr}, // inactive
        {"10", "update zarvo_pcp.usuario_linha_producao set usuario = 'OUTRO' where id_linha_producao = 10"},
        {"20", "update zarvo_pcp.linha_producao set utiliza_esteira_automatizada = 0 where id_linha_producao = 20"},
    };
    for (const auto &c : casos) {
        // A new database for each case, so that one case's update cannot be the reason the next
        // line is refused.
        TestDatabase test(true);
        if (c.sql) {
            platform::Query q;
            q.setSql(QString::fromLatin1(c.sql));
            q.execSql();
        }
        QProcess line;
        line.start(tool("quorvant-line"),
                   {QStringLiteral("--database"), test.uri().toString(), QStringLiteral("--line"),
                    QString::fromLatin1(c.linha), QStringLiteral("--station"), QStringLiteral("CAIXA-07")});
        ASSERT_TRUE(line.waitForFinished(15000)) << c.linha;
        EXPECT_EQ(line.exitCode(), 1) << c.linha;
        EXPECT_TRUE(QString::fromUtf8(line.readAllStandardError())
                        .contains(QStringLiteral("line %1 is not an active automated line of this database user")
                                      .arg(QString::fromLatin1(c.linha))))
            << c.linha;
        // Exit code and reason alone would not show when the refusal came; without " line: " on
        // standard output, it came before the line reported anything.
        EXPECT_FALSE(QString::fromUtf8(line.readAllStandardOutput()).contains(QStringLiteral(" line: "))) << c.linha;
    }
}

// The same command runs twice on a fresh database: the first run creates it and exits 0, the
// second finds it there and exits 3. Only with --force may a third run go over it.
TEST(DatabaseTool, InitRefusesASecondRunWithoutForce)
{
    const platform::ConnectionUri uri = TestDatabase::freshUri();
    const QStringList args{QStringLiteral("init"), QStringLiteral("--database"), uri.toString(),
                           QStringLiteral("--demo")};
    for (int expected : {0, 3}) {
        QProcess db;
        db.start(tool("quorvant-db"), args);
        ASSERT_TRUE(db.waitForFinished(60000));
        EXPECT_EQ(db.exitCode(), expected) << QString::fromUtf8(db.readAllStandardError()).toStdString();
    }
    QProcess db;
    db.start(tool("quorvant-db"), args + QStringList{QStringLiteral("--force")});
    ASSERT_TRUE(db.waitForFinished(60000));
    EXPECT_EQ(db.exitCode(), 0);
}

// Starts the host with its window on no screen, waits until it has passed the session on, and
// looks at the session table while the host still runs.
TEST(HostTool, OpensTheWindowAndLeavesNoSessionParameters)
{
    TestDatabase test(true);
    QProcess host;
    // setProcessEnvironment replaces the whole environment, so the current one is copied and added
    // to.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The host's info traces are off on its terminal unless the rules ask.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quorvant.host.info=true"));
    host.setProcessEnvironment(env);
    // Qt writes its log to standard error by default; merged, it reaches the single text that
    // readUntil searches.
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(tool("quorvant-host"), {QStringLiteral("--database"), test.uri().toString()});
    QString output;
    ASSERT_TRUE(readUntil(host, output, QStringLiteral("session handed to the plug-in"))) << output.toStdString();
    platform::Query q;
    // In LIKE the asterisks are plain characters and only % is a wildcard: this counts names that
    // begin with *BDE*. It is asked before the signal, so rows removed only at the host's exit
    // would still be counted.
    q.setSql(QStringLiteral("select count(*) from zarvo.zarvo_session where name like '*BDE*%'"));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 0) << "DBSync consumed the host's parameters";
    ::kill(pid_t(host.processId()), SIGTERM);
    ASSERT_TRUE(host.waitForFinished(15000));
    EXPECT_EQ(host.exitCode(), 0) << QString::fromUtf8(host.readAll()).toStdString();
}

} // namespace
