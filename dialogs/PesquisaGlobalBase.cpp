/*
 * Builds a search window over a caller's SQL statement and rewrites that statement for each search
 * or sort. montaConsulta puts two marker lines at the end of the text, abre runs it and fills the
 * grid and the column list, and Pesquisa and ordenaPor then replace only the part after their own
 * marker, so a search keeps the sort and a sort keeps the condition. Q_Pesquisa holds the current
 * text between calls, and m_valorPesquisa carries the search value from Predicado to the bound
 * parameter. The markers must be in the text before the first search or sort.
 */
#include "dialogs/PesquisaGlobalBase.h"

#include "dialogs/ModeloConsulta.h"
#include "dialogs/TextoPesquisa.h"
#include "platform/process/ExceptionHandler.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>

using platform::ExceptionHandler;

// Both markers are SQL comments, so the server skips them, and they are found by comparing whole
// lines: each must stay alone on its line, with exactly this text.
const QString PesquisaGlobalBase::marcadorWhere = QStringLiteral("/* Clausula WHERE */");
const QString PesquisaGlobalBase::marcadorOrderBy = QStringLiteral("/* Clausula ORDER BY */");

namespace {

// The hourglass while a search runs.
class CursorEspera
{
public:
    // Override cursors form a stack, so each push needs its pop; the destructor gives it also when
    // Pesquisa returns early or throws.
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    Q_DISABLE_COPY(CursorEspera)
};

QString nomeEntreAspas(const QString &nome)
{
    // An embedded quote is doubled so that it cannot end the identifier: A"B becomes "A""B". The
    // copy is needed because replace changes the string in place.
    return QLatin1Char('"') + QString(nome).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

// The model exists before montaGrade attaches it, and ligaAcoes comes last because it connects
// widgets the other steps create.
PesquisaGlobalBase::PesquisaGlobalBase(QWidget *parent, const QStringList &operadores, const QString &rotuloPesquisa)
    : QDialog(parent), m_modelo(new ModeloConsulta(this)), m_operadores(operadores)
{
    resize(760, 480);
    montaPainelPesquisa(operadores, rotuloPesquisa);
    montaGrade();
    QHBoxLayout *botoes = montaBotoes();
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(PanelPesquisa);
    principal->addWidget(cxGrid, 1);
    principal->addLayout(botoes);

    ligaAcoes(rotuloPesquisa);
}

void PesquisaGlobalBase::montaPainelPesquisa(const QStringList &operadores, const QString &rotuloPesquisa)
{
    PanelPesquisa = new QWidget(this);
    PanelPesquisa->setObjectName(QStringLiteral("PanelPesquisa"));
    ComboCampos = new QComboBox(PanelPesquisa);
    ComboCampos->setObjectName(QStringLiteral("ComboCampos"));
    ComboOperador = new QComboBox(PanelPesquisa);
    ComboOperador->setObjectName(QStringLiteral("ComboOperador"));
    ComboOperador->addItems(operadores);
    EditPesquisa = new QLineEdit(PanelPesquisa);
    EditPesquisa->setObjectName(QStringLiteral("EditPesquisa"));
    B_Pesquisa = new QPushButton(rotuloPesquisa, PanelPesquisa);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    // Buttons in a dialog are auto-default unless told otherwise; turned off, Return in the search
    // field does not also press this one.
    B_Pesquisa->setAutoDefault(false);
    // The group box is the common parent of the three radio buttons, which is what makes them
    // exclude each other.
    auto *caixaCaso = new QGroupBox(PanelPesquisa);
    RBMaiusculas = new QRadioButton(tr("&Maiúsculas"), caixaCaso);
    RBMaiusculas->setObjectName(QStringLiteral("RBMaiusculas"));
    RBMinusculas = new QRadioButton(tr("Mi&núsculas"), caixaCaso);
    RBMinusculas->setObjectName(QStringLiteral("RBMinusculas"));
    RBIdentico = new QRadioButton(tr("&Idêntico"), caixaCaso);
    RBIdentico->setObjectName(QStringLiteral("RBIdentico"));
    RBMaiusculas->setChecked(true);
    auto *casos = new QHBoxLayout(caixaCaso);
    casos->addWidget(RBMaiusculas);
    casos->addWidget(RBMinusculas);
    casos->addWidget(RBIdentico);
    auto *linhaPesquisa = new QHBoxLayout;
    linhaPesquisa->addWidget(ComboCampos);
    linhaPesquisa->addWidget(ComboOperador);
    linhaPesquisa->addWidget(EditPesquisa, 1);
    linhaPesquisa->addWidget(B_Pesquisa);
    auto *painel = new QVBoxLayout(PanelPesquisa);
    painel->setContentsMargins(0, 0, 0, 0);
    painel->addLayout(linhaPesquisa);
    painel->addWidget(caixaCaso);
}

void PesquisaGlobalBase::montaGrade()
{
    cxGrid = new QTableView(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setModel(m_modelo);
    cxGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Bars cell editors only; a click on a check box still reaches the model, since the item
    // delegate handles it apart from the edit triggers.
    cxGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid->verticalHeader()->hide();
    cxGrid->horizontalHeader()->setSectionsClickable(true);
    cxGrid->setStyleSheet(QStringLiteral("QTableView { selection-background-color: rgb(10, 36, 106);"
                                         " selection-color: white; }"));
}

QHBoxLayout *PesquisaGlobalBase::montaBotoes()
{
    B_OK = new QPushButton(tr("&OK"), this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_Cancela = new QPushButton(tr("&Cancela"), this);
    B_Cancela->setObjectName(QStringLiteral("B_Cancela"));
    B_Tabela = new QPushButton(tr("&Tabela"), this);
    B_Tabela->setObjectName(QStringLiteral("B_Tabela"));
    B_Tabela->hide();
    for (QPushButton *b : {B_OK, B_Cancela})
        b->setAutoDefault(false);
    // Has no parent yet; the constructor's addLayout takes ownership of it.
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(B_Tabela);
    botoes->addStretch();
    botoes->addWidget(B_OK);
    botoes->addWidget(B_Cancela);

    return botoes;
}

void PesquisaGlobalBase::ligaAcoes(const QString &rotuloPesquisa)
{
    // Exceptions must not leave a slot through Qt's event loop, so the handlers run Pesquisa and
    // ordenaPor under the guard.
    const auto pesquisa = [this] { ExceptionHandler::guarded([this] { Pesquisa(); }); };
    PopupMenuGrade = new QMenu(this);
    QAction *ok = PopupMenuGrade->addAction(tr("OK"));
    ok->setShortcut(Qt::Key_Return);
    ok->setShortcutContext(Qt::WidgetShortcut);
    QAction *cancela = PopupMenuGrade->addAction(tr("Cancela"));
    cancela->setShortcut(Qt::Key_Escape);
    QAction *pesquisaGrade = PopupMenuGrade->addAction(QString(rotuloPesquisa));
    pesquisaGrade->setShortcut(Qt::Key_F3);
    for (QAction *a : {ok, cancela, pesquisaGrade}) {
        // Adding the actions to the grid makes their keys work with the menu closed, and this
        // context limits them to the grid: Return confirms there but searches in EditPesquisa.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        cxGrid->addAction(a);
    }
    cxGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, hence the viewport's mapping
    // and not the grid's own.
    connect(cxGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenuGrade->popup(cxGrid->viewport()->mapToGlobal(p)); });
    PopupMenuPesquisa = new QMenu(this);
    QAction *localiza = PopupMenuPesquisa->addAction(tr("&Localizar"));
    localiza->setShortcut(Qt::Key_Return);
    localiza->setShortcutContext(Qt::WidgetShortcut);
    EditPesquisa->addAction(localiza);
    EditPesquisa->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(EditPesquisa, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenuPesquisa->popup(EditPesquisa->mapToGlobal(p)); });

    connect(ok, &QAction::triggered, this, [this] { confirma(); });
    connect(B_OK, &QPushButton::clicked, this, [this] { confirma(); });
    connect(cancela, &QAction::triggered, this, &QDialog::reject);
    connect(B_Cancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(pesquisaGrade, &QAction::triggered, this, pesquisa);
    connect(B_Pesquisa, &QPushButton::clicked, this, pesquisa);
    connect(localiza, &QAction::triggered, this, [this, pesquisa] {
        pesquisa();
        cxGrid->setFocus();
    });
    // Also catches the keypad's Enter, which the Key_Return shortcut above does not match. Focus
    // then goes to the grid, so the next Return confirms a row.
    connect(EditPesquisa, &QLineEdit::returnPressed, this, [this, pesquisa] {
        pesquisa();
        cxGrid->setFocus();
    });
    connect(cxGrid, &QAbstractItemView::doubleClicked, this, [this] { duploClique(); });
    connect(cxGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ExceptionHandler::guarded([&] { ordenaPor(coluna); }); });
}

// Returns the SQL text and, as a side effect, leaves the value to bind in m_valorPesquisa;
// Pesquisa binds it afterwards. For "<=" and " 10 " it stores "10" and returns "<=
// :VALOR_PESQUISA".
QString PesquisaGlobalBase::Predicado(const QString &operador, const QString &valor)
{
    const QString v = valor.trimmed();
    const QString like = QStringLiteral("LIKE :") + parametroPesquisa() + TextoPesquisa::clausulaEscape;
    // The list's first three entries are the LIKE forms, whatever their order.
    if (operador == QLatin1String("Contendo")) {
        m_valorPesquisa = TextoPesquisa::padraoLike(v, true, true);
        return like;
    }
    if (operador == QLatin1String("Iniciado")) {
        m_valorPesquisa = TextoPesquisa::padraoLike(v, false, true);
        return like;
    }
    if (operador == QLatin1String("Finalizado")) {
        m_valorPesquisa = TextoPesquisa::padraoLike(v, true, false);
        return like;
    }
    static const QStringList comparacoes{QStringLiteral("="), QStringLiteral("<"),  QStringLiteral("<="),
                                         QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
    // The operator is pasted into the statement, so nothing outside this list may pass.
    if (!comparacoes.contains(operador))
        throw std::invalid_argument("unknown search operator: " + operador.toStdString());
    m_valorPesquisa = v;
    return operador + QStringLiteral(" :") + parametroPesquisa();
}

void PesquisaGlobalBase::montaConsulta(const QStringList &linhas)
{
    Q_Pesquisa.close();
    QStringList texto = linhas;
    texto << marcadorWhere << marcadorOrderBy;
    Q_Pesquisa.setSql(texto.join(QLatin1Char('\n')));
}

void PesquisaGlobalBase::abre(const QStringList &ocultas)
{
    Q_Pesquisa.open();
    recarregaGrade();
    ComboCampos->clear();
    const QStringList nomes = m_modelo->colunas();
    for (int c = 0; c < nomes.size(); ++c) {
        const bool oculta = ocultas.contains(nomes[c], Qt::CaseInsensitive);
        // Set for visible columns too, so that one hidden by an earlier opening shows again.
        cxGrid->setColumnHidden(c, oculta);
        // The list skips hidden columns, so its positions can differ from the model's; Pesquisa
        // therefore goes by name.
        if (!oculta)
            ComboCampos->addItem(nomes[c]);
    }
}

void PesquisaGlobalBase::recarregaGrade()
{
    m_modelo->carrega(Q_Pesquisa);
    if (m_modelo->rowCount() > 0) {
        // Filling the model resets the view and drops the current row, so the first row is made
        // current again, in the first visible column: with only column 0 hidden, that is column 1.
        // The loop stops at the last column even if that is hidden too.
        int coluna = 0;
        while (coluna + 1 < m_modelo->columnCount() && cxGrid->isColumnHidden(coluna))
            ++coluna;
        cxGrid->setCurrentIndex(m_modelo->index(0, coluna));
    }
    cxGrid->resizeColumnsToContents();
}

// Call it after abre, which refills ComboCampos. Positions start at 1 and count visible columns
// only; 0 or a number past the end leaves the selection as it is.
void PesquisaGlobalBase::selecionaPadroes(int campo, int operador)
{
    if (campo >= 1 && campo <= ComboCampos->count())
        ComboCampos->setCurrentIndex(campo - 1);
    if (operador >= 1 && operador <= ComboOperador->count())
        ComboOperador->setCurrentIndex(operador - 1);
}

int PesquisaGlobalBase::linhaAtual() const
{
    const QModelIndex atual = cxGrid->currentIndex();
    return atual.isValid() ? atual.row() : -1;
}

QVariant PesquisaGlobalBase::valorDaLinhaAtual(int coluna) const
{
    const int linha = linhaAtual();
    if (linha < 0)
        return {};
    // Unlike selecionaPadroes, this counts hidden columns too: 1 is the model's column 0.
    return m_modelo->valor(linha, coluna - 1);
}

// Builds the left side of the condition. For Nome it gives UPPER(CAST("Nome" AS VARCHAR(4000)))
// with RBMaiusculas, but plain "Nome" with RBIdentico and a comparison. In the two case modes "<"
// and ">" thus follow text order, in which 10 comes before 9.
QString PesquisaGlobalBase::expressaoColuna(const QString &coluna, bool comoTexto) const
{
    // Numbers and dates are compared as their text in the case modes and in
    // LIKE, as the host's server converts them.
    const QString texto = QStringLiteral("CAST(") + nomeEntreAspas(coluna) + QStringLiteral(" AS VARCHAR(4000))");
    if (RBMaiusculas->isChecked())
        return QStringLiteral("UPPER(") + texto + QLatin1Char(')');
    if (RBMinusculas->isChecked())
        return QStringLiteral("LOWER(") + texto + QLatin1Char(')');
    return comoTexto ? texto : nomeEntreAspas(coluna);
}

void PesquisaGlobalBase::removeCondicao()
{
    QStringList linhas = Q_Pesquisa.sqlLines();
    const int where = int(linhas.indexOf(marcadorWhere));
    const int orderBy = int(linhas.indexOf(marcadorOrderBy));
    // A missing ORDER BY marker gives -1 and so fails the second test.
    if (where < 0 || orderBy < where)
        throw std::logic_error("the lookup statement lost its marker lines");
    linhas.erase(linhas.begin() + where, linhas.begin() + orderBy);
    linhas.insert(where, marcadorWhere);
    Q_Pesquisa.setSql(linhas.join(QLatin1Char('\n')));
}

bool PesquisaGlobalBase::Pesquisa()
{
    CursorEspera espera;
    QStringList extras;
    // Asked first, so that a refusal leaves the statement and the grid untouched.
    if (!condicoesExtras(extras))
        return false;
    removeCondicao();
    const QString coluna = ComboCampos->currentText();
    // The name becomes part of the statement, so it must be one the loaded result has.
    if (m_modelo->indiceColuna(coluna) < 0)
        throw std::invalid_argument("not a column of the lookup: " + coluna.toStdString());
    QString texto = EditPesquisa->text();
    // The text is folded the same way as the column in expressaoColuna; otherwise a typed "abc"
    // would not match the "ABC" that UPPER yields.
    if (RBMaiusculas->isChecked())
        texto = texto.toUpper();
    else if (RBMinusculas->isChecked())
        texto = texto.toLower();
    const QString operador = ComboOperador->currentText();
    const int comparacao = int(m_operadores.indexOf(operador));
    const bool like = operador == QLatin1String("Contendo") || operador == QLatin1String("Iniciado") ||
                      operador == QLatin1String("Finalizado");
    if (comparacao < 0)
        throw std::invalid_argument("unknown search operator: " + operador.toStdString());
    // Predicado fills m_valorPesquisa here, so the bind further down must follow this line.
    const QString condicao =
        QStringLiteral("WHERE ") + expressaoColuna(coluna, like) + QLatin1Char(' ') + Predicado(operador, texto);
    QStringList linhas = Q_Pesquisa.sqlLines();
    const int where = int(linhas.indexOf(marcadorWhere));
    // With the marker at 1, the condition goes to 2 and the extras to 3, 4 and on, all ahead of
    // the ORDER BY marker. The extras continue this WHERE, so the first has to start with a
    // connective such as AND.
    linhas.insert(where + 1, condicao);
    for (int i = 0; i < extras.size(); ++i)
        linhas.insert(where + 2 + i, extras[i]);
    Q_Pesquisa.setSql(linhas.join(QLatin1Char('\n')));
    Q_Pesquisa.paramByName(parametroPesquisa()).setValue(m_valorPesquisa);
    Q_Pesquisa.open();
    recarregaGrade();
    depoisDaPesquisa();
    return true;
}

void PesquisaGlobalBase::ordenaPor(int coluna)
{
    const QStringList nomes = m_modelo->colunas();
    // A click on the marks column is ignored, as the server does not know the user's ticks.
    if (coluna < 0 || coluna >= nomes.size() || coluna == m_modelo->colunaMarca())
        return;
    QStringList linhas = Q_Pesquisa.sqlLines();
    const int orderBy = int(linhas.indexOf(marcadorOrderBy));
    if (orderBy < 0)
        throw std::logic_error("the lookup statement lost its marker lines");
    // Everything from the marker on goes, so a click replaces the previous sort and does not add a
    // second key, while the search condition above stays.
    linhas.erase(linhas.begin() + orderBy, linhas.end());
    linhas << marcadorOrderBy << QStringLiteral("ORDER BY ") + nomeEntreAspas(nomes[coluna]);
    Q_Pesquisa.setSql(linhas.join(QLatin1Char('\n')));
    Q_Pesquisa.open();
    recarregaGrade();
}
