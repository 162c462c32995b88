/*
 * Shows a rendered label in a dialog with zoom, its size in dots, and a list of what was not drawn
 * or lies outside the label. The constructor builds the widgets once, retraduz() fills in the
 * captions and runs again at each language change. Zoom changes go through mostra(), which clamps
 * the factor and redraws from the original image. While m_ajustado is set, resizing the window
 * fits the label again; zooming by hand clears it.
 */
#include "production/widgets/DialogoEtiqueta.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Zooming in multiplies by this and zooming out divides by it, so one step each way returns to the
// same size unless a limit cut in.
constexpr double passoZoom = 1.25;
constexpr double zoomMinimo = 0.05;
constexpr double zoomMaximo = 8.0;

} // namespace

DialogoEtiqueta::DialogoEtiqueta(const PreviaEtiqueta::Resultado &previa, const QString &numeroCaixa, QWidget *parent)
    : QDialog(parent), m_imagem(previa.desenho.imagem), m_numeroCaixa(numeroCaixa), m_dpi(previa.dpi),
      m_etiquetas(previa.etiquetas), m_naoRenderizados(previa.desenho.naoRenderizados),
      m_foraDaEtiqueta(previa.desenho.foraDaEtiqueta), m_area(new QScrollArea(this)), m_desenho(new QLabel),
      m_resumo(new QLabel(this)), m_rotuloLista(new QLabel(this)), m_lista(new QListWidget(this)),
      m_amplia(new QAction(this)), m_reduz(new QAction(this)), m_ajusta(new QAction(this))
{
    setObjectName(QStringLiteral("F_VisualizarEtiqueta"));
    auto *layout = new QVBoxLayout(this);

    m_amplia->setObjectName(QStringLiteral("acaoAmpliar"));
    m_amplia->setIcon(QIcon::fromTheme(QStringLiteral("zoom-in"), style()->standardIcon(QStyle::SP_ArrowUp)));
    // Ctrl with the equals key is added for keyboards where the plus sign needs Shift.
    m_amplia->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::Key_Plus)});
    m_reduz->setObjectName(QStringLiteral("acaoReduzir"));
    m_reduz->setIcon(QIcon::fromTheme(QStringLiteral("zoom-out"), style()->standardIcon(QStyle::SP_ArrowDown)));
    m_reduz->setShortcuts({QKeySequence::ZoomOut, QKeySequence(Qt::Key_Minus)});
    m_ajusta->setObjectName(QStringLiteral("acaoAjustar"));
    m_ajusta->setIcon(
        QIcon::fromTheme(QStringLiteral("zoom-fit-best"), style()->standardIcon(QStyle::SP_TitleBarNormalButton)));
    m_ajusta->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_0), QKeySequence(Qt::Key_0)});
    connect(m_amplia, &QAction::triggered, this, &DialogoEtiqueta::amplia);
    connect(m_reduz, &QAction::triggered, this, &DialogoEtiqueta::reduz);
    connect(m_ajusta, &QAction::triggered, this, &DialogoEtiqueta::ajusta);

    auto *barra = new QToolBar(this);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra->addAction(m_amplia);
    barra->addAction(m_reduz);
    barra->addAction(m_ajusta);
    barra->addSeparator();
    barra->addWidget(m_resumo);
    layout->addWidget(barra);

    // The label on a grey desk, so its white edges show.
    m_area->setObjectName(QStringLiteral("areaEtiqueta"));
    m_area->setAlignment(Qt::AlignCenter);
    m_area->setBackgroundRole(QPalette::Dark);
    m_desenho->setObjectName(QStringLiteral("imgEtiqueta"));
    // The scroll area takes ownership of the label, which was made without a parent.
    m_area->setWidget(m_desenho);
    layout->addWidget(m_area, 1);

    m_lista->setObjectName(QStringLiteral("lstNaoDesenhados"));
    m_lista->setMaximumHeight(fontMetrics().height() * 6);
    // Added only here; retraduz() leaves these rows alone and replaces those after them.
    m_lista->addItems(m_naoRenderizados);
    layout->addWidget(m_rotuloLista);
    layout->addWidget(m_lista);
    m_lista->setVisible(!m_naoRenderizados.isEmpty() || !m_foraDaEtiqueta.isEmpty());

    // Not the box's standard Close: its caption would come back in Qt's own
    // language at every language change.
    auto *botoes = new QDialogButtonBox(this);
    // The caption stays empty until retraduz() sets it, so the button must exist before that call.
    m_fechar = botoes->addButton(QString(), QDialogButtonBox::RejectRole);
    m_fechar->setObjectName(QStringLiteral("btnFechar"));
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(botoes);

    retraduz();
    resize(720, 860);
    // Comes after the resize, so the first fit is computed for the new size; later resize events
    // repeat it.
    ajusta();
}

void DialogoEtiqueta::retraduz()
{
    setWindowTitle(tr("Visualizar etiqueta - caixa %1").arg(m_numeroCaixa));
    m_amplia->setText(tr("Ampliar"));
    m_reduz->setText(tr("Reduzir"));
    m_ajusta->setText(tr("Ajustar à janela"));
    m_fechar->setText(tr("Fechar"));
    QString resumo = tr("%1 x %2 pontos, %3 dpi").arg(m_imagem.width()).arg(m_imagem.height()).arg(m_dpi);
    if (m_etiquetas > 1)
        resumo += QLatin1String(" - ") + tr("o layout deu %1 etiquetas, a primeira é mostrada").arg(m_etiquetas);
    m_resumo->setText(resumo);
    const bool tudo = m_naoRenderizados.isEmpty() && m_foraDaEtiqueta.isEmpty();
    m_rotuloLista->setText(tudo ? tr("Todos os comandos da etiqueta foram desenhados.")
                                : tr("Não desenhado (a etiqueta impressa pode ser diferente):"));
    // The commands are listed as the renderer named them; the fields
    // outside the label with a caption of the current language.
    while (m_lista->count() > m_naoRenderizados.size())
        delete m_lista->takeItem(m_lista->count() - 1);
    // With 3 commands and 2 fields the list holds 5 rows: the loop above cuts it back to 3, then
    // both fields are added in the new language. On the constructor's call there is nothing to
    // cut.
    for (const QString &campo : m_foraDaEtiqueta)
        m_lista->addItem(tr("Fora da etiqueta: %1").arg(campo));
}

void DialogoEtiqueta::amplia()
{
    // From here on a window resize keeps the zoom chosen by hand, until ajusta() is asked for
    // again.
    m_ajustado = false;
    mostra(m_zoom * passoZoom);
}

void DialogoEtiqueta::reduz()
{
    m_ajustado = false;
    mostra(m_zoom / passoZoom);
}

void DialogoEtiqueta::ajusta()
{
    m_ajustado = true;
    if (m_imagem.isNull())
        return;
    // The maximum viewport size leaves scroll bars out of account, so the fit does not depend on
    // whether they show now. The 4 pixels keep a small margin.
    const QSize livre = m_area->maximumViewportSize() - QSize(4, 4);
    // The smaller ratio makes both sides fit: an 800 x 1200 image in 700 x 800 gives 0.875 and
    // 0.667, so it is shown at about 533 x 800.
    mostra(std::min(double(livre.width()) / m_imagem.width(), double(livre.height()) / m_imagem.height()));
}

void DialogoEtiqueta::mostra(double zoom)
{
    // Clamping returns the limit itself, so the comparisons below are exact: 7 x 1.25 = 8.75
    // becomes 8 and disables zooming in.
    m_zoom = std::clamp(zoom, zoomMinimo, zoomMaximo);
    m_reduz->setEnabled(m_zoom > zoomMinimo);
    m_amplia->setEnabled(m_zoom < zoomMaximo);
    if (m_imagem.isNull())
        return;
    // At least one pixel each way, as scaling to zero would give a null image: 8 dots at 0.05
    // round to 0.
    const QSize tamanho = (QSizeF(m_imagem.size()) * m_zoom).toSize().expandedTo(QSize(1, 1));
    // Smooth when reducing keeps thin bars visible; dots stay sharp squares
    // when enlarging.
    const Qt::TransformationMode modo = m_zoom < 1 ? Qt::SmoothTransformation : Qt::FastTransformation;
    m_desenho->setPixmap(QPixmap::fromImage(m_imagem.scaled(tamanho, Qt::IgnoreAspectRatio, modo)));
    // The scroll area does not resize its widget by default, so the label must take the image's
    // size itself.
    m_desenho->resize(tamanho);
}

void DialogoEtiqueta::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Fitting changes only the label inside the scroll area, not the dialog, so it does not set
    // off another resize of the window.
    if (m_ajustado)
        ajusta();
}

void DialogoEtiqueta::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retraduz();
}
