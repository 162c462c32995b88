#include "ScopedEnvironment.h"
#include "TestDatabase.h"

#include "labels/job/TGeraEtiquetaTesteira.h"
#include "platform/ui/HeadlessOperatorUi.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

int threadsOfProcess()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// A wait on a job's completion returns only once the job's thread is gone:
// its creator may then drop the database or end the process. (A job thread
// that still ran its thread-local clean-up after reporting its end crashed a
// test program at exit now and then.)
TEST(JobThread, TheCompletionWaitsForTheThreadToEnd)
{
    ScopedEnvironment estacao{"ClientName", "DEMO-ESTEIRA"};
    platform::HeadlessOperatorUi ui;
    platform::OperatorUi::install(&ui);
    TestDatabase test{true};
    const int antes = threadsOfProcess();
    for (int i = 0; i < 20; ++i) {
        TEtiqueta e;
        e.qtdEtiquetas = 1;
        e.numeroCaixa = QStringLiteral("00000001001");
        e.idLinhaProducao = 10;
        TGeraEtiquetaTesteira::CriarEtq(e, false).wait();
        ASSERT_EQ(threadsOfProcess(), antes) << "after job " << i;
    }
    platform::OperatorUi::install(nullptr);
}

} // namespace
