/*
 * Drives the error window the way the program reaches it, through the installed exception handler
 * or by calling Translate directly. An ordinary database error opens the window with a translated
 * message, while one that mentions CTB_ONLINE opens the list of accounting inconsistencies
 * instead, or nothing if there are none. Modal windows block the caller, so each test that expects
 * one registers its checks with quandoModal before it triggers the error.
 */
#include "Artefatos.h"
#include "QtPrinters.h"
#include "TestDatabase.h"

#include "errors/widgets/TF_Erro.h"
#include "errors/widgets/TF_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/process/ExceptionHandler.h"

#include <QClipboard>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::Query;

namespace {

void executa(const QString &sql)
{
    Query q;
    q.setSql(sql);
    q.execSql();
}

int inconsistencias()
{
    Query q;
    q.setSql(QStringLiteral("select count(*) n from zarvo_fis.inconsistencia_contabilizacao"));
    q.open();
    return int(q.fieldByName(QStringLiteral("N")).asInteger());
}

// The handler installed here captures the fixture, so it must not outlive it. The destructor's
// body replaces it with an empty one before the members, F_Erro among them, are destroyed.
class JanelaErro : public ::testing::Test
{
protected:
    JanelaErro()
    {
        // Members are built before the constructor's body runs, so the database is ready when the
        // company is set for the session.
        executa(QStringLiteral("BEGIN ZARVO.PKG_ZARVO.SET_EMPRESA(1); END;"));
        platform::ExceptionHandler::install([this](const std::exception &e) { F_Erro.Translate(e); });
    }
    ~JanelaErro() override { platform::ExceptionHandler::install({}); }

    TestDatabase test{true};
    TF_Erro F_Erro;
};

TEST_F(JanelaErro, AnErrorEscapingAWindowShowsTheTranslatedMessage)
{
    QPushButton botao;
    QObject::connect(&botao, &QPushButton::clicked, [] {
        // The exception is thrown inside a slot and must not pass through Qt's event code. guarded
        // catches it there and hands it to the installed handler, which calls Translate.
        platform::ExceptionHandler::guarded(
            [] { throw platform::DatabaseError(QStringLiteral("ORA-00942: table or view does not exist")); });
    });
    // Set only inside the callback, so a window that never opened fails the test instead of
    // skipping its checks unnoticed.
    bool mostrada = false;
    quandoModal([&](QWidget *modal) {
        mostrada = modal == &F_Erro;
        EXPECT_EQ(F_Erro.Memo1->toPlainText(), QStringLiteral("table or view does not exist"));
        EXPECT_TRUE(F_Erro.Memo1->isVisible());
        F_Erro.grab().save(artefato(QStringLiteral("janela-erro-%1.png")));
        // Puts the shown and the technical message on the clipboard, which is read after the
        // window has closed. The ORA-00942 prefix is missing from the first and kept in the
        // second.
        F_Erro.Copiarinformaestcnicas1Click();
        // Enter in the memo closes the window ("Fechar").
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Also ends the modal loop, so that the click below can return.
        QApplication::sendEvent(F_Erro.Memo1, &enter);
        EXPECT_FALSE(F_Erro.isVisible()) << "Enter closes";
    });
    botao.click();
    EXPECT_TRUE(mostrada);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("****** Mensagem Exibida ******\ntable or view does not exist\n\n"
                             "****** Mensagem Técnica ******\nORA-00942: table or view does not exist\n"));
}

TEST_F(JanelaErro, AccountingCheckShowsTheInconsistenciesAndClearsThem)
{
    executa(QStringLiteral("insert into zarvo_fis.inconsistencia_contabilizacao"
                           " (codigo_empresa, data, chave, especie, documento, descricao_erro)"
                           " values (1, sysdate, 'NF 10', 'NFE', '10', 'Conta contábil não informada')"));
    executa(QStringLiteral("insert into zarvo_fis.inconsistencia_contabilizacao"
                           " (codigo_empresa, data, chave, especie, documento, descricao_erro)"
                           " values (1, sysdate, 'NF 11', 'NFS', '11', 'Centro de custo inativo')"));
    QTemporaryDir pasta;
    bool mostrada = false;
    quandoModal([&](QWidget *modal) {
        auto *janela = qobject_cast<TF_ProcessarContabilizacaoInconsistencia *>(modal);
        mostrada = janela != nullptr;
        // If another window opened, the checks below would go through a null pointer.
        if (!janela)
            return;
        EXPECT_EQ(janela->windowTitle(), QStringLiteral("Inconsistências Contábeis"));
        EXPECT_EQ(janela->cxGrid1->model()->rowCount(), 2);
        EXPECT_EQ(janela->sEmpresaContabil, QStringLiteral("FRIGORIFICO SERRA DO CAPIM LTDA"));
        QPrinter printer(QPrinter::HighResolution);
        // Printing to a PDF file needs no real printer, and the file's size later shows that
        // something was written.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pasta.filePath(QStringLiteral("inconsistencias.pdf")));
        janela->imprime(printer);
        EXPECT_EQ(janela->Relatorio.pplbEmpresa, janela->sEmpresaContabil);
        EXPECT_EQ(janela->Relatorio.paginas(), 1);
        janela->grab().save(artefato(QStringLiteral("inconsistencias-%1.png")));
    });
    F_Erro.Translate(std::runtime_error("ORA-20001: CTB_ONLINE - lançamento sem conta"));
    EXPECT_TRUE(mostrada);
    EXPECT_FALSE(F_Erro.isVisible()) << "the error window itself is not shown";
    // Both rows are gone once Translate returns, so the same inconsistencies are not shown again
    // at the next check.
    EXPECT_EQ(inconsistencias(), 0);
    EXPECT_GT(QFileInfo(pasta.filePath(QStringLiteral("inconsistencias.pdf"))).size(), 0);
}

TEST_F(JanelaErro, AccountingCheckWithoutInconsistenciesShowsNothing)
{
    // No callback is registered, so Translate has to return by itself: with no rows to list, no
    // window may open and wait.
    F_Erro.Translate(std::runtime_error("CTB_ONLINE"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(inconsistencias(), 0);
}

} // namespace
