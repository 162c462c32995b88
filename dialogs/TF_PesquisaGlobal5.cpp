/*
 * Runs a modal row picker whose search can finish it: Open builds the statement with an optional
 * order, hides ROWID, applies the defaults and waits in exec(). After a search, depoisDaPesquisa
 * confirms a lone row, which ends that wait, and Open then reads the result cell and closes the
 * query.
 */
#include "dialogs/TF_PesquisaGlobal5.h"

#include "dialogs/ModeloConsulta.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent) : PesquisaGlobalBase(parent, operadores(), tr("&Localizar"))
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    setWindowTitle(tr("Pesquisa"));
    B_Pesquisa->setEnabled(false);
    connect(EditPesquisa, &QLineEdit::textChanged, this,
            [this](const QString &texto) { B_Pesquisa->setEnabled(!texto.isEmpty()); });
}

QStringList TF_PesquisaGlobal5::operadores()
{
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField_, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString &OrderField)
{
    ResultField = ResultField_;
    WordSearch = Style == pgStyle::pgWordSearch;
    QStringList linhas{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")")};
    montaConsulta(linhas);
    if (!OrderField.trimmed().isEmpty()) {
        // The whole text is quoted as one identifier with inner quotes doubled, so it names a
        // single column and a comma cannot separate two.
        Q_Pesquisa.addLine(QStringLiteral("ORDER BY \"") +
                           OrderField.trimmed().replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'));
    }
    abre({QStringLiteral("ROWID")});
    const int rowid = modelo().indiceColuna(QStringLiteral("ROWID"));
    // DefaultField counts ROWID, the column list does not. With ROWID at index 0, DefaultField 3
    // gives 0 < 2 and entry 2 is selected; with ROWID at index 4, entry 3 stays.
    selecionaPadroes(rowid >= 0 && rowid < DefaultField - 1 ? DefaultField - 1 : DefaultField, DefaultOperator);
    PanelPesquisa->setVisible(WordSearch);
    const bool confirmado = exec() == QDialog::Accepted;
    QVariant resultado = confirmado ? valorDaLinhaAtual(ResultField) : QVariant();
    Q_Pesquisa.close();
    return resultado;
}

void TF_PesquisaGlobal5::showEvent(QShowEvent *event)
{
    PesquisaGlobalBase::showEvent(event);
    if (EditPesquisa->isVisibleTo(this)) {
        EditPesquisa->setFocus();
        EditPesquisa->selectAll();
    } else {
        cxGrid->setFocus();
    }
}

void TF_PesquisaGlobal5::depoisDaPesquisa()
{
    // No rows, or several, leave the dialog open for another search.
    if (modelo().rowCount() == 1)
        confirma();
}
