/*
 * Runs a modal search that yields texts, driven by parametrosPesquisa. Open calls executa, which
 * opens the statement, arranges the panels for single or multiple selection and blocks in exec().
 * Showing the dialog queues a first search; each search rebuilds the statement, adds the status
 * condition and confirms at once when one row is left. confirma stores the texts in m_resultado
 * before it accepts, and executa returns them after the loop ends, so a cancelled dialog returns
 * nothing.
 */
#include "dialogs/TF_PesquisaGlobal5Report.h"

#include "dialogs/ModeloConsulta.h"
#include "platform/process/ExceptionHandler.h"
#include "platform/ui/OperatorUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget *parent)
    : PesquisaGlobalBase(parent, operadores(), tr("&Localizar"))
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    setWindowTitle(tr("Pesquisa"));
    B_Pesquisa->setEnabled(false);
    connect(EditPesquisa, &QLineEdit::textChanged, this,
            [this](const QString &texto) { B_Pesquisa->setEnabled(!texto.isEmpty()); });

    PanelSelecao = new QWidget(this);
    PanelSelecao->setObjectName(QStringLiteral("PanelSelecao"));
    B_SelecionarTodos = new QPushButton(tr("Selecionar Todos"), PanelSelecao);
    B_SelecionarTodos->setObjectName(QStringLiteral("B_SelecionarTodos"));
    B_DesmarcarTodos = new QPushButton(tr("Desmarcar Todos"), PanelSelecao);
    B_DesmarcarTodos->setObjectName(QStringLiteral("B_DesmarcarTodos"));
    B_InverterSelecao = new QPushButton(tr("Inverter Seleção"), PanelSelecao);
    B_InverterSelecao->setObjectName(QStringLiteral("B_InverterSelecao"));
    auto *selecao = new QHBoxLayout(PanelSelecao);
    selecao->setContentsMargins(0, 0, 0, 0);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one
    // of these.
    for (QPushButton *b : {B_SelecionarTodos, B_DesmarcarTodos, B_InverterSelecao}) {
        b->setAutoDefault(false);
        selecao->addWidget(b);
    }
    selecao->addStretch();
    PanelSituacao = new QWidget(this);
    PanelSituacao->setObjectName(QStringLiteral("PanelSituacao"));
    CheckAtivos = new QCheckBox(tr("Ativos"), PanelSituacao);
    CheckAtivos->setObjectName(QStringLiteral("CheckAtivos"));
    CheckInativos = new QCheckBox(tr("Inativos"), PanelSituacao);
    CheckInativos->setObjectName(QStringLiteral("CheckInativos"));
    auto *situacao = new QHBoxLayout(PanelSituacao);
    situacao->setContentsMargins(0, 0, 0, 0);
    situacao->addWidget(CheckAtivos);
    situacao->addWidget(CheckInativos);
    situacao->addStretch();
    // The cast is unchecked: the base class must have installed a QVBoxLayout. Its first item
    // stays on top, with the status panel and then the selection buttons below it.
    auto *principal = static_cast<QVBoxLayout *>(layout());
    principal->insertWidget(1, PanelSituacao);
    principal->insertWidget(2, PanelSelecao);

    connect(B_SelecionarTodos, &QPushButton::clicked, this, &TF_PesquisaGlobal5Report::SelecionarTodos);
    connect(B_DesmarcarTodos, &QPushButton::clicked, this, &TF_PesquisaGlobal5Report::DesmarcarTodos);
    connect(B_InverterSelecao, &QPushButton::clicked, this, &TF_PesquisaGlobal5Report::InverterSelecao);
    // clicked comes from the user's action and not from setChecked(), so the reset in showEvent
    // does not start a search of its own.
    for (QCheckBox *c : {CheckAtivos, CheckInativos}) {
        connect(c, &QCheckBox::clicked, this, [this] { platform::ExceptionHandler::guarded([this] { Pesquisa(); }); });
    }
}

QStringList TF_PesquisaGlobal5Report::operadores()
{
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

// On an exception the query is closed and the parameters are reset before the handler runs, so the
// next Open() does not inherit half-used state.
std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::optional<QStringList> resultado;
    try {
        resultado = executa();
    } catch (const std::exception &e) {
        resultado.reset();
        Q_Pesquisa.close();
        parametrosPesquisa = {};
        platform::ExceptionHandler::handle(e);
    }
    return resultado;
}

void TF_PesquisaGlobal5Report::reconstroiConsulta()
{
    QStringList linhas = Q_Pesquisa.sqlLines();
    const int orderBy = int(linhas.indexOf(marcadorOrderBy));
    const QStringList ordem = orderBy >= 0 ? linhas.mid(orderBy + 1) : QStringList();
    montaConsulta({QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T ")});
    for (const QString &l : ordem)
        Q_Pesquisa.addLine(l);
}

std::optional<QStringList> TF_PesquisaGlobal5Report::executa()
{
    // The dialog is reused, so a result left by the previous run must go first, or a cancel would
    // return it.
    m_resultado.reset();
    const TParametrosPesquisa &p = parametrosPesquisa;
    const bool multipla = p.utilizaMultiplasSelecao;
    PanelSelecao->setVisible(multipla);
    m_campoAtivo = p.nomeCampoAtivo;
    // This is only a guess from the text, as INATIVO matches too; the column lookup after opening
    // drops the name when no such column exists.
    if (m_campoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
        m_campoAtivo = QStringLiteral("ATIVO");
    montaConsulta({QStringLiteral("SELECT T.*  FROM ("), p.Sql, QStringLiteral(") T ")});
    QStringList ocultas;
    if (!m_campoAtivo.isEmpty())
        ocultas << m_campoAtivo;
    abre(ocultas);
    // The status column is only a filter when the statement has it.
    if (modelo().indiceColuna(m_campoAtivo) < 0)
        m_campoAtivo.clear();
    PanelSituacao->setVisible(!m_campoAtivo.isEmpty());
    // Hiding the boxes does not lift the filter: the panel itself stays visible to
    // condicoesExtras, and showEvent checks CheckAtivos alone, so only rows with status 1 are
    // found.
    CheckAtivos->setVisible(!p.EscondeCheckAtivoInativo);
    CheckInativos->setVisible(!p.EscondeCheckAtivoInativo);
    if (multipla) {
        modelo().setColunaMarca(0);
        // SEL is for marking, not for searching. Removing it shifts the list, so DefaultField 2
        // selects what was the third entry; this must precede selecionaPadroes.
        if (ComboCampos->count() > 0 &&
            ComboCampos->itemText(0).compare(QLatin1String("SEL"), Qt::CaseInsensitive) == 0)
            ComboCampos->removeItem(0);
        cxGrid->setColumnHidden(0, false);
    } else {
        // Clears the mark column that an earlier multiple-selection run may have set.
        modelo().setColunaMarca(-1);
    }
    modelo().setColunaSituacao(m_campoAtivo.isEmpty() ? -1 : modelo().indiceColuna(m_campoAtivo));
    // Counted after SEL is removed: three entries share the grid's width, four are sized to their
    // contents.
    cxGrid->horizontalHeader()->setSectionResizeMode(ComboCampos->count() > 3 ? QHeaderView::ResizeToContents
                                                                              : QHeaderView::Stretch);
    // A QVariant that cannot be converted gives 0 here, which is no valid 1-based entry.
    selecionaPadroes(p.DefaultField.toInt(), p.DefaultOperator.toInt());
    PanelPesquisa->setVisible(p.Style == pgStyle::pgWordSearch);
    exec();
    Q_Pesquisa.close();
    // The reset waits until exec() has returned, because reconstroiConsulta and resultado read the
    // parameters while the dialog runs.
    parametrosPesquisa = {};
    return m_resultado;
}

void TF_PesquisaGlobal5Report::showEvent(QShowEvent *event)
{
    PesquisaGlobalBase::showEvent(event);
    EditPesquisa->setFocus();
    EditPesquisa->selectAll();
    CheckAtivos->setChecked(true);
    CheckInativos->setChecked(false);
    // After exec() has started its loop, so that a single row may confirm.
    QMetaObject::invokeMethod(
        this, [this] { platform::ExceptionHandler::guarded([this] { Pesquisa(); }); }, Qt::QueuedConnection);
}

// Rebuilds the statement first, even when it then returns false because neither status is checked.
// Without a status column the panel is hidden and no condition is added.
bool TF_PesquisaGlobal5Report::condicoesExtras(QStringList &linhas)
{
    reconstroiConsulta();
    if (!PanelSituacao->isVisibleTo(this))
        return true;
    const bool ativos = CheckAtivos->isChecked();
    const bool inativos = CheckInativos->isChecked();
    if (!ativos && !inativos) {
        platform::OperatorUi::instance().tell(platform::OperatorUi::Icon::Information, windowTitle(),
                                              tr("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return false;
    }
    // A quoted name is matched exactly, so it is put in upper case: ativo becomes "ATIVO".
    const QString coluna = QLatin1Char('"') + m_campoAtivo.toUpper() + QLatin1Char('"');
    // With both boxes checked no condition is added, so rows whose status is neither 1 nor 0, such
    // as null, appear as well.
    if (ativos && !inativos)
        linhas << QStringLiteral("AND ") + coluna + QStringLiteral(" = 1");
    else if (inativos && !ativos)
        linhas << QStringLiteral("AND ") + coluna + QStringLiteral(" = 0");
    return true;
}

// Also applies to the search queued by showEvent, so the dialog may close without any input from
// the user.
void TF_PesquisaGlobal5Report::depoisDaPesquisa()
{
    if (modelo().rowCount() == 1)
        confirma();
}

// In single selection no current row gives an empty list, which differs from the empty optional of
// a cancel. In multiple selection a lone row counts as chosen without a mark and gives all its
// texts; otherwise ResultField is used as the column index directly, since SEL takes index 0 and
// so 1 is the first column after it.
QStringList TF_PesquisaGlobal5Report::resultado() const
{
    const ModeloConsulta &m = modelo();
    if (!parametrosPesquisa.utilizaMultiplasSelecao) {
        const int linha = linhaAtual();
        return linha >= 0 ? m.textosDaLinha(linha) : QStringList();
    }
    if (m.rowCount() == 1)
        return m.textosDaLinha(0);
    // ResultField counts after SEL.
    const int coluna = parametrosPesquisa.ResultField.toInt();
    QStringList textos;
    for (int linha = 0; linha < m.rowCount(); ++linha) {
        if (m.marcada(linha))
            textos << m.texto(linha, coluna);
    }
    return textos;
}

// The double-clicked row is marked first, because with several rows resultado() collects marked
// ones only; rows marked earlier are returned with it.
void TF_PesquisaGlobal5Report::duploClique()
{
    if (parametrosPesquisa.utilizaMultiplasSelecao && linhaAtual() >= 0)
        modelo().marca(linhaAtual(), true);
    confirma();
}

// The texts must be stored before accept(), which ends the loop in executa(). Cancelling does not
// pass here and leaves m_resultado empty.
void TF_PesquisaGlobal5Report::confirma()
{
    m_resultado = resultado();
    accept();
}

// Works on the rows now in the model, so rows left out by the last search are not touched.
void TF_PesquisaGlobal5Report::marcaTodas(int modo)
{
    ModeloConsulta &m = modelo();
    for (int linha = 0; linha < m.rowCount(); ++linha)
        m.marca(linha, modo < 0 ? !m.marcada(linha) : modo == 1);
}

void TF_PesquisaGlobal5Report::SelecionarTodos()
{
    marcaTodas(1);
}

void TF_PesquisaGlobal5Report::DesmarcarTodos()
{
    marcaTodas(0);
}

void TF_PesquisaGlobal5Report::InverterSelecao()
{
    marcaTodas(-1);
}
