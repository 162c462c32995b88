/*
 * Starts the line runner, the database tool and the host window as real processes against a test
 * database and checks how each starts and ends. Where a process has to be up first, the test waits
 * for a known line in its output, sends SIGTERM and expects an orderly exit. The other tests let
 * the process end by itself and check its exit code.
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

// Covers a line with no equipment sending anything: it has to reach its waiting state and still
// react to SIGTERM there.
TEST(LineRunner, WaitsForReadingsAndStopsCleanlyOnSigterm)
{
    TestDatabase test(true);
    portaPropria();
    QProcess line;
    line.start(tool("quorvant-line"), {QStringLiteral("--database"), test.uri().toString(), QStringLiteral("--line"),
                                       QStringLiteral("10"), QStringLiteral("--station"), QStringLiteral("CAIXA-07")});
    QString output;
    ASSERT_TRUE(readUntil(line, output, QStringLiteral("status: ERP Disponível - Aguardando...")))
        << output.toStdString();
    ::kill(pid_t(line.processId()), SIGTERM);
    ASSERT_TRUE(line.waitForFinished(15000));
    // Adds what was printed since the waiting status was seen, so that the last status can be
    // checked at the end of the whole text.
    output += QString::fromUtf8(line.readAllStandardOutput());
    // SIGTERM's default action would end the process as a crash; a normal exit shows that the
    // program handled the signal itself.
    EXPECT_EQ(line.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(line.exitCode(), 0) << QString::fromUtf8(line.readAllStandardError()).toStdString();
    EXPECT_TRUE(output.trimmed().endsWith(QStringLiteral("status: Parado"))) << output.toStdString();
}

// No signal is sent here: the process has to give up by itself within 15 seconds, name the line on
// standard error and return 1.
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

// All three runs use the same database address, so their order matters: the first fills it, the
// second finds it filled, the third is told to go ahead.
TEST(DatabaseTool, InitRefusesASecondRunWithoutForce)
{
    const platform::ConnectionUri uri = TestDatabase::freshUri();
    const QStringList args{QStringLiteral("init"), QStringLiteral("--database"), uri.toString(),
                           QStringLiteral("--demo")};
    // The same command gives 0 on the empty database and 3 on the one it has just filled.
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

TEST(HostTool, OpensTheWindowAndLeavesNoSessionParameters)
{
    TestDatabase test(true);
    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The window is created without a display, so the test also runs on a machine that has none.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(env);
    // Standard error joins standard output, so the awaited message is found on whichever of the
    // two it is printed.
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start(tool("quorvant-host"), {QStringLiteral("--database"), test.uri().toString()});
    QString output;
    ASSERT_TRUE(readUntil(host, output, QStringLiteral("session handed to the plug-in"))) << output.toStdString();
    platform::Query q;
    // Counted while the host is still running. After its exit, a count of 0 could also come from a
    // cleanup at shutdown and would not show that the parameters were consumed.
    q.setSql(QStringLiteral("select count(*) from zarvo.zarvo_session where name like '*BDE*%'"));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 0) << "DBSync consumed the host's parameters";
    ::kill(pid_t(host.processId()), SIGTERM);
    ASSERT_TRUE(host.waitForFinished(15000));
    EXPECT_EQ(host.exitCode(), 0) << QString::fromUtf8(host.readAll()).toStdString();
}

} // namespace
