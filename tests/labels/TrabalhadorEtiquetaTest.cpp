/*
 * Runs print jobs through one TrabalhadorEtiqueta and checks their order, their shared database
 * connection and that a failing job does not block the next. Jobs are queued with CriarEtq, which
 * returns a future; the tests wait for the futures and then read what reached the TCP sink. The
 * installed operator interface must outlive the jobs that report to it, and TearDown takes it out
 * again.
 */
#include "OperadorAusente.h"
#include "ScopedEnvironment.h"
#include "SinkTcp.h"
#include "TestDatabase.h"

#include "labels/job/TGeraEtiquetaTesteira.h"
#include "labels/job/TrabalhadorEtiqueta.h"
#include "platform/db/Query.h"
#include "platform/ui/HeadlessOperatorUi.h"

#include <QTemporaryDir>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using platform::OperatorUi;

namespace {

void executa(const QString &sql)
{
    platform::Query q;
    q.setSql(sql);
    q.execSql();
}

// Server connections to the test's database, this thread's included; -1 on
// SQLite, which has none to count.
int conexoes()
{
    if (TestDatabase::backend() != platform::Dialect::Backend::PostgreSql)
        return -1;
    platform::Query q;
    q.setSql(QStringLiteral("select count(*) from pg_stat_activity where datname = current_database()"));
    q.open();
    return q.field(0).asInteger();
}

class TrabalhadorEtiquetas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(impressora.ouvindo());
        OperatorUi::install(&ui);
        // Layout 1 prints the box number alone.
        executa(QStringLiteral("update zarvo_ven.layout_exp set sql = 'select :NUMERO_CAIXA N from "
                               "zarvo_fis.empresa', layout_etiqueta = '<<N>>' where id_layout_exp = 1"));
    }
    void TearDown() override { OperatorUi::install(nullptr); }

    // Call it only after SetUp: the port is the sink's address, and layout 1 has been rewritten
    // there to print nothing but the box number. Box 00000000101 thus arrives as these digits and
    // a line end.
    TEtiqueta caixa(const char *numero) const
    {
        TEtiqueta e;
        e.imprimeTesteira = true;
        e.qtdEtiquetas = 1;
        e.numeroCaixa = QString::fromLatin1(numero);
        e.idLinhaProducao = 10;
        e.idLayoutImpressao = 1;
        e.portaImpressora = impressora.url();
        return e;
    }

    // Members are built in this order: the folder must exist before its path goes into the
    // environment, and both variables are set before the database is opened.
    QTemporaryDir pasta;
    ScopedEnvironment temporaria{"XDG_RUNTIME_DIR", pasta.path().toUtf8()};
    ScopedEnvironment estacao{"ClientName", "DEMO-ESTEIRA"};
    platform::HeadlessOperatorUi ui;
    TestDatabase test{true};
    SinkTcp impressora;
};

TEST_F(TrabalhadorEtiquetas, QueuedJobsRunInOrderOnOneConnectionClosedWhenTheWorkerEnds)
{
    const int antes = conexoes();
    std::vector<std::shared_future<void>> jobs;
    {
        // The inner block ends the worker at its closing brace, so that the connection count can
        // be compared both while it lives and after it is gone.
        TrabalhadorEtiqueta trabalhador;
        for (const char *numero : {"00000000101", "00000000102", "00000000103"})
            jobs.push_back(TGeraEtiquetaTesteira::CriarEtq(caixa(numero), false, {}, trabalhador));
        for (const auto &job : jobs)
            ASSERT_EQ(job.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        const QList<QByteArray> e = impressora.espera(3);
        ASSERT_EQ(e.size(), 3);
        EXPECT_EQ(e[0], QByteArray("00000000101\r\n"));
        EXPECT_EQ(e[1], QByteArray("00000000102\r\n"));
        EXPECT_EQ(e[2], QByteArray("00000000103\r\n"));
        // The count taken at the start already includes this thread's connection, so the worker
        // adds exactly one, however many jobs it ran. On SQLite the count is -1 and the check is
        // left out.
        if (antes >= 0)
            EXPECT_EQ(conexoes(), antes + 1) << "the worker keeps one connection for its jobs";
        EXPECT_TRUE(ui.messages().empty());
    }
    if (antes >= 0) {
        // The server forgets a closed connection a moment later.
        for (int i = 0; i < 100 && conexoes() != antes; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(conexoes(), antes) << "the worker's end closes its connection";
    }
}

// A job whose label cannot be printed tells the operator and ends: the
// worker's next job does not wait for an answer that never comes.
TEST_F(TrabalhadorEtiquetas, AnOperatorWhoNeverAnswersHoldsUpNoJob)
{
    // Declared ahead of the worker, so it is destroyed after it and is still there while the
    // worker ends.
    OperadorAusente ausente;
    OperatorUi::install(&ausente);
    TrabalhadorEtiqueta trabalhador;
    TEtiqueta semLayout = caixa("00000000101");
    // No layout has this id, so the job has a problem to report and prints nothing.
    semLayout.idLayoutImpressao = 99;
    const auto falha = TGeraEtiquetaTesteira::CriarEtq(semLayout, false, {}, trabalhador);
    const auto seguinte = TGeraEtiquetaTesteira::CriarEtq(caixa("00000000102"), false, {}, trabalhador);
    ASSERT_EQ(falha.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    ASSERT_EQ(seguinte.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(impressora.espera(1), QList<QByteArray>{QByteArray("00000000102\r\n")});
    // show() of this operator records nothing, so a recorded message means the job sent a notice
    // instead of asking a question.
    EXPECT_EQ(ausente.messages().size(), 1u);
}

} // namespace
