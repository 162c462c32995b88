/*
 * Drives the report preview window through clicks, typed page numbers, key presses and zoom
 * choices, over a report of the error catalogue drawn from a test database. The fixture gives the
 * report its query, hands the report to the window and shows it, so a test begins with page 1
 * already rendered. Page, scale and scroll position are read back from the viewer after an action,
 * and the page box is checked against it. The last test sends the same report to a PDF printer in
 * place of the screen.
 */
#include "Artefatos.h"
#include "QtPrinters.h"
#include "TestDatabase.h"

#include "errors/widgets/RelatorioTabelaErros.h"
#include "errors/widgets/TF_Preview.h"
#include "errors/widgets/TNumEdit.h"
#include "errors/widgets/VisualizadorRelatorio.h"
#include "platform/db/Query.h"
#include "session/ConsultasJanela.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using platform::Query;

namespace {

class Preview : public ::testing::Test
{
protected:
    // The report is built on Q_ListError while that query still has no SQL, so the statement has
    // to be set before setRelatorio hands the report to the window.
    Preview() : relatorio(Q_ListError)
    {
        Q_ListError.setSql(ConsultasJanela::listError());
        preview.setRelatorio(relatorio);
        // The zoom and scroll checks below depend on this size: it is wider than tall, and shorter
        // than a Letter page at 150 %.
        preview.resize(1024, 768);
        preview.show();
        // Delivers the pending show and focus events. The page box taking the focus is what sets
        // Executed, which the first test expects to be true already.
        QApplication::processEvents();
    }

    // Sends a key press straight to the page box. sendEvent returns after the event has been
    // handled, so the viewer can be checked on the next line, and the event can live on the stack.
    void tecla(int key, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QKeyEvent evento(QEvent::KeyPress, key, mod);
        QApplication::sendEvent(preview.NumEdit1, &evento);
    }

    // Declaration order matters: the database exists before the query, the query before the report
    // that refers to it, and destruction runs the other way, with the window going first.
    TestDatabase test{true};
    Query Q_ListError;
    RelatorioTabelaErros relatorio;
    TF_Preview preview;
};

TEST_F(Preview, OpensWithItsControlsAndRendersWhenThePageBoxTakesTheFocus)
{
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Visualização"));
    EXPECT_TRUE(preview.Executed) << "the page box took the focus on showing";
    EXPECT_EQ(preview.ppViewer1->pagina(), 1);
    EXPECT_EQ(preview.ppViewer1->paginas(), relatorio.paginas());
    EXPECT_EQ(preview.NumEdit1->text(), QStringLiteral("1"));
    EXPECT_EQ(preview.L_Status->text(), QStringLiteral("Página 1 de %1").arg(relatorio.paginas()));
    EXPECT_EQ(preview.B_Sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(preview.B_Imprime->text(), QStringLiteral("&Imprime"));
    EXPECT_EQ(preview.B_Imprime->toolTip(), QStringLiteral("Imprimir o relatório"));
    const std::pair<QToolButton *, const char *> navegacao[] = {{preview.SpeedButton3, "Primeira página"},
                                                                {preview.SpeedButton4, "Página anterior"},
                                                                {preview.SpeedButton5, "Próxima página"},
                                                                {preview.SpeedButton6, "Última página"}};
    for (const auto &[botao, dica] : navegacao)
        EXPECT_EQ(botao->toolTip(), QString::fromUtf8(dica));
    QStringList zoom;
    for (int i = 0; i < preview.AdrockComboBox1->count(); ++i)
        zoom << preview.AdrockComboBox1->itemText(i);
    // The order is part of the contract, because the other tests choose entries by index: 1 is the
    // whole page, 2 the normal size, 5 is 50% and 8 is 150%.
    EXPECT_EQ(zoom, (QStringList{QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"),
                                 QStringLiteral("Tamanho Normal"), QStringLiteral("10%"), QStringLiteral("25%"),
                                 QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                                 QStringLiteral("150%")}));
    EXPECT_EQ(preview.AdrockComboBox1->currentIndex(), 0);
    QStringList menu;
    for (QAction *a : preview.PopupMenu1->actions())
        menu << a->text() + QLatin1Char('|') + a->shortcut().toString();
    EXPECT_EQ(menu, (QStringList{QStringLiteral("Imprime|Ctrl+P"), QStringLiteral("Ir para página ...|Ctrl+G"),
                                 QStringLiteral("Zoom|Ctrl+Z"), QStringLiteral("Sair|Esc")}));

    ASSERT_TRUE(preview.grab().save(artefato(QStringLiteral("preview-tabela-erros-%1.png"))));
}

TEST_F(Preview, NavigatesByButtonsPageBoxAndKeys)
{
    // An ASSERT, since the steps below go to page 2 and would mean nothing on a single page.
    ASSERT_GE(relatorio.paginas(), 2) << "the catalogue fills more than one Letter page";
    const int ultima = relatorio.paginas();
    VisualizadorRelatorio &v = *preview.ppViewer1;

    preview.SpeedButton6->click();
    EXPECT_EQ(v.pagina(), ultima);
    EXPECT_EQ(preview.NumEdit1->value(), ultima);
    preview.SpeedButton4->click();
    EXPECT_EQ(v.pagina(), ultima - 1);
    preview.SpeedButton3->click();
    EXPECT_EQ(v.pagina(), 1);
    preview.SpeedButton5->click();
    EXPECT_EQ(v.pagina(), 2);

    preview.NumEdit1->setText(QStringLiteral("1"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(v.pagina(), 1);
    preview.NumEdit1->setText(QStringLiteral("99"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(v.pagina(), ultima) << "clamped";
    EXPECT_EQ(preview.NumEdit1->value(), ultima);

    tecla(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(v.pagina(), 1);
    tecla(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(v.pagina(), ultima);
    // Back to page 1, so that the Page Down and Page Up steps below have a next page to reach and
    // a page to return to.
    tecla(Qt::Key_Home, Qt::ControlModifier);

    // At 150 % a page is taller than the window: Page Down scrolls inside it
    // first, and moves to the next page's top only from the bottom.
    preview.AdrockComboBox1->setCurrentIndex(8);
    QApplication::processEvents();
    EXPECT_EQ(v.percentual(), 150);
    ASSERT_TRUE(v.noTopo());
    ASSERT_FALSE(v.noFundo());
    tecla(Qt::Key_PageDown);
    EXPECT_EQ(v.pagina(), 1);
    EXPECT_FALSE(v.noTopo());
    // Without Ctrl, End and Home move inside the current page; with Ctrl, as above, they change
    // the page.
    tecla(Qt::Key_End);
    EXPECT_TRUE(v.noFundo());
    tecla(Qt::Key_PageDown);
    EXPECT_EQ(v.pagina(), 2);
    EXPECT_TRUE(v.noTopo());
    tecla(Qt::Key_PageUp);
    EXPECT_EQ(v.pagina(), 1);
    EXPECT_TRUE(v.noFundo()) << "the previous page from its bottom";
    tecla(Qt::Key_Home);
    EXPECT_TRUE(v.noTopo());
}

TEST_F(Preview, ZoomEntriesChangeTheScale)
{
    VisualizadorRelatorio &v = *preview.ppViewer1;
    // Taken before the combo is touched, while entry 0, the page width, is still in force.
    const qreal larguraPagina = v.resolucao();
    // In this window the height is the tighter limit for a portrait Letter page: leaving margins
    // aside, 768 / 11 is about 70 dots per inch, against 1024 / 8.5, about 120, for the width.
    preview.AdrockComboBox1->setCurrentIndex(1);
    EXPECT_LT(v.resolucao(), larguraPagina) << "a whole page is smaller than its width fitted";
    preview.AdrockComboBox1->setCurrentIndex(5);
    // The percentage is relative to the screen's logical resolution: at 96 dpi, 50% gives 48.
    EXPECT_DOUBLE_EQ(v.resolucao(), preview.logicalDpiX() * 0.5);
    preview.AdrockComboBox1->setCurrentIndex(2);
    EXPECT_DOUBLE_EQ(v.resolucao(), preview.logicalDpiX());
}

TEST_F(Preview, PrintsTheSamePagesOnAPrinter)
{
    QTemporaryDir pasta;
    // With PDF output to a file the test needs no installed printer.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pasta.filePath(QStringLiteral("impresso.pdf")));
    preview.imprime(printer);
    EXPECT_GT(QFileInfo(printer.outputFileName()).size(), 0);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
}

} // namespace
