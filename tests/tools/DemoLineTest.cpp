#include "ProgramasTeste.h"
#include "QtPrinters.h"
#include "TestDatabase.h"

#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

// The demo line driven by the simulator the way scripts/run drives it: the
// simulator makes the pre-labels as it uses them, keeps the line's order items
// open and connects again when the line drops it.
namespace {

qint64 count(const QString &sql)
{
    platform::Query q;
    q.setSql(sql);
    q.open();
    return qint64(q.field(0).asFloat());
}

void exec(const QString &sql)
{
    platform::Query q;
    q.setSql(sql);
    q.execSql();
}

qint64 boxes()
{
    return count(QStringLiteral("select count(*) from zarvo_pcp.producao_automatica where id_linha_producao = 10 "
                                "and mensagem_erro = 'Gerado Lote Entrada'"));
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The demo line on a port of its own, printing to a sink nobody reads but
// the kernel (the label job's connection is accepted and its data dropped).
class DemoLine
{
public:
    DemoLine() : m_test(true)
    {
        m_printer.listen(QHostAddress::LocalHost, 0);
        exec(QStringLiteral("update zarvo_pcp.linha_producao set port_automatizacao = %1 where id_linha_producao = 10")
                 .arg(freePort()));
        exec(QStringLiteral("update zarvo_pcp.parametro_balanca set porta_impressora_1 = 'tcp://127.0.0.1:%1' "
                            "where estacao = 'DEMO-ESTEIRA'")
                 .arg(m_printer.serverPort()));
    }
    ~DemoLine()
    {
        for (QProcess *p : {&m_sim, &m_line})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
    }
    QString uri() const { return m_test.uri().toString(); }
    void startLine(const QString &restartAfter)
    {
        m_line.setProcessChannelMode(QProcess::MergedChannels);
        m_line.start(tool("quorvant-line"),
                     {QStringLiteral("--database"), uri(), QStringLiteral("--line"), QStringLiteral("10"),
                      QStringLiteral("--station"), QStringLiteral("DEMO-ESTEIRA"), QStringLiteral("--restart-after"),
                      restartAfter});
        ASSERT_TRUE(m_line.waitForStarted());
    }
    void startSimulator(const QStringList &extra)
    {
        m_sim.setProcessChannelMode(QProcess::MergedChannels);
        m_sim.start(tool("quorvant-linesim"), QStringList{QStringLiteral("torfresma"), QStringLiteral("--database"),
                                                          uri(), QStringLiteral("--line"), QStringLiteral("10")} +
                                                  extra);
        ASSERT_TRUE(m_sim.waitForStarted());
    }
    // Waits (bounded) until done() holds, keeping the printer's queue empty.
    bool waitFor(const std::function<bool()> &done, int timeoutMs = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > timeoutMs)
                return false;
            while (QTcpSocket *job = m_printer.nextPendingConnection())
                job->deleteLater();
            m_printer.waitForNewConnection(200);
            // The processes' state and output.
            QCoreApplication::processEvents();
        }
        return true;
    }
    QProcess &line() { return m_line; }
    QProcess &sim() { return m_sim; }

private:
    TestDatabase m_test;
    QTcpServer m_printer;
    QProcess m_line;
    QProcess m_sim;
};

// Garbage readings end the line's reading thread, the line starts it again,
// the line is also killed and started anew: the simulator connects again each
// time and boxes keep coming, each from a pre-label of its own, while order
// items far too small for the run stay open.
TEST(DemoLine, KeepsRecordingThroughRestartsOnPreLabelsItMakes)
{
    DemoLine demo;
    exec(QStringLiteral("update zarvo_pcp.item_tabela_pcp set quantidade_produzir = 30 where id_linha_producao = 10"));
    const qint64 fresh = count(QStringLiteral("select count(*) from zarvo_pcp.pre_etiqueta"));
    demo.startLine(QStringLiteral("1"));
    demo.startSimulator({QStringLiteral("--make-pre-labels"), QStringLiteral("--garbage"), QStringLiteral("--rate"),
                         QStringLiteral("20"), QStringLiteral("--faults"), QStringLiteral("0.1"),
                         QStringLiteral("--seed"), QStringLiteral("3"), QStringLiteral("--answer-timeout"),
                         QStringLiteral("1500")});
    const auto threadEnds = [] {
        return count(QStringLiteral("select count(*) from zarvo_pcp.producao_automatica where id_linha_producao = 10 "
                                    "and mensagem_erro like 'ERROR_9999%'"));
    };
    // More boxes than the demo's fresh pre-labels and order items hold.
    ASSERT_TRUE(demo.waitFor([&] { return threadEnds() >= 1 && boxes() >= 60; }, 60000))
        << boxes() << " boxes, " << threadEnds() << " thread ends\n"
        << demo.sim().readAll().toStdString() << demo.line().readAll().toStdString();
    const qint64 afterThreadEnds = boxes();
    ASSERT_TRUE(demo.waitFor([&] { return boxes() >= afterThreadEnds + 20; }));

    demo.line().kill();
    ASSERT_TRUE(demo.line().waitForFinished(5000));
    const qint64 beforeNewLine = boxes();
    demo.startLine(QStringLiteral("1"));
    ASSERT_TRUE(demo.waitFor([&] { return boxes() >= beforeNewLine + 20; }))
        << demo.sim().readAll().toStdString() << demo.line().readAll().toStdString();

    ::kill(pid_t(demo.sim().processId()), SIGTERM);
    ASSERT_TRUE(demo.sim().waitForFinished(10000));
    const QString output = QString::fromUtf8(demo.sim().readAll());
    EXPECT_TRUE(output.contains(QStringLiteral("connection lost: connecting again"))) << output.toStdString();
    EXPECT_GT(count(QStringLiteral("select count(*) from zarvo_pcp.pre_etiqueta")), fresh + 60);
    EXPECT_EQ(count(QStringLiteral("select count(*) from (select id_pre_etiqueta from zarvo_pcp.producao_automatica "
                                   "where mensagem_erro = 'Gerado Lote Entrada' group by id_pre_etiqueta "
                                   "having count(*) > 1) x")),
              0);
    // Neither a pre-label sent twice (already used) nor a concluded item (no
    // open order).
    EXPECT_EQ(count(QStringLiteral("select count(*) from zarvo_pcp.producao_automatica where "
                                   "mensagem_erro like 'ERROR_0005%' or mensagem_erro like 'ERROR_0006%'")),
              0);
}

// Without --garbage every fault is one the line answers and goes on from: the
// window, which does not start its thread again, keeps producing.
TEST(DemoLine, DefaultFaultsLeaveTheReadingThreadRunning)
{
    DemoLine demo;
    demo.startLine(QStringLiteral("0"));
    demo.startSimulator({QStringLiteral("--make-pre-labels"), QStringLiteral("--faults"), QStringLiteral("1"),
                         QStringLiteral("--count"), QStringLiteral("60"), QStringLiteral("--rate"),
                         QStringLiteral("40"), QStringLiteral("--answer-timeout"), QStringLiteral("3000")});
    ASSERT_TRUE(demo.waitFor([&] { return demo.sim().state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(demo.sim().exitCode(), 0) << demo.sim().readAll().toStdString();
    EXPECT_EQ(demo.line().state(), QProcess::Running) << demo.line().readAll().toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from zarvo_pcp.producao_automatica where "
                                   "mensagem_erro like 'ERROR_9999%'")),
              0);
}

// Made-up pre-labels never reach a plant's own database: one that is not the
// demo's (here the demo with its company renamed) is refused untouched.
TEST(DemoLine, MakesPreLabelsOnlyInTheDemoDatabase)
{
    DemoLine demo;
    exec(
        QStringLiteral("update zarvo_fis.empresa set razao_social = 'FRIGORIFICO DA PLANTA' where codigo_empresa = 1"));
    const qint64 before = count(QStringLiteral("select count(*) from zarvo_pcp.pre_etiqueta"));
    demo.startSimulator({QStringLiteral("--make-pre-labels"), QStringLiteral("--count"), QStringLiteral("1")});
    ASSERT_TRUE(demo.sim().waitForFinished(30000));
    const QString output = QString::fromUtf8(demo.sim().readAll());
    EXPECT_EQ(demo.sim().exitCode(), 3) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("not the demo plant's"))) << output.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from zarvo_pcp.pre_etiqueta")), before);
}

} // namespace
