/*
 * Writes the error-catalogue report to PDF and reads the result back with poppler's command-line
 * tools: the page texts are compared with the catalogue, and the first page is rendered to an
 * image whose top-left corner is searched for the logo's colour. The fixture selects company 1 and
 * sets the report's query. Tests that want a logo store it in that company's row before the report
 * first prepares itself, because it is not read again later. The last test runs the report tool as
 * a separate process on the same test database.
 */
#include "Artefatos.h"
#include "QtPrinters.h"
#include "TestDatabase.h"

#include "errors/CatalogoErros.h"
#include "errors/widgets/RelatorioTabelaErros.h"
#include "platform/db/Query.h"
#include "session/ConsultasJanela.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::Query;

namespace {

// Runs one statement with a query of its own; it serves for PL/SQL blocks as well as for updates.
void executa(const QString &sql)
{
    Query q;
    q.setSql(sql);
    q.execSql();
}

// A logo of a colour no other part of the page uses.
const QColor corLogo(0, 160, 0);

// Stores a plain 300 x 100 PNG, encoded in memory, as the logo of company 1, the company SetUp
// selects. Call it before the report's first prepara, or the report will keep having no logo.
void gravaLogo()
{
    QImage logo(300, 100, QImage::Format_RGB32);
    logo.fill(corLogo);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    Query q;
    q.setSql(QStringLiteral("update zarvo_fis.empresa set logotipo = :logo where codigo_empresa = 1"));
    q.paramByName(QStringLiteral("logo")).setValue(png);
    q.execSql();
}

// The text of a PDF file, page by page, as poppler reads it.
QStringList paginasDoPdf(const QString &arquivo)
{
    QProcess p;
    // The final "-" sends the text to standard output, from where it is read below.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    // A tool that cannot start, takes over a minute or exits with an error gives an empty list,
    // which the callers' size checks turn into a failure.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    // pdftotext ends each page with a form feed, so two pages come out as "a\fb\f" and split into
    // three parts; the blank last one is dropped to make the size equal the page count.
    QStringList paginas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!paginas.isEmpty() && paginas.last().trimmed().isEmpty())
        paginas.removeLast();
    return paginas;
}

// Page 1 rendered by poppler at 50 dpi.
QImage primeiraPagina(const QString &pdf, const QString &png)
{
    QProcess p;
    // With -singlefile pdftoppm adds just ".png" to the name it is given, so the four-character
    // extension is cut off first: "sem-logo.png" is passed as "sem-logo" and the image lands at
    // the path in png.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"),
                                         QStringLiteral("-l"), QStringLiteral("1"), pdf, png.chopped(4)});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage(png);
}

// How many pixels of the top-left corner (where the logo goes) are of the
// logo's colour.
int pixelsDoLogo(const QImage &pagina)
{
    int n = 0;
    // A portrait Letter page at 50 dpi is 425 x 550 pixels, so the corner searched is 141 wide and
    // 68 high.
    for (int y = 0; y < pagina.height() / 8; ++y) {
        for (int x = 0; x < pagina.width() / 3; ++x) {
            const QColor c = pagina.pixelColor(x, y);
            // Each channel may differ by up to 29, which leaves room for colours blended when the
            // logo is scaled. The bool adds 1 for a match and 0 otherwise.
            n += qAbs(c.red() - corLogo.red()) < 30 && qAbs(c.green() - corLogo.green()) < 30 &&
                 qAbs(c.blue() - corLogo.blue()) < 30;
        }
    }
    return n;
}

class RelatorioErros : public ::testing::Test
{
protected:
    void SetUp() override
    {
        executa(QStringLiteral("BEGIN ZARVO.PKG_ZARVO.SET_EMPRESA(1); END;"));
        Q_ListError.setSql(ConsultasJanela::listError());
    }

    // Declared ahead of the query so that the database is there first and goes away last.
    TestDatabase test{true};
    QTemporaryDir pasta;
    Query Q_ListError;
};

TEST_F(RelatorioErros, PdfListsEveryCatalogueCodeInOrderWithTitleHeadingsAndFooter)
{
    gravaLogo();
    RelatorioTabelaErros relatorio(Q_ListError);
    const QString pdf = artefato(QStringLiteral("tabela-erros-%1.pdf"));
    relatorio.gravaPdf(pdf);

    const QStringList paginas = paginasDoPdf(pdf);
    // Compared with an ASSERT because paginas[0] is indexed further down.
    ASSERT_EQ(paginas.size(), relatorio.paginas());
    ASSERT_GE(paginas.size(), 1);
    QStringList codigos;
    // The lookahead skips a code followed by a colon, so "ERROR_0011" is collected and
    // "ERROR_0011:" is not. This keeps codes quoted in front of a message from being taken for
    // rows of the table.
    static const QRegularExpression codigo(QStringLiteral("ERROR_\\d{4}(?!:)"));
    const QString data = relatorio.dataImpressao().toString(QStringLiteral("dd/MM/yyyy"));
    for (int i = 0; i < paginas.size(); ++i) {
        const QString &texto = paginas[i];
        EXPECT_TRUE(texto.contains(QStringLiteral("Tabela de Erros do PLC / ERP"))) << "page " << i + 1;
        EXPECT_TRUE(texto.contains(QStringLiteral("Descrição do Erro"))) << "page " << i + 1;
        EXPECT_TRUE(texto.contains(QStringLiteral("DataMatrix"))) << "page " << i + 1;
        EXPECT_TRUE(texto.contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(paginas.size())));
        EXPECT_TRUE(texto.contains(QStringLiteral("Quorvant - Produção Automatizada")));
        EXPECT_TRUE(texto.contains(data)) << "the print date";
        for (auto m = codigo.globalMatch(texto); m.hasNext();)
            codigos << m.next().captured();
    }
    QStringList esperados;
    for (const LinhaTabelaErros &linha : TabelaErros())
        esperados << linha.CODIGO;
    // Comparing whole lists catches a missing, repeated or misplaced code at once.
    EXPECT_EQ(codigos, esperados);
    EXPECT_EQ(codigos.size(), 30);
    EXPECT_FALSE(codigos.contains(QStringLiteral("ERROR_0023")));
    // Samples sit beside their code; 0011 onwards has none.
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("0000000000000000000000%12345g")));
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("CCCCCCCCCSSSSSSSSSST00%12345g")));

    const QImage imagem = primeiraPagina(pdf, artefato(QStringLiteral("tabela-erros-%1.png")));
    ASSERT_FALSE(imagem.isNull());
    EXPECT_GT(pixelsDoLogo(imagem), 200) << "the company's logo at the top left";
}

TEST_F(RelatorioErros, WithoutALogoTheCornerStaysEmpty)
{
    RelatorioTabelaErros relatorio(Q_ListError);
    const QString pdf = pasta.filePath(QStringLiteral("sem-logo.pdf"));
    relatorio.gravaPdf(pdf);
    const QImage imagem = primeiraPagina(pdf, pasta.filePath(QStringLiteral("sem-logo.png")));
    ASSERT_FALSE(imagem.isNull());
    // Also shows that nothing else printed in that corner comes near the logo's colour, which
    // gives the pixel count of the test above its meaning.
    EXPECT_EQ(pixelsDoLogo(imagem), 0);
    EXPECT_FALSE(relatorio.ppImage2.has_value());
}

TEST_F(RelatorioErros, TheLogoIsReadAtTheFirstPrintingOnly)
{
    gravaLogo();
    RelatorioTabelaErros relatorio(Q_ListError);
    relatorio.prepara();
    ASSERT_TRUE(relatorio.ppImage2.has_value());
    EXPECT_EQ(relatorio.ppImage2Tag, 1);
    // The stored logo is removed between the two calls, so an image still present after the second
    // prepara can only be the one kept from the first.
    executa(QStringLiteral("update zarvo_fis.empresa set logotipo = null where codigo_empresa = 1"));
    relatorio.prepara();
    EXPECT_TRUE(relatorio.ppImage2.has_value()) << "not read again";
}

TEST_F(RelatorioErros, TheToolWritesThePdfWithoutADisplay)
{
    const QString pdf = pasta.filePath(QStringLiteral("ferramenta.pdf"));
    QProcess ferramenta;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // The tool must manage by itself without these two variables; the rest of the environment is
    // passed on unchanged.
    ambiente.remove(QStringLiteral("QT_QPA_PLATFORM"));
    ambiente.remove(QStringLiteral("DISPLAY"));
    ferramenta.setProcessEnvironment(ambiente);
    // The tool is another process, so it is given the address of this test's database.
    ferramenta.start(QStringLiteral(QUORVANT_REPORT_TOOL), {QStringLiteral("errors"), QStringLiteral("--pdf"), pdf,
                                                            QStringLiteral("--database"), test.uri().toString()});
    ASSERT_TRUE(ferramenta.waitForFinished(120000));
    EXPECT_EQ(ferramenta.exitCode(), 0) << ferramenta.readAllStandardError().toStdString();
    const QStringList paginas = paginasDoPdf(pdf);
    ASSERT_FALSE(paginas.isEmpty());
    EXPECT_TRUE(paginas.join(QString()).contains(QStringLiteral("ERROR_9999")));

    // The same QProcess is started again with its reduced environment, now without --pdf, which
    // must end in exit code 2.
    ferramenta.start(QStringLiteral(QUORVANT_REPORT_TOOL), {QStringLiteral("errors")});
    ASSERT_TRUE(ferramenta.waitForFinished(120000));
    EXPECT_EQ(ferramenta.exitCode(), 2) << "usage";
}

} // namespace
