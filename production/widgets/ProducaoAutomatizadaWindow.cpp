/*
 * The window of an automated production line: it shows the values of a state object and turns the
 * operator's actions into calls on it. The constructor builds the widgets, sets their texts,
 * connects both directions and draws the starting state; the first showing loads the lines. From
 * then on the state's change signal leads to atualiza(), which compares before it writes to the
 * input controls and blocks their signals, so a shown value is not taken for an operator's choice.
 * Grid rows travel separately, through a model and a filter. Closing depends on the state's
 * podeFechar().
 */
#include "production/widgets/ProducaoAutomatizadaWindow.h"

#include "errors/CatalogoErros.h"
#include "errors/widgets/RelatorioTabelaErros.h"
#include "errors/widgets/TF_Preview.h"
#include "labels/render/PreviaEtiqueta.h"
#include "platform/db/Query.h"
#include "platform/process/ExceptionHandler.h"
#include "platform/text/FormatFloat.h"
#include "production/TF_ProducaoAutomatizada.h"
#include "production/widgets/DialogoEtiqueta.h"
#include "production/widgets/EditorDataLimpavel.h"
#include "production/widgets/FaixaContadores.h"
#include "production/widgets/FaixaDispositivos.h"
#include "production/widgets/FiltroCodigoErro.h"
#include "production/widgets/GradeRegistros.h"
#include "production/widgets/ModeloMainTable.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <stdexcept>

namespace {

const QColor corStatusParado(Qt::red);
const QColor corStatus(Qt::black);

// Changes one palette role and leaves the others as they are. An equal colour returns early
// because setPalette() sends a change event and repaints, and atualiza() comes through here at
// every state change.
void pinta(QWidget *widget, QPalette::ColorRole papel, const QColor &cor)
{
    QPalette palette = widget->palette();
    if (palette.color(papel) == cor)
        return;
    palette.setColor(papel, cor);
    widget->setPalette(palette);
}

// The status texts the line writes, in the operator's language; any other
// text shows as it is.
const char *const textosStatus[] = {
    QT_TRANSLATE_NOOP("ProducaoAutomatizadaWindow", "Parado"),
    QT_TRANSLATE_NOOP("ProducaoAutomatizadaWindow", "Aguardando iniciar o processo..."),
    QT_TRANSLATE_NOOP("ProducaoAutomatizadaWindow", "Aguardando a pesagem..."),
    QT_TRANSLATE_NOOP("ProducaoAutomatizadaWindow", "ERP Disponível - Aguardando..."),
    QT_TRANSLATE_NOOP("ProducaoAutomatizadaWindow", "Lendo Peso..."),
    QT_TRANSLATE_NOOP("ProducaoAutomatizadaWindow", "ERP Disponível - Aguardando Retorno..."),
    QT_TRANSLATE_NOOP("ProducaoAutomatizadaWindow", "Processando Retorno..."),
    QT_TRANSLATE_NOOP("ProducaoAutomatizadaWindow", "ERP Disponível - Aguardando Retorno Server Aplipack..."),
    QT_TRANSLATE_NOOP("ProducaoAutomatizadaWindow", "Executando Processo..."),
};

// Matches the whole text, byte for byte in UTF-8, against the table above. "Lendo Peso..." is
// found and translated; the same words without the dots are not, and show as they came. A new
// status text therefore needs its own entry in the table to be translated.
QString traduzido(const QString &texto)
{
    const QByteArray fonte = texto.toUtf8();
    for (const char *conhecido : textosStatus)
        if (fonte == conhecido)
            return QCoreApplication::translate("ProducaoAutomatizadaWindow", conhecido);
    return texto;
}

// Keeps the widget's font family and changes only size and weight. Callers that pass the window
// get its font, not the font of the label they are building.
QFont fonte(const QWidget *widget, int pontos, bool negrito = true)
{
    QFont f = widget->font();
    f.setPointSize(pontos);
    f.setBold(negrito);
    return f;
}

// The label fills its own background, without which the Window colour set here would not be
// painted. The colour is read with its alpha byte: 0xFFFF0000 is solid red, while 0x00FF0000 would
// be fully transparent.
QLabel *amostraDeCor(QWidget *parent, const char *nome, quint32 argb)
{
    auto *amostra = new QLabel(parent);
    amostra->setObjectName(QLatin1String(nome));
    amostra->setAutoFillBackground(true);
    amostra->setFrameShape(QFrame::Box);
    amostra->setAlignment(Qt::AlignCenter);
    amostra->setMargin(3);
    pinta(amostra, QPalette::Window, QColor::fromRgba(argb));
    pinta(amostra, QPalette::WindowText, Qt::black);
    return amostra;
}

} // namespace

// The order matters. The state is made first because montaTela() hands parts of it to the strips
// and to the grid's model; retraduz() writes to widgets that montaTela() has made; and the
// connections below need both the widgets and the grid's selection model.
ProducaoAutomatizadaWindow::ProducaoAutomatizadaWindow(QWidget *parent)
    : QWidget(parent, Qt::Window), m_estado(std::make_unique<TF_ProducaoAutomatizada>())
{
    setObjectName(QStringLiteral("F_ProducaoAutomatizada"));
    // An accepted close also deletes the window, so it has to be created with new, and a plain
    // pointer to it is no longer valid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    montaTela();
    retraduz();

    // The lambdas below copy this plain pointer, so m_estado has to keep the same object for as
    // long as the window lives.
    TF_ProducaoAutomatizada *estado = m_estado.get();
    connect(estado, &TF_ProducaoAutomatizada::estadoAlterado, this, &ProducaoAutomatizadaWindow::atualiza);
    // Only this signal reloads the rows: atualiza() does not touch the grid, so a change of status
    // or caption costs no model reset.
    connect(estado, &TF_ProducaoAutomatizada::gradeAtualizada, this,
            [this] { platform::ExceptionHandler::guarded([this] { m_modelo->carrega(); }); });
    connect(estado, &TF_ProducaoAutomatizada::linhaMonitor, mmMonitorar, &QPlainTextEdit::appendPlainText);

    // activated comes only from the operator, also when the current row is picked again;
    // setCurrentIndex() does not emit it.
    connect(DBLookupComboBox1, &QComboBox::activated, this,
            [estado](int row) { platform::ExceptionHandler::guarded([&] { estado->escolheLinha(row); }); });
    // The editor emits this for changes made by code too, which is why atualiza() blocks its
    // signals while writing. A cleared field passes an invalid date on to the state.
    connect(cxDateEdit1, &EditorDataLimpavel::dataAlterada, this, [estado](const QDate &escolhida) {
        platform::ExceptionHandler::guarded([&] { estado->setCxDateEdit1(escolhida); });
    });
    connect(btnInicio, &QPushButton::clicked, this,
            [estado] { platform::ExceptionHandler::guarded([&] { estado->btnInicioClick(); }); });
    connect(btnatualizar, &QToolButton::clicked, this,
            [estado] { platform::ExceptionHandler::guarded([&] { estado->btnatualizarClick(); }); });
    // Qt calls slots in the order they were connected, so tabelaErrosPedida goes out before the
    // report is opened by the next connection.
    connect(btnTabelaErros, &QToolButton::clicked, this, &ProducaoAutomatizadaWindow::tabelaErrosPedida);
    connect(btnTabelaErros, &QToolButton::clicked, this,
            [this] { platform::ExceptionHandler::guarded([this] { btnTabelaErrosClick(); }); });
    connect(acaoVisualizarEtiqueta, &QAction::triggered, this,
            [this] { platform::ExceptionHandler::guarded([this] { visualizaEtiqueta(); }); });
    connect(cxGrid1DBTableView1, &QWidget::customContextMenuRequested, this, &ProducaoAutomatizadaWindow::menuDaGrade);
    // This selection model came with the setModel() call in montaGrade(). Another setModel() on
    // the view would bring a new one, and this connection would have to be made again.
    connect(cxGrid1DBTableView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ProducaoAutomatizadaWindow::atualizaAcaoEtiqueta);
    // A reset clears the selection without emitting selectionChanged, so the action has to be
    // updated from here as well.
    connect(cxGrid1DBTableView1->model(), &QAbstractItemModel::modelReset, this,
            &ProducaoAutomatizadaWindow::atualizaAcaoEtiqueta);
    connect(cbMonitorar, &QCheckBox::toggled, this, [estado](bool marcado) {
        platform::ExceptionHandler::guarded([&] { estado->cbMonitorarClick(marcado); });
    });
    connect(cbReiniciaThread, &QCheckBox::toggled, this,
            [estado](bool marcado) { estado->setCbReiniciaThread(marcado); });

    // No change signal has arrived yet, so the starting values are drawn by hand.
    atualiza();
    setWindowState(Qt::WindowMaximized);
}

// Defined here, where the owned classes are complete types, because std::unique_ptr needs that to
// delete them.
ProducaoAutomatizadaWindow::~ProducaoAutomatizadaWindow() = default;

// Closing and opening runs the query again, so each click prints the table as it stands now. The
// report object is built at the first click and reused by later ones.
void ProducaoAutomatizadaWindow::btnTabelaErrosClick()
{
    platform::Query &Q_ListError = m_estado->Q_ListError;
    Q_ListError.close();
    Q_ListError.open();
    if (!m_ppRListError)
        m_ppRListError = std::make_unique<RelatorioTabelaErros>(Q_ListError);
    TF_Preview preview(this);
    preview.Execute(*m_ppRListError);
}

// The index belongs to the filter that the view shows, not to m_modelo, so its row number counts
// filtered rows. It is invalid when nothing is selected, and callers then take the case of no
// chosen box.
QModelIndex ProducaoAutomatizadaWindow::linhaEscolhida() const
{
    const QModelIndexList linhas = cxGrid1DBTableView1->selectionModel()->selectedRows();
    return linhas.isEmpty() ? QModelIndex() : linhas.first();
}

// The action stays enabled with no selection, since visualizaEtiqueta() then looks for a box
// itself. It is disabled only when the selected row recorded no box, such as a rejection with a
// null box id.
void ProducaoAutomatizadaWindow::atualizaAcaoEtiqueta()
{
    const QModelIndex linha = linhaEscolhida();
    acaoVisualizarEtiqueta->setEnabled(!linha.isValid() || !linha.data(ModeloMainTable::IdLoteEntradaRole).isNull());
}

// Looks for the box in four places, in this order: the selected row, the first grid row that has
// one, the chosen line's records, and PreviaEtiqueta::ultimaCaixa(). It then finds the box's
// number and layout, draws the label and opens the dialog. A missing box or layout is thrown as an
// exception with a text for the operator, so a caller from an event handler has to wrap it in
// guarded().
void ProducaoAutomatizadaWindow::visualizaEtiqueta()
{
    QModelIndex linha = linhaEscolhida();
    if (!linha.isValid()) {
        const QAbstractItemModel *grade = cxGrid1DBTableView1->model();
        // Only rows that pass the current filter and have already been fetched are searched. Newer
        // rows come first, so the first hit is the newest box on show: if rows 0 and 1 recorded
        // none and row 2 did, row 2 is taken and the loop ends.
        for (int row = 0; row < grade->rowCount() && !linha.isValid(); ++row)
            if (!grade->index(row, 0).data(ModeloMainTable::IdLoteEntradaRole).isNull())
                linha = grade->index(row, 0);
    }
    // Box and line ids are handled as double here, and zero or less stands for none.
    double idCaixa = 0;
    const double idLinha = m_estado->idLinhaEscolhida();
    if (linha.isValid()) {
        idCaixa = linha.data(ModeloMainTable::IdLoteEntradaRole).toDouble();
    } else if (idLinha > 0) {
        // The grid holds no box of the day: the chosen line's newest box.
        platform::Query ultima;
        ultima.setSql(QStringLiteral("select max(pa.id_lote_entrada) from zarvo_pcp.producao_automatica pa\n"
                                     " where pa.id_linha_producao = :id_linha_producao"));
        ultima.paramByName(QStringLiteral("id_linha_producao")).setAsFloat(idLinha);
        ultima.open();
        // max() over no records still returns one row, holding null, so the test is for null and
        // not for the end of the query.
        idCaixa = ultima.field(0).isNull() ? 0 : ultima.field(0).asFloat();
    } else {
        idCaixa = PreviaEtiqueta::ultimaCaixa();
    }
    if (idCaixa <= 0)
        throw std::runtime_error(tr("Nenhuma caixa registrada para visualizar a etiqueta.").toStdString());

    platform::Query caixa;
    caixa.setSql(
        QStringLiteral("select numero_caixa from zarvo_pcp.lote_entrada where id_lote_entrada = :id_lote_entrada"));
    caixa.paramByName(QStringLiteral("id_lote_entrada")).setAsFloat(idCaixa);
    caixa.open();
    // A box without a record in this table is named by its id, written without decimals: 1234.0
    // gives "1234".
    const QString numero = caixa.eof() ? QString::number(idCaixa, 'f', 0) : caixa.field(0).asString();
    const double idLayout = PreviaEtiqueta::layoutDaCaixa(idCaixa);
    if (idLayout <= 0)
        throw std::runtime_error(
            tr("A caixa %1 não tem layout de etiqueta (nem no item da OP nem no material do produto).")
                .arg(numero)
                .toStdString());
    const PreviaEtiqueta::Resultado previa = PreviaEtiqueta::daCaixa(idLayout, idCaixa);

    // The new label has been drawn by now, so an exception in the steps above leaves the earlier
    // preview open. Closing the old dialog here keeps it to one preview at a time.
    if (m_dialogoEtiqueta)
        m_dialogoEtiqueta->close();
    m_dialogoEtiqueta = new DialogoEtiqueta(previa, numero, this);
    m_dialogoEtiqueta->setAttribute(Qt::WA_DeleteOnClose);
    // Not modal: the line keeps running and the grid keeps refreshing.
    m_dialogoEtiqueta->show();
}

// Selects the row under the pointer before the menu opens. The selection change updates the
// action's enabled state, and visualizaEtiqueta() later reads the same selection, so the menu acts
// on the row that was clicked. Below the last row there is no valid index and no menu.
void ProducaoAutomatizadaWindow::menuDaGrade(const QPoint &posicao)
{
    const QModelIndex linha = cxGrid1DBTableView1->indexAt(posicao);
    if (!linha.isValid())
        return;
    cxGrid1DBTableView1->selectRow(linha.row());
    QMenu menu(this);
    menu.addAction(acaoVisualizarEtiqueta);
    // The position is in the coordinates of the viewport, not of the whole view with its header,
    // so it has to be mapped from the viewport.
    menu.exec(cxGrid1DBTableView1->viewport()->mapToGlobal(posicao));
}

// The upper grid has four columns: 0 to 2 for the inputs and the status, 3 for the start panel.
// Rows 3 and 4 span all four. No tab order is set here, so Tab follows the order in which the
// controls are created.
void ProducaoAutomatizadaWindow::montaTela()
{
    auto *principal = new QVBoxLayout(this);
    // Line, date and station side by side over the status line; the start
    // panel beside them; the last box and the guidance below.
    auto *topo = new QGridLayout;
    principal->addLayout(topo);
    montaEntradas(topo);
    montaStatus(topo);
    montaUltimaCaixa(topo);
    montaOrientacao(topo);
    montaPainelInicio(topo);
    montaBarraDaGrade(principal);
    montaGrade(principal);
    montaMonitoramento(principal);
}

void ProducaoAutomatizadaWindow::montaEntradas(QGridLayout *topo)
{
    lblLinha = new QLabel(this);
    lblLinha->setObjectName(QStringLiteral("lblLinha"));
    lblData = new QLabel(this);
    lblData->setObjectName(QStringLiteral("lblData"));
    lblEstacao = new QLabel(this);
    lblEstacao->setObjectName(QStringLiteral("lblEstacao"));
    DBLookupComboBox1 = new QComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    // The width comes from a minimum of 20 characters and not from the longest line name, so
    // filling the list later does not move the layout.
    DBLookupComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    DBLookupComboBox1->setMinimumContentsLength(20);
    cxDateEdit1 = new EditorDataLimpavel(this);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    edtestacao = new QLineEdit(this);
    edtestacao->setObjectName(QStringLiteral("edtestacao"));
    edtestacao->setEnabled(false);
    lblLinha->setBuddy(DBLookupComboBox1);
    lblData->setBuddy(cxDateEdit1);
    lblEstacao->setBuddy(edtestacao);
    topo->addWidget(lblLinha, 0, 0);
    topo->addWidget(lblData, 0, 1);
    topo->addWidget(lblEstacao, 0, 2);
    topo->addWidget(DBLookupComboBox1, 1, 0);
    topo->addWidget(cxDateEdit1, 1, 1);
    topo->addWidget(edtestacao, 1, 2);
    // The three columns share the width 3 to 1 to 2: of 600 pixels about 300, 100 and 200, as far
    // as the minimum sizes allow.
    topo->setColumnStretch(0, 3);
    topo->setColumnStretch(1, 1);
    topo->setColumnStretch(2, 2);
}

void ProducaoAutomatizadaWindow::montaStatus(QGridLayout *topo)
{
    edtprogresso = new QLineEdit(this);
    edtprogresso->setObjectName(QStringLiteral("edtprogresso"));
    edtprogresso->setReadOnly(true);
    // A read-only field would still take the focus by click or Tab; this one only displays, so it
    // takes none.
    edtprogresso->setFocusPolicy(Qt::NoFocus);
    QFont grande = edtprogresso->font();
    grande.setPointSize(24);
    edtprogresso->setFont(grande);
    // The devices' strip sits beside the status.
    auto *status = new QHBoxLayout;
    status->addWidget(edtprogresso, 1);
    // The counters are passed as a shared pointer but the notices as a reference into the state,
    // so the strip can be refreshed only while m_estado exists.
    m_faixaDispositivos = new FaixaDispositivos(m_estado->linha().contadores(), m_estado->avisos(), this);
    m_faixaDispositivos->setObjectName(QStringLiteral("faixaDispositivos"));
    status->addWidget(m_faixaDispositivos);
    topo->addLayout(status, 2, 0, 1, 3);
}

void ProducaoAutomatizadaWindow::montaUltimaCaixa(QGridLayout *topo)
{
    // The last box, large enough to read from a few metres: its weight and
    // whether it passed, or the rejection's text.
    pnUltimaCaixa = new QFrame(this);
    pnUltimaCaixa->setObjectName(QStringLiteral("pnUltimaCaixa"));
    pnUltimaCaixa->setFrameShape(QFrame::StyledPanel);
    auto *ultima = new QHBoxLayout(pnUltimaCaixa);
    ultima->setContentsMargins(6, 2, 6, 2);
    lblUltimaCaixa = new QLabel(pnUltimaCaixa);
    lblUltimaCaixa->setObjectName(QStringLiteral("lblUltimaCaixa"));
    lblUltimaCaixa->setFont(fonte(this, 11, false));
    // As wide with a box number as without: the weight does not move.
    lblUltimaCaixa->setMinimumWidth(
        QFontMetrics(lblUltimaCaixa->font()).horizontalAdvance(QStringLiteral("00000000000")) + 12);
    lblUltimoPeso = new QLabel(pnUltimaCaixa);
    lblUltimoPeso->setObjectName(QStringLiteral("lblUltimoPeso"));
    lblUltimoPeso->setFont(fonte(this, 32));
    lblUltimoPeso->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for three digits before and three after the separator, so the result beside it stays in
    // place from one weight to the next.
    lblUltimoPeso->setMinimumWidth(QFontMetrics(lblUltimoPeso->font()).horizontalAdvance(QStringLiteral("000,000 kg")));
    lblUltimoResultado = new QLabel(pnUltimaCaixa);
    lblUltimoResultado->setObjectName(QStringLiteral("lblUltimoResultado"));
    lblUltimoResultado->setFont(fonte(this, 24));
    // mostraAvisos() shows pass or rejection by the Window colour, which the label paints only
    // with this set.
    lblUltimoResultado->setAutoFillBackground(true);
    lblUltimoResultado->setWordWrap(true);
    lblUltimoResultado->setMargin(4);
    lblUltimoResultado->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ultima->addWidget(lblUltimaCaixa);
    ultima->addWidget(lblUltimoPeso);
    ultima->addSpacing(12);
    ultima->addWidget(lblUltimoResultado, 1);
    topo->addWidget(pnUltimaCaixa, 3, 0, 1, 4);
}

void ProducaoAutomatizadaWindow::montaOrientacao(QGridLayout *topo)
{
    // The newest problem that needs a person, and what to do; hidden when
    // there is none.
    lblOrientacao = new QLabel(this);
    lblOrientacao->setObjectName(QStringLiteral("lblOrientacao"));
    lblOrientacao->setFont(fonte(this, 16));
    lblOrientacao->setWordWrap(true);
    lblOrientacao->setAutoFillBackground(true);
    lblOrientacao->setMargin(6);
    pinta(lblOrientacao, QPalette::Window, QColor(0xFF, 0xE0, 0x8A));
    pinta(lblOrientacao, QPalette::WindowText, Qt::black);
    // mostraAvisos() sets the visibility again at every refresh, by whether there is a text.
    lblOrientacao->hide();
    topo->addWidget(lblOrientacao, 4, 0, 1, 4);
}

// The colour of the start button is really the panel's: the button is flat, fills the panel
// without margins and lets its background through. That is why atualiza() paints pnInicio and not
// btnInicio.
void ProducaoAutomatizadaWindow::montaPainelInicio(QGridLayout *topo)
{
    pnInicio = new QFrame(this);
    pnInicio->setObjectName(QStringLiteral("pnInicio"));
    pnInicio->setAutoFillBackground(true);
    pnInicio->setMinimumWidth(180);
    auto *painel = new QVBoxLayout(pnInicio);
    painel->setContentsMargins(0, 0, 0, 0);
    btnInicio = new QPushButton(pnInicio);
    btnInicio->setObjectName(QStringLiteral("btnInicio"));
    btnInicio->setFlat(true);
    btnInicio->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QFont negrito = btnInicio->font();
    negrito.setPointSize(20);
    negrito.setBold(true);
    btnInicio->setFont(negrito);
    QPalette texto = btnInicio->palette();
    // Without a colour group, setColor() sets the role for all groups, Disabled included. The
    // paler disabled colour must therefore come second, or this call would overwrite it.
    texto.setColor(QPalette::ButtonText, Qt::white);
    texto.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0xD8, 0xD8, 0xD8));
    btnInicio->setPalette(texto);
    painel->addWidget(btnInicio);
    topo->addWidget(pnInicio, 0, 3, 3, 1);
}

void ProducaoAutomatizadaWindow::montaBarraDaGrade(QVBoxLayout *principal)
{
    // The grid's buttons left, the legend right.
    auto *barra = new QHBoxLayout;
    principal->addLayout(barra);
    btnatualizar = new QToolButton(this);
    btnatualizar->setObjectName(QStringLiteral("btnatualizar"));
    btnatualizar->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btnTabelaErros = new QToolButton(this);
    btnTabelaErros->setObjectName(QStringLiteral("btnTabelaErros"));
    btnTabelaErros->setIcon(
        QIcon::fromTheme(QStringLiteral("document-print"), style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    // One action serves both the tool button and the grid's context menu, so text, icon and
    // enabled state are set in one place.
    acaoVisualizarEtiqueta = new QAction(this);
    acaoVisualizarEtiqueta->setObjectName(QStringLiteral("acaoVisualizarEtiqueta"));
    acaoVisualizarEtiqueta->setIcon(
        QIcon::fromTheme(QStringLiteral("document-print-preview"), style()->standardIcon(QStyle::SP_FileIcon)));
    btnVisualizarEtiqueta = new QToolButton(this);
    btnVisualizarEtiqueta->setObjectName(QStringLiteral("btnVisualizarEtiqueta"));
    btnVisualizarEtiqueta->setDefaultAction(acaoVisualizarEtiqueta);
    barra->addWidget(btnatualizar);
    barra->addWidget(btnTabelaErros);
    barra->addWidget(btnVisualizarEtiqueta);
    barra->addStretch();

    pnLegenda = new QFrame(this);
    pnLegenda->setObjectName(QStringLiteral("pnLegenda"));
    auto *legenda = new QHBoxLayout(pnLegenda);
    legenda->setContentsMargins(0, 0, 0, 0);
    lblF10 = new QLabel(pnLegenda);
    lblF10->setObjectName(QStringLiteral("lblF10"));
    lblF10->hide();
    lblPararAutomacao = new QLabel(pnLegenda);
    lblPararAutomacao->setObjectName(QStringLiteral("lblPararAutomacao"));
    lblPararAutomacao->hide();
    pnERROR_9999 = amostraDeCor(pnLegenda, "pnERROR_9999", COR_ERROS_GERAIS);
    pnERROR_0005 = amostraDeCor(pnLegenda, "pnERROR_0005", COR_CAIXA_JA_UTILIZADA);
    legenda->addWidget(lblF10);
    legenda->addWidget(lblPararAutomacao);
    legenda->addWidget(pnERROR_9999);
    legenda->addWidget(pnERROR_0005);
    barra->addWidget(pnLegenda);
}

// Rows go from m_modelo through the filter to the view. Indexes taken from the view are the
// filter's, while reloading and retranslating act on m_modelo directly.
void ProducaoAutomatizadaWindow::montaGrade(QVBoxLayout *principal)
{
    m_modelo = new ModeloMainTable(*m_estado, this);
    cxGrid1DBTableView1 = new GradeRegistros(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The counters' strip filters the grid by a rejection code.
    auto *filtro = new FiltroCodigoErro(m_modelo->columnCount() - 1, this);
    // The filter was given the last column, counted from 0: with the model's eleven columns that
    // is 10, Mensagem. A column added after it would move the filter to the wrong text.
    filtro->setSourceModel(m_modelo);
    cxGrid1DBTableView1->setModel(filtro);
    m_faixaContadores = new FaixaContadores(m_estado->linha().contadores(), this);
    m_faixaContadores->setObjectName(QStringLiteral("faixaContadores"));
    // The strip knows nothing of the grid; it only sends a code, and an empty one brings every row
    // back.
    connect(m_faixaContadores, &FaixaContadores::filtroAlterado, filtro, &FiltroCodigoErro::setCodigo);
    principal->addWidget(m_faixaContadores);
    principal->addWidget(cxGrid1DBTableView1, 1);
}

void ProducaoAutomatizadaWindow::montaMonitoramento(QVBoxLayout *principal)
{
    // Monitoring and automatic restart are switched off in the delivered
    // window: their controls exist but nothing shows them.
    pnlLog = new QWidget(this);
    pnlLog->setObjectName(QStringLiteral("pnlLog"));
    auto *log = new QVBoxLayout(pnlLog);
    log->setContentsMargins(0, 0, 0, 0);
    cbReiniciaThread = new QCheckBox(pnlLog);
    cbReiniciaThread->setObjectName(QStringLiteral("cbReiniciaThread"));
    cbMonitorar = new QCheckBox(pnlLog);
    cbMonitorar->setObjectName(QStringLiteral("cbMonitorar"));
    mmMonitorar = new QPlainTextEdit(pnlLog);
    mmMonitorar->setObjectName(QStringLiteral("mmMonitorar"));
    mmMonitorar->setReadOnly(true);
    log->addWidget(cbReiniciaThread);
    log->addWidget(cbMonitorar);
    log->addWidget(mmMonitorar);
    // Hidden or not, these controls have to exist: the constructor connects them, retraduz() sets
    // their texts and atualiza() reads them without testing for null.
    cbReiniciaThread->hide();
    cbMonitorar->hide();
    mmMonitorar->hide();
    pnlLog->hide();
    principal->addWidget(pnlLog);
}

// Sets the texts that depend on the language alone. Those that come from the state, such as the
// status and the start button's caption, are written by atualiza(), so a language change needs
// both.
void ProducaoAutomatizadaWindow::retraduz()
{
    setWindowTitle(m_estado->caption());
    lblLinha->setText(tr("Linha de Produção"));
    lblData->setText(tr("Data de Produção"));
    lblEstacao->setText(tr("Estação de Trabalho"));
    btnatualizar->setToolTip(tr("Atualizar registros"));
    btnTabelaErros->setToolTip(tr("Imprimir tabela de erros"));
    acaoVisualizarEtiqueta->setText(tr("Visualizar etiqueta"));
    acaoVisualizarEtiqueta->setToolTip(
        tr("Visualizar a etiqueta da caixa escolhida (sem caixa escolhida, a da última caixa)"));
    pnERROR_9999->setText(tr("Erros gerais"));
    pnERROR_0005->setText(tr("Caixa já utilizada"));
    lblF10->setText(tr("F10"));
    lblPararAutomacao->setText(tr("Parar Automação Asuan"));
    cbReiniciaThread->setText(tr("Reiniciar Processo Automaticamente"));
    cbMonitorar->setText(tr("Monitorar"));
    m_modelo->retraduz();
    m_faixaContadores->retraduz();
    // Runs after the model's retraduz(), because the captions are measured too and must already be
    // in the new language. There are ten samples for eleven columns: the last takes the remaining
    // width. Their order has to follow ModeloMainTable::Coluna.
    cxGrid1DBTableView1->ajustaLarguras({
        QStringLiteral("00/00/0000 00:00:00"), // Registro
        QStringLiteral("0000000000"),          // Serial
        QStringLiteral("000000000"),           // Produto
        QString(16, QLatin1Char('A')),         // Descrição, wrapped beyond
        QStringLiteral("000,000"),             // Peso Bruto
        QStringLiteral("000,000"),             // Tara
        QStringLiteral("000,000"),             // Peso Liquido
        QStringLiteral("000"),                 // Qtd
        QStringLiteral("000000"),              // OP
        QStringLiteral("00000000000"),         // Número
    });
}

// Brings the widgets in line with the state and can be called at any time, as often as needed. An
// exception on the way goes to the handler and skips the remaining steps.
void ProducaoAutomatizadaWindow::atualiza()
{
    platform::ExceptionHandler::guarded([this] {
        const TF_ProducaoAutomatizada &e = *m_estado;
        setWindowTitle(e.caption());
        mostraStatus(e.edtprogresso());
        edtestacao->setText(e.edtestacao());
        btnInicio->setText(e.btnInicioCaption());
        pinta(pnInicio, QPalette::Window, QColor::fromRgb(e.pnInicioCor()));
        pnInicio->setEnabled(e.pnInicioHabilitado());
        DBLookupComboBox1->setEnabled(e.entradasHabilitadas());
        cxDateEdit1->setEnabled(e.entradasHabilitadas());
        if (DBLookupComboBox1->count() != m_estado->linhas().size())
            carregaLinhas();
        if (DBLookupComboBox1->currentIndex() != e.linhaEscolhida()) {
            const QSignalBlocker bloqueio(DBLookupComboBox1);
            DBLookupComboBox1->setCurrentIndex(e.linhaEscolhida());
        }
        // Only a different date is written back: rewriting the same one
        // would reset the operator's typing.
        if (cxDateEdit1->dataEscolhida() != e.cxDateEdit1()) {
            const QSignalBlocker bloqueio(cxDateEdit1);
            cxDateEdit1->setDataEscolhida(e.cxDateEdit1());
        }
        // setChecked() emits toggled just as a click does. Without the blocker the value just read
        // from the state would go straight back to it as if the operator had ticked the box.
        if (cbMonitorar->isChecked() != e.cbMonitorar()) {
            const QSignalBlocker bloqueio(cbMonitorar);
            cbMonitorar->setChecked(e.cbMonitorar());
        }
        if (cbReiniciaThread->isChecked() != e.cbReiniciaThread()) {
            const QSignalBlocker bloqueio(cbReiniciaThread);
            cbReiniciaThread->setChecked(e.cbReiniciaThread());
        }
        // New lines are appended as linhaMonitor brings them, so the text is not copied here. Only
        // an emptied log has to be noticed, and then the widget is cleared too.
        if (e.mmMonitorar().isEmpty() && !mmMonitorar->document()->isEmpty())
            mmMonitorar->clear();
        mostraAvisos();
        atualizaBordas();
    });
}

// Shows the devices, the guidance and the last box. The box has three cases: passed, rejected with
// its message, and none yet.
void ProducaoAutomatizadaWindow::mostraAvisos()
{
    const AvisosOperador &avisos = m_estado->avisos();
    m_faixaDispositivos->atualiza();
    const QString orientacao = avisos.orientacao();
    if (lblOrientacao->text() != orientacao)
        lblOrientacao->setText(orientacao);
    lblOrientacao->setVisible(!orientacao.isEmpty());

    const AvisosOperador::UltimaCaixa &ultima = avisos.ultimaCaixa();
    QString legenda = tr("Última caixa");
    // The caption grows line by line: the title, then the time, then the box number if there is
    // one. A rejection without a number shows two lines.
    if (ultima.existe) {
        legenda += QLatin1Char('\n') + ultima.quando.toString(QStringLiteral("HH:mm:ss"));
        if (!ultima.numeroCaixa.isEmpty())
            legenda += QLatin1Char('\n') + ultima.numeroCaixa;
    }
    lblUltimaCaixa->setText(legenda);
    // A negative weight means there is none to show and leaves the label empty; zero is shown as a
    // weight.
    lblUltimoPeso->setText(ultima.existe && ultima.peso >= 0
                               ? platform::formatFloat(QStringLiteral(",0.000"), ultima.peso) + QStringLiteral(" kg")
                               : QString());
    QString resultado;
    // The window's own colours are the starting values, so with no box the label loses the green
    // or red of an earlier one.
    QColor fundo = palette().color(QPalette::Window);
    QColor letra = palette().color(QPalette::WindowText);
    if (ultima.existe && ultima.aprovada) {
        resultado = tr("Aprovada");
        fundo = QColor::fromRgb(TF_ProducaoAutomatizada::corVerde);
        letra = Qt::white;
    } else if (ultima.existe) {
        resultado = ultima.mensagem;
        fundo = QColor::fromRgb(TF_ProducaoAutomatizada::corVermelha);
        letra = Qt::white;
    } else {
        resultado = tr("Nenhuma caixa ainda");
    }
    if (lblUltimoResultado->text() != resultado)
        lblUltimoResultado->setText(resultado);
    pinta(lblUltimoResultado, QPalette::Window, fundo);
    pinta(lblUltimoResultado, QPalette::WindowText, letra);
}

// Combo rows must match the positions in linhas(), since the row number is what escolheLinha()
// receives; sorting the combo alone would choose the wrong line.
void ProducaoAutomatizadaWindow::carregaLinhas()
{
    // Clearing the list and adding its first item both change the current row. The blocker hides
    // these steps, and the state's own choice is set at the end.
    const QSignalBlocker bloqueio(DBLookupComboBox1);
    DBLookupComboBox1->clear();
    for (const LinhaPermitida &linha : m_estado->linhas())
        DBLookupComboBox1->addItem(linha.descricao);
    DBLookupComboBox1->setCurrentIndex(m_estado->linhaEscolhida());
}

void ProducaoAutomatizadaWindow::mostraStatus(const QString &texto)
{
    const QString mostrado = traduzido(texto);
    if (edtprogresso->text() != mostrado) {
        edtprogresso->setText(mostrado);
        // A text longer than the line shows its beginning.
        edtprogresso->setCursorPosition(0);
    }
    // Compares the text as the state wrote it, not the translated one, so a stopped line is red in
    // every language.
    pinta(edtprogresso, QPalette::Text, texto == QLatin1String("Parado") ? corStatusParado : corStatus);
}

void ProducaoAutomatizadaWindow::atualizaBordas()
{
    // While the line runs the close icon is gone: only maximise remains.
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint;
    // CustomizeWindowHint switches off the default title bar buttons, so that only those named in
    // the flags remain.
    if (m_estado->podeFechar())
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    else
        flags |= Qt::CustomizeWindowHint;
    if (windowFlags() == flags)
        return;
    // setWindowFlags() would hide the window and make its native window
    // again: the window manager then forgets where it was and how big.
    // The flags are given to the native window in place instead.
    overrideWindowFlags(flags);
    // There is no native window before the first showing. The flags stored just above are then
    // used when it is created.
    if (QWindow *nativa = windowHandle())
        nativa->setFlags(flags);
}

void ProducaoAutomatizadaWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_mostrada)
        return;
    // Qt also sends show events later, for example when a minimised window is restored, and
    // loading must not run again. The flag is set before FormShow(), so neither a nested show
    // event nor a failure in it starts a second load.
    m_mostrada = true;
    platform::ExceptionHandler::guarded([this] {
        m_estado->FormShow();
        carregaLinhas();
    });
    // Started once the window is shown and placed, not in the middle of it.
    QTimer::singleShot(0, this, [this] { platform::ExceptionHandler::guarded([this] { iniciaLinhaPedida(); }); });
}

void ProducaoAutomatizadaWindow::iniciaLinhaPedida()
{
    // The host's --start-line: a demonstration or a kiosk opens on a running
    // line. Unknown ids leave the window as the operator would find it.
    bool ok = false;
    // ok stays false when the variable is not set or does not hold a whole number, and the window
    // then waits for the operator.
    const int id = qEnvironmentVariableIntValue("QUORVANT_START_LINE", &ok);
    if (!ok)
        return;
    const int row = m_estado->linhaDoId(id);
    if (row < 0)
        return;
    // The same steps as by hand: first the line is chosen, then started. carregaLinhas() in
    // between brings the combo box to the chosen row.
    m_estado->escolheLinha(row);
    carregaLinhas();
    m_estado->btnInicioClick();
}

void ProducaoAutomatizadaWindow::closeEvent(QCloseEvent *event)
{
    // A spontaneous close comes from the window system, such as the close icon or Alt+F4, and is
    // refused while the line may not be closed. A close() called by the program is not spontaneous
    // and goes through even then.
    if (!m_estado->podeFechar() && event->spontaneous()) {
        event->ignore();
        return;
    }
    // A failure in FormClose() goes to the handler and does not stop the close. closed() is
    // emitted while the window still exists; its deletion comes afterwards.
    platform::ExceptionHandler::guarded([this] { m_estado->FormClose(); });
    event->accept();
    Q_EMIT closed();
}

void ProducaoAutomatizadaWindow::keyPressEvent(QKeyEvent *event)
{
    // Keys the focused control leaves unhandled arrive here, F10 among them.
    if (event->key() == Qt::Key_F10) {
        platform::ExceptionHandler::guarded([this] { m_estado->FormKeyDown(Qt::Key_F10); });
        // Accepting the event keeps F10 from travelling on to a parent; other keys get Qt's usual
        // handling.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ProducaoAutomatizadaWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // Fixed texts and column widths come first, then the texts taken from the state, among
        // them the status, which traduzido() looks up in the new language.
        retraduz();
        atualiza();
    }
}
