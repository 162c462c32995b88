/*
 * Prints the query's rows as a six-column table on A4. prepara() copies the rows as text, measures
 * each one in millimetres and splits them into pages held as row ranges; pintaPagina() then draws
 * the header, the rows of one range and the footer from that copy, without touching the query.
 * Both steps share the column widths, padding and font size declared here, so a change to one must
 * be made in the other or the text no longer fits the measured rows.
 */
#include "errors/widgets/RelatorioInconsistencias.h"

#include "platform/db/Query.h"
#include "platform/text/DateTimeFormat.h"

#include <QCoreApplication>
#include <QPageSize>
#include <QPainter>
#include <array>

namespace {

constexpr qreal margem = 10;
// 190 mm wide by 277 mm high remain inside the margins. The column widths below add up to exactly
// these 190 mm.
constexpr qreal larguraUtil = 210 - 2 * margem;
constexpr qreal alturaUtil = 297 - 2 * margem;
constexpr qreal alturaCabecalho = 24;
constexpr qreal alturaRodape = 8;
// Padding in millimetres on each side of a cell: the 86 mm description column leaves 84.4 mm for
// text.
constexpr qreal folga = 0.8;
// Empresa, Data, Chave, Espécie, Documento, Descrição.
constexpr std::array<qreal, 6> larguras{14, 20, 30, 16, 24, 86};
// Same order as larguras and as the captions in pintaPagina(); the three are matched by index.
const std::array<const char *, 6> campos{"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO"};

const QString arial = QStringLiteral("Arial");

QString tr(const char *texto)
{
    // A free function has no class context of its own, so the translation context is named
    // explicitly.
    return QCoreApplication::translate("RelatorioInconsistencias", texto);
}

QRectF emPixels(qreal x, qreal y, qreal w, qreal h, qreal dpi)
{
    return {Relatorio::mm(x, dpi), Relatorio::mm(y, dpi), Relatorio::mm(w, dpi), Relatorio::mm(h, dpi)};
}

} // namespace

RelatorioInconsistencias::RelatorioInconsistencias(platform::Query &Q_Inconsistencia) : m_query(Q_Inconsistencia) {}

QPageLayout RelatorioInconsistencias::layoutPagina() const
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(margem, margem, margem, margem),
                       QPageLayout::Millimeter);
}

QString RelatorioInconsistencias::titulo()
{
    return tr("Relação Inconsistências Contabilização");
}

QString RelatorioInconsistencias::nomeDocumento() const
{
    return titulo();
}

void RelatorioInconsistencias::prepara()
{
    m_query.open();
    // Filled apart from m_linhas and moved in only after the last row is read, so an exception
    // from the query leaves the previous rows and pages whole.
    std::vector<Linha> linhas;
    const QFont detalhe = fonte(arial, 8);
    for (m_query.first(); !m_query.eof(); m_query.next()) {
        Linha linha{{}, 0};
        for (size_t i = 0; i < campos.size(); ++i) {
            const platform::Field campo = m_query.fieldByName(QLatin1String(campos[i]));
            // Date-time fields print their date only; a null one takes the plain text path, so no
            // date is made from it.
            const QString texto = campo.kind() == platform::FieldKind::DateTime && !campo.isNull()
                                      ? platform::dateToStr(campo.asDateTime().date())
                                      : campo.asString();
            linha.colunas << texto;
            // The tallest cell sets the row's height. Each text is measured at the width it will
            // be drawn in, its column less the padding on both sides.
            linha.altura = qMax(linha.altura, alturaTexto(detalhe, larguras[i] - 2 * folga, texto));
        }
        linha.altura += 2 * folga;
        linhas.push_back(linha);
    }
    m_query.first();
    m_linhas = std::move(linhas);
    m_paginas.clear();
    // 277 - 24 - 8 leaves 245 mm for rows on each page.
    constexpr qreal alturaDetalhe = alturaUtil - alturaCabecalho - alturaRodape;
    std::pair<int, int> atual{0, 0};
    qreal usado = 0;
    for (Linha &l : m_linhas) {
        // A row taller than the detail area is cut to 245 mm, so it takes one page and never runs
        // into the footer.
        l.altura = qMin(l.altura, alturaDetalhe);
        // With 240 mm used, a row of 8 mm would reach 248, over 245, so the page is closed and the
        // row opens the next. The second test keeps a page without rows from being closed.
        if (usado + l.altura > alturaDetalhe && atual.second > atual.first) {
            m_paginas.push_back(atual);
            atual = {atual.second, atual.second};
            usado = 0;
        }
        usado += l.altura;
        ++atual.second;
    }
    // The page still open is added even when it has no rows, so an empty query gives one page with
    // header and footer.
    m_paginas.push_back(atual);
    // Taken once, so every page carries the same issue date even when painting goes past midnight.
    m_emissao = QDateTime::currentDateTime();
}

void RelatorioInconsistencias::pintaPagina(QPainter &painter, int pagina, qreal dpi) const
{
    // Also covers a call before prepara(), when there are no pages at all.
    if (pagina < 0 || pagina >= paginas())
        return;
    painter.setPen(Qt::black);
    painter.setFont(fonte(arial, 14, true));
    painter.drawText(emPixels(0, 0, larguraUtil, 8, dpi), Qt::AlignCenter, titulo());
    painter.setFont(fonte(arial, 9));
    painter.drawText(emPixels(0, 9, larguraUtil, 5, dpi), Qt::AlignLeft | Qt::AlignVCenter,
                     tr("Empresa:") + QLatin1Char(' ') + pplbEmpresa);
    painter.drawText(emPixels(0, 14, larguraUtil, 5, dpi), Qt::AlignLeft | Qt::AlignVCenter,
                     tr("Período:") + QLatin1Char(' ') + pplbPeriodo);
    const std::array<QString, 6> titulos{tr("Empresa"), tr("Data"),      tr("Chave"),
                                         tr("Espécie"), tr("Documento"), tr("Descrição")};
    painter.setFont(fonte(arial, 8, true));
    qreal x = 0;
    for (size_t i = 0; i < titulos.size(); ++i) {
        painter.drawText(emPixels(x + folga, 19, larguras[i] - 2 * folga, 4.5, dpi), Qt::AlignLeft | Qt::AlignVCenter,
                         titulos[i]);
        x += larguras[i];
    }
    // The width is given in millimetres and scaled, so the rule looks equally thick on each
    // device: 0.3 mm is about 7 pixels at 600 dpi.
    painter.setPen(QPen(Qt::black, mm(0.3, dpi)));
    painter.drawLine(QPointF(0, mm(alturaCabecalho - 0.5, dpi)),
                     QPointF(mm(larguraUtil, dpi), mm(alturaCabecalho - 0.5, dpi)));

    painter.setPen(Qt::black);
    painter.setFont(fonte(arial, 8));
    // y and x run in millimetres and are converted only when drawn, so rounding does not add up
    // down the page.
    qreal y = alturaCabecalho;
    for (int r = m_paginas[size_t(pagina)].first; r < m_paginas[size_t(pagina)].second; ++r) {
        const Linha &l = m_linhas[size_t(r)];
        x = 0;
        for (size_t i = 0; i < larguras.size(); ++i) {
            // Same inset and width as measured in prepara(), so that the text wraps into the
            // height reserved for it.
            painter.drawText(emPixels(x + folga, y + folga, larguras[i] - 2 * folga, l.altura - 2 * folga, dpi),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, l.colunas.value(int(i)));
            x += larguras[i];
        }
        y += l.altura;
    }

    // The footer starts at 269 mm, where a full page of rows ends: its rule lies at 270 and its
    // text from 270.5 to 277.
    const qreal topo = alturaUtil - alturaRodape;
    painter.setPen(QPen(Qt::black, mm(0.3, dpi)));
    painter.drawLine(QPointF(0, mm(topo + 1, dpi)), QPointF(mm(larguraUtil, dpi), mm(topo + 1, dpi)));
    painter.setPen(Qt::black);
    // Three texts share this one band, kept apart only by their alignment.
    const QRectF faixa = emPixels(0, topo + 1.5, larguraUtil, alturaRodape - 1.5, dpi);
    painter.drawText(faixa, Qt::AlignLeft | Qt::AlignVCenter, tr("Quorvant - Produção Automatizada"));
    painter.drawText(faixa, Qt::AlignHCenter | Qt::AlignVCenter,
                     tr("Emissão:") + QLatin1Char(' ') + platform::dateToStr(m_emissao.date()));
    painter.drawText(faixa, Qt::AlignRight | Qt::AlignVCenter,
                     tr("Pag.:") + QLatin1Char(' ') + QString::number(pagina + 1));
}
