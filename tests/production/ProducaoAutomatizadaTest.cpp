#include "QtPrinters.h"
#include "ScopedEnvironment.h"
#include "TestDatabase.h"
#include "UnexpectedMessages.h"

#include "errors/CatalogoErros.h"
#include "platform/DatabaseError.h"
#include "platform/HeadlessOperatorUi.h"
#include "platform/Query.h"
#include "production/EtapasLeitura.h"
#include "production/TF_ProducaoAutomatizada.h"
#include "production/TThreadLeitura.h"

#include <future>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Records what the peer would hear; decides each reading by its text:
// "GRAVA..." records a box, "REJEITA..." is rejected with 0006, "FALHA..."
// fails with a database error.
class EtapasRoteirizadas : public EtapasLeitura
{
public:
    // Set once the thread waits for its first reading (its buffers cleared).
    std::shared_ptr<std::promise<void>> esperando = std::make_shared<std::promise<void>>();
    QString ObtemLeitura(TThreadLeitura &t) override
    {
        if (esperando) {
            esperando->set_value();
            esperando.reset();
        }
        return EtapasLeitura::ObtemLeitura(t);
    }

    bool ProcessaLeitura(TThreadLeitura &t) override
    {
        if (t.FRetorno.startsWith(QLatin1String("REJEITA")))
            t.vERRO = ERROR_0006;
        else if (t.FRetorno.startsWith(QLatin1String("FALHA")))
            throw DatabaseError(QStringLiteral("ORA-00942: table or view does not exist"));
        return t.FRetorno.startsWith(QLatin1String("GRAVA"));
    }
};

int rowOfLine(TF_ProducaoAutomatizada &janela, int idLinha)
{
    for (int row = 0; row < janela.Q_Empresa.recordCount(); ++row) {
        janela.Q_Empresa.moveTo(row);
        if (janela.Q_Empresa.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asInteger() == idLinha)
            return row;
    }
    return -1;
}

int countLog(const QString &where)
{
    Query q;
    q.setSql(QStringLiteral("select count(*) from zarvo_pcp.producao_automatica where ") + where);
    q.open();
    return int(q.field(0).asInteger());
}

class Janela : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OperatorUi::install(&ui);
        QObject::connect(&janela, &TF_ProducaoAutomatizada::respostaAutomacao,
                         [this](const QString &texto) { respostas << texto; });
        janela.FormShow();
    }
    void TearDown() override { OperatorUi::install(nullptr); }

    bool esperaResposta(int quantas)
    {
        return waitUntil(&janela, &TF_ProducaoAutomatizada::respostaAutomacao,
                         [&] { return respostas.count() >= quantas; }, 10000);
    }

    HeadlessOperatorUi ui;
    ScopedEnvironment estacao{"ClientName", "CAIXA-07"};
    TestDatabase test{true};
    TF_ProducaoAutomatizada janela;
    QStringList respostas;
};

TEST_F(Janela, ShowsTheLinesAndWaitsForTheOperator)
{
    EXPECT_EQ(janela.edtprogresso(), QStringLiteral("Aguardando iniciar o processo..."));
    EXPECT_EQ(janela.edtestacao(), QStringLiteral("CAIXA-07"));
    EXPECT_EQ(janela.cxDateEdit1(), QDate::currentDate());
    EXPECT_EQ(janela.textoLinha(), QStringLiteral("TODAS"));
    EXPECT_GE(rowOfLine(janela, 10), 1);
    EXPECT_GE(rowOfLine(janela, 20), 1);
    EXPECT_EQ(janela.btnInicioCaption(), QStringLiteral("Iniciar"));
    EXPECT_EQ(janela.pnInicioCor(), TF_ProducaoAutomatizada::corVerde);
    EXPECT_TRUE(janela.pnInicioHabilitado());
    EXPECT_TRUE(janela.podeFechar());
}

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
    insere(201, 10, "sysdate"); // a smaller id committed later (another workstation)
    insere(203, 10, "sysdate - 1"); // another day
    janela.atualizaGrade();
    EXPECT_EQ(ids(), (QList<qint64>{202, 201, 200}));
    janela.escolheLinha(rowOfLine(janela, 20));
    janela.atualizaGrade(); // another line: reads again
    EXPECT_EQ(ids(), (QList<qint64>{202}));
}

TEST_F(Janela, TheErrorTableListsTheCatalogueInItsOrder)
{
    janela.Q_ListError.open();
    ASSERT_EQ(janela.Q_ListError.recordCount(), int(TabelaErros().size()));
    EXPECT_EQ(janela.Q_ListError.fieldNames(),
              (QStringList{QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"), QStringLiteral("LABEL1"),
                           QStringLiteral("LABEL2")}));
    for (int i = 0; i < janela.Q_ListError.recordCount(); ++i) {
        janela.Q_ListError.moveTo(i);
        EXPECT_EQ(janela.Q_ListError.fieldByName(QStringLiteral("CODIGO")).asString(), TabelaErros()[size_t(i)].CODIGO);
        EXPECT_EQ(janela.Q_ListError.fieldByName(QStringLiteral("DESCRICAO")).asString(),
                  TabelaErros()[size_t(i)].DESCRICAO);
        EXPECT_EQ(janela.Q_ListError.fieldByName(QStringLiteral("LABEL2")).asString(), TabelaErros()[size_t(i)].LABEL2);
    }
}

TEST_F(Janela, WithoutADateTheStartPanelIsGreyAndF10DoesNothing)
{
    janela.setCxDateEdit1(QDate());
    EXPECT_EQ(janela.pnInicioCor(), TF_ProducaoAutomatizada::corCinza);
    EXPECT_FALSE(janela.pnInicioHabilitado());
    janela.FormKeyDown(Qt::Key_F10);
    EXPECT_EQ(janela.btnInicioCaption(), QStringLiteral("Iniciar"));
    EXPECT_EQ(janela.threadAtual(), nullptr);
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
    EXPECT_EQ(janela.MainTable.fieldByName(QStringLiteral("ID_PRODUCAO_AUTOMATICA")).asInteger(), 102)
        << "newest first";
    janela.escolheLinha(rowOfLine(janela, 20));
    janela.btnatualizarClick();
    EXPECT_EQ(janela.MainTable.recordCount(), 1);
    EXPECT_EQ(janela.MainTable.fieldByName(QStringLiteral("MENSAGEM")).asString(), QStringLiteral("ERROR_0002: y"));
}

TEST_F(Janela, TheThreadLogsRejectionsAnswersThePeerAndGoesOn)
{
    janela.escolheLinha(rowOfLine(janela, 10)); // a Torfresma line
    janela.setFabricaEtapas([] { return std::make_unique<EtapasRoteirizadas>(); });
    ASSERT_TRUE(janela.btnInicioClick());
    EXPECT_EQ(janela.btnInicioCaption(), QStringLiteral("Parar"));
    EXPECT_FALSE(janela.podeFechar());
    EXPECT_FALSE(janela.entradasHabilitadas());

    janela.setCaixa(TF_ProducaoAutomatizada::RetornossServerAutomatizacao, QStringLiteral("REJEITA-1"));
    ASSERT_TRUE(esperaResposta(1));
    EXPECT_EQ(respostas.at(0), QStringLiteral("400: ") + ERROR_0006);
    janela.setCaixa(TF_ProducaoAutomatizada::RetornossServerAutomatizacao, QStringLiteral("GRAVA-2"));
    ASSERT_TRUE(esperaResposta(2));
    EXPECT_EQ(respostas.at(1), QStringLiteral("200: Transação OK"));
    // The peer's error report is rejected without reaching the pipeline.
    janela.setCaixa(TF_ProducaoAutomatizada::RetornossServerAutomatizacao, QStringLiteral("ERRO3"));
    ASSERT_TRUE(esperaResposta(3));
    EXPECT_EQ(respostas.at(2), QStringLiteral("400: ") + ERROR_0026);

    EXPECT_EQ(countLog(QStringLiteral("mensagem_erro = '") + ERROR_0006 + QStringLiteral("' and id_linha_producao = 10")), 1);
    EXPECT_EQ(countLog(QStringLiteral("string_plc = 'ERRO3'")), 1);
    EXPECT_TRUE(janela.threadAtual()->isRunning());

    janela.btnInicioClick(); // stop
    EXPECT_EQ(janela.edtprogresso(), QStringLiteral("Parado"));
    ASSERT_TRUE(waitUntil(&janela, &TF_ProducaoAutomatizada::threadTerminada, [&] { return janela.threadAtual() == nullptr; },
                          10000));
    EXPECT_EQ(janela.btnInicioCaption(), QStringLiteral("Iniciar"));
    EXPECT_TRUE(janela.podeFechar());
}

TEST_F(Janela, ADatabaseErrorEndsTheThreadWithOneRowAndA500)
{
    janela.escolheLinha(rowOfLine(janela, 10));
    janela.setFabricaEtapas([] { return std::make_unique<EtapasRoteirizadas>(); });
    ASSERT_TRUE(janela.btnInicioClick());
    UnexpectedMessages::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(QStringLiteral("^reading thread ends on an exception: .*ORA-00942")));
    janela.setCaixa(TF_ProducaoAutomatizada::RetornossServerAutomatizacao, QStringLiteral("FALHA-1"));
    ASSERT_TRUE(esperaResposta(1));
    const QString texto = ERROR_9999 + QStringLiteral("-ORA-00942: table or view does not exist");
    EXPECT_EQ(respostas.at(0), QStringLiteral("500: ") + texto);
    ASSERT_TRUE(waitUntil(&janela, &TF_ProducaoAutomatizada::threadTerminada, [&] { return janela.threadAtual() == nullptr; },
                          10000));
    EXPECT_EQ(countLog(QStringLiteral("mensagem_erro = '") + texto + QStringLiteral("'")), 1);
    EXPECT_EQ(countLog(QStringLiteral("mensagem_erro like 'ERROR_9999%'")), 1);
    EXPECT_EQ(janela.edtprogresso(), QStringLiteral("Parado"));
    EXPECT_EQ(janela.btnInicioCaption(), QStringLiteral("Iniciar"));
    EXPECT_TRUE(janela.entradasHabilitadas());
}

TEST_F(Janela, SerialBarCodesOfTheWrongLengthAreRejectedWithTheRawText)
{
    janela.escolheLinha(rowOfLine(janela, 20)); // serial reader and scale
    auto etapas = std::make_unique<EtapasRoteirizadas>();
    std::future<void> esperando = etapas->esperando->get_future();
    auto entregue = std::make_shared<std::unique_ptr<EtapasRoteirizadas>>(std::move(etapas));
    janela.setFabricaEtapas([entregue]() -> std::unique_ptr<EtapasLeitura> { return std::move(*entregue); });
    ASSERT_TRUE(janela.btnInicioClick());
    ASSERT_EQ(esperando.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    janela.setCaixa(TF_ProducaoAutomatizada::RetornoComPortLeitor, QStringLiteral(" 12345 "));
    const QString esperado = ERROR_0019 + QStringLiteral(": 12345");
    ASSERT_TRUE(waitUntil(&janela, &TF_ProducaoAutomatizada::gradeAtualizada,
                          [&] { return countLog(QStringLiteral("mensagem_erro = '") + esperado + QStringLiteral("'")) == 1; },
                          10000));
    EXPECT_TRUE(respostas.isEmpty()) << "serial lines get no answer";
}

TEST_F(Janela, ClosingWhileTheThreadWaitsEndsItSafely)
{
    janela.escolheLinha(rowOfLine(janela, 10));
    ASSERT_TRUE(janela.btnInicioClick());
    TThreadLeitura *thread = janela.threadAtual();
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(waitUntil(&janela, &TF_ProducaoAutomatizada::statusAlterado,
                          [&] { return janela.edtprogresso() == QStringLiteral("ERP Disponível - Aguardando..."); }, 10000));
    janela.FormClose();
    EXPECT_EQ(janela.threadAtual(), nullptr);
    EXPECT_EQ(countLog(QStringLiteral("1 = 1")), 1) << "only the demo's row: nothing was logged on the way out";
}

} // namespace
