/*
 * Runs label jobs that ask for validation against a test database and checks what reaches the
 * printer and the operator. The printer port is a file in a temporary directory, so a printed
 * label is text to read back and an unprinted one is a file that never appears. Messages go to a
 * headless operator interface that keeps them. The fixture puts both in place, and each test
 * changes a valid box before running the job to its end.
 */
#include "QtPrinters.h"
#include "ScopedEnvironment.h"
#include "TestDatabase.h"

#include "labels/job/TGeraEtiquetaTesteira.h"
#include "platform/db/Query.h"
#include "platform/ui/HeadlessOperatorUi.h"
#include "session/CommonRoutines.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::OperatorUi;

namespace {

// Label jobs of the demo plant whose creator asks for validation, printing
// layout 1 (reduced to the box number) to a file port.
class JobValidado : public ::testing::Test
{
protected:
    // The interface must be installed before a job can report anything. The layout is cut down to
    // one field, so the box number ISENTO is what the port file should hold.
    void SetUp() override
    {
        OperatorUi::install(&ui);
        platform::Query q;
        q.setSql(QStringLiteral("update zarvo_ven.layout_exp set sql = 'select :NUMERO_CAIXA N from "
                                "zarvo_fis.empresa', layout_etiqueta = '<<N>>' where id_layout_exp = 1"));
        q.execSql();
    }
    // Runs before the fixture's members are destroyed, so the installed pointer never outlives ui.
    void TearDown() override { OperatorUi::install(nullptr); }

    // Box of order 500, item 5001 (product 100101), lot 2501.
    TEtiqueta caixa() const
    {
        TEtiqueta e;
        e.validaTesteira = true;
        e.imprimeTesteira = true;
        e.qtdEtiquetas = 1;
        e.numeroCaixa = QStringLiteral("ISENTO");
        e.idLinhaProducao = 10;
        e.idLayoutImpressao = 1;
        e.portaImpressora = porta;
        e.idTabelaPcp = 500;
        e.idItemTabelaPcp = 5001;
        e.numeroLote = 2501;
        e.codigoProduto = QStringLiteral("100101");
        e.sequencialProduto = 1001;
        e.qtdPC = 12;
        e.pesoLiquido = 19.96;
        e.dataValidade = DataHoraServidor().addDays(60);
        return e;
    }

    // The job gives back a future, and the test may look at the file and the messages only once it
    // is ready.
    static void roda(const TEtiqueta &e)
    {
        ASSERT_EQ(TGeraEtiquetaTesteira::CriarEtq(e, false).wait_for(std::chrono::seconds(60)),
                  std::future_status::ready);
    }

    // Declared first because the environment variable and the port path below are initialised from
    // it.
    QTemporaryDir pasta;
    ScopedEnvironment temporaria{"XDG_RUNTIME_DIR", pasta.path().toUtf8()};
    QString porta = pasta.filePath(QStringLiteral("impressora.txt"));
    platform::HeadlessOperatorUi ui;
    TestDatabase test{true};
};

TEST_F(JobValidado, AValidLabelIsPrinted)
{
    roda(caixa());
    EXPECT_TRUE(ui.messages().empty());
    QFile impresso(porta);
    ASSERT_TRUE(impresso.open(QIODevice::ReadOnly));
    EXPECT_TRUE(impresso.readAll().contains("ISENTO"));
}

TEST_F(JobValidado, AnInvalidLabelIsToldAndNotPrinted)
{
    // An ordinary box: each label is validated and told again.
    TEtiqueta e = caixa();
    e.qtdPC = 0;
    e.qtdEtiquetas = 2;
    roda(e);
    const auto m = ui.messages();
    ASSERT_EQ(m.size(), 2u);
    for (const auto &mensagem : m) {
        EXPECT_EQ(mensagem.text, QStringLiteral("Informe a Quantidade de Peças!"));
        EXPECT_EQ(mensagem.fontPoints, 35);
        EXPECT_TRUE(mensagem.errorSound);
        EXPECT_EQ(mensagem.style, OperatorUi::Style::Standard);
    }
    EXPECT_FALSE(QFile::exists(porta));

    // A return box: the first invalid label ends the job.
    ui.clear();
    // The box still has no pieces, so it stays invalid. Two return labels are asked for, yet one
    // message is expected.
    e.etiquetaRetornoMateriaPrima = true;
    e.pesoRetornoMateriaPrima = 40;
    e.qtdeEtiquetaRetorno = 2;
    roda(e);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Informe a Quantidade de Peças!"));
    EXPECT_FALSE(QFile::exists(porta));
}

} // namespace
