/*
 * Interprets ZPL and paints the first label into a grayscale image, reporting what it could not
 * draw and what reaches past the edge. It runs in two passes: the first reads the commands in
 * order, collects field state and, when a field closes, turns it into a drawing operation with its
 * own transform; the second sizes the canvas and paints the operations in that order. Painting
 * waits until the end because the label's size may be set after some fields. Bar codes go through
 * libzint as grids of modules, and a field that fails becomes a hatched mark instead of
 * disappearing.
 */
#include "labels/render/RenderizadorZPL.h"

#include "labels/render/GraficoZPL.h"
#include "labels/render/SimboloZint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcRender, "quorvant.labels.render", QtInfoMsg)

namespace {

using Parametros = QList<QByteArray>;

// Parameter i as an integer. A missing, empty or unreadable one gives padrao, which is how omitted
// ZPL parameters fall back to the current setting. Decimals are accepted and rounded, so "2.5"
// gives 3.
int inteiro(const Parametros &p, int i, int padrao)
{
    if (i >= p.size())
        return padrao;
    bool ok = false;
    const double v = p.at(i).trimmed().toDouble(&ok);
    return ok ? int(std::lround(v)) : padrao;
}

// The same fallback as inteiro but without rounding, for values such as the bar width ratio.
double real(const Parametros &p, int i, double padrao)
{
    if (i >= p.size())
        return padrao;
    bool ok = false;
    const double v = p.at(i).trimmed().toDouble(&ok);
    return ok ? v : padrao;
}

// First letter of parameter i in upper case, or padrao when it is absent or blank. A caller that
// must know whether a letter was given passes 0 as the default.
char letra(const Parametros &p, int i, char padrao)
{
    if (i >= p.size() || p.at(i).trimmed().isEmpty())
        return padrao;
    return char(std::toupper(static_cast<unsigned char>(p.at(i).trimmed().at(0))));
}

// Degrees for QTransform::rotate, which turn clockwise on the label because y grows downwards. An
// unlisted letter means no rotation.
int graus(char orientacao)
{
    switch (orientacao) {
    case 'R':
        return 90;
    case 'I':
        return 180;
    case 'B':
        return 270;
    default:
        return 0;
    }
}

// Guards the places that read an orientation. A letter that fails here is stored as 0, meaning
// "not given", and the ^FW default is used when the field closes.
bool orientacaoValida(char c)
{
    return c == 'N' || c == 'R' || c == 'I' || c == 'B';
}

// The printer's bitmap fonts: cell height, width and the gap between
// characters, in dots.
struct FonteBitmap
{
    int altura;
    int largura;
    int espaco;
};

// Names are compared in upper case, as the ^A and ^CF handlers store them. No value means the name
// is not a bitmap font and is drawn as scalable text.
std::optional<FonteBitmap> fonteBitmap(const QByteArray &nome)
{
    if (nome == "A")
        return FonteBitmap{9, 5, 1};
    if (nome == "B")
        return FonteBitmap{11, 7, 2};
    if (nome == "C" || nome == "D")
        return FonteBitmap{18, 10, 2};
    if (nome == "E")
        return FonteBitmap{28, 15, 5};
    if (nome == "F")
        return FonteBitmap{26, 13, 3};
    if (nome == "G")
        return FonteBitmap{60, 40, 8};
    if (nome == "H")
        return FonteBitmap{21, 13, 6};
    if (nome == "P")
        return FonteBitmap{20, 18, 0};
    if (nome == "Q")
        return FonteBitmap{28, 24, 0};
    if (nome == "R")
        return FonteBitmap{35, 31, 0};
    if (nome == "S")
        return FonteBitmap{40, 35, 0};
    if (nome == "T")
        return FonteBitmap{48, 42, 0};
    if (nome == "U")
        return FonteBitmap{59, 53, 0};
    if (nome == "V")
        return FonteBitmap{80, 71, 0};
    return std::nullopt;
}

// A font as requested by ^A or ^CF, before it is resolved into something drawable. A width of 0
// means it follows the height.
struct Fonte
{
    QByteArray nome = "A";
    int altura = 0; // 0: the font's own
    int largura = 0;
};

// A text font sized in dots: the glyph cell of altura dots, stretched to the
// wanted character width.
struct FonteDesenho
{
    QFont fonte;
    double escalaX = 1;
    double altura = 0;
    double linhaBase = 0;         // from the cell's top
    std::optional<double> avanco; // fixed pitch of the bitmap fonts

    // Width in dots as it will be painted. With a fixed pitch the gap after the last character
    // counts too: font A doubled has a pitch of (5 + 1) * 2 = 12, so three characters take 36
    // dots.
    double largura(const QString &texto) const
    {
        if (avanco)
            return *avanco * texto.size();
        return QFontMetricsF(fonte).horizontalAdvance(texto) * escalaX;
    }

    // Draws with the baseline at yBase and stretches horizontally only, so the height stays as
    // chosen. The colour is the painter's current pen, which lets the same code serve black, white
    // and reversed fields.
    void desenha(QPainter &p, double x, double yBase, const QString &texto) const
    {
        p.save();
        p.setFont(fonte);
        p.translate(x, yBase);
        p.scale(escalaX, 1);
        if (avanco) {
            // The painter is already scaled, so the pitch is divided by the scale to land on whole
            // cells: a pitch of 12 at scale 0.5 moves 24 units, which come out as 12 dots.
            for (qsizetype i = 0; i < texto.size(); ++i)
                p.drawText(QPointF(*avanco * i / escalaX, 0), texto.at(i));
        } else {
            p.drawText(QPointF(0, 0), texto);
        }
        p.restore();
    }
};

// A font of pixel size such that ascent + descent make altura dots.
QFont fonteComAltura(const QString &familia, double altura, bool negrito, bool condensada)
{
    QFont f(familia);
    // A thermal dot is either black or white, so smoothed glyph edges would not resemble the
    // print.
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setBold(negrito);
    if (condensada)
        f.setStretch(QFont::Condensed);
    // Measures ascent plus descent at 100 pixels to learn the family's ratio, then sets the real
    // size from it. For a cell of 40 dots and a ratio of 1.16 that is 34 pixels, and never less
    // than 1.
    f.setPixelSize(100);
    const QFontMetricsF m(f);
    const double k = (m.ascent() + m.descent()) / 100.0;
    f.setPixelSize(std::max(1, int(std::lround(altura / k))));
    return f;
}

// Resolves a requested font into a Qt font plus horizontal scale, baseline and, for bitmap fonts,
// a fixed pitch. Measuring and drawing both rely on this result, so wrapping and centring match
// what is painted.
FonteDesenho preparaFonte(const Fonte &fonte)
{
    FonteDesenho d;
    if (const auto b = fonteBitmap(fonte.nome)) {
        // Bitmap fonts grow by whole multiples of their cell. Font A is 9 dots high, so a request
        // for 20 gives factor 2 and a height of 18; the factor is at least 1. The width has its
        // own factor and takes the height's when not given.
        const int magAltura = fonte.altura > 0 ? std::max(1, int(std::lround(double(fonte.altura) / b->altura))) : 1;
        const int magLargura =
            fonte.largura > 0 ? std::max(1, int(std::lround(double(fonte.largura) / b->largura))) : magAltura;
        d.altura = b->altura * magAltura;
        d.fonte = fonteComAltura(QStringLiteral("DejaVu Sans Mono"), d.altura, false, false);
        const QFontMetricsF m(d.fonte);
        d.avanco = double(b->largura + b->espaco) * magLargura;
        const double natural = m.horizontalAdvance(QLatin1Char('M'));
        // Stretches the substitute font so that its M fills the cell's width without the gap; the
        // gap is added by the pitch.
        d.escalaX = natural > 0 ? double(b->largura * magLargura) / natural : 1;
        d.linhaBase = m.ascent();
        return d;
    }
    // Font 0 and any font the printer would have to substitute: a bold
    // condensed sans, its cell altura dots high and largura dots wide.
    const int altura = fonte.altura > 0 ? fonte.altura : (fonte.largura > 0 ? fonte.largura : 15);
    // With one dimension given the other takes its value, and with neither both are 15. A height
    // of 40 and a width of 20 give a horizontal scale of 0.5; the height is positive here, so the
    // division below holds.
    const int largura = fonte.largura > 0 ? fonte.largura : altura;
    d.altura = altura;
    d.fonte = fonteComAltura(QStringLiteral("DejaVu Sans"), altura, true, true);
    d.escalaX = double(largura) / altura;
    d.linhaBase = QFontMetricsF(d.fonte).ascent();
    return d;
}

// The text block of ^FB in dots: wrapping width, number of lines, extra space between lines,
// justification, and the indent of the lines after the first.
struct Bloco
{
    int largura = 0;
    int linhas = 1;
    int espaco = 0;
    char justificacao = 'L';
    int recuo = 0;
};

// The settings of ^BY. They stay in force for later fields until another ^BY changes them, and
// give the height to symbols whose own command omits it.
struct CodigoBarras
{
    int larguraModulo = 2;
    double razao = 3.0;
    int altura = 10;
};

// One thing to paint, in its own frame: local is its extent, ancoraFT the
// local point a ^FT origin names.
struct Desenho
{
    QRectF local;
    QPointF ancoraFT;
    std::function<void(QPainter &)> pinta;
};

// A drawing placed on the label: transformacao takes its local frame to label dots. Operations are
// painted in the order stored, so a later one covers or inverts what lies beneath.
struct Operacao
{
    QTransform transformacao;
    QRectF local;
    bool reverso = false;
    bool branco = false;
    std::function<void(QPainter &)> pinta;
    QString descricao;
};

// Code 128 data as the printer reads it: >8 is FNC1, >> a '>', the subset
// invocations are dropped (libzint chooses subsets itself). FNC1 comes back
// as GS.
QByteArray dadosCode128(const QByteArray &dados)
{
    QByteArray saida;
    for (qsizetype i = 0; i < dados.size(); ++i) {
        // Both characters of a pair are consumed, so ">;>80112" becomes a GS followed by "0112". A
        // '>' that ends the data has no partner and is kept as text.
        if (dados.at(i) == '>' && i + 1 < dados.size()) {
            const char c = dados.at(i + 1);
            ++i;
            if (c == '>')
                saida += '>';
            else if (c == '8')
                saida += '\x1d';
            continue;
        }
        saida += dados.at(i);
    }
    return saida;
}

// Length of a GS1 application identifier and of its data (0: up to the next
// FNC1), from its first two digits.
std::pair<int, int> identificadorGs1(const QByteArray &inicio)
{
    // The first two digits are enough to tell the length: "01" has 14 digits of data, "31" begins
    // a four-digit identifier with 6, and "10" falls through to variable length.
    const int p = inicio.left(2).toInt();
    if (p == 0)
        return {2, 18};
    if (p >= 1 && p <= 3)
        return {2, 14};
    if (p == 4)
        return {2, 16};
    if (p >= 11 && p <= 19)
        return {2, 6};
    if (p == 20)
        return {2, 2};
    if (p >= 31 && p <= 36)
        return {4, 6};
    if (p == 41)
        return {3, 13};
    if ((p >= 23 && p <= 25) || p == 40 || p == 42)
        return {3, 0};
    if (p == 39 || p == 43 || (p >= 70 && p <= 72) || (p >= 80 && p <= 82))
        return {4, 0};
    return {2, 0};
}

// GS1 element strings separated by FNC1 (GS) as libzint wants them:
// "[AI]data" one after the other.
QByteArray bracketsGs1(const QByteArray &dados)
{
    QByteArray saida;
    // A GS is needed only after variable-length data, so one piece may hold several elements.
    // "01", fourteen digits and "10ABC" come out as [01] with its digits, then [10]ABC.
    for (const QByteArray &trecho : dados.split('\x1d')) {
        qsizetype i = 0;
        while (i < trecho.size()) {
            const auto [tamanhoAi, tamanhoDados] = identificadorGs1(trecho.mid(i, 2));
            const QByteArray ai = trecho.mid(i, tamanhoAi);
            i += tamanhoAi;
            // Fixed-length data is cut by the table; variable data takes the rest of the piece.
            // Advancing by what was actually taken ends the loop when the data stops short.
            const QByteArray valor = tamanhoDados > 0 ? trecho.mid(i, tamanhoDados) : trecho.mid(i);
            i += valor.size();
            saida += '[' + ai + ']' + valor;
        }
    }
    return saida;
}

// GS1 check digit: weights 3 and 1 alternate from the right, starting with 3. For "123" the sum is
// 9 + 2 + 3 = 14 and the digit 6. The last modulo turns a 10 into 0. Expects digits only.
int digitoMod10(const QByteArray &digitos)
{
    int soma = 0;
    for (qsizetype i = 0; i < digitos.size(); ++i) {
        const int d = digitos.at(digitos.size() - 1 - i) - '0';
        soma += (i % 2 == 0) ? d * 3 : d;
    }
    return (10 - soma % 10) % 10;
}

// Drops separators and letters, so "789-12" becomes "78912". The numeric symbologies cut and pad
// after this step, which makes their lengths count digits alone.
QByteArray soDigitos(const QByteArray &dados)
{
    QByteArray d;
    for (char c : dados)
        if (c >= '0' && c <= '9')
            d += c;
    return d;
}

// UPC-E's six digits (a leading number system kept) from the printer's
// field data: six or seven digits as they stand, or the UPC-A's number
// system, manufacturer and product (10 or 11 digits) zero-suppressed by the
// standard's four rules; empty when the UPC-A has no UPC-E form.
QByteArray dadosUpcE(const QByteArray &digitos)
{
    if (digitos.size() <= 7)
        return digitos;
    // From 11 digits on, the first 11 are used and a check digit after them is dropped. Shorter
    // data gets number system 0 and is padded on the left to ten digits.
    const QByteArray a = digitos.size() >= 11 ? digitos.left(11) : '0' + digitos.left(10).rightJustified(10, '0');
    const QByteArray sistema = a.left(1);
    const QByteArray m = a.mid(1, 5);
    const QByteArray p = a.mid(6, 5);
    // UPC-E exists for number systems 0 and 1 only.
    if (sistema != "0" && sistema != "1")
        return {};
    // The last digit written tells a scanner which zeros were removed. Manufacturer 12000 with
    // product 00345 gives 12 345 0; in the rules below 12300 with 00045 gives 123 45 3, 12340 with
    // 00005 gives 1234 5 4, and 12345 with 00006 gives 12345 6. The rules are tried in this order,
    // so the first that fits decides.
    if (m.mid(3, 2) == "00" && m.at(2) <= '2' && p.left(2) == "00")
        return sistema + m.left(2) + p.right(3) + m.at(2);
    if (m.mid(3, 2) == "00" && p.left(3) == "000")
        return sistema + m.left(3) + p.right(2) + '3';
    if (m.at(4) == '0' && p.left(4) == "0000")
        return sistema + m.left(4) + p.right(1) + '4';
    if (m.at(4) != '0' && p.left(4) == "0000" && p.at(4) >= '5')
        return sistema + m + p.right(1);
    return {};
}

// A stored graphic's name as the printer files it: device R: unless named,
// extension .GRF unless given, upper case.
QString nomeGrafico(const QByteArray &nome)
{
    // Used both when storing and when recalling a graphic, so "logo" and "R:LOGO.GRF" reach the
    // same entry. The extension is looked for after the device prefix.
    QString n = QString::fromLatin1(nome.trimmed()).toUpper();
    if (n.size() < 2 || n.at(1) != QLatin1Char(':'))
        n.prepend(QStringLiteral("R:"));
    if (!n.mid(2).contains(QLatin1Char('.')))
        n += QStringLiteral(".GRF");
    return n;
}

// The runs of dark modules of one row as rectangles: modules largura dots
// wide, the row from y, altura high.
template <typename Escuro>
void corridas(int colunas, Escuro escuro, double largura, double y, double altura, QVector<QRectF> &saida)
{
    // Neighbouring dark modules are merged into one rectangle. Modules light, dark, dark, light at
    // 3 dots each give a single rectangle at x 3, 6 wide. escuro is asked for indexes below
    // colunas only.
    for (int c = 0; c < colunas;) {
        if (!escuro(c)) {
            ++c;
            continue;
        }
        int fim = c;
        while (fim < colunas && escuro(fim))
            ++fim;
        saida << QRectF(c * largura, y, (fim - c) * largura, altura);
        c = fim;
    }
}

// The black dots of a bitmap, scaled by mx and my.
QVector<QRectF> corridas(const QImage &mono, int mx, int my)
{
    QVector<QRectF> r;
    // Format_Mono keeps the leftmost dot in the highest bit, so dot 10 is bit 5 of byte 1. Set
    // bits count as black, whatever the colour table says.
    for (int y = 0; y < mono.height(); ++y) {
        const uchar *linha = mono.constScanLine(y);
        corridas(
            mono.width(), [linha](int x) { return (linha[x >> 3] >> (7 - (x & 7))) & 1; }, mx, y * my, my, r);
    }
    return r;
}

// Black rectangles filling local; a ^FT origin names its bottom left.
Desenho retangulos(const QVector<QRectF> &r, const QRectF &local)
{
    Desenho d;
    d.local = local;
    d.ancoraFT = local.bottomLeft();
    // The rectangles are captured by value because painting happens after the field's data is
    // gone. The pen is switched off, since an outline would widen the bars; the brush set by pinta
    // gives the colour.
    d.pinta = [r](QPainter &p) {
        p.save();
        p.setPen(Qt::NoPen);
        p.drawRects(r);
        p.restore();
    };
    return d;
}

// What follows the n-th comma of a command's text (its data, which may
// hold commas itself); empty when there are fewer commas.
std::optional<QByteArray> depoisDaVirgula(const QByteArray &argumentos, int n)
{
    // For n = 4, "A,4,4,1,FF,0F" gives "FF,0F". A comma at the very end gives empty data, which
    // differs from the missing value returned when there are too few commas.
    qsizetype inicio = 0;
    for (int i = 0; i < n; ++i) {
        inicio = argumentos.indexOf(',', inicio);
        if (inicio < 0)
            return std::nullopt;
        ++inicio;
    }
    return argumentos.mid(inicio);
}

// Holds the state of one run. Label settings last from the command that sets them to the end of
// the run, while m_campo gathers one field and is replaced by a fresh one when the field closes.
// An instance serves a single call of executa, which moves the result out.
class Interpretador
{
public:
    Interpretador(const RenderizadorZPL::Opcoes &opcoes) : m_opcoes(opcoes) {}

    RenderizadorZPL::Resultado executa(const QByteArray &zpl);

private:
    // The commands of the first label, in order, into drawing operations.
    void interpreta(const QByteArray &zpl);
    // The operations drawn on a white label of the label's or the options'
    // size; those reaching beyond it are noted.
    QImage pinta();
    void comando(const QByteArray &nome, const QByteArray &argumentos);
    void fechaCampo();
    void naoRenderizado(const QString &texto);
    QString textoCampo() const;
    std::optional<Desenho> desenhoTexto(const QString &texto);
    std::optional<Desenho> desenhoCodigo(const QString &texto, char &orientacao);
    // ^BC's data by its mode: GS1-128 (UCC case, AIs in parentheses or
    // after a leading FNC1) or Code 128.
    void pedidoCode128(SimboloZint::Pedido &pedido, char modo, const QString &texto);
    // The two-dimensional and stacked symbols, each with its own size rules.
    std::optional<Desenho> desenhoPdf417(const QString &texto);
    std::optional<Desenho> desenhoDataBar(const QString &texto);
    std::optional<Desenho> desenhoDataMatrix(const QString &texto);
    std::optional<Desenho> desenhoQr(const QString &texto);
    std::optional<Desenho> desenhoGrafico();
    std::optional<Desenho> desenhoBitmap();
    Desenho desenhoLinear(const SimboloZint::Modulos &m, int altura, bool legivel, bool acima, bool razao);
    Desenho desenhoMatriz(const SimboloZint::Modulos &m, int largura, int altura = 0);
    Desenho desenhoEmpilhado(const SimboloZint::Modulos &m, int modulo, double alturaLinha = 0);
    Desenho desenhoMarca(const QString &texto);
    void guardaGrafico(const QByteArray &argumentos);
    std::optional<SimboloZint::Modulos> codifica(const SimboloZint::Pedido &pedido, const QString &texto);

    RenderizadorZPL::Opcoes m_opcoes;
    RenderizadorZPL::Resultado m_resultado;
    std::vector<Operacao> m_operacoes;

    // Label state.
    QPoint m_home;
    // Width and length stay 0 until ^PW and ^LL give them; pinta then falls back to the size in
    // the options.
    int m_largura = 0;
    int m_comprimento = 0;
    bool m_utf8 = false;
    bool m_reversoEtiqueta = false;
    char m_orientacaoPadrao = 'N';
    Fonte m_fontePadrao;
    CodigoBarras m_barras;
    QHash<QString, QImage> m_graficos; // ~DG's graphics by name

    // Field state, reset at ^FS.
    struct Campo
    {
        // Position and modifiers may arrive in varying order before ^FS, so they are only noted
        // here and read together in fechaCampo. A zero in orientacao means the ^FW default
        // applies, and a zero in indicadorHex means no ^FH was given.
        QPoint origem;
        bool ft = false;
        bool temFonte = false;
        Fonte fonte;
        char orientacao = 0;
        std::optional<Bloco> bloco;
        bool reverso = false;
        char indicadorHex = 0;
        QByteArray dados;
        QByteArray comando; // a bar code or a graphic
        Parametros parametros;
        QByteArray argumentos; // the command's own text (^GF's data holds commas)
        // Why the field is not drawn: it is marked on the label instead.
        QString falha;
    } m_campo;
};

// Repeated problems with the same text are listed once.
void Interpretador::naoRenderizado(const QString &texto)
{
    if (!m_resultado.naoRenderizados.contains(texto))
        m_resultado.naoRenderizados << texto;
}

// Interpretation comes first because it fills the operations and the label size; painting still
// adds to the result, noting the fields beyond the edge.
RenderizadorZPL::Resultado Interpretador::executa(const QByteArray &zpl)
{
    interpreta(zpl);
    m_resultado.imagem = pinta();
    return std::move(m_resultado);
}

// Splits the stream into commands and routes them. A command is a prefix, a name and the text up
// to the next prefix, so "^FO50,60" gives "^FO" and "50,60". Text outside commands is skipped.
void Interpretador::interpreta(const QByteArray &zpl)
{
    bool dentro = false;
    int etiquetas = 0;
    const qsizetype n = zpl.size();
    qsizetype i = 0;
    while (i < n) {
        const char prefixo = zpl.at(i);
        if (prefixo != '^' && prefixo != '~') {
            ++i;
            continue;
        }
        if (i + 1 >= n)
            break;
        QByteArray nome(1, prefixo);
        qsizetype inicio;
        // Other names have two letters after the prefix, but here the second is already the font:
        // "^A0N,30,20" must give "^A" and "0N,30,20".
        if (prefixo == '^' && std::toupper(static_cast<unsigned char>(zpl.at(i + 1))) == 'A' &&
            (i + 2 >= n || zpl.at(i + 2) != '^')) {
            // ^A is followed at once by the font's name.
            nome += 'A';
            inicio = i + 2;
        } else {
            nome += zpl.mid(i + 1, 2).toUpper();
            inicio = i + 3;
        }
        // In field data and comments a '~' is plain text; for other commands it starts the next
        // one.
        const bool dadosCampo = nome == "^FD" || nome == "^FV" || nome == "^FX";
        qsizetype fim = inicio;
        while (fim < n && zpl.at(fim) != '^' && (dadosCampo || zpl.at(fim) != '~'))
            ++fim;
        QByteArray argumentos = zpl.mid(inicio, fim - inicio);
        if (nome == "^GF" && (argumentos.startsWith('B') || argumentos.startsWith('C'))) {
            // Binary data may hold any byte, '^' too: its count says where it ends.
            const Parametros cabecalho = argumentos.split(',');
            if (cabecalho.size() >= 5) {
                // The four header fields and their four commas make the offset of the data:
                // "B,4,4,1," is 8 bytes, and the next 4 belong to the bitmap. Without this a 0x5E
                // byte in the data would be read as a new command. The end is limited to the
                // input.
                const qsizetype tamanho = cabecalho.at(0).size() + cabecalho.at(1).size() + cabecalho.at(2).size() +
                                          cabecalho.at(3).size() + 4;
                fim = std::min(n, inicio + tamanho + std::max(0, inteiro(cabecalho, 1, 0)));
                argumentos = zpl.mid(inicio, fim - inicio);
            }
        } else {
            // Long hex or base64 data is often wrapped over lines; the breaks carry no meaning.
            // Counted binary data must not pass here, since it would lose bytes.
            argumentos.replace("\r", "").replace("\n", "");
        }
        i = fim;
        // Handled before the label checks, because graphics are usually downloaded ahead of the
        // ^XA that uses them.
        if (nome == "~DG") {
            guardaGrafico(argumentos);
            continue;
        }

        // Later labels are counted and reported but not drawn: dentro turns false and their
        // commands fall through.
        if (nome == "^XA") {
            ++etiquetas;
            if (etiquetas > 1)
                naoRenderizado(QStringLiteral("^XA (etiqueta %1)").arg(etiquetas));
            dentro = etiquetas == 1;
            continue;
        }
        // A last field without ^FS is still closed here.
        if (nome == "^XZ") {
            if (dentro)
                fechaCampo();
            dentro = false;
            continue;
        }
        // Commands before the first ^XA are reported, while those after the first label are passed
        // over in silence.
        if (dentro)
            comando(nome, argumentos);
        else if (etiquetas == 0)
            naoRenderizado(QString::fromLatin1(nome) + QStringLiteral(" (fora de ^XA)"));
    }
    // Input that ends without ^XZ still yields the label collected so far.
    if (dentro)
        fechaCampo();
    m_resultado.etiquetas = etiquetas;
}

QImage Interpretador::pinta()
{
    const double pontosPorMm = m_opcoes.dpi / 25.4;
    int largura = m_largura;
    int comprimento = m_comprimento;
    const QSizeF mm = m_opcoes.tamanhoMm.isEmpty() ? QSizeF(101.6, 152.4) : m_opcoes.tamanhoMm;
    if (largura <= 0)
        largura = int(std::lround(mm.width() * pontosPorMm));
    if (comprimento <= 0)
        comprimento = int(std::lround(mm.height() * pontosPorMm));
    QImage imagem(largura, comprimento, QImage::Format_Grayscale8);
    imagem.fill(Qt::white);
    imagem.setDotsPerMeterX(int(std::lround(pontosPorMm * 1000)));
    imagem.setDotsPerMeterY(int(std::lround(pontosPorMm * 1000)));
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setPen(Qt::NoPen);
    const QRectF etiqueta(0, 0, largura, comprimento);
    for (const Operacao &op : m_operacoes) {
        const QRectF area = op.transformacao.mapRect(op.local);
        // The half dot of tolerance absorbs rounding from rotation, so a field that exactly
        // touches the edge is not reported. The field is still painted as far as it fits.
        if (!etiqueta.adjusted(-0.5, -0.5, 0.5, 0.5).contains(area))
            m_resultado.foraDaEtiqueta << op.descricao;
        p.save();
        p.setTransform(op.transformacao);
        // Source xor destination with white inverts whatever is underneath: on bare label the
        // field comes out black, on a black box white. This is why the painting order matters for
        // ^FR.
        if (op.reverso) {
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.setBrush(Qt::white);
            p.setPen(Qt::white);
        } else {
            // Both tools get the colour because shapes are filled with the brush while text is
            // drawn with the pen.
            p.setBrush(op.branco ? Qt::white : Qt::black);
            p.setPen(op.branco ? Qt::white : Qt::black);
        }
        op.pinta(p);
        p.restore();
    }
    p.end();
    return imagem;
}

// Updates label or field state and draws nothing itself; ^FS is what closes a field. Commands it
// does not know are reported, so that a preview does not pass for complete.
void Interpretador::comando(const QByteArray &nome, const QByteArray &argumentos)
{
    const Parametros p = argumentos.split(',');
    if (nome == "^FO" || nome == "^FT") {
        m_campo.origem = QPoint(inteiro(p, 0, 0), inteiro(p, 1, 0));
        m_campo.ft = nome == "^FT";
    } else if (nome == "^FD" || nome == "^FV") {
        // Takes the unsplit text, since commas in field data are content.
        m_campo.dados = argumentos;
    } else if (nome == "^FS") {
        fechaCampo();
    } else if (nome == "^FX") {
    } else if (nome == "^FH") {
        // The character that introduces hex codes, "_" when none is given.
        m_campo.indicadorHex = argumentos.isEmpty() ? '_' : argumentos.at(0);
    } else if (nome == "^FR") {
        m_campo.reverso = true;
    } else if (nome == "^LR") {
        m_reversoEtiqueta = letra(p, 0, 'N') == 'Y';
    } else if (nome == "^LH") {
        m_home = QPoint(inteiro(p, 0, 0), inteiro(p, 1, 0));
    } else if (nome == "^FW") {
        // An invalid letter leaves the current default alone.
        if (orientacaoValida(letra(p, 0, 'N')))
            m_orientacaoPadrao = letra(p, 0, 'N');
    } else if (nome == "^CF") {
        // "^CF,30" names no font, so the current one stays and just its size changes. Sizes left
        // out return to 0, the font's own.
        if (!argumentos.isEmpty() && argumentos.at(0) != ',')
            m_fontePadrao.nome = argumentos.left(1).toUpper();
        m_fontePadrao.altura = inteiro(p, 1, 0);
        m_fontePadrao.largura = inteiro(p, 2, 0);
    } else if (nome == "^CI") {
        m_utf8 = inteiro(p, 0, 0) == 28;
    } else if (nome == "^A") {
        // ^Afo,h,w: the font's name, then its orientation, in one word.
        m_campo.temFonte = true;
        m_campo.fonte.nome = argumentos.left(1).toUpper();
        // In "0N,30" the second character is the orientation. In "0,30" it is the comma, which is
        // not a valid letter, so the ^FW default will apply.
        const char o = argumentos.size() > 1 ? char(std::toupper(static_cast<unsigned char>(argumentos.at(1)))) : 0;
        m_campo.orientacao = orientacaoValida(o) ? o : 0;
        m_campo.fonte.altura = inteiro(p, 1, 0);
        m_campo.fonte.largura = inteiro(p, 2, 0);
        // Naming the default font without any size takes over the size set by ^CF.
        if (m_campo.fonte.altura == 0 && m_campo.fonte.largura == 0 && m_campo.fonte.nome == m_fontePadrao.nome) {
            m_campo.fonte.altura = m_fontePadrao.altura;
            m_campo.fonte.largura = m_fontePadrao.largura;
        }
    } else if (nome == "^FB") {
        Bloco b;
        b.largura = inteiro(p, 0, 0);
        b.linhas = std::max(1, inteiro(p, 1, 1));
        b.espaco = inteiro(p, 2, 0);
        b.justificacao = letra(p, 3, 'L');
        b.recuo = inteiro(p, 4, 0);
        m_campo.bloco = b;
    } else if (nome == "^PW") {
        m_largura = inteiro(p, 0, 0);
    } else if (nome == "^LL") {
        m_comprimento = inteiro(p, 0, 0);
    } else if (nome == "^BY") {
        // Omitted values keep the current setting. The clamps hold the module at 1 to 10 dots and
        // the ratio at 2 to 3, so later code can divide and scale without checking again.
        m_barras.larguraModulo = std::clamp(inteiro(p, 0, m_barras.larguraModulo), 1, 10);
        m_barras.razao = std::clamp(real(p, 1, m_barras.razao), 2.0, 3.0);
        m_barras.altura = std::max(1, inteiro(p, 2, m_barras.altura));
    } else if (nome == "^BC" || nome == "^BE" || nome == "^B2" || nome == "^B3" || nome == "^BX" || nome == "^BQ" ||
               nome == "^B7" || nome == "^BU" || nome == "^B9" || nome == "^B8" || nome == "^BA" || nome == "^BR" ||
               nome == "^GB" || nome == "^GC" || nome == "^GD" || nome == "^GF" || nome == "^XG") {
        // Only noted here: the symbol's data usually follows in ^FD, so drawing has to wait until
        // the field closes. The raw text is kept beside the split one for ^GF.
        m_campo.comando = nome;
        m_campo.parametros = p;
        m_campo.argumentos = argumentos;
    } else if (nome.startsWith("^B") || nome.startsWith("^G") || nome == "^IM" || nome == "^TB") {
        // A symbol, graphic or image this renderer does not draw: its field
        // is marked where it would be.
        naoRenderizado(QString::fromLatin1(nome));
        m_campo.comando = nome;
        m_campo.parametros = p;
        m_campo.falha = QString::fromLatin1(nome);
    } else {
        naoRenderizado(QString::fromLatin1(nome));
    }
}

QString Interpretador::textoCampo() const
{
    // Hex codes are replaced while the data is still bytes and the character set is applied
    // afterwards. With ^CI28, "_C3_A9" therefore becomes one accented letter and not two
    // characters.
    QByteArray bytes = m_campo.dados;
    if (m_campo.indicadorHex) {
        QByteArray saida;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            bool ok = false;
            const int v = i + 2 < bytes.size() ? bytes.mid(i + 1, 2).toInt(&ok, 16) : 0;
            // "_41B" gives "AB". An indicator not followed by two hex digits stays as ordinary
            // text.
            if (bytes.at(i) == m_campo.indicadorHex && ok) {
                saida += char(v);
                i += 2;
                continue;
            }
            saida += bytes.at(i);
        }
        bytes = saida;
    }
    return m_utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

std::optional<Desenho> Interpretador::desenhoTexto(const QString &texto)
{
    // A font given by ^A applies to this field; otherwise the ^CF default is used.
    Fonte fonte = m_campo.temFonte ? m_campo.fonte : m_fontePadrao;
    const FonteDesenho f = preparaFonte(fonte);
    Desenho d;
    if (!m_campo.bloco) {
        const double largura = f.largura(texto);
        d.local = QRectF(0, 0, largura, f.altura);
        // ^FT places text by its baseline, not by the bottom of the cell.
        d.ancoraFT = QPointF(0, f.linhaBase);
        d.pinta = [f, texto](QPainter &p) { f.desenha(p, 0, f.linhaBase, texto); };
        return d;
    }
    // A block: words wrapped to its width, "\&" a line break; lines beyond
    // its count are printed over its last line, as the printer does.
    const Bloco b = *m_campo.bloco;
    // The last line of a paragraph is flagged because justified text must not stretch it.
    struct Linha
    {
        QStringList palavras;
        bool ultimaDoParagrafo = false;
    };
    std::vector<Linha> linhas;
    for (const QString &paragrafo : texto.split(QStringLiteral("\\&"))) {
        Linha atual;
        // Runs of spaces collapse into one, since empty words are skipped and the words are later
        // joined by a single space.
        for (const QString &palavra : paragrafo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            QStringList tentativa = atual.palavras;
            tentativa << palavra;
            // The indent narrows the lines after the block's first, counted over the whole block
            // and not per paragraph.
            const double limite = b.largura - (linhas.empty() ? 0 : b.recuo);
            // A word wider than the line gets a line of its own instead of being split, and a
            // block width of 0 switches wrapping off.
            if (!atual.palavras.isEmpty() && b.largura > 0 && f.largura(tentativa.join(QLatin1Char(' '))) > limite) {
                linhas.push_back(atual);
                atual = Linha{};
                atual.palavras << palavra;
            } else {
                atual.palavras = tentativa;
            }
        }
        atual.ultimaDoParagrafo = true;
        // Also stores a paragraph without words, so two breaks in a row leave a blank line.
        linhas.push_back(atual);
    }
    const double passo = f.altura + b.espaco;
    // The extent follows the declared number of lines, not the text: 3 lines of 30 dots with 5
    // between them make 100. ^FT then names the baseline of the last declared line.
    d.local = QRectF(0, 0, b.largura, b.linhas * f.altura + (b.linhas - 1) * b.espaco);
    d.ancoraFT = QPointF(0, (b.linhas - 1) * passo + f.linhaBase);
    d.pinta = [f, b, linhas, passo](QPainter &p) {
        for (size_t i = 0; i < linhas.size(); ++i) {
            const double y = std::min<double>(i, b.linhas - 1) * passo + f.linhaBase;
            const double inicio = i > 0 ? b.recuo : 0;
            const double largura = b.largura - inicio;
            const QString linha = linhas[i].palavras.join(QLatin1Char(' '));
            const double ocupada = f.largura(linha);
            // A line with a single word is excluded because the gap below is divided by the word
            // count less one. With 200 dots free for words that take 140, four words get gaps of
            // 60 / 3 = 20.
            if (b.justificacao == 'J' && !linhas[i].ultimaDoParagrafo && linhas[i].palavras.size() > 1) {
                double soma = 0;
                for (const QString &w : linhas[i].palavras)
                    soma += f.largura(w);
                const double vao = (largura - soma) / (linhas[i].palavras.size() - 1);
                double x = inicio;
                for (const QString &w : linhas[i].palavras) {
                    f.desenha(p, x, y, w);
                    x += f.largura(w) + vao;
                }
                continue;
            }
            double x = inicio;
            if (b.justificacao == 'C')
                x = inicio + (largura - ocupada) / 2;
            else if (b.justificacao == 'R')
                x = inicio + largura - ocupada;
            f.desenha(p, x, y, linha);
        }
    };
    return d;
}

// Lays out a one-row symbol from runs of equal modules and adds the readable text above or below.
// razao is set for codes made of narrow and wide elements, where a run of three modules is one
// wide element. Other codes keep exact multiples of the module, since their widths carry the data.
Desenho Interpretador::desenhoLinear(const SimboloZint::Modulos &m, int altura, bool legivel, bool acima, bool razao)
{
    // Runs of modules: libzint draws wide elements three modules wide; the
    // printer makes them ^BY's ratio times the narrow one.
    const int w = m_barras.larguraModulo;
    // A ratio of 2.5 with modules of 3 dots gives 7.5, rounded to 8, so that bars keep whole dots.
    const double largo = razao ? std::round(m_barras.razao * w) : 3.0 * w;
    QVector<QRectF> barras;
    double x = 0;
    const QVector<bool> &linha = m.escuro.at(0);
    for (int c = 0; c < m.colunas;) {
        int fim = c;
        // Light runs are measured too: they move x forward without leaving a rectangle.
        while (fim < m.colunas && linha.at(fim) == linha.at(c))
            ++fim;
        const int tamanho = fim - c;
        const double largura = razao && tamanho == 3 ? largo : double(tamanho) * w;
        if (linha.at(c))
            barras << QRectF(x, 0, largura, altura);
        x += largura;
        c = fim;
    }
    const double total = x;
    Desenho d;
    // The text grows with the module: 2 dots a module give a height of 20 and a space of 4 between
    // text and bars.
    const double alturaTexto = std::clamp(6 * w + 8, 14, 80);
    const double folga = 2 * w;
    const double topoBarras = legivel && acima ? alturaTexto + folga : 0;
    // With the text on top the bars move down by its height and the space, 24 dots in that case.
    for (QRectF &r : barras)
        r.translate(0, topoBarras);
    d.local = QRectF(0, 0, total, altura + (legivel ? alturaTexto + folga : 0));
    // ^FT names the lower left of the bars, so text beneath them lies below the origin.
    d.ancoraFT = QPointF(0, topoBarras + altura);
    Fonte fonte;
    fonte.nome = "0";
    fonte.altura = int(alturaTexto);
    fonte.largura = int(alturaTexto * 0.8);
    const FonteDesenho f = preparaFonte(fonte);
    const QString texto = m.textoLegivel;
    const double yTexto = legivel ? (acima ? f.linhaBase : altura + folga + f.linhaBase) : 0;
    d.pinta = [barras, legivel, f, texto, total, yTexto](QPainter &p) {
        // The bars need the pen off, but the text is drawn with it, so the state is restored in
        // between.
        p.save();
        p.setPen(Qt::NoPen);
        p.drawRects(barras);
        p.restore();
        if (legivel)
            f.desenha(p, (total - f.largura(texto)) / 2, yTexto, texto);
    };
    return d;
}

Desenho Interpretador::desenhoMatriz(const SimboloZint::Modulos &m, int largura, int altura)
{
    // Square modules unless a row height is given (PDF417's rows).
    if (altura <= 0)
        altura = largura;
    // Works row by row, so dark modules merge along a row while neighbouring rows stay separate
    // rectangles that touch.
    QVector<QRectF> quadrados;
    for (int l = 0; l < m.linhas; ++l)
        corridas(
            m.colunas, [&linha = m.escuro.at(l)](int c) { return linha.at(c); }, largura, l * altura, altura,
            quadrados);
    return retangulos(quadrados, QRectF(0, 0, m.colunas * largura, m.linhas * altura));
}

// A symbol of rows of their own heights (GS1 DataBar, stacked or not),
// modulo dots a module; alturaLinha overrides a one-row symbol's height in
// modules.
Desenho Interpretador::desenhoEmpilhado(const SimboloZint::Modulos &m, int modulo, double alturaLinha)
{
    QVector<QRectF> barras;
    double y = 0;
    for (int l = 0; l < m.linhas; ++l) {
        // A row without a height of its own is taken as 33 modules high.
        double h = m.alturas.value(l) > 0 ? m.alturas.at(l) : 33;
        if (m.linhas == 1 && alturaLinha > 0)
            h = alturaLinha;
        // Rounded to whole dots and at least one, with y advanced by the rounded value, so rows
        // meet without gaps: 5.5 modules of 3 dots give 17.
        const double altura = std::max(1.0, std::round(h * modulo));
        corridas(
            m.colunas, [&linha = m.escuro.at(l)](int c) { return linha.at(c); }, modulo, y, altura, barras);
        y += altura;
    }
    return retangulos(barras, QRectF(0, 0, m.colunas * modulo, y));
}

// Where a field is not drawn: a hatched box with the command and why, so
// that the picture itself shows what is missing.
Desenho Interpretador::desenhoMarca(const QString &texto)
{
    // The measures are meant for 203 dpi and scaled, so the mark keeps its printed size: 18 dots
    // become 27 at 300 dpi.
    const double escala = m_opcoes.dpi / 203.0;
    Fonte fonte;
    fonte.nome = "0";
    fonte.altura = int(std::lround(18 * escala));
    fonte.largura = int(std::lround(14 * escala));
    const FonteDesenho f = preparaFonte(fonte);
    const QString linha = texto.left(48);
    const double folga = std::round(6 * escala);
    // Widened to fit the text, which is cut to 48 characters so that a long message does not cover
    // the label. The height follows ^BY when that is larger.
    const double largura = std::max(std::round(150 * escala), std::ceil(f.largura(linha) + 2 * folga));
    const double altura = std::max(std::round(60 * escala), double(m_barras.altura));
    const double traco = std::max(1.0, std::round(2 * escala));
    const double passo = std::round(12 * escala);
    Desenho d;
    d.local = QRectF(0, 0, largura, altura);
    d.ancoraFT = QPointF(0, altura);
    d.pinta = [=](QPainter &p) {
        p.save();
        const QRectF caixa(0, 0, largura, altura);
        p.setClipRect(caixa);
        p.setPen(QPen(Qt::black, traco));
        // The diagonals start one height to the left so that the upper left corner is hatched as
        // well; the clip removes what sticks out of the box.
        for (double x = -altura; x < largura; x += passo)
            p.drawLine(QPointF(x, altura), QPointF(x + altura, 0));
        p.setPen(Qt::NoPen);
        // A white patch behind the text keeps it legible over the hatching.
        p.setBrush(Qt::white);
        const double yTexto = (altura - f.altura) / 2;
        p.drawRect(QRectF(folga / 2, yTexto - folga / 2, f.largura(linha) + folga, f.altura + folga));
        // The frame is four filled strips instead of a pen outline, half of which would fall
        // outside the box and be clipped.
        p.setBrush(Qt::black);
        p.drawRect(QRectF(0, 0, largura, traco));
        p.drawRect(QRectF(0, altura - traco, largura, traco));
        p.drawRect(QRectF(0, 0, traco, altura));
        p.drawRect(QRectF(largura - traco, 0, traco, altura));
        p.setPen(Qt::black);
        f.desenha(p, folga, yTexto + f.linhaBase, linha);
        p.restore();
    };
    return d;
}

// Encodes a request and keeps its problems. A failure goes both to the list and to m_campo.falha,
// the second being what makes fechaCampo draw a mark; the caller just returns without a drawing.
std::optional<SimboloZint::Modulos> Interpretador::codifica(const SimboloZint::Pedido &pedido, const QString &texto)
{
    const QString cmd = QString::fromLatin1(m_campo.comando);
    SimboloZint::Modulos m = SimboloZint::codifica(pedido);
    // A GS1 complaint alone does not stop the drawing: it is listed and the symbol is used if one
    // came back.
    if (!m.erroGs1.isEmpty())
        m_resultado.gs1Invalidos << QStringLiteral("%1 %2: %3").arg(cmd, texto.left(60), m.erroGs1);
    if (!m.valido()) {
        const QString motivo = m.erro.isEmpty() ? QStringLiteral("símbolo vazio") : m.erro;
        naoRenderizado(QStringLiteral("%1: %2").arg(cmd, motivo));
        m_campo.falha = QStringLiteral("%1: %2").arg(cmd, motivo);
        return std::nullopt;
    }
    return m;
}

// Translates a bar code command and its data into a request for the encoder. Linear codes share
// the drawing at the end, while two-dimensional and stacked ones leave through their own methods.
// orientacao is returned as 0 when the command gives none, and the caller then applies ^FW.
std::optional<Desenho> Interpretador::desenhoCodigo(const QString &texto, char &orientacao)
{
    const QByteArray &cmd = m_campo.comando;
    const Parametros &p = m_campo.parametros;
    const char o = letra(p, 0, 0);
    orientacao = orientacaoValida(o) ? o : 0;
    SimboloZint::Pedido pedido;
    int altura = m_barras.altura;
    bool legivel = true;
    bool acima = false;
    bool razao = false;
    // The common tail of ^BE ^BU ^B9 ^B8 ^BA ^B2: height, line, above.
    const auto alturaLegivelAcima = [&] {
        // An omitted height keeps the one from ^BY, already in altura. The readable line is on and
        // below the bars unless told otherwise.
        altura = inteiro(p, 1, altura);
        legivel = letra(p, 2, 'Y') == 'Y';
        acima = letra(p, 3, 'N') == 'Y';
    };
    if (cmd == "^BC") {
        alturaLegivelAcima();
        pedidoCode128(pedido, letra(p, 5, 'N'), texto);
    } else if (cmd == "^BE") {
        alturaLegivelAcima();
        pedido.tipo = SimboloZint::Tipo::Ean13;
        // The data is cut to twelve digits and short data padded with zeros on the left, so a
        // thirteenth digit supplied by the layout is dropped. ^B8 and ^BU do the same with seven
        // and eleven.
        pedido.dados = soDigitos(texto.toLatin1()).left(12).rightJustified(12, '0');
    } else if (cmd == "^B8") {
        alturaLegivelAcima();
        pedido.tipo = SimboloZint::Tipo::Ean8;
        pedido.dados = soDigitos(texto.toLatin1()).left(7).rightJustified(7, '0');
    } else if (cmd == "^BU") {
        alturaLegivelAcima();
        pedido.tipo = SimboloZint::Tipo::UpcA;
        pedido.dados = soDigitos(texto.toLatin1()).left(11).rightJustified(11, '0');
    } else if (cmd == "^B9") {
        alturaLegivelAcima();
        pedido.tipo = SimboloZint::Tipo::UpcE;
        pedido.dados = dadosUpcE(soDigitos(texto.toLatin1()));
        // Not every UPC-A can be shortened, so the field is marked instead of being drawn as
        // something else.
        if (pedido.dados.isEmpty()) {
            naoRenderizado(QStringLiteral("^B9: %1 não tem forma UPC-E").arg(texto));
            m_campo.falha = QStringLiteral("^B9: sem forma UPC-E");
            return std::nullopt;
        }
    } else if (cmd == "^BA") {
        alturaLegivelAcima();
        pedido.tipo = SimboloZint::Tipo::Code93;
        pedido.dados = texto.toLatin1();
    } else if (cmd == "^B2") {
        alturaLegivelAcima();
        pedido.tipo = SimboloZint::Tipo::Interleaved2de5;
        pedido.digitoVerificador = letra(p, 4, 'N') == 'Y';
        pedido.dados = soDigitos(texto.toLatin1());
        razao = true;
    } else if (cmd == "^B3") {
        // ^B3 has its check digit flag before the height, which shifts the other parameters by
        // one; the common helper would misread them.
        pedido.digitoVerificador = letra(p, 1, 'N') == 'Y';
        altura = inteiro(p, 2, altura);
        legivel = letra(p, 3, 'Y') == 'Y';
        acima = letra(p, 4, 'N') == 'Y';
        pedido.tipo = SimboloZint::Tipo::Code39;
        // Plain Code 39 has no lower case letters.
        pedido.dados = texto.toLatin1().toUpper();
        razao = true;
    } else if (cmd == "^B7") {
        return desenhoPdf417(texto);
    } else if (cmd == "^BR") {
        return desenhoDataBar(texto);
    } else if (cmd == "^BX") {
        return desenhoDataMatrix(texto);
    } else if (cmd == "^BQ") {
        // Set explicitly instead of left at 0, so ^FW does not rotate QR codes.
        orientacao = 'N';
        return desenhoQr(texto);
    }
    const auto m = codifica(pedido, texto);
    if (!m)
        return std::nullopt;
    return desenhoLinear(*m, altura, legivel, acima, razao);
}

void Interpretador::pedidoCode128(SimboloZint::Pedido &pedido, char modo, const QString &texto)
{
    // The escapes are resolved first, so a leading FNC1 shows as a GS whether or not a subset
    // invocation came before it.
    const QByteArray dados = dadosCode128(texto.toLatin1());
    // Seventeen digits, cut or padded as needed, plus their check digit make the eighteen that AI
    // 00 requires.
    if (modo == 'U') {
        QByteArray d = soDigitos(dados).left(17).rightJustified(17, '0');
        pedido.tipo = SimboloZint::Tipo::Gs1_128;
        pedido.dados = "[00]" + d + QByteArray::number(digitoMod10(d));
    } else if (modo == 'D' && dados.contains('(')) {
        pedido.tipo = SimboloZint::Tipo::Gs1_128;
        pedido.dados = dados;
        pedido.dados.replace('(', '[').replace(')', ']');
    } else if (modo == 'D' || dados.startsWith('\x1d')) {
        pedido.tipo = SimboloZint::Tipo::Gs1_128;
        pedido.dados = bracketsGs1(dados.startsWith('\x1d') ? dados.mid(1) : dados);
    } else {
        pedido.tipo = SimboloZint::Tipo::Code128;
        pedido.dados = dados;
        // In plain Code 128 a GS left inside the data is removed.
        pedido.dados.replace('\x1d', "");
    }
}

std::optional<Desenho> Interpretador::desenhoPdf417(const QString &texto)
{
    const Parametros &p = m_campo.parametros;
    SimboloZint::Pedido pedido;
    // ^B7o,h,s,c,r,t: row height in modules, security level, columns,
    // rows, truncated. Without h the rows share ^BY's height.
    pedido.tipo = letra(p, 5, 'N') == 'Y' ? SimboloZint::Tipo::Pdf417Compacto : SimboloZint::Tipo::Pdf417;
    // Values outside the symbology's limits are pulled in, and omitted ones become 0. A symbol has
    // at least three rows, so a request for 1 or 2 is raised below.
    pedido.seguranca = std::clamp(inteiro(p, 2, 0), 0, 8);
    pedido.colunas = std::clamp(inteiro(p, 3, 0), 0, 30);
    pedido.linhas = std::clamp(inteiro(p, 4, 0), 0, 90);
    if (pedido.linhas > 0 && pedido.linhas < 3)
        pedido.linhas = 3;
    pedido.dados = m_utf8 ? texto.toUtf8() : texto.toLatin1();
    const auto m = codifica(pedido, texto);
    if (!m)
        return std::nullopt;
    const int h = inteiro(p, 1, 0);
    // A given height counts in modules: 4 with modules of 2 dots makes rows of 8. Otherwise ^BY's
    // height is shared out, so 100 dots over 20 rows give 5; the last max keeps a row from
    // vanishing.
    const int linha = h > 0 ? h * m_barras.larguraModulo : m_barras.altura / std::max(1, m->linhas);
    return desenhoMatriz(*m, m_barras.larguraModulo, std::max(1, linha));
}

std::optional<Desenho> Interpretador::desenhoDataBar(const QString &texto)
{
    const Parametros &p = m_campo.parametros;
    SimboloZint::Pedido pedido;
    // ^BRa,b,c,d,e,f: type, magnification, separator, height, segments.
    const int tipo = inteiro(p, 1, 1);
    // The default module grows with the resolution so that the printed symbol stays of similar
    // size.
    const int padrao = m_opcoes.dpi >= 600 ? 6 : m_opcoes.dpi >= 300 ? 3 : 2;
    const int modulo = std::clamp(inteiro(p, 2, padrao), 1, 10);
    const int segmentos = inteiro(p, 5, 22);
    const QByteArray dados = texto.toLatin1();
    using T = SimboloZint::Tipo;
    // Indexed by type less one, hence the range check before its use. Types 1 and 2 share an entry
    // because they differ just in the height passed at the end.
    static const T tipos[] = {T::DataBarOmni,          T::DataBarOmni,     T::DataBarEmpilhado,
                              T::DataBarEmpilhadoOmni, T::DataBarLimitado, T::DataBarExpandido};
    if (tipo < 1 || tipo > 6) {
        naoRenderizado(QStringLiteral("^BR tipo %1").arg(tipo));
        m_campo.falha = QStringLiteral("^BR tipo %1").arg(tipo);
        return std::nullopt;
    }
    pedido.tipo = tipos[tipo - 1];
    if (pedido.tipo == T::DataBarExpandido) {
        // From 2 to 21 segments the symbol is stacked, with two segments to a column, so 6 gives 3
        // columns. The default of 22 leaves it in one row.
        if (segmentos >= 2 && segmentos < 22) {
            pedido.tipo = T::DataBarExpandidoEmpilhado;
            pedido.colunas = std::max(1, segmentos / 2);
        }
        pedido.dados = dados;
        // Three spellings are accepted: parentheses are turned into brackets, brackets pass
        // unchanged, and bare data is split by the identifier table.
        if (dados.contains('('))
            pedido.dados.replace('(', '[').replace(')', ']');
        else if (!dados.contains('['))
            pedido.dados = bracketsGs1(dadosCode128(dados));
    } else {
        // Thirteen digits are kept; a fourteenth is dropped.
        pedido.dados = soDigitos(dados).left(13);
    }
    const auto m = codifica(pedido, texto);
    if (!m)
        return std::nullopt;
    // Truncated: the omnidirectional symbol 13 modules high.
    return desenhoEmpilhado(*m, modulo, tipo == 2 ? 13 : 0);
}

std::optional<Desenho> Interpretador::desenhoDataMatrix(const QString &texto)
{
    const Parametros &p = m_campo.parametros;
    SimboloZint::Pedido pedido;
    pedido.tipo = SimboloZint::Tipo::DataMatrix;
    pedido.dados = texto.toUtf8();
    const int qualidade = inteiro(p, 2, 200);
    // The field is still drawn, so this is a note in the list and not a failure.
    if (qualidade != 200)
        naoRenderizado(QStringLiteral("^BX qualidade %1 (desenhado como 200)").arg(qualidade));
    const auto m = codifica(pedido, texto);
    if (!m)
        return std::nullopt;
    // Without a module size the height from ^BY is divided by the rows: 100 dots over 20 rows give
    // 5, and at least 1.
    int modulo = inteiro(p, 1, 0);
    if (modulo <= 0)
        modulo = std::max(1, m_barras.altura / std::max(1, m->linhas));
    return desenhoMatriz(*m, modulo);
}

std::optional<Desenho> Interpretador::desenhoQr(const QString &texto)
{
    const Parametros &p = m_campo.parametros;
    SimboloZint::Pedido pedido;
    pedido.tipo = SimboloZint::Tipo::QrCode;
    const int padrao = m_opcoes.dpi >= 600 ? 6 : m_opcoes.dpi >= 300 ? 3 : 2;
    const int modulo = std::clamp(inteiro(p, 2, padrao), 1, 10);
    // The field data: error correction, input mode, a comma, the data.
    QByteArray dados = texto.toUtf8();
    const qsizetype virgula = dados.indexOf(',');
    // A comma further in belongs to the data, and then the whole text is encoded. "QA,texto" means
    // level Q with automatic input and the data "texto".
    if (virgula >= 0 && virgula <= 3) {
        const char correcao = virgula > 0 ? char(std::toupper(static_cast<unsigned char>(dados.at(0)))) : 'Q';
        // Levels L, M, Q and H become 1 to 4; a missing or unknown letter counts as Q.
        pedido.correcaoQr = correcao == 'L' ? 1 : correcao == 'M' ? 2 : correcao == 'H' ? 4 : 3;
        const bool manual = virgula > 1 && std::toupper(static_cast<unsigned char>(dados.at(1))) == 'M';
        dados = dados.mid(virgula + 1);
        if (manual && !dados.isEmpty()) {
            const char tipo = char(std::toupper(static_cast<unsigned char>(dados.at(0))));
            // In manual mode the data begins with its character mode. "HM,N123" leaves "123"; mode
            // B also has a four-digit count, so "MM,B0004abcd" leaves "abcd".
            dados = dados.mid(tipo == 'B' ? 5 : 1);
        }
    }
    pedido.dados = dados;
    const auto m = codifica(pedido, texto);
    if (!m)
        return std::nullopt;
    return desenhoMatriz(*m, modulo);
}

std::optional<Desenho> Interpretador::desenhoGrafico()
{
    const QByteArray &cmd = m_campo.comando;
    const Parametros &p = m_campo.parametros;
    Desenho d;
    QPainterPath caminho;
    // With this rule the area between an outer and an inner contour is filled, so adding the inner
    // shape cuts a hole.
    caminho.setFillRule(Qt::OddEvenFill);
    if (cmd == "^GB") {
        const int espessura = std::max(1, inteiro(p, 2, 1));
        // Neither side may be less than the thickness, which is how "^GB200,0,3" becomes a line of
        // 200 by 3 dots.
        const int largura = std::max(espessura, inteiro(p, 0, espessura));
        const int altura = std::max(espessura, inteiro(p, 1, espessura));
        const int arredondamento = std::clamp(inteiro(p, 4, 0), 0, 8);
        // Rounding 8 gives half the shorter side, a fully round end: 8 * 100 / 16 = 50 for a box
        // 100 dots high.
        const double raio = arredondamento * std::min(largura, altura) / 16.0;
        const QRectF fora(0, 0, largura, altura);
        caminho.addRoundedRect(fora, raio, raio);
        const QRectF dentro = fora.adjusted(espessura, espessura, -espessura, -espessura);
        // When the thickness reaches the middle no hole is left and the box is solid. The inner
        // radius shrinks by the thickness so the border keeps its width around the corners.
        if (dentro.width() > 0 && dentro.height() > 0)
            caminho.addRoundedRect(dentro, std::max(0.0, raio - espessura), std::max(0.0, raio - espessura));
        d.local = fora;
    } else if (cmd == "^GC") {
        const int diametro = std::max(3, inteiro(p, 0, 3));
        const int espessura = std::clamp(inteiro(p, 1, 1), 1, diametro);
        caminho.addEllipse(QRectF(0, 0, diametro, diametro));
        if (diametro - 2 * espessura > 0)
            caminho.addEllipse(QRectF(espessura, espessura, diametro - 2 * espessura, diametro - 2 * espessura));
        d.local = QRectF(0, 0, diametro, diametro);
    } else {
        const int espessura = std::max(1, inteiro(p, 2, 1));
        const int largura = std::max(espessura, inteiro(p, 0, espessura));
        const int altura = std::max(espessura, inteiro(p, 1, espessura));
        QPolygonF poligono;
        // L leans like a backslash, other values like a slash. The thickness is measured
        // horizontally, which makes a parallelogram.
        if (letra(p, 4, 'R') == 'L')
            poligono << QPointF(0, 0) << QPointF(espessura, 0) << QPointF(largura, altura)
                     << QPointF(largura - espessura, altura);
        else
            poligono << QPointF(0, altura) << QPointF(espessura, altura) << QPointF(largura, 0)
                     << QPointF(largura - espessura, 0);
        caminho.addPolygon(poligono);
        caminho.closeSubpath();
        d.local = QRectF(0, 0, largura, altura);
    }
    d.ancoraFT = d.local.bottomLeft();
    d.pinta = [caminho](QPainter &pintor) {
        pintor.save();
        pintor.setPen(Qt::NoPen);
        pintor.drawPath(caminho);
        pintor.restore();
    };
    return d;
}

// ^GFa,b,c,d,data: format, binary byte count, the bitmap's bytes, bytes
// per row and the data; ^XGname,mx,my: a graphic stored by ~DG, magnified.
std::optional<Desenho> Interpretador::desenhoBitmap()
{
    // Turns set bits into rectangles and leaves clear ones alone, so a bitmap does not erase what
    // was drawn below it.
    const Parametros &p = m_campo.parametros;
    QImage imagem;
    int mx = 1;
    int my = 1;
    if (m_campo.comando == "^GF") {
        // The data is everything after the fourth comma: it holds commas itself.
        const auto dados = depoisDaVirgula(m_campo.argumentos, 4);
        const GraficoZPL::Resultado g =
            !dados ? GraficoZPL::Resultado{{}, QStringLiteral("parâmetros incompletos")}
                   : GraficoZPL::decodifica(letra(p, 0, 'A'), inteiro(p, 2, 0), inteiro(p, 3, 0), *dados);
        // The reason is kept as the field's failure, so the mark on the label shows it.
        if (!g.erro.isEmpty()) {
            naoRenderizado(QStringLiteral("^GF: %1").arg(g.erro));
            m_campo.falha = QStringLiteral("^GF: %1").arg(g.erro);
            return std::nullopt;
        }
        imagem = g.imagem;
    } else {
        const QString nome = nomeGrafico(p.value(0));
        // An unknown name gives a null image, as does a graphic whose ~DG failed, since that one
        // was not stored.
        imagem = m_graficos.value(nome);
        if (imagem.isNull()) {
            naoRenderizado(QStringLiteral("^XG: %1 não carregado (~DG)").arg(nome));
            m_campo.falha = QStringLiteral("^XG %1").arg(nome);
            return std::nullopt;
        }
        // Magnification belongs to ^XG; a ^GF bitmap keeps a factor of 1.
        mx = std::clamp(inteiro(p, 1, 1), 1, 10);
        my = std::clamp(inteiro(p, 2, 1), 1, 10);
    }
    return retangulos(corridas(imagem, mx, my), QRectF(0, 0, imagem.width() * mx, imagem.height() * my));
}

// ~DGname,t,w,data: a graphic of t bytes, w a row, kept for ^XG.
void Interpretador::guardaGrafico(const QByteArray &argumentos)
{
    const Parametros p = argumentos.split(',');
    const auto dados = depoisDaVirgula(argumentos, 3);
    const GraficoZPL::Resultado g = !dados ? GraficoZPL::Resultado{{}, QStringLiteral("parâmetros incompletos")}
                                           : GraficoZPL::decodifica('A', inteiro(p, 1, 0), inteiro(p, 2, 0), *dados);
    // A failed download is listed and leaves a graphic stored earlier under that name in place; a
    // good one replaces it.
    if (!g.erro.isEmpty()) {
        naoRenderizado(QStringLiteral("~DG %1: %2").arg(nomeGrafico(p.value(0)), g.erro));
        return;
    }
    m_graficos.insert(nomeGrafico(p.value(0)), g.imagem);
}

// Turns the gathered field into one operation, placed and coloured, and then clears the field. It
// runs at ^FS and again at the end of the label, where a field already closed finds nothing to do.
void Interpretador::fechaCampo()
{
    // Without a command or data there is nothing to draw, but the position and modifiers must
    // still be dropped so they do not leak into the next field.
    if (m_campo.comando.isEmpty() && m_campo.dados.isEmpty()) {
        m_campo = Campo{};
        return;
    }
    const QString texto = textoCampo();
    const QByteArray cmd = m_campo.comando;
    char orientacao = m_campo.orientacao;
    bool branco = false;
    std::optional<Desenho> d;
    QString descricao;
    if (!m_campo.falha.isEmpty()) {
    } else if (cmd == "^GB" || cmd == "^GC" || cmd == "^GD") {
        orientacao = 'N';
        // The colour comes after width, height and thickness in ^GB and ^GD, but after diameter
        // and thickness in ^GC.
        const int indiceCor = cmd == "^GC" ? 2 : 3;
        branco = letra(m_campo.parametros, indiceCor, 'B') == 'W';
        d = desenhoGrafico();
        descricao = QString::fromLatin1(cmd);
    } else if (cmd == "^GF" || cmd == "^XG") {
        orientacao = 'N';
        d = desenhoBitmap();
        descricao = QString::fromLatin1(cmd);
    } else if (!cmd.isEmpty()) {
        d = desenhoCodigo(texto, orientacao);
        descricao = QString::fromLatin1(cmd) + QLatin1Char(' ') + texto;
    } else {
        d = desenhoTexto(texto);
        descricao = texto;
    }
    // Some failures are known before drawing and others appear during it; both end here with no
    // drawing and a reason.
    const bool marca = !d && !m_campo.falha.isEmpty();
    if (marca) {
        orientacao = 'N';
        d = desenhoMarca(m_campo.falha);
        descricao = m_campo.falha;
    }
    if (d) {
        // A 0 means the field named no orientation. Graphics and marks set 'N' above and so stay
        // upright whatever ^FW says.
        if (orientacao == 0)
            orientacao = m_orientacaoPadrao;
        const QPoint origem = m_home + m_campo.origem;
        const QTransform giro = QTransform().rotate(graus(orientacao));
        QTransform t;
        if (m_campo.ft) {
            // The anchor is rotated first and then shifted onto the origin, so the text turns
            // around its baseline start.
            const QPointF a = giro.map(d->ancoraFT);
            t = giro * QTransform::fromTranslate(origem.x() - a.x(), origem.y() - a.y());
        } else {
            // ^FO names the upper left of the field as rotated. A drawing of 100 by 20 turned by
            // 90 degrees spans x from -20 to 0, so it is moved 20 dots to the right to start at
            // the origin.
            const QRectF area = giro.mapRect(d->local);
            t = giro * QTransform::fromTranslate(origem.x() - area.left(), origem.y() - area.top());
        }
        Operacao op;
        op.transformacao = t;
        op.local = d->local;
        // Marks are not inverted, so they stay readable on labels that use ^LR.
        op.reverso = !marca && (m_campo.reverso || m_reversoEtiqueta);
        op.branco = branco;
        op.pinta = std::move(d->pinta);
        // The position is the one written in the field, without ^LH, so it can be found again in
        // the ZPL text.
        op.descricao = QStringLiteral("%1%2,%3 %4")
                           .arg(m_campo.ft ? QStringLiteral("^FT") : QStringLiteral("^FO"))
                           .arg(m_campo.origem.x())
                           .arg(m_campo.origem.y())
                           .arg(descricao.left(40));
        m_operacoes.push_back(std::move(op));
    }
    m_campo = Campo{};
}

} // namespace

// A new interpreter for each call: stored graphics, fonts and bar code settings do not carry over
// from one label to the next.
RenderizadorZPL::Resultado RenderizadorZPL::renderiza(const QByteArray &zpl, const Opcoes &opcoes)
{
    return Interpretador(opcoes).executa(zpl);
}
