/*
 * Shows one report page at a time as an image inside a scroll area. setRelatorio() attaches a
 * report without drawing it, gera() lays it out and goes to page 1, and after that a page or zoom
 * change redraws through desenha() at the resolution resolucao() works out. m_pagina counts from
 * 1, with 0 for no page shown, and m_gerado guards the use of the laid-out pages.
 */
#include "errors/widgets/VisualizadorRelatorio.h"

#include "errors/widgets/Relatorio.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollBar>

VisualizadorRelatorio::VisualizadorRelatorio(QWidget *parent) : QScrollArea(parent), m_folha(new QLabel)
{
    setObjectName(QStringLiteral("ppViewer1"));
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_folha->setObjectName(QStringLiteral("folha"));
    m_folha->setFrameShape(QFrame::Box);
    setWidget(m_folha);
}

void VisualizadorRelatorio::setRelatorio(Relatorio *relatorio)
{
    m_relatorio = relatorio;
    m_gerado = false;
    m_pagina = 0;
    m_folha->clear();
    m_folha->resize(0, 0);
}

void VisualizadorRelatorio::gera()
{
    if (!m_relatorio)
        return;
    defineStatus(QCoreApplication::translate("VisualizadorRelatorio", "Gerando o relatório..."));
    m_relatorio->prepara();
    m_gerado = true;
    // With 0 here, irParaPagina(1) cannot take the page for the current one and skip the drawing.
    m_pagina = 0;
    irParaPagina(1);
}

int VisualizadorRelatorio::paginas() const
{
    return m_gerado ? m_relatorio->paginas() : 0;
}

void VisualizadorRelatorio::irParaPagina(int pagina)
{
    if (!m_gerado || paginas() == 0)
        return;
    pagina = qBound(1, pagina, paginas());
    if (pagina == m_pagina)
        return;
    m_pagina = pagina;
    desenha();
    rolaParaTopo();
    defineStatus(QCoreApplication::translate("VisualizadorRelatorio", "Página %1 de %2").arg(m_pagina).arg(paginas()));
    Q_EMIT paginaAlterada(m_pagina);
}

void VisualizadorRelatorio::setZoom(Zoom modo, int percentual)
{
    m_zoom = modo;
    m_percentual = percentual;
    desenha();
}

qreal VisualizadorRelatorio::resolucao() const
{
    const qreal tela = logicalDpiX();
    if (!m_relatorio)
        return tela;
    const QSizeF papel = m_relatorio->layoutPagina().fullRect(QPageLayout::Inch).size();
    // The frame and a little room so that a fitted page needs no scroll bar.
    const QSizeF livre = QSizeF(viewport()->size()) - QSizeF(8, 8);
    // On 8.5 x 11 inch paper with 850 x 550 pixels free, page width gives 850 / 8.5 = 100 dpi and
    // whole page the smaller of 100 and 550 / 11 = 50. The floor of 10 keeps the result positive
    // in a tiny view. On a 96 dpi screen, 75 percent gives 72.
    switch (m_zoom) {
    case Zoom::LarguraPagina:
        return qMax<qreal>(livre.width() / papel.width(), 10);
    case Zoom::PaginaInteira:
        return qMax<qreal>(qMin(livre.width() / papel.width(), livre.height() / papel.height()), 10);
    case Zoom::Percentual:
        break;
    }
    return tela * m_percentual / 100;
}

void VisualizadorRelatorio::desenha()
{
    if (!m_gerado || m_pagina == 0)
        return;
    const QImage imagem = m_relatorio->imagemPagina(m_pagina - 1, resolucao());
    m_folha->setPixmap(QPixmap::fromImage(imagem));
    // The scroll area does not size the label itself, so it must be fitted to each new image.
    m_folha->resize(m_folha->sizeHint());
}

void VisualizadorRelatorio::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (m_zoom != Zoom::Percentual)
        desenha();
}

void VisualizadorRelatorio::rolaVertical(int passos)
{
    QScrollBar *barra = verticalScrollBar();
    barra->setValue(barra->value() + passos * barra->singleStep());
}

void VisualizadorRelatorio::rolaHorizontal(int passos)
{
    QScrollBar *barra = horizontalScrollBar();
    barra->setValue(barra->value() + passos * barra->singleStep());
}

void VisualizadorRelatorio::rolaParaTopo()
{
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void VisualizadorRelatorio::rolaParaFundo()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

bool VisualizadorRelatorio::noTopo() const
{
    return verticalScrollBar()->value() == verticalScrollBar()->minimum();
}

// A page with nothing to scroll has equal minimum and maximum, so noTopo() and noFundo() are both
// true and Page Down moves straight to the next page.
bool VisualizadorRelatorio::noFundo() const
{
    return verticalScrollBar()->value() == verticalScrollBar()->maximum();
}

void VisualizadorRelatorio::defineStatus(const QString &status)
{
    m_status = status;
    Q_EMIT statusAlterado(status);
}
