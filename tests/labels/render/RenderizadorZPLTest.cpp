/*
 * Turns ZPL text into an image and judges the renderer by the ink it leaves. Small helpers run the
 * renderer and measure the image as single dots, as the box around the ink or as bands of text
 * rows. The barcode test instead saves the image as a PNG and compares what an external reader
 * program decodes from it with the field's data. The other tests also look at the lists the
 * renderer returns beside the image: commands not drawn, fields leaving the label and bad GS1
 * data. Each test builds its own label, so none depends on another having run.
 */
#include "labels/render/RenderizadorZPL.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Only the resolution is changed from the default options. The image is the return value; a caller
// that also needs the lists or the label count passes resultado, which receives a copy of the
// whole result.
QImage renderiza(const QByteArray &zpl, int dpi = 203, RenderizadorZPL::Resultado *resultado = nullptr)
{
    RenderizadorZPL::Opcoes opcoes;
    opcoes.dpi = dpi;
    RenderizadorZPL::Resultado r = RenderizadorZPL::renderiza(zpl, opcoes);
    if (resultado)
        *resultado = r;
    return r.imagem;
}

// Grey below 128 counts as ink, so the softened edge of a glyph falls on one side or the other.
// The point must lie inside the image, as QImage::pixel has no meaningful colour to give outside
// it.
bool preto(const QImage &imagem, int x, int y)
{
    return qGray(imagem.pixel(x, y)) < 128;
}

// The box around every black dot of the image.
QRect tinta(const QImage &imagem)
{
    // Starts null, and uniting a null rectangle with a dot gives just that dot. An image without
    // ink therefore returns a null box, which callers can test for.
    QRect r;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            if (preto(imagem, x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

// The rows of text: bands of image rows holding ink.
int faixas(const QImage &imagem)
{
    // Counts the changes from a blank row to an inked one, with antes remembering the row above.
    // Two lines of text whose ink touches or overlaps count as one band.
    int n = 0;
    bool antes = false;
    for (int y = 0; y < imagem.height(); ++y) {
        bool linha = false;
        for (int x = 0; x < imagem.width() && !linha; ++x)
            linha = preto(imagem, x, y);
        if (linha && !antes)
            ++n;
        antes = linha;
    }
    return n;
}

struct Leitura
{
    // True when the program ended normally with exit code 0; whether it read the right data is a
    // separate check on texto.
    bool ok = false;
    QByteArray texto;
};

// What a reader program decodes from the image; the program's own output,
// one symbol a line, without the trailing line end.
Leitura le(const QString &programa, const QStringList &argumentos, const QImage &imagem)
{
    // The directory and the image in it are deleted when this function returns, so the reader has
    // to be finished by then.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("etiqueta.png"));
    // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions returning
    // void.
    EXPECT_TRUE(imagem.save(arquivo));
    QProcess p;
    p.start(programa, argumentos + QStringList{arquivo});
    p.waitForFinished(60000);
    Leitura l;
    l.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    l.texto = p.readAllStandardOutput();
    // Only line ends at the end are dropped. If the reader finds two symbols, the line end between
    // them stays and the comparison with the expected data fails.
    while (l.texto.endsWith('\n'))
        l.texto.chop(1);
    return l;
}

enum class Leitor { Zbar, Dmtx, Zxing };

struct CasoSimbolo
{
    const char *nome;
    // %1 module width, %2 bar height, %3 matrix module size
    const char *zpl;
    // Compared byte for byte, including the 0x1d separator and UTF-8 sequences. Literals with such
    // bytes are split in the table because a \x escape takes in all the hex digits that follow:
    // "\x1d01" would not be 0x1d and then "01".
    QByteArray esperado;
    Leitor leitor = Leitor::Zbar;
    // ZXingReader's name of the symbology; for zbarimg, a decoder to enable.
    const char *opcao = nullptr;
};

// The parameter is the printer resolution in dots per inch.
class SimbolosLidos : public ::testing::TestWithParam<int>
{
};

TEST_P(SimbolosLidos, cadaSimbologiaDecodificaParaOsDadosDoCampo)
{
    const bool temZbar = !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
    const bool temDmtx = !QStandardPaths::findExecutable(QStringLiteral("dmtxread")).isEmpty();
    const bool temZxing = !QStandardPaths::findExecutable(QStringLiteral("ZXingReader")).isEmpty();
    // Skips only when all three readers are missing. With just some of them installed, the loop
    // passes over the rows of the others, so a pass covers only the symbologies whose reader was
    // found.
    if (!temZbar && !temDmtx && !temZxing)
        GTEST_SKIP() << "zbarimg, dmtxread and ZXingReader are not installed";
    const int dpi = GetParam();
    // Sizes grow with the resolution so that the printed symbol stays about the same: 2/203, 3/300
    // and 6/600 are all close to a hundredth of an inch. Bar heights come to 100, 150 and 300
    // dots, about half an inch, and matrix modules to 6, 9 and 18 dots.
    const int w = dpi == 203 ? 2 : dpi == 300 ? 3 : 6;
    const int h = 100 * w / 2;
    const int m = 3 * w;
    // The expected data is what the reader reports, not the field's text. Subset and FNC1 codes
    // such as >; and >8 are gone, and check digits are added: 9638507 reads as 96385074. DataBar
    // omnidirectional also gains the AI 01 in front. UPC-E is compressed: 4210000526 is maker
    // 42100 and item 00526, which shortens to 42, 526 and 1; with the leading 0 and check digit 4
    // that is 04252614.
    const CasoSimbolo casos[] = {
        {"Code 128", "^BCN,%2,Y,N,N^FD123456ABC^FS", "123456ABC"},
        {"Code 128 subset C", "^BCN,%2,Y,N,N^FD>;0012345678^FS", "0012345678"},
        {"Code 128 automatic", "^BCN,%2,N,N,N,A^FDCAIXA 0000042^FS", "CAIXA 0000042"},
        {"GS1-128", "^BCN,%2,Y,N,N^FD>;>80109501101020917>810ABC123^FS", "010950110102091710ABC123"},
        {"GS1-128 FNC1 after a variable AI", "^BCN,%2,Y,N,N^FD>;>810ABC>80109501101020917^FS",
         "10ABC\x1d"
         "0109501101020917"},
        {"GS1-128 mode D", "^BCN,%2,Y,N,N,D^FD(01)09501101020917(3103)012345^FS", "01095011010209173103012345"},
        {"EAN-13", "^BEN,%2,Y,N^FD950110102091^FS", "9501101020917"},
        {"Interleaved 2 of 5", "^B2N,%2,Y,N,N^FD12345670^FS", "12345670"},
        {"Code 39", "^B3N,N,%2,Y,N^FDQUORVANT-39^FS", "QUORVANT-39"},
        {"Code 39 ratio 2", "^BY%1,2.0^B3N,N,%2,Y,N^FDRAZAO2^FS", "RAZAO2"},
        {"QR", "^BQN,2^FDQA,Caixa 0001 peso 12,345^FS", "Caixa 0001 peso 12,345"},
        {"QR UTF-8 hex", "^CI28^BQN,2^FH^FDMA,A_C3_87B^FS",
         "A\xc3\x87"
         "B"},
        {"DataMatrix", "^BXN,%3,200^FDLOTE 42/2024^FS", "LOTE 42/2024", Leitor::Dmtx},
        {"EAN-8", "^B8N,%2,Y,N^FD9638507^FS", "96385074"},
        {"Code 93", "^BAN,%2,Y,N,N^FDCAIXA-93 LOTE/7^FS", "CAIXA-93 LOTE/7"},
        {"GS1 DataBar omnidirectional", "^BRN,1,%1,1,%2^FD0950110102091^FS", "0109501101020917"},
        {"GS1 DataBar expanded", "^BRN,6,%1,1,%2^FD(01)09501101020917(3103)001250(10)L42^FS",
         "0109501101020917310300125010L42"},
        {"UPC-A", "^BUN,%2,Y,N,Y^FD03600029145^FS", "036000291452", Leitor::Zbar, "-Supca.enable"},
        {"UPC-E from the UPC-A's digits", "^B9N,%2,Y,N,Y^FD4210000526^FS", "04252614", Leitor::Zbar, "-Supce.enable"},
        {"UPC-E as six digits", "^B9N,%2,Y,N,Y^FD123453^FS", "01234531", Leitor::Zbar, "-Supce.enable"},
        {"PDF417", "^B7N,3,3,6^FDCaixa 00000001001 peso 12,345 kg lote 42^FS",
         "Caixa 00000001001 peso 12,345 kg lote 42", Leitor::Zxing, "PDF417"},
        {"PDF417 truncated, 20 rows sharing ^BY's height", "^BY%1,3,%2^B7N,,2,4,20,Y^FDPEDIDO 900 ITEM 5001^FS",
         "PEDIDO 900 ITEM 5001", Leitor::Zxing, "PDF417"},
    };
    for (const CasoSimbolo &c : casos) {
        SCOPED_TRACE(c.nome);
        if (!(c.leitor == Leitor::Dmtx ? temDmtx : c.leitor == Leitor::Zxing ? temZxing : temZbar))
            continue;
        // Plain replacement instead of QString::arg, since the rows use different subsets of the
        // markers and a marker that is absent is simply not replaced.
        const QString campo = QString::fromLatin1(c.zpl)
                                  .replace(QStringLiteral("%1"), QString::number(w))
                                  .replace(QStringLiteral("%2"), QString::number(h))
                                  .replace(QStringLiteral("%3"), QString::number(m));
        // A label of 5 by 3 inches with the symbol half an inch from the top and left, which
        // leaves the blank margin readers need. The ^BY here comes before the row's commands, so a
        // row with its own ^BY overrides it.
        const QByteArray zpl = "^XA^PW" + QByteArray::number(5 * dpi) + "^LL" + QByteArray::number(3 * dpi) + "^BY" +
                               QByteArray::number(w) + "^FO" + QByteArray::number(dpi / 2) + "," +
                               QByteArray::number(dpi / 2) + campo.toUtf8() + "^XZ";
        RenderizadorZPL::Resultado r;
        const QImage imagem = renderiza(zpl, dpi, &r);
        // Rules out a symbol that was replaced, cut off or built from bad GS1 data before the
        // reader is asked, so that a reading failure points at the drawing itself.
        EXPECT_TRUE(r.naoRenderizados.isEmpty()) << r.naoRenderizados.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.foraDaEtiqueta.isEmpty());
        EXPECT_TRUE(r.gs1Invalidos.isEmpty()) << r.gs1Invalidos.join(QLatin1Char(' ')).toStdString();
        // The readers are told to print the data alone: --raw drops zbarimg's symbology prefix and
        // -q its summary. The 20000 ms given to dmtxread end its search well within the 60 seconds
        // le waits.
        const Leitura l =
            c.leitor == Leitor::Dmtx
                ? le(QStringLiteral("dmtxread"), {QStringLiteral("-m"), QStringLiteral("20000")}, imagem)
            : c.leitor == Leitor::Zxing
                ? le(QStringLiteral("ZXingReader"),
                     {QStringLiteral("-format"), QLatin1String(c.opcao), QStringLiteral("-bytes")}, imagem)
                : le(QStringLiteral("zbarimg"),
                     QStringList{QStringLiteral("--raw"), QStringLiteral("-q")} +
                         (c.opcao ? QStringList{QLatin1String(c.opcao)} : QStringList()),
                     imagem);
        EXPECT_TRUE(l.ok);
        // EXPECT keeps the loop going, so one unreadable symbology does not hide the results of
        // the rows after it.
        EXPECT_EQ(l.texto, c.esperado);
    }
}

INSTANTIATE_TEST_SUITE_P(Resolucoes, SimbolosLidos, ::testing::Values(203, 300, 600));

TEST(RenderizadorZPL, origemDoCampoPosicionaOTexto)
{
    struct Caso
    {
        const char *nome;
        const char *zpl;
        // Built from two corner points, so right and bottom are the last inked dots themselves. In
        // a 40-dot cell the capitals ink dots 6 to 33: from y 50 that is 56 to 83. Rotated by R
        // the cell's top faces right, so x runs from 100 + 39 - 33 = 106 to 100 + 39 - 6 = 133.
        // The ^LH row adds up to the same origin as the first: 30 + 70 and 20 + 30.
        QRect esperado; // the ink's box; each edge within the tolerance
        int tolerancia;
    };
    // Text of capitals: its ink starts at the field's left and sits in the
    // top of its cell (^FO) or on its baseline (^FT). Rotated, the rotated
    // cell's top-left corner is the origin.
    const Caso casos[] = {
        {"^FO", "^FO100,50^A0N,40,40^FDHHHH^FS", QRect(QPoint(100, 56), QPoint(0, 83)), 6},
        {"^FT", "^FT100,200^A0N,40,40^FDHHHH^FS", QRect(QPoint(100, 172), QPoint(0, 199)), 6},
        {"^LH", "^LH30,20^FO70,30^A0N,40,40^FDHHHH^FS", QRect(QPoint(100, 56), QPoint(0, 83)), 6},
        {"R", "^FO100,50^A0R,40,40^FDHHHH^FS", QRect(QPoint(106, 50), QPoint(133, 0)), 6},
        {"I", "^FO100,50^A0I,40,40^FDHHHH^FS", QRect(QPoint(0, 56), QPoint(0, 83)), 6},
        {"B", "^FO100,50^A0B,40,40^FDHHHH^FS", QRect(QPoint(106, 0), QPoint(133, 0)), 6},
        {"^FW R", "^FWR^FO100,50^A0,40,40^FDHHHH^FS", QRect(QPoint(106, 50), QPoint(133, 0)), 6},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QRect r = tinta(renderiza(QByteArray("^XA^PW600^LL400") + c.zpl + "^XZ"));
        // A blank label gives a null box whose edges say nothing about position, so the test stops
        // here.
        ASSERT_FALSE(r.isNull());
        // A zero in the expected box means that edge is not checked.
        if (c.esperado.left()) {
            EXPECT_NEAR(r.left(), c.esperado.left(), c.tolerancia);
        }
        if (c.esperado.top()) {
            EXPECT_NEAR(r.top(), c.esperado.top(), c.tolerancia);
        }
        if (c.esperado.right()) {
            EXPECT_NEAR(r.right(), c.esperado.right(), c.tolerancia);
        }
        if (c.esperado.bottom()) {
            EXPECT_NEAR(r.bottom(), c.esperado.bottom(), c.tolerancia);
        }
    }
    // 180 degrees: the text ends where the unrotated one starts.
    const QRect normal = tinta(renderiza("^XA^PW600^LL400^FO100,50^A0N,40,40^FDHHHH^FS^XZ"));
    const QRect invertido = tinta(renderiza("^XA^PW600^LL400^FO100,50^A0I,40,40^FDHHHH^FS^XZ"));
    // Turning the text must not change its length, whatever the font; the two dots allow for
    // rounding at the glyph edges.
    EXPECT_NEAR(invertido.width(), normal.width(), 2);
    EXPECT_GE(invertido.left(), 100);
    // 270 degrees: the cell's top-left corner at the origin, text rising.
    const QRect baixo = tinta(renderiza("^XA^PW600^LL400^FO100,50^A0B,40,40^FDHHHH^FS^XZ"));
    EXPECT_NEAR(baixo.top(), 50, 6);
    EXPECT_NEAR(baixo.height(), normal.width(), 2);
}

TEST(RenderizadorZPL, blocoQuebraJustificaELimitaAsLinhas)
{
    // Six words in a block a little wider than two of them: two to a line,
    // three lines, all inside the block's width.
    const int dois = tinta(renderiza("^XA^PW600^LL400^FO50,50^A0N,30,30^FDHHHH HHHH^FS^XZ")).width();
    const QByteArray largura = QByteArray::number(dois + 10);
    const QImage tres =
        renderiza("^XA^PW600^LL400^FO50,50^A0N,30,30^FB" + largura + ",4,0,L^FDHHHH HHHH HHHH HHHH HHHH HHHH^FS^XZ");
    // The block allows four lines, so the three come from wrapping at the width and not from the
    // line limit.
    EXPECT_EQ(faixas(tres), 3);
    EXPECT_NEAR(tinta(tres).left(), 50, 3);
    EXPECT_LE(tinta(tres).right(), 50 + dois + 10);
    // Limited to two lines, the third is printed over the second.
    const QImage duas =
        renderiza("^XA^PW600^LL400^FO50,50^A0N,30,30^FB" + largura + ",2,0,L^FDHHHH HHHH HHHH HHHH HHHH HHHH^FS^XZ");
    EXPECT_EQ(faixas(duas), 2);
    // Two lines of 30 dots below y 50 end at 110 at the latest; a third line printed below them
    // would pass it.
    EXPECT_LE(tinta(duas).bottom(), 50 + 60);
    // \& breaks the line; line spacing adds to each line's height.
    const QImage quebra = renderiza("^XA^PW600^LL400^FO50,50^A0N,30,30^FB300,3,20,L^FDHH\\&HH^FS^XZ");
    EXPECT_EQ(faixas(quebra), 2);
    const QImage uma = renderiza("^XA^PW600^LL400^FO50,50^A0N,30,30^FB300,3,20,L^FDHH^FS^XZ");
    // The second line sits one line height plus the spacing lower: 30 + 20 = 50 dots.
    EXPECT_NEAR(tinta(quebra).bottom() - tinta(uma).bottom(), 50, 2);
    // Centred and right-justified in a block of 400 from x 50.
    const QRect centro = tinta(renderiza("^XA^PW600^LL400^FO50,50^A0N,30,30^FB400,1,0,C^FDHHHH^FS^XZ"));
    // The middle of the block is 50 + 400 / 2 = 250; its right edge, checked next, is 50 + 400 =
    // 450.
    EXPECT_NEAR(centro.center().x(), 250, 4);
    const QRect direita = tinta(renderiza("^XA^PW600^LL400^FO50,50^A0N,30,30^FB400,1,0,R^FDHHHH^FS^XZ"));
    EXPECT_NEAR(direita.right(), 450, 4);
}

TEST(RenderizadorZPL, fontesBitmapTemOTamanhoDaImpressora)
{
    // Font D: cells of 18 x 10 dots and a gap of 2, so ten characters are
    // 120 dots; magnified twice, 240 by 36.
    const QRect d = tinta(renderiza("^XA^PW600^LL400^FO20,20^ADN,18,10^FDHHHHHHHHHH^FS^XZ"));
    // The gap after the last character holds no ink: 120 - 2 = 118. Magnified twice the gap is 4
    // dots, so the wider text below measures 240 - 4 = 236.
    EXPECT_NEAR(d.width(), 118, 4);
    EXPECT_LE(d.height(), 18);
    const QRect d2 = tinta(renderiza("^XA^PW600^LL400^FO20,20^ADN,36,20^FDHHHHHHHHHH^FS^XZ"));
    EXPECT_NEAR(d2.width(), 236, 6);
    // Taller than a single cell, which shows that the height is magnified as well as the width.
    EXPECT_GT(d2.height(), 18);
    EXPECT_LE(d2.height(), 36);
    // ^CF sets the font of fields without ^A.
    const QRect cf = tinta(renderiza("^XA^PW600^LL400^CFD,36,20^FO20,20^FDHHHHHHHHHH^FS^XZ"));
    EXPECT_NEAR(cf.width(), d2.width(), 2);
}

TEST(RenderizadorZPL, graficosEReverso)
{
    const QImage caixa = renderiza("^XA^PW400^LL400^FO10,10^GB100,50,3^FS^XZ");
    // The box covers x 10 to 109 and y 10 to 59, with (110, 60) just outside. Its border of 3
    // takes x 10 to 12, so 12 is black and 13 already white.
    EXPECT_TRUE(preto(caixa, 10, 10));
    EXPECT_TRUE(preto(caixa, 109, 59));
    EXPECT_TRUE(preto(caixa, 12, 30));
    EXPECT_FALSE(preto(caixa, 13, 30));
    EXPECT_FALSE(preto(caixa, 60, 35));
    EXPECT_FALSE(preto(caixa, 110, 60));
    // A reversed box over a filled one prints white where they overlap.
    const QImage reverso = renderiza("^XA^PW400^LL400^FO10,10^GB200,100,100^FS^FO20,20^FR^GB50,50,50^FS^XZ");
    // The second box covers 20 to 69 both ways: (15, 15) and (100, 80) lie only in the first box
    // and stay black, while (30, 30) lies in both.
    EXPECT_TRUE(preto(reverso, 15, 15));
    EXPECT_FALSE(preto(reverso, 30, 30));
    EXPECT_TRUE(preto(reverso, 100, 80));
    // A white box erases.
    const QImage branco = renderiza("^XA^PW400^LL400^FO10,10^GB200,100,100^FS^FO20,20^GB50,50,50,W^FS^XZ");
    EXPECT_FALSE(preto(branco, 30, 30));
    const QImage circulo = renderiza("^XA^PW400^LL400^FO100,100^GC100,4^FS^XZ");
    // The circle fills the square from 100 to 199. The dots tested are its left border, its hollow
    // centre and the square's corner, which lies outside the curve.
    EXPECT_TRUE(preto(circulo, 101, 150));
    EXPECT_FALSE(preto(circulo, 150, 150));
    EXPECT_FALSE(preto(circulo, 101, 101));
    // Left-leaning runs from the top-left corner, right-leaning from the
    // bottom-left.
    const QImage esquerda = renderiza("^XA^PW400^LL400^FO100,100^GD100,100,6,B,L^FS^XZ");
    // Both diagonals pass through the centre, so only the next two dots tell them apart: (117,
    // 115) is near the falling line and (183, 115) near the rising one.
    EXPECT_TRUE(preto(esquerda, 150, 150));
    EXPECT_TRUE(preto(esquerda, 117, 115));
    EXPECT_FALSE(preto(esquerda, 183, 115));
    const QImage direita = renderiza("^XA^PW400^LL400^FO100,100^GD100,100,6,B,R^FS^XZ");
    EXPECT_TRUE(preto(direita, 150, 150));
    EXPECT_TRUE(preto(direita, 183, 115));
    EXPECT_FALSE(preto(direita, 117, 115));
}

TEST(RenderizadorZPL, tamanhoDaEtiqueta)
{
    EXPECT_EQ(renderiza("^XA^PW812^LL1218^XZ").size(), QSize(812, 1218));
    RenderizadorZPL::Opcoes opcoes;
    opcoes.dpi = 300;
    opcoes.tamanhoMm = QSizeF(100, 50);
    const QImage dada = RenderizadorZPL::renderiza("^XA^FO10,10^FDX^FS^XZ", opcoes).imagem;
    // Millimetres are rounded to the nearest dot: 100 / 25.4 x 300 = 1181.1 gives 1181 and 50 /
    // 25.4 x 300 = 590.6 gives 591. The image also carries its resolution, 300 / 0.0254 = 11811
    // dots per metre.
    EXPECT_EQ(dada.size(), QSize(1181, 591));
    EXPECT_NEAR(dada.dotsPerMeterX(), 11811, 1);
    opcoes.dpi = 600;
    opcoes.tamanhoMm = QSizeF();
    // With no size in the options and no ^PW or ^LL, the label is 4 by 6 inches: 2400 by 3600 dots
    // at 600 dpi.
    EXPECT_EQ(RenderizadorZPL::renderiza("^XA^XZ", opcoes).imagem.size(), QSize(2400, 3600));
}

TEST(RenderizadorZPL, listaOQueNaoDesenhaEOQueSaiDaEtiqueta)
{
    RenderizadorZPL::Resultado r;
    // One stream holds each case: a comment, three commands that are not drawn, text starting 10
    // dots before the right edge, a box running to y 340 on a label 300 high, an empty Code 128
    // and a second label.
    renderiza("^XA^PW400^LL300^FX comentario ^FS^FO10,10^A0N,20,20^FDX^FS^ZZ1,2^MD10~JA"
              "^FO390,10^A0N,40,40^FDFORA DA ETIQUETA^FS^FO10,290^GB50,50,2^FS"
              "^FO10,100^BCN,50,Y,N,N^FD^FS^XZ^XA^FO1,1^FDY^FS^XZ",
              203, &r);
    EXPECT_TRUE(r.naoRenderizados.contains(QStringLiteral("^ZZ")));
    EXPECT_TRUE(r.naoRenderizados.contains(QStringLiteral("^MD")));
    EXPECT_TRUE(r.naoRenderizados.contains(QStringLiteral("~JA")));
    EXPECT_TRUE(r.naoRenderizados.contains(QStringLiteral("^XA (etiqueta 2)")));
    // filter matches part of an entry, as this one may carry a reason after the command; contains,
    // used around it, needs the whole entry to be equal.
    EXPECT_FALSE(r.naoRenderizados.filter(QStringLiteral("^BC")).isEmpty()) << "an empty Code 128 is said";
    EXPECT_FALSE(r.naoRenderizados.contains(QStringLiteral("^FX")));
    // Must hold before at(0) and at(1) are used. The entries follow the order of the fields in the
    // stream.
    ASSERT_EQ(r.foraDaEtiqueta.size(), 2);
    EXPECT_TRUE(r.foraDaEtiqueta.at(0).startsWith(QStringLiteral("^FO390,10 FORA DA ETIQUETA")));
    EXPECT_TRUE(r.foraDaEtiqueta.at(1).startsWith(QStringLiteral("^FO10,290 ^GB")));
}

// One bitmap of six rows, 24 bytes each (all ones, all zeros, "^^^..."
// twice, two dots at the end, two at the start) in every form a printer
// takes it; the Z64 and B64 texts and their CRCs were made apart from this
// code. The binary form holds '^' bytes, which end nothing inside it.
TEST(RenderizadorZPL, graficoGfEmTodasAsFormasDesenhaOsMesmosPontos)
{
    // 48 hex digits make one row of 24 bytes, or 192 dots. The 48 repeats of 5E fill the third and
    // fourth rows, and 5E is the code of '^'. Each FF in the last two rows is one byte, so eight
    // dots.
    const QByteArray hex = QByteArray(48, 'F') + QByteArray(48, '0') + QByteArray("5E").repeated(48) +
                           QByteArray(46, '0') + "FF" + "FF" + QByteArray(46, '0');
    const QByteArray binario = QByteArray::fromHex(hex);
    // In the compressed form '!' fills a row with ones, ',' fills the rest of a row with zeros and
    // ':' repeats the row above. The letters are repeat counts: h is 40 and L is 6, so hL0 stands
    // for 46 zeros.
    const QByteArray formas[] = {
        "^GFA,144,144,24," + hex,
        "^GFA,144,144,24,\n!,5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E5E\n:hL0FF\nFF,",
        "^GFA,144,144,24,:Z64:eNr7/x87YMAB4kgEOIzBaQEAj8Irhw==:2AB2",
        "^GFA,144,144,24,:B64:////////////////////////////////AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAXl5eXl5eXl5eXl5eXl5eXl5e"
        "Xl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eXl5eAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAD//wAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA:1D84",
        "^GFB,144,144,24," + binario,
        "~DGR:LOGO.GRF,144,24," + hex + "^XA^PW300^LL200^FO30,40^XGLOGO^FS^XZ",
    };
    QImage primeira;
    for (const QByteArray &forma : formas) {
        SCOPED_TRACE(forma.left(30).toStdString());
        RenderizadorZPL::Resultado r;
        // The ~DG form is a whole stream already, since the graphic is loaded before the label
        // that recalls it; the others are only a field and need the label around them.
        const QByteArray zpl = forma.startsWith('~') ? forma : "^XA^PW300^LL200^FO30,40" + forma + "^FS^XZ";
        const QImage imagem = renderiza(zpl, 203, &r);
        EXPECT_TRUE(r.naoRenderizados.isEmpty()) << r.naoRenderizados.join(QLatin1Char(' ')).toStdString();
        // 24 bytes x 8 = 192 dots wide and 6 rows high at the field origin, so the last column is
        // 30 + 191 = 221.
        EXPECT_EQ(tinta(imagem), QRect(30, 40, 192, 6));
        EXPECT_TRUE(preto(imagem, 30, 40) && preto(imagem, 221, 40));
        EXPECT_FALSE(preto(imagem, 100, 41));
        EXPECT_FALSE(preto(imagem, 30, 42)); // 0x5E: 0101 1110
        // Bits of 0x5E counted from x 30: bit 0 is white, bits 1 and 3 are black and bit 7 is
        // white, in both of the repeated rows.
        EXPECT_TRUE(preto(imagem, 31, 42) && preto(imagem, 33, 43) && !preto(imagem, 37, 43));
        // The last byte of the fifth row covers x 214 to 221, so 213 is still white; the sixth row
        // has its ink at the left end.
        EXPECT_TRUE(preto(imagem, 221, 44) && !preto(imagem, 213, 44) && preto(imagem, 30, 45));
        if (primeira.isNull())
            primeira = imagem;
        // The dots above are samples; comparing with the first form's image covers the rest.
        EXPECT_EQ(imagem, primeira);
    }
    // ^XG magnifies: twice as wide, three times as high.
    const QImage maior = renderiza("~DGLOGO," + QByteArray::number(144) + ",24," + hex +
                                   "^XA^PW600^LL200^FO10,10^XGR:LOGO.GRF,2,3^FS^XZ");
    // 192 x 2 = 384 and 6 x 3 = 18. The graphic is stored as plain LOGO and recalled as
    // R:LOGO.GRF, so both names must lead to the same one.
    EXPECT_EQ(tinta(maior), QRect(10, 10, 384, 18));
}

// What is not drawn is said and marked where it would be: a hatched box
// holding ink in a field the printer would have filled, never an empty
// space or the data printed as text.
TEST(RenderizadorZPL, oQueNaoDesenhaFicaMarcadoNaEtiqueta)
{
    const struct
    {
        const char *nome;
        QByteArray campo;
        // A part of the expected entry, not the whole: for libzint's refusal only the command is
        // fixed, as the message after it is the library's own. The CRC row is the earlier Z64
        // bitmap with the last digit of its CRC changed.
        QString listado;
    } casos[] = {
        {"MaxiCode", "^BD2,1,1^FDDADOS^FS", QStringLiteral("^BD")},
        {"Aztec", "^B0N,7^FDDADOS^FS", QStringLiteral("^B0")},
        {"a bitmap whose CRC does not match", "^GFA,144,144,24,:Z64:eNr7/x87YMAB4kgEOIzBaQEAj8Irhw==:2AB3",
         QStringLiteral("^GF: CRC 2AB3")},
        {"a graphic never loaded", "^XGR:NENHUM.GRF,1,1^FS", QStringLiteral("^XG: R:NENHUM.GRF")},
        {"a bitmap larger than any label", "^GFA,99999999,99999999,1,FF^FS", QStringLiteral("^GF: tamanho inválido")},
        {"a bar code libzint refuses", "^B3N,N,80,Y,N^FDminúsculas {}^FS", QStringLiteral("^B3: ")},
        {"a GS1 DataBar composite", "^BRN,11,2,1,40^FD0950110102091|CC^FS", QStringLiteral("^BR tipo 11")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        RenderizadorZPL::Resultado r;
        const QImage imagem = renderiza("^XA^PW600^LL400^FO100,100" + c.campo + "^FS^XZ", 203, &r);
        EXPECT_FALSE(r.naoRenderizados.filter(c.listado).isEmpty()) << r.naoRenderizados.join(' ').toStdString();
        const QRect marca = tinta(imagem);
        EXPECT_EQ(marca.topLeft(), QPoint(100, 100));
        EXPECT_GE(marca.width(), 150);
        EXPECT_GE(marca.height(), 60);
        // Row 130 runs through the box, which is at least 60 high from y 100, so it crosses both
        // the left and the right side.
        EXPECT_TRUE(preto(imagem, 100, 130) && preto(imagem, marca.right(), 130)) << "the box's frame";
    }
}

// GS1 element strings go through libzint's verification: a bad one is
// listed and still drawn as the printer would print it.
TEST(RenderizadorZPL, dadosGs1InvalidosSaoListadosEDesenhados)
{
    RenderizadorZPL::Resultado r;
    const QImage imagem = renderiza("^XA^PW800^LL400^FO20,20^BCN,80,Y,N,N,D^FD(01)123(10)X^FS"
                                    "^FO20,200^BCN,80,Y,N,N^FD>;>80109501101020917>810ABC^FS^XZ",
                                    203, &r);
    // The second field is valid and must not be listed. The first is bad because AI 01 needs 14
    // digits and has 3.
    ASSERT_EQ(r.gs1Invalidos.size(), 1) << r.gs1Invalidos.join(' ').toStdString();
    EXPECT_TRUE(r.gs1Invalidos.at(0).startsWith(QStringLiteral("^BC (01)123(10)X: ")));
    EXPECT_TRUE(r.gs1Invalidos.at(0).contains(QStringLiteral("AI (01)"))) << r.gs1Invalidos.at(0).toStdString();
    EXPECT_TRUE(r.naoRenderizados.isEmpty());
    // The valid symbol starts at y 200, so ink at row 20 can only come from the bad one.
    EXPECT_EQ(tinta(imagem).top(), 20) << "the bad one is drawn";
}

TEST(RenderizadorZPL, entradaSemEtiquetaNaoTemEtiquetas)
{
    RenderizadorZPL::Resultado r;
    renderiza("texto sem comandos", 203, &r);
    // Labels are counted by ^XA: plain text and a field outside any label give none, while an
    // empty second label still counts although only the first is drawn.
    EXPECT_EQ(r.etiquetas, 0);
    renderiza("^FO10,10^FDfora^FS", 203, &r);
    EXPECT_EQ(r.etiquetas, 0);
    renderiza("^XA^FO10,10^FDX^FS^XZ^XA^XZ", 203, &r);
    EXPECT_EQ(r.etiquetas, 2);
}

} // namespace
