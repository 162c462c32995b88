/*
 * Shows the rows of a caller's query in a modal dialog and returns a value from the row the user
 * confirms. Open starts it all: with WordSearch it goes through Pesquisa, which binds the panel's
 * text, and otherwise it opens the query as it stands. Both ways end in recarrega, which copies
 * the rows into the model behind the grid. Sorting rewrites the text of the same query, so the
 * query must stay usable until the dialog ends. confirma copies the chosen row into Results, from
 * which Open and GetResults read by 1-based position.
 */
#include "dialogs/TF_PesquisaGlobal.h"

#include "dialogs/ModeloConsulta.h"
#include "platform/process/ExceptionHandler.h"
#include "platform/ui/OperatorUi.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

using platform::ExceptionHandler;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent) : QDialog(parent), m_modelo(new ModeloConsulta(this))
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(tr("Pesquisa"));
    resize(700, 460);
    PanelPesquisa = new QWidget(this);
    PanelPesquisa->setObjectName(QStringLiteral("PanelPesquisa"));
    ComboOperador = new QComboBox(PanelPesquisa);
    ComboOperador->setObjectName(QStringLiteral("ComboOperador"));
    ComboOperador->addItems(operadores());
    EditPesquisa = new QLineEdit(PanelPesquisa);
    EditPesquisa->setObjectName(QStringLiteral("EditPesquisa"));
    B_Pesquisa = new QPushButton(tr("&Pesquisar"), PanelPesquisa);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    auto *painel = new QHBoxLayout(PanelPesquisa);
    painel->setContentsMargins(0, 0, 0, 0);
    painel->addWidget(ComboOperador);
    painel->addWidget(EditPesquisa, 1);
    painel->addWidget(B_Pesquisa);

    cxGrid = new QTableView(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setModel(m_modelo);
    cxGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid->verticalHeader()->hide();

    B_OK = new QPushButton(tr("&OK"), this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_Cancela = new QPushButton(tr("&Cancela"), this);
    B_Cancela->setObjectName(QStringLiteral("B_Cancela"));
    B_Tabela = new QPushButton(tr("&Tabela"), this);
    B_Tabela->setObjectName(QStringLiteral("B_Tabela"));
    B_Tabela->hide();
    // Without this, Enter in the search field would also press one of these buttons, as push
    // buttons in a dialog are auto-default.
    for (QPushButton *b : {B_Pesquisa, B_OK, B_Cancela})
        b->setAutoDefault(false);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(B_Tabela);
    botoes->addStretch();
    botoes->addWidget(B_OK);
    botoes->addWidget(B_Cancela);
    auto *principal = new QVBoxLayout(this);
    principal->addWidget(PanelPesquisa);
    principal->addWidget(cxGrid, 1);
    principal->addLayout(botoes);

    auto *menu = new QMenu(this);
    QAction *ok = menu->addAction(tr("OK"));
    ok->setShortcut(Qt::Key_Return);
    QAction *cancela = menu->addAction(tr("Cancela"));
    cancela->setShortcut(Qt::Key_Escape);
    QAction *pesquisa = menu->addAction(tr("&Pesquisar"));
    pesquisa->setShortcut(Qt::Key_F3);
    for (QAction *a : {ok, cancela, pesquisa}) {
        // Limits Return, Escape and F3 of this menu to the grid, so Return in the search field
        // searches and does not confirm.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        cxGrid->addAction(a);
    }
    cxGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->popup(cxGrid->viewport()->mapToGlobal(p)); });

    const auto pesquisar = [this] { ExceptionHandler::guarded([this] { Pesquisa(); }); };
    connect(ok, &QAction::triggered, this, &TF_PesquisaGlobal::confirma);
    connect(B_OK, &QPushButton::clicked, this, &TF_PesquisaGlobal::confirma);
    connect(cxGrid, &QAbstractItemView::doubleClicked, this, &TF_PesquisaGlobal::confirma);
    connect(cancela, &QAction::triggered, this, &QDialog::reject);
    connect(B_Cancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(pesquisa, &QAction::triggered, this, pesquisar);
    connect(B_Pesquisa, &QPushButton::clicked, this, pesquisar);
    connect(EditPesquisa, &QLineEdit::returnPressed, this, [this, pesquisar] {
        pesquisar();
        cxGrid->setFocus();
    });
    connect(cxGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ExceptionHandler::guarded([&] { ordenaPor(coluna); }); });
}

QStringList TF_PesquisaGlobal::operadores()
{
    // The order matters: Pesquisa goes by the index, not by the translated text.
    return {tr("Conteúdo"), tr("Iniciado por"), tr("Finalizado por")};
}

QVariant TF_PesquisaGlobal::Open()
{
    // Clears what an earlier run left, so after a cancelled dialog GetResults finds no old row.
    Results.clear();
    EditPesquisa->clear();
    ComboOperador->setCurrentIndex(0);
    PanelPesquisa->setVisible(WordSearch);
    // The field was just emptied and the operator set to index 0, so this first search binds "%%".
    if (WordSearch)
        Pesquisa();
    else {
        Query.close();
        Query.open();
        recarrega();
    }
    QVariant resultado;
    if (exec() == QDialog::Accepted && !Results.isEmpty())
        resultado = Results.value(ResultField - 1);
    // Closed only after exec returns, because searches and sorts inside the dialog reopen it.
    // Results holds its own copies by then.
    Query.close();
    return resultado;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    // Position 2 reads the second column; 0 or a position past the end gives an empty value.
    return Results.value(index - 1);
}

void TF_PesquisaGlobal::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (WordSearch)
        EditPesquisa->setFocus();
    else
        cxGrid->setFocus();
}

void TF_PesquisaGlobal::Pesquisa()
{
    // Only the typed text is put in uppercase here; whether the search ignores case depends on the
    // statement.
    const QString texto = EditPesquisa->text().trimmed().toUpper();
    const int operador = ComboOperador->currentIndex();
    Query.close();
    // Bound as the callers' statements expect it: the text itself between
    // the wildcards, with no escape clause of ours to rely on.
    const QString curinga = QStringLiteral("%");
    // Index 1 drops the leading wildcard and index 2 the trailing one: "abc" becomes "%ABC%" for
    // index 0, "ABC%" for 1 and "%ABC" for 2.
    Query.paramByName(QStringLiteral("WordSearch"))
        .setAsString((operador != 1 ? curinga : QString()) + texto + (operador != 2 ? curinga : QString()));
    Query.open();
    recarrega();
}

void TF_PesquisaGlobal::recarrega()
{
    m_modelo->carrega(Query);
    // The reset leaves no current cell, and confirma does nothing without one, so the first row is
    // chosen when there is one.
    if (m_modelo->rowCount() > 0)
        cxGrid->setCurrentIndex(m_modelo->index(0, 0));
    cxGrid->resizeColumnsToContents();
}

void TF_PesquisaGlobal::ordenaPor(int coluna)
{
    const QStringList nomes = m_modelo->colunas();
    if (coluna < 0 || coluna >= nomes.size())
        return;
    // Kept whole, so that the catch below can put back the statement that last worked.
    const QString anterior = Query.sql();
    const QString nome =
        QLatin1Char('"') + QString(nomes[coluna]).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    const qsizetype where = anterior.indexOf(QLatin1String("where"), 0, Qt::CaseInsensitive);
    static const QRegularExpression orderBy(QStringLiteral("order\\s+by"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch ordem = orderBy.match(anterior);
    const qsizetype posOrdem = ordem.hasMatch() ? ordem.capturedStart() : -1;
    // The text is split at the first where or order by, whichever comes first, and put together
    // again. From "select A from T where A > 1 order by B", the head is "select A from T", the
    // condition "A > 1", and the old order is replaced.
    qsizetype corte = anterior.size();
    if (where >= 0)
        corte = where;
    if (posOrdem >= 0 && posOrdem < corte)
        corte = posOrdem;
    QString texto = anterior.left(corte).trimmed();
    if (where >= 0 && (posOrdem < 0 || where < posOrdem)) {
        const qsizetype fim = posOrdem >= 0 ? posOrdem : anterior.size();
        // The 5 is the length of "where", so the copy takes only the condition between that word
        // and the order by or the end.
        texto += QStringLiteral("\nwhere ") + anterior.mid(where + 5, fim - where - 5).trimmed();
    }
    // Descending only when the text sorts ascending by this column now.
    bool descendente = false;
    if (posOrdem >= 0) {
        QString atual = anterior.mid(ordem.capturedEnd()).trimmed();
        if (atual.endsWith(QLatin1String(" asc"), Qt::CaseInsensitive))
            atual.chop(4);
        // Repeated clicks alternate: the first leaves order by "NOME", the second finds exactly
        // that name and adds desc, and the third finds "NOME" desc, which differs, so it sorts
        // ascending again.
        descendente = atual.trimmed() == nome;
    }
    texto += QStringLiteral("\norder by ") + nome + (descendente ? QStringLiteral(" desc") : QString());
    Query.setSql(texto);
    try {
        Query.open();
    } catch (const std::exception &) {
        platform::OperatorUi::instance().tell(platform::OperatorUi::Icon::Error, windowTitle(), tr("Erro no filtro!"));
        // After telling the user, the former text is opened again so that the grid and the query
        // agree. If this opening throws too, the exception goes to the guarded call around the
        // header click.
        Query.setSql(anterior);
        Query.open();
        recarrega();
        return;
    }
    recarrega();
}

void TF_PesquisaGlobal::confirma()
{
    const QModelIndex atual = cxGrid->currentIndex();
    // With no current row, as in an empty grid, the dialog stays open.
    if (!atual.isValid())
        return;
    Results.clear();
    // Values are taken in model column order, which is what makes ResultField and GetResults
    // positions match the query's columns.
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        Results << m_modelo->valor(atual.row(), c);
    accept();
}
