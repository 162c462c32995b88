/*
 * A table view that sets row heights only for the rows on screen. Model changes, scrolling, and
 * view or column resizing all lead to ajustaLinhasVisiveis(), which walks down from the top
 * visible row until the viewport is full. Rows not reached yet keep the default height of one
 * line.
 */
#include "production/widgets/GradeRegistros.h"

#include <QHeaderView>

GradeRegistros::GradeRegistros(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(true);
    setSortingEnabled(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // Stops the operator from dragging row heights; setRowHeight() still works from code.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    const int umaLinha = fontMetrics().height() + 6;
    verticalHeader()->setMinimumSectionSize(umaLinha);
    verticalHeader()->setDefaultSectionSize(umaLinha);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &GradeRegistros::ajustaLinhasVisiveis);
}

void GradeRegistros::setModel(QAbstractItemModel *novo)
{
    // Otherwise a replaced model that lives on would keep triggering fits here.
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    QTableView::setModel(novo);
    if (!novo)
        return;
    // Connected after the view's own handlers, so the rows already exist.
    connect(novo, &QAbstractItemModel::modelReset, this, &GradeRegistros::ajustaLinhasVisiveis);
    connect(novo, &QAbstractItemModel::layoutChanged, this, &GradeRegistros::ajustaLinhasVisiveis);
    connect(novo, &QAbstractItemModel::rowsInserted, this, &GradeRegistros::ajustaLinhasVisiveis);
    connect(novo, &QAbstractItemModel::dataChanged, this, &GradeRegistros::ajustaLinhasVisiveis);
}

void GradeRegistros::ajustaLarguras(const QStringList &amostras)
{
    if (!model())
        return;
    // Room on both sides of the text plus 4 pixels: a style margin of 2 gives 2 * (2 + 1) + 4 =
    // 10.
    const int margem = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
    const int ultima = model()->columnCount() - 1;
    for (int coluna = 0; coluna < ultima; ++coluna) {
        int largura = horizontalHeader()->sectionSizeHint(coluna);
        if (coluna < amostras.size() && !amostras.at(coluna).isEmpty())
            largura = qMax(largura, fontMetrics().horizontalAdvance(amostras.at(coluna)) + margem);
        setColumnWidth(coluna, largura);
    }
    // Must follow the widths, since they decide where the text wraps.
    ajustaLinhasVisiveis();
}

void GradeRegistros::ajustaLinhasVisiveis()
{
    // Setting a height can make the view scroll or lay itself out, which would call this method
    // again from within its own loop.
    if (m_ajustando || !model())
        return;
    m_ajustando = true;
    const int linhas = model()->rowCount();
    const int altura = viewport()->height();
    const int minimo = verticalHeader()->minimumSectionSize();
    const int respiro = 4; // keeps wrapped lines off the grid lines
    int y = 0;
    // rowAt() gives -1 when no row lies at the top, so the walk then starts at 0; with no rows it
    // ends at once.
    for (int row = qMax(0, rowAt(0)); row < linhas && y < altura; ++row) {
        const int ajustada = qMax(minimo, sizeHintForRow(row) + respiro);
        if (rowHeight(row) != ajustada)
            setRowHeight(row, ajustada);
        // Counts the new height, not the old one: in a viewport of 100 pixels, rows of 45, 24 and
        // 45 reach 114 and the walk stops after the third.
        y += ajustada;
    }
    m_ajustando = false;
}

void GradeRegistros::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    ajustaLinhasVisiveis();
}

void GradeRegistros::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Sideways scrolling brings no new rows into view.
    if (dy != 0)
        ajustaLinhasVisiveis();
}
