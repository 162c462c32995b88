/*
 * Renders small ZPL labels to images and checks the result by its pixels. renderiza() makes the
 * image; preto(), tinta() and faixas() measure the ink, its box and its rows of text; le() hands
 * the image to an external bar code reader. The symbol test runs once for each resolution and
 * passes over symbols whose reader is not installed. Text positions are compared within a
 * tolerance, because the exact shape of the letters depends on the font.
 */
#include "labels/render/RenderizadorZPL.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sets the resolution alone, so the label's size has to come from ^PW and ^LL in the ZPL. The
// optional resultado receives the whole outcome, including the lists of commands not drawn and
// fields off the label.
QImage renderiza(const QByteArray &zpl, int dpi = 203, RenderizadorZPL::Resultado *resultado = nullptr)
{
    RenderizadorZPL::Opcoes opcoes;
    opcoes.dpi = dpi;
    RenderizadorZPL::Resultado r = RenderizadorZPL::renderiza(zpl, opcoes);
    if (resultado)
        *resultado = r;
    return r.imagem;
}

// Smoothed edges of letters are grey, so a threshold decides: a grey below 128 counts as ink. The
// point must lie inside the image, as QImage::pixel has no valid colour for others.
bool preto(const QImage &imagem, int x, int y)
{
    return qGray(imagem.pixel(x, y)) < 128;
}

// The box around every black dot of the image.
QRect tinta(const QImage &imagem)
{
    // Starts as a null rectangle, which a union ignores. A blank image therefore returns a null
    // box, and right() and bottom() are the last inked column and row, not one past them.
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
    int n = 0;
    // A band is counted where an inked row follows a blank one: blank, ink, ink, blank, ink gives
    // 2. Lines that touch or overlap count as one band.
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
    // True when the program ended normally with exit code 0.
    bool ok = false;
    QByteArray texto;
};

// What a reader program decodes from the image; the program's own output,
// one symbol a line, without the trailing line end.
Leitura le(const QString &programa, const QStringList &argumentos, const QImage &imagem)
{
    QTemporaryDir pasta;
    // PNG keeps the dots exactly as drawn. The folder deletes the file when it goes out of scope,
    // so it must outlive the wait below.
    const QString arquivo = pasta.filePath(QStringLiteral("etiqueta.png"));
    EXPECT_TRUE(imagem.save(arquivo));
    QProcess p;
    p.start(programa, argumentos + QStringList{arquivo});
    p.waitForFinished(60000);
    Leitura l;
    l.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    l.texto = p.readAllStandardOutput();
    while (l.texto.endsWith('\n'))
        l.texto.chop(1);
    return l;
}

struct CasoSimbolo
{
    const char *nome;
    // %1 module width, %2 bar height, %3 matrix module size
    const char *zpl;
    // Bytes, not text, because some symbols carry a control character or UTF-8 sequences.
    QByteArray esperado;
    // Selects dmtxread as the reader instead of zbarimg.
    bool dataMatrix = false;
};

// The parameter is the resolution in dots per inch.
class SimbolosLidos : public ::testing::TestWithParam<int>
{
};

TEST_P(SimbolosLidos, cadaSimbologiaDecodificaParaOsDadosDoCampo)
{
    const bool temZbar = !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
    const bool temDmtx = !QStandardPaths::findExecutable(QStringLiteral("dmtxread")).isEmpty();
    if (!temZbar && !temDmtx)
        GTEST_SKIP() << "zbarimg and dmtxread are not installed";
    const int dpi = GetParam();
    // The module width grows with the resolution to keep the printed size nearly constant: 2 dots
    // at 203, 3 at 300 and 6 at 600 are each about 0.25 mm.
    const int w = dpi == 203 ? 2 : dpi == 300 ? 3 : 6;
    // Gives 100, 150 and 300 dots, about half an inch at each resolution.
    const int h = 100 * w / 2;
    const int m = 3 * w;
    // The expected data is what a scanner returns, not what the field holds. EAN-13 gains its
    // check digit: 22 + 3 x 7 = 43, so 7 completes 50. In Code 128, >; and >8 steer the symbol; an
    // FNC1 between two elements comes back as the byte 1D, one at the start does not. Mode D drops
    // the parentheses, and QR drops the letters before the comma. Two literals are split because
    // the character after the hex escape is itself a hex digit.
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
        {"DataMatrix", "^BXN,%3,200^FDLOTE 42/2024^FS", "LOTE 42/2024", true},
    };
    for (const CasoSimbolo &c : casos) {
        SCOPED_TRACE(c.nome);
        // With one reader installed, the symbols of the other are passed over without failing.
        if (c.dataMatrix ? !temDmtx : !temZbar)
            continue;
        // Markers are replaced by name rather than with QString::arg, which fills the lowest
        // number present: a field without %1 would get the module width in place of its bar
        // height.
        const QString campo = QString::fromLatin1(c.zpl)
                                  .replace(QStringLiteral("%1"), QString::number(w))
                                  .replace(QStringLiteral("%2"), QString::number(h))
                                  .replace(QStringLiteral("%3"), QString::number(m));
        // The label is 5 by 3 inches and the field starts half an inch in, which leaves the symbol
        // a blank margin. At 203 dpi that is ^PW1015, ^LL609 and ^FO101,101. A ^BY inside the
        // field comes later and overrides this one.
        const QByteArray zpl = "^XA^PW" + QByteArray::number(5 * dpi) + "^LL" + QByteArray::number(3 * dpi) + "^BY" +
                               QByteArray::number(w) + "^FO" + QByteArray::number(dpi / 2) + "," +
                               QByteArray::number(dpi / 2) + campo.toUtf8() + "^XZ";
        RenderizadorZPL::Resultado r;
        const QImage imagem = renderiza(zpl, dpi, &r);
        EXPECT_TRUE(r.naoRenderizados.isEmpty()) << r.naoRenderizados.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.foraDaEtiqueta.isEmpty());
        // --raw leaves out the symbology name that zbarimg otherwise prints before the data. The
        // 20000 ms limit of dmtxread ends well within the 60 seconds that le() waits.
        const Leitura l = c.dataMatrix
                              ? le(QStringLiteral("dmtxread"), {QStringLiteral("-m"), QStringLiteral("20000")}, imagem)
                              : le(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q")}, imagem);
        EXPECT_TRUE(l.ok);
        EXPECT_EQ(l.texto, c.esperado);
    }
}

// A further resolution needs its own module width in the test, since a value other than 203 or 300
// takes 6.
INSTANTIATE_TEST_SUITE_P(Resolucoes, SimbolosLidos, ::testing::Values(203, 300, 600));

TEST(RenderizadorZPL, origemDoCampoPosicionaOTexto)
{
    // The boxes are given by two inclusive corners. ^LH30,20 plus ^FO70,30 adds up to 100,50, so
    // that case shares the box of the first. Capitals are expected in rows 6 to 33 of the 40-dot
    // cell, with 6 blank above and 6 below, so a turned cell keeps the same offsets: 56 to 83
    // upright or upside down, 106 to 133 sideways.
    struct Caso
    {
        const char *nome;
        const char *zpl;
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
        // A blank image stops the test here, before the edges of a null box are compared as if
        // they were positions.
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
    EXPECT_NEAR(invertido.width(), normal.width(), 2);
    // The cell still begins at x 100, so turning the text round must not push ink to the left of
    // the origin.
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
    // Measuring two words first frees the test from the font's exact widths. The 10 dots of slack
    // let two words fit but not a third.
    const QByteArray largura = QByteArray::number(dois + 10);
    const QImage tres =
        renderiza("^XA^PW600^LL400^FO50,50^A0N,30,30^FB" + largura + ",4,0,L^FDHHHH HHHH HHHH HHHH HHHH HHHH^FS^XZ");
    EXPECT_EQ(faixas(tres), 3);
    EXPECT_NEAR(tinta(tres).left(), 50, 3);
    EXPECT_LE(tinta(tres).right(), 50 + dois + 10);
    // Limited to two lines, the third is printed over the second.
    const QImage duas =
        renderiza("^XA^PW600^LL400^FO50,50^A0N,30,30^FB" + largura + ",2,0,L^FDHHHH HHHH HHHH HHHH HHHH HHHH^FS^XZ");
    EXPECT_EQ(faixas(duas), 2);
    // Two lines of 30 dots from y 50 end at 110, so the extra text must not go lower.
    EXPECT_LE(tinta(duas).bottom(), 50 + 60);
    // \& breaks the line; line spacing adds to each line's height.
    const QImage quebra = renderiza("^XA^PW600^LL400^FO50,50^A0N,30,30^FB300,3,20,L^FDHH\\&HH^FS^XZ");
    EXPECT_EQ(faixas(quebra), 2);
    const QImage uma = renderiza("^XA^PW600^LL400^FO50,50^A0N,30,30^FB300,3,20,L^FDHH^FS^XZ");
    // The second line sits 30 dots of height plus 20 of added spacing lower, hence 50.
    EXPECT_NEAR(tinta(quebra).bottom() - tinta(uma).bottom(), 50, 2);
    // Centred and right-justified in a block of 400 from x 50.
    const QRect centro = tinta(renderiza("^XA^PW600^LL400^FO50,50^A0N,30,30^FB400,1,0,C^FDHHHH^FS^XZ"));
    // The middle of the block is 50 + 400 / 2 = 250, and its right edge, used below, is 50 + 400 =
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
    // The gap after the last character holds no ink: 120 - 2 = 118. Magnified twice the gap is 4,
    // which gives the 236 below.
    EXPECT_NEAR(d.width(), 118, 4);
    EXPECT_LE(d.height(), 18);
    const QRect d2 = tinta(renderiza("^XA^PW600^LL400^FO20,20^ADN,36,20^FDHHHHHHHHHH^FS^XZ"));
    EXPECT_NEAR(d2.width(), 236, 6);
    EXPECT_GT(d2.height(), 18);
    EXPECT_LE(d2.height(), 36);
    // ^CF sets the font of fields without ^A.
    const QRect cf = tinta(renderiza("^XA^PW600^LL400^CFD,36,20^FO20,20^FDHHHHHHHHHH^FS^XZ"));
    EXPECT_NEAR(cf.width(), d2.width(), 2);
}

TEST(RenderizadorZPL, graficosEReverso)
{
    const QImage caixa = renderiza("^XA^PW400^LL400^FO10,10^GB100,50,3^FS^XZ");
    // The box covers x 10 to 109 and y 10 to 59. Its border of 3 dots takes columns 10 to 12 on
    // the left, so 12 is black and 13 already white, and 110,60 is just outside.
    EXPECT_TRUE(preto(caixa, 10, 10));
    EXPECT_TRUE(preto(caixa, 109, 59));
    EXPECT_TRUE(preto(caixa, 12, 30));
    EXPECT_FALSE(preto(caixa, 13, 30));
    EXPECT_FALSE(preto(caixa, 60, 35));
    EXPECT_FALSE(preto(caixa, 110, 60));
    // A reversed box over a filled one prints white where they overlap.
    const QImage reverso = renderiza("^XA^PW400^LL400^FO10,10^GB200,100,100^FS^FO20,20^FR^GB50,50,50^FS^XZ");
    // 15,15 and 100,80 lie in the large box alone, while 30,30 lies in both.
    EXPECT_TRUE(preto(reverso, 15, 15));
    EXPECT_FALSE(preto(reverso, 30, 30));
    EXPECT_TRUE(preto(reverso, 100, 80));
    // A white box erases.
    const QImage branco = renderiza("^XA^PW400^LL400^FO10,10^GB200,100,100^FS^FO20,20^GB50,50,50,W^FS^XZ");
    EXPECT_FALSE(preto(branco, 30, 30));
    const QImage circulo = renderiza("^XA^PW400^LL400^FO100,100^GC100,4^FS^XZ");
    // The circle touches its square at the middle of each side. Its centre is hollow and the
    // square's corner at 101,101 stays outside it.
    EXPECT_TRUE(preto(circulo, 101, 150));
    EXPECT_FALSE(preto(circulo, 150, 150));
    EXPECT_FALSE(preto(circulo, 101, 101));
    // Left-leaning runs from the top-left corner, right-leaning from the
    // bottom-left.
    const QImage esquerda = renderiza("^XA^PW400^LL400^FO100,100^GD100,100,6,B,L^FS^XZ");
    EXPECT_TRUE(preto(esquerda, 150, 150));
    EXPECT_TRUE(preto(esquerda, 117, 115));
    // 183 is 117 mirrored about the middle at x 150, so this point is inked for the other leaning
    // only.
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
    // 100 mm at 300 dpi is 1181.1 dots and 50 mm is 590.55, rounded to 1181 and 591. The image
    // also carries its resolution: 300 / 0.0254 m is about 11811 dots a metre.
    EXPECT_EQ(dada.size(), QSize(1181, 591));
    EXPECT_NEAR(dada.dotsPerMeterX(), 11811, 1);
    opcoes.dpi = 600;
    opcoes.tamanhoMm = QSizeF();
    // With no size in the options or in the ZPL, the label is 4 by 6 inches.
    EXPECT_EQ(RenderizadorZPL::renderiza("^XA^XZ", opcoes).imagem.size(), QSize(2400, 3600));
}

TEST(RenderizadorZPL, listaOQueNaoDesenhaEOQueSaiDaEtiqueta)
{
    RenderizadorZPL::Resultado r;
    // One string holds every situation: a comment, a field that fits, three commands that are not
    // drawn, text starting 10 dots from the right edge, a box from y 290 on a label 300 high, an
    // empty bar code and a second label.
    renderiza("^XA^PW400^LL300^FX comentario ^FS^FO10,10^A0N,20,20^FDX^FS^ZZ1,2^MD10~JA"
              "^FO390,10^A0N,40,40^FDFORA DA ETIQUETA^FS^FO10,290^GB50,50,2^FS"
              "^FO10,100^BCN,50,Y,N,N^FD^FS^XZ^XA^FO1,1^FDY^FS^XZ",
              203, &r);
    EXPECT_TRUE(r.naoRenderizados.contains(QStringLiteral("^ZZ")));
    EXPECT_TRUE(r.naoRenderizados.contains(QStringLiteral("^MD")));
    EXPECT_TRUE(r.naoRenderizados.contains(QStringLiteral("~JA")));
    EXPECT_TRUE(r.naoRenderizados.contains(QStringLiteral("^XA (etiqueta 2)")));
    EXPECT_FALSE(r.naoRenderizados.filter(QStringLiteral("^BC")).isEmpty()) << "an empty Code 128 is said";
    EXPECT_FALSE(r.naoRenderizados.contains(QStringLiteral("^FX")));
    ASSERT_EQ(r.foraDaEtiqueta.size(), 2);
    // Entries keep the order of the fields. A text field is listed by its origin and its text, a
    // graphic by its origin and its command.
    EXPECT_TRUE(r.foraDaEtiqueta.at(0).startsWith(QStringLiteral("^FO390,10 FORA DA ETIQUETA")));
    EXPECT_TRUE(r.foraDaEtiqueta.at(1).startsWith(QStringLiteral("^FO10,290 ^GB")));
}

} // namespace
