/*
 * Runs a report through its virtual methods. imprime() lays the pages out with prepara(), then
 * paints them in order with one painter, and gravaPdf() does the same over a PDF writer.
 * imagemPagina() paints a single page and does not call prepara(), so the caller must have done
 * so. alturaTexto() and fonte() give derived reports the measurements and fonts for their layouts.
 */
#include "errors/widgets/Relatorio.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <stdexcept>

void Relatorio::imprime(QPagedPaintDevice &device)
{
    prepara();
    // Set before the painter begins, so that the first page already has the report's size and
    // margins.
    device.setPageLayout(layoutPagina());
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("the report's device cannot be painted");
    const qreal dpi = device.logicalDpiY();
    for (int pagina = 0; pagina < paginas(); ++pagina) {
        // begin() has already opened the first page; a new one is asked for only between pages, so
        // no blank sheet trails.
        if (pagina > 0)
            device.newPage();
        // The pen, font and brush one page leaves behind must not reach the next.
        painter.save();
        pintaPagina(painter, pagina, dpi);
        painter.restore();
    }
    painter.end();
}

void Relatorio::gravaPdf(const QString &arquivo)
{
    {
        // The writer lives in this inner scope so that it is destroyed, and the file finished,
        // before the size is checked.
        QPdfWriter writer(arquivo);
        writer.setCreator(QStringLiteral("Quorvant"));
        writer.setTitle(nomeDocumento());
        imprime(writer);
    }
    // QPdfWriter says nothing of a file it could not open.
    if (QFile(arquivo).size() == 0)
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(arquivo).toStdString());
}

QImage Relatorio::imagemPagina(int pagina, qreal dpi) const
{
    const QPageLayout layout = layoutPagina();
    const QRectF papel = layout.fullRect(QPageLayout::Millimeter);
    const QMarginsF margens = layout.margins(QPageLayout::Millimeter);
    // A4 at 96 dpi: 210 mm gives 793.7, so 794 pixels wide, and 297 mm gives 1123 high.
    QImage imagem(qRound(mm(papel.width(), dpi)), qRound(mm(papel.height(), dpi)), QImage::Format_RGB32);
    // Fonts in points take their pixel size from this resolution; without it text would not scale
    // with dpi. 96 dpi gives 3780 dots per metre.
    const int pontosPorMetro = qRound(dpi / 0.0254);
    imagem.setDotsPerMeterX(pontosPorMetro);
    imagem.setDotsPerMeterY(pontosPorMetro);
    imagem.fill(Qt::white);
    QPainter painter(&imagem);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The image covers the whole sheet, while pintaPagina() expects its origin inside the margins.
    painter.translate(mm(margens.left(), dpi), mm(margens.top(), dpi));
    pintaPagina(painter, pagina, dpi);
    return imagem;
}

qreal Relatorio::alturaTexto(const QFont &fonte, qreal larguraMm, const QString &texto)
{
    constexpr qreal dpi = 1200;
    // A single pixel is enough: the image only lends its resolution to the font metrics, and is
    // built once.
    static const QImage referencia = [] {
        QImage imagem(1, 1, QImage::Format_RGB32);
        imagem.setDotsPerMeterX(qRound(dpi / 0.0254));
        imagem.setDotsPerMeterY(qRound(dpi / 0.0254));
        return imagem;
    }();
    if (texto.isEmpty())
        return 0;
    const QFontMetricsF metricas(fonte, &referencia);
    // The huge height leaves the width as the only limit, so the box grows with the wrapped lines.
    const QRectF caixa = metricas.boundingRect(QRectF(0, 0, mm(larguraMm, dpi), 1e9),
                                               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, texto);
    return caixa.height() * 25.4 / dpi;
}

QFont Relatorio::fonte(const QString &familia, qreal pontos, bool negrito)
{
    // Arial's metric twins, for a workstation without Arial itself.
    static const bool substitutos = [] {
        // Done in a static initialiser, so repeated calls do not append the same substitutes
        // again.
        QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"),
                                                             QStringLiteral("Nimbus Sans"), QStringLiteral("Arimo")});
        return true;
    }();
    Q_UNUSED(substitutos);
    QFont f(familia);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}
