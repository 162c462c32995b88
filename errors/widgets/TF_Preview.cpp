/*
 * Shows a report page by page in a modal window with a tool bar, a page box, a zoom list and a
 * context menu. The buttons and keys drive ppViewer1, whose signals come back to refresh the page
 * box and the status line. The page box is the hub: its first focus after showing lays the report
 * out, and its event filter turns the paging keys into scrolling or page changes. A report has to
 * be attached before the window is shown, as Execute does.
 */
#include "errors/widgets/TF_Preview.h"

#include "errors/widgets/Relatorio.h"
#include "errors/widgets/TNumEdit.h"
#include "errors/widgets/VisualizadorRelatorio.h"
#include "platform/process/ExceptionHandler.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using platform::ExceptionHandler;

TF_Preview *F_Preview = nullptr;

namespace {

// Page Up and Page Down move this many scroll steps inside a page.
constexpr int passosPorPagina = 10;

// An empty texto makes an icon-only button. The parent owns the result, and nome becomes the
// object name.
QToolButton *botao(QWidget *parent, const char *nome, const QString &texto, const QString &dica, const QIcon &icone)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(nome));
    b->setText(texto);
    b->setToolTip(dica);
    b->setIcon(icone);
    b->setToolButtonStyle(texto.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    return b;
}

} // namespace

// The order matters: the layout and the menu use the controls made first, and the signals are
// connected last. Filling the zoom list therefore selects entry 0 without running its handler,
// which showEvent has to allow for.
TF_Preview::TF_Preview(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(tr("Visualização"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    F_Preview = this;

    criaControles();
    dispoeControles();
    montaMenu();
    ligaControles();
}

void TF_Preview::criaControles()
{
    QStyle *s = style();
    B_Sair = botao(this, "B_Sair", tr("&Sair"), tr("Fechar a janela"), s->standardIcon(QStyle::SP_DialogCloseButton));
    B_Imprime = botao(this, "B_Imprime", tr("&Imprime"), tr("Imprimir o relatório"),
                      QIcon::fromTheme(QStringLiteral("document-print"), s->standardIcon(QStyle::SP_FileIcon)));
    SpeedButton3 =
        botao(this, "SpeedButton3", QString(), tr("Primeira página"), s->standardIcon(QStyle::SP_MediaSkipBackward));
    SpeedButton4 =
        botao(this, "SpeedButton4", QString(), tr("Página anterior"), s->standardIcon(QStyle::SP_MediaSeekBackward));
    SpeedButton5 =
        botao(this, "SpeedButton5", QString(), tr("Próxima página"), s->standardIcon(QStyle::SP_MediaSeekForward));
    SpeedButton6 =
        botao(this, "SpeedButton6", QString(), tr("Última página"), s->standardIcon(QStyle::SP_MediaSkipForward));
    NumEdit1 = new TNumEdit(this);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setToolTip(tr("Ir para a página ..."));
    NumEdit1->setAccessibleName(tr("Paginação"));
    // Wide enough for seven digits.
    NumEdit1->setFixedWidth(NumEdit1->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    NumEdit1->installEventFilter(this);
    AdrockComboBox1 = new QComboBox(this);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setAccessibleName(tr("Zoom"));
    AdrockComboBox1->addItems(entradasZoom());
    ppViewer1 = new VisualizadorRelatorio(this);
    L_Status = new QLabel(this);
    L_Status->setObjectName(QStringLiteral("L_Status"));
}

void TF_Preview::dispoeControles()
{
    auto *barra = new QHBoxLayout;
    barra->addWidget(B_Sair);
    barra->addWidget(B_Imprime);
    barra->addSpacing(12);
    barra->addWidget(SpeedButton3);
    barra->addWidget(SpeedButton4);
    auto *lblPagina = new QLabel(tr("Paginação"), this);
    lblPagina->setBuddy(NumEdit1);
    barra->addWidget(lblPagina);
    barra->addWidget(NumEdit1);
    barra->addWidget(SpeedButton5);
    barra->addWidget(SpeedButton6);
    barra->addSpacing(12);
    auto *lblZoom = new QLabel(tr("Zoom"), this);
    lblZoom->setBuddy(AdrockComboBox1);
    barra->addWidget(lblZoom);
    barra->addWidget(AdrockComboBox1);
    barra->addStretch();
    auto *principal = new QVBoxLayout(this);
    principal->setContentsMargins(4, 4, 4, 4);
    principal->addLayout(barra);
    principal->addWidget(ppViewer1, 1);
    principal->addWidget(L_Status);
}

void TF_Preview::montaMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Adds the action to the menu and to the window itself, so its shortcut works while the menu
    // is closed. The handler runs inside guarded because an exception must not travel up through
    // Qt's event loop.
    const auto entrada = [this](const QString &texto, const QKeySequence &tecla, auto fn) {
        QAction *a = PopupMenu1->addAction(texto);
        a->setShortcut(tecla);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [fn] { ExceptionHandler::guarded(fn); });
        return a;
    };
    entrada(tr("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { B_ImprimeClick(); });
    entrada(tr("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G), [this] {
        NumEdit1->setFocus();
        NumEdit1->selectAll();
    });
    entrada(tr("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { AdrockComboBox1->setFocus(); });
    entrada(tr("Sair"), QKeySequence(Qt::Key_Escape), [this] { reject(); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(mapToGlobal(pos)); });
}

void TF_Preview::ligaControles()
{
    connect(B_Sair, &QToolButton::clicked, this, &QDialog::reject);
    connect(B_Imprime, &QToolButton::clicked, this,
            [this] { ExceptionHandler::guarded([this] { B_ImprimeClick(); }); });
    connect(SpeedButton3, &QToolButton::clicked, ppViewer1, &VisualizadorRelatorio::primeiraPagina);
    connect(SpeedButton4, &QToolButton::clicked, ppViewer1, &VisualizadorRelatorio::paginaAnterior);
    connect(SpeedButton5, &QToolButton::clicked, ppViewer1, &VisualizadorRelatorio::proximaPagina);
    connect(SpeedButton6, &QToolButton::clicked, ppViewer1, &VisualizadorRelatorio::ultimaPagina);
    connect(AdrockComboBox1, &QComboBox::currentIndexChanged, this,
            [this](int index) { ExceptionHandler::guarded([&] { AdrockComboBox1Change(index); }); });
    // Covers leaving the box by Tab or mouse. Enter is taken by teclaDaPagina, which calls
    // NumEdit1Exit itself.
    connect(NumEdit1, &QLineEdit::editingFinished, this,
            [this] { ExceptionHandler::guarded([this] { NumEdit1Exit(); }); });
    connect(ppViewer1, &VisualizadorRelatorio::paginaAlterada, this, &TF_Preview::mostraPagina);
    connect(ppViewer1, &VisualizadorRelatorio::statusAlterado, L_Status, &QLabel::setText);
}

TF_Preview::~TF_Preview()
{
    // A preview built later may have taken the pointer over; it is then left alone.
    if (F_Preview == this)
        F_Preview = nullptr;
}

QStringList TF_Preview::entradasZoom()
{
    return {tr("Largura da Página"), tr("Página Inteira"),   tr("Tamanho Normal"),
            QStringLiteral("10%"),   QStringLiteral("25%"),  QStringLiteral("50%"),
            QStringLiteral("75%"),   QStringLiteral("100%"), QStringLiteral("150%")};
}

// Clearing Executed makes the next focus on the page box lay out the new report.
void TF_Preview::setRelatorio(Relatorio &relatorio)
{
    m_relatorio = &relatorio;
    ppViewer1->setRelatorio(&relatorio);
    Executed = false;
}

void TF_Preview::Execute(Relatorio &relatorio)
{
    setRelatorio(relatorio);
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

// Executed is cleared before the focus moves, because the FocusIn of the page box is what lays the
// report out.
void TF_Preview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Executed = false;
    // Selecting the entry that is already current emits no signal, so the handler is called
    // directly in that case.
    if (AdrockComboBox1->currentIndex() == 0)
        AdrockComboBox1Change(0);
    else
        AdrockComboBox1->setCurrentIndex(0);
    NumEdit1->setFocus();
}

bool TF_Preview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == NumEdit1) {
        if (event->type() == QEvent::FocusIn && !Executed && m_relatorio) {
            // Set before gera(), so a failed layout is not run again each time the focus returns,
            // for instance after an error window closes. The next showing or setRelatorio allows a
            // new try.
            Executed = true;
            ExceptionHandler::guarded([this] { ppViewer1->gera(); });
        } else if (event->type() == QEvent::KeyPress && teclaDaPagina(static_cast<QKeyEvent *>(event))) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Returns true for a key that was used and must not reach the box, so the arrows, Home and End
// scroll the page instead of moving the text cursor. Digits fall to the default case and are typed
// as usual.
bool TF_Preview::teclaDaPagina(QKeyEvent *event)
{
    VisualizadorRelatorio &v = *ppViewer1;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_PageUp:
        // Scrolls inside the page first and changes page only at its edge: at the top of page 3
        // the key shows the bottom of page 2. On page 1 it does nothing but is still consumed. The
        // page changes before the scroll, which acts on the page then shown.
        if (!v.noTopo()) {
            v.rolaVertical(-passosPorPagina);
        } else if (v.pagina() > 1) {
            v.paginaAnterior();
            v.rolaParaFundo();
        }
        return true;
    case Qt::Key_PageDown:
        if (!v.noFundo()) {
            v.rolaVertical(passosPorPagina);
        } else if (v.pagina() < v.paginas()) {
            v.proximaPagina();
            v.rolaParaTopo();
        }
        return true;
    case Qt::Key_Home:
        ctrl ? v.primeiraPagina() : v.rolaParaTopo();
        return true;
    case Qt::Key_End:
        ctrl ? v.ultimaPagina() : v.rolaParaFundo();
        return true;
    case Qt::Key_Up:
        v.rolaVertical(-1);
        return true;
    case Qt::Key_Down:
        v.rolaVertical(1);
        return true;
    case Qt::Key_Left:
        v.rolaHorizontal(-1);
        return true;
    case Qt::Key_Right:
        v.rolaHorizontal(1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit();
        return true;
    default:
        return false;
    }
}

void TF_Preview::AdrockComboBox1Change(int index)
{
    using Zoom = VisualizadorRelatorio::Zoom;
    // Parallel to entradasZoom(): index 4 is "25%" and gives 25, while 2 and 7 both give 100. The
    // first two zeros only fill the places of the fitted modes. A new entry must go into both
    // lists at the same position.
    static constexpr int percentuais[] = {0, 0, 100, 10, 25, 50, 75, 100, 150};
    if (index == 0)
        ppViewer1->setZoom(Zoom::LarguraPagina);
    else if (index == 1)
        ppViewer1->setZoom(Zoom::PaginaInteira);
    else if (index > 1 && index < int(std::size(percentuais)))
        ppViewer1->setZoom(Zoom::Percentual, percentuais[index]);
    // Back to the page box, since the paging keys work only while it has the focus.
    NumEdit1->setFocus();
}

// An empty box moves nowhere. The box is then rewritten from the viewer, so 99 typed for a report
// of 5 pages goes to page 5 and reads 5.
void TF_Preview::NumEdit1Exit()
{
    if (!NumEdit1->text().isEmpty())
        ppViewer1->irParaPagina(NumEdit1->value());
    mostraPagina(ppViewer1->pagina());
}

void TF_Preview::mostraPagina(int pagina)
{
    // The viewer reports page 0 before its layout; the box is left as it is then.
    if (pagina > 0)
        NumEdit1->setValue(pagina);
}

void TF_Preview::imprime(QPrinter &printer)
{
    if (!m_relatorio)
        return;
    printer.setDocName(m_relatorio->nomeDocumento());
    m_relatorio->imprime(printer);
}

void TF_Preview::B_ImprimeClick()
{
    if (!m_relatorio)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so that it starts from the report's own paper and margins.
    printer.setPageLayout(m_relatorio->layoutPagina());
    QPrintDialog dialogo(&printer, this);
    if (dialogo.exec() == QDialog::Accepted)
        imprime(printer);
}
