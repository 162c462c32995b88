/*
 * Prints the error catalogue on Letter pages as a bordered table with code, description and sample
 * texts. prepara() fetches the logo once, copies the query's rows, and fills two parallel lists,
 * rows and heights, plus the pages as ranges over them. pintaPagina() only reads that state: it
 * draws the header, the cells of one range and the footer. alturaLinha() measures with the same
 * fonts and widths that pintaPagina() draws with, and the two must be changed together.
 */
#include "errors/widgets/RelatorioTabelaErros.h"

#include "platform/db/Query.h"
#include "platform/text/DateTimeFormat.h"
#include "session/CommonRoutines.h"

#include <QCoreApplication>
#include <QPageSize>
#include <QPainter>

namespace {

// Letter with 6.35 mm margins: 203.2 x 266.7 mm to paint on.
constexpr qreal margem = 6.35;
constexpr qreal larguraUtil = 215.9 - 2 * margem;
constexpr qreal alturaUtil = 279.4 - 2 * margem;
constexpr qreal alturaCabecalho = 25.4;
constexpr qreal alturaRodape = 9;
constexpr qreal larguraCodigo = 26;
constexpr qreal larguraDescricao = 84;
constexpr qreal larguraAmostras = 88;
// Centres the table: the columns take 198 of the 203.2 mm, which leaves 2.6 mm on either side.
constexpr qreal esquerda = (larguraUtil - larguraCodigo - larguraDescricao - larguraAmostras) / 2;
constexpr qreal folga = 1.2; // inside each cell, every side
constexpr qreal alturaMinimaLinha = 7;

const QString arial = QStringLiteral("Arial");

QString tr(const char *texto)
{
    // The context is spelled out because this is a free function, outside any class that could
    // supply it.
    return QCoreApplication::translate("RelatorioTabelaErros", texto);
}

QRectF emPixels(const QRectF &r, qreal dpi)
{
    return {Relatorio::mm(r.x(), dpi), Relatorio::mm(r.y(), dpi), Relatorio::mm(r.width(), dpi),
            Relatorio::mm(r.height(), dpi)};
}

// A pen with its thickness in millimetres, so lines keep their printed weight at any resolution:
// 0.2 mm is about 5 pixels at 600 dpi.
QPen linha(qreal espessuraMm, qreal dpi)
{
    return QPen(Qt::black, Relatorio::mm(espessuraMm, dpi));
}

} // namespace

RelatorioTabelaErros::RelatorioTabelaErros(platform::Query &Q_ListError) : m_query(Q_ListError) {}

QPageLayout RelatorioTabelaErros::layoutPagina() const
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(margem, margem, margem, margem),
                       QPageLayout::Millimeter);
}

QString RelatorioTabelaErros::nomeDocumento() const
{
    return titulo();
}

QString RelatorioTabelaErros::titulo()
{
    return tr("Tabela de Erros do PLC / ERP");
}

QString RelatorioTabelaErros::rodapeProduto()
{
    return tr("Quorvant - Produção Automatizada");
}

QString RelatorioTabelaErros::rodapePagina(int pagina, int total)
{
    // Both numbers are for the reader, so the page counts from 1; pintaRodape() adds the one.
    return tr("Página %1 de %2").arg(pagina).arg(total);
}

void RelatorioTabelaErros::ppRListErrorBeforePrint()
{
    // A logo that is switched off is not loaded and leaves the tag at 0, so switching it on before
    // a later prepara() still loads it.
    if (!ppImage2Visible || ppImage2Tag != 0)
        return;
    // Marked before the load, so it is attempted once per report, whatever its result;
    // pintaCabecalho() copes with a missing image.
    ppImage2Tag = 1;
    ppImage2 = LogotipoEmpresa();
}

// The tallest of the three cells plus padding, with a floor of 7 mm. The samples cell stacks
// LABEL1 over LABEL2 in bold, so their heights are added: code 4, description 8 and samples 3 + 3
// give 8 + 2.4 = 10.4 mm. A row whose tallest text is 4 mm would come to 6.4 and is raised to 7.
qreal RelatorioTabelaErros::alturaLinha(const LinhaTabelaErros &linha) const
{
    const qreal codigo = alturaTexto(fonte(arial, 10), larguraCodigo - 2 * folga, linha.CODIGO);
    const qreal descricao = alturaTexto(fonte(arial, 9), larguraDescricao - 2 * folga, linha.DESCRICAO);
    const qreal amostras = alturaTexto(fonte(arial, 7), larguraAmostras - 2 * folga, linha.LABEL1) +
                           alturaTexto(fonte(arial, 7, true), larguraAmostras - 2 * folga, linha.LABEL2);
    return qMax(alturaMinimaLinha, qMax(codigo, qMax(descricao, amostras)) + 2 * folga);
}

void RelatorioTabelaErros::prepara()
{
    ppRListErrorBeforePrint();
    m_query.open();
    // Read in full before any member changes; if the query throws midway, the earlier rows,
    // heights and pages still belong together.
    std::vector<LinhaTabelaErros> linhas;
    for (m_query.first(); !m_query.eof(); m_query.next()) {
        linhas.push_back({m_query.fieldByName(QStringLiteral("CODIGO")).asString(),
                          m_query.fieldByName(QStringLiteral("DESCRICAO")).asString(),
                          m_query.fieldByName(QStringLiteral("LABEL1")).asString(),
                          m_query.fieldByName(QStringLiteral("LABEL2")).asString()});
    }
    m_query.first();
    m_linhas = std::move(linhas);
    m_alturas.clear();
    m_paginas.clear();
    // 266.7 - 25.4 - 9 leaves 232.3 mm of rows per page.
    constexpr qreal alturaDetalhe = alturaUtil - alturaCabecalho - alturaRodape;
    Pagina atual{0, 0};
    qreal usado = 0;
    for (const LinhaTabelaErros &l : m_linhas) {
        // Limited to one page's detail area, so an oversized row fills a page instead of
        // overrunning the footer.
        const qreal altura = qMin(alturaLinha(l), alturaDetalhe);
        // Rows are not split: with 230 mm used, a 7 mm row would reach 237, over 232.3, and moves
        // to a new page. A page that has no row yet is never closed here.
        if (usado + altura > alturaDetalhe && atual.fim > atual.primeira) {
            m_paginas.push_back(atual);
            // fim is one past the last row, so it is also the first row of the next page.
            atual = {atual.fim, atual.fim};
            usado = 0;
        }
        // One height per row in the same order, since pintaPagina() uses one index for both lists.
        m_alturas.push_back(altura);
        usado += altura;
        ++atual.fim;
    }
    // An empty catalogue still prints its header and footer.
    m_paginas.push_back(atual);
    // Stamped at layout time, so all pages, and repeated paintings of the same layout, show one
    // moment.
    m_impressao = QDateTime::currentDateTime();
}

void RelatorioTabelaErros::pintaCabecalho(QPainter &painter, qreal dpi) const
{
    // The image is scaled to fill a box of 48 x 16 mm, whatever its own size. Without an image the
    // box stays blank.
    if (ppImage2Visible && ppImage2 && !ppImage2->isNull())
        painter.drawImage(emPixels(QRectF(0, 0, 48, 16), dpi), *ppImage2);
    painter.setFont(fonte(arial, 18, true));
    // The title is centred in the width right of the logo box, from 50 mm on, and keeps that place
    // when there is no logo.
    painter.drawText(emPixels(QRectF(50, 0, larguraUtil - 50, 16), dpi), Qt::AlignHCenter | Qt::AlignVCenter, titulo());
    painter.setPen(linha(0.4, dpi));
    painter.drawLine(QPointF(0, mm(17, dpi)), QPointF(mm(larguraUtil, dpi), mm(17, dpi)));
    painter.drawLine(QPointF(0, mm(alturaCabecalho - 0.3, dpi)),
                     QPointF(mm(larguraUtil, dpi), mm(alturaCabecalho - 0.3, dpi)));
    painter.setFont(fonte(arial, 8, true));
    const qreal topo = 17.3;
    // 25.4 - 0.6 - 17.3 = 7.5 mm, which keeps the captions between the rules at 17 and 25.1 mm.
    const qreal altura = alturaCabecalho - 0.6 - topo;
    painter.drawText(emPixels(QRectF(esquerda + folga, topo, larguraCodigo - 2 * folga, altura), dpi),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, tr("Código DataMatrix"));
    painter.drawText(
        emPixels(QRectF(esquerda + larguraCodigo + folga, topo, larguraDescricao - 2 * folga, altura), dpi),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, tr("Descrição do Erro"));
}

void RelatorioTabelaErros::pintaRodape(QPainter &painter, int pagina, qreal dpi) const
{
    // The footer begins at 257.7 mm, with its rule at 258.7 and its text band from 259.2 to the
    // bottom of the printable area.
    const qreal topo = alturaUtil - alturaRodape;
    painter.setPen(linha(0.3, dpi));
    painter.drawLine(QPointF(0, mm(topo + 1, dpi)), QPointF(mm(larguraUtil, dpi), mm(topo + 1, dpi)));
    painter.setFont(fonte(arial, 8));
    // The product, the print time and the page number are drawn in the same band, at left, centre
    // and right.
    const QRectF faixa = emPixels(QRectF(0, topo + 1.5, larguraUtil, alturaRodape - 1.5), dpi);
    painter.drawText(faixa, Qt::AlignLeft | Qt::AlignVCenter, rodapeProduto());
    painter.drawText(faixa, Qt::AlignHCenter | Qt::AlignVCenter,
                     platform::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), m_impressao));
    painter.drawText(faixa, Qt::AlignRight | Qt::AlignVCenter, rodapePagina(pagina + 1, paginas()));
}

void RelatorioTabelaErros::pintaPagina(QPainter &painter, int pagina, qreal dpi) const
{
    // Any page outside the current layout paints nothing, not even the header; before prepara()
    // that is every page.
    if (pagina < 0 || pagina >= paginas())
        return;
    painter.setPen(Qt::black);
    pintaCabecalho(painter, dpi);
    const Pagina &p = m_paginas[size_t(pagina)];
    // The first row starts half a millimetre below the header, at 25.9 mm. A full page of rows
    // therefore ends at 258.2, still above the footer's rule at 258.7.
    qreal y = alturaCabecalho + 0.5;
    const qreal xDescricao = esquerda + larguraCodigo;
    const qreal xAmostras = xDescricao + larguraDescricao;
    for (int i = p.primeira; i < p.fim; ++i) {
        const LinhaTabelaErros &l = m_linhas[size_t(i)];
        const qreal altura = m_alturas[size_t(i)];
        painter.setPen(linha(0.2, dpi));
        // Only outlines are wanted; a brush left on the painter would fill the cells.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(emPixels(QRectF(esquerda, y, larguraCodigo, altura), dpi));
        painter.drawRect(emPixels(QRectF(xDescricao, y, larguraDescricao, altura), dpi));
        painter.drawRect(emPixels(QRectF(xAmostras, y, larguraAmostras, altura), dpi));
        painter.setPen(Qt::black);
        painter.setFont(fonte(arial, 10));
        // Only the sides are inset here. The text is centred vertically, so the padding above and
        // below comes from the height alturaLinha() added.
        painter.drawText(emPixels(QRectF(esquerda + folga, y, larguraCodigo - 2 * folga, altura), dpi),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, l.CODIGO);
        painter.setFont(fonte(arial, 9));
        painter.drawText(emPixels(QRectF(xDescricao + folga, y, larguraDescricao - 2 * folga, altura), dpi),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, l.DESCRICAO);
        const qreal largura = larguraAmostras - 2 * folga;
        // Measured again because only the row's total height is kept, and LABEL2 must start right
        // where LABEL1 ends.
        const qreal a1 = alturaTexto(fonte(arial, 7), largura, l.LABEL1);
        const qreal a2 = alturaTexto(fonte(arial, 7, true), largura, l.LABEL2);
        // Centres the two texts as one block: in a 10.4 mm row with 3 mm each, the block starts
        // 2.2 mm down. An empty label measures 0, so the other is centred alone.
        const qreal yAmostras = y + (altura - a1 - a2) / 2;
        painter.setFont(fonte(arial, 7));
        // The extra 0.5 mm gives room for rounding between the measuring resolution and the
        // device's, which could otherwise clip the last line.
        painter.drawText(emPixels(QRectF(xAmostras + folga, yAmostras, largura, a1 + 0.5), dpi),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, l.LABEL1);
        painter.setFont(fonte(arial, 7, true));
        painter.drawText(emPixels(QRectF(xAmostras + folga, yAmostras + a1, largura, a2 + 0.5), dpi),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, l.LABEL2);
        y += altura;
    }
    // Drawn last with its own pen and font, so it does not depend on what the rows left set.
    pintaRodape(painter, pagina, dpi);
}
