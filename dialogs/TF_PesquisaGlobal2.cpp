/*
 * Runs a modal row picker over a statement the caller supplies. Open wraps and opens the
 * statement, selects the default column and operator, blocks in exec() until the user accepts or
 * cancels, and takes the result cell before it closes the query. Enter in the grid confirms
 * through the event filter.
 */
#include "dialogs/TF_PesquisaGlobal2.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent) : PesquisaGlobalBase(parent, operadores(), tr("&Pesquisar"))
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    setWindowTitle(tr("Pesquisa"));
    cxGrid->installEventFilter(this);
}

QStringList TF_PesquisaGlobal2::operadores()
{
    return {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
            QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
}

QVariant TF_PesquisaGlobal2::Open(const QString &SQL, int ResultField_, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    ResultField = ResultField_;
    WordSearch = Style == pgStyle::pgWordSearch;
    // The caller's statement becomes a subquery, so it must stand alone and carry no closing
    // semicolon.
    montaConsulta({QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")")});
    abre();
    selecionaPadroes(DefaultField, DefaultOperator);
    PanelPesquisa->setVisible(WordSearch);
    const bool confirmado = exec() == QDialog::Accepted;
    QVariant resultado = confirmado ? valorDaLinhaAtual(ResultField) : QVariant();
    Q_Pesquisa.close();
    return resultado;
}

void TF_PesquisaGlobal2::showEvent(QShowEvent *event)
{
    PesquisaGlobalBase::showEvent(event);
    // With the search panel hidden by Open the edit is not visible to the dialog, so the grid
    // takes the keys.
    if (EditPesquisa->isVisibleTo(this))
        EditPesquisa->setFocus();
    else
        cxGrid->setFocus();
}

bool TF_PesquisaGlobal2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cxGrid && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        // Qt reports the main and the keypad Enter as different keys; returning true keeps either
        // from the grid.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            confirma();
            return true;
        }
    }
    return PesquisaGlobalBase::eventFilter(watched, event);
}
