#pragma once

#include "dialogs/pgStyle.h"
#include "platform/db/Query.h"

#include <QDialog>
#include <QVariant>

class ModeloConsulta;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;

// What the lookup dialogs that search by column share: a search panel
// (column, operator, case mode, text), a grid on the caller's statement
// wrapped with a WHERE and an ORDER BY marker line, sorting by a click on a
// column title, and the OK / Cancela buttons and menus.
//
// Safety: the searched column must be one of the statement's columns and the
// operator one of the list; the text always travels as a bound value (LIKE
// patterns escaped), so quotes, "%", "_" and ";" are searched for as typed.
// Database errors of a search reach the application's handler; those of
// open() reach the caller. Main thread only.
class PesquisaGlobalBase : public QDialog
{
    Q_OBJECT
public:
    static const QString marcadorWhere;   // "/* Clausula WHERE */"
    static const QString marcadorOrderBy; // "/* Clausula ORDER BY */"

    // The condition after the column expression for operador (one of the
    // list) and valor (trimmed); valor goes to the bound value valorPesquisa()
    // names. Throws std::invalid_argument for another operator.
    QString Predicado(const QString &operador, const QString &valor);
    // The name of the search text's parameter in the statement.
    static QString parametroPesquisa() { return QStringLiteral("VALOR_PESQUISA"); }

    // Runs the search with the panel's choices; false when it was refused.
    bool Pesquisa();
    // Sorts by the grid's column (model index), ascending.
    void ordenaPor(int coluna);

    platform::Query Q_Pesquisa;
    QWidget *PanelPesquisa;
    QComboBox *ComboCampos;
    QComboBox *ComboOperador;
    QRadioButton *RBMaiusculas;
    QRadioButton *RBMinusculas;
    QRadioButton *RBIdentico;
    QLineEdit *EditPesquisa;
    QPushButton *B_Pesquisa;
    QPushButton *B_OK;
    QPushButton *B_Cancela;
    QPushButton *B_Tabela;
    QTableView *cxGrid;
    QMenu *PopupMenuGrade;
    QMenu *PopupMenuPesquisa;

protected:
    // operadores: the operator list in its order; rotuloPesquisa: the search
    // button's and the grid menu's caption.
    PesquisaGlobalBase(QWidget *parent, const QStringList &operadores, const QString &rotuloPesquisa);

    ModeloConsulta &modelo() const { return *m_modelo; }
    // The statement as the lines given, then the two marker lines.
    void montaConsulta(const QStringList &linhas);
    // Opens the statement and fills the grid and the column list (without
    // the names in ocultas, which the grid hides too).
    void abre(const QStringList &ocultas = {});
    void recarregaGrade();
    // A 1-based entry of each list, when it exists.
    void selecionaPadroes(int campo, int operador);
    // The current row's value of a 1-based column; null without a row.
    QVariant valorDaLinhaAtual(int coluna) const;
    int linhaAtual() const;

    // Extra condition lines after the search's; false refuses the search.
    virtual bool condicoesExtras(QStringList &linhas) { return true; }
    // After a search reloaded the grid.
    virtual void depoisDaPesquisa() {}
    // The user confirmed the current row (OK, Enter, double click).
    virtual void confirma() { accept(); }
    // A double click on a row.
    virtual void duploClique() { confirma(); }

private:
    // The parts of the window, built in this order (the focus chain's).
    void montaPainelPesquisa(const QStringList &operadores, const QString &rotuloPesquisa);
    void montaGrade();
    QHBoxLayout *montaBotoes();
    // The grid's and the search field's menus and shortcuts, and every
    // button's and action's handler.
    void ligaAcoes(const QString &rotuloPesquisa);
    QString expressaoColuna(const QString &coluna, bool comoTexto) const;
    void removeCondicao();

    ModeloConsulta *m_modelo;
    QStringList m_operadores;
    QVariant m_valorPesquisa;
};
