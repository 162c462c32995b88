#pragma once

#include "platform/db/Query.h"

#include <QDialog>
#include <QVariant>
#include <QVariantList>

class ModeloConsulta;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

// The simplest lookup dialog: the caller's own statement, which compares
// with the parameter :WordSearch when WordSearch is true (as
// "upper(column) LIKE :WordSearch"): the typed text, trimmed and upper-cased,
// is bound with "%" around it, so it is never part of the statement; its own
// "%" and "_" keep their LIKE meaning, as every caller expects. A click on a
// column title sorts by it, toggling ascending and descending. Created at
// load and reused; main thread only.
class TF_PesquisaGlobal : public QDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr);

    static QStringList operadores();

    // Shows Query's rows modally. Returns column ResultField (1-based) of the
    // chosen row and copies the row to Results, or returns null. Database
    // errors of the first opening propagate.
    QVariant Open();
    // Column index (1-based) of the last chosen row; null when out of range.
    // Published for callers of the search; nothing in this tree calls it.
    QVariant GetResults(int index) const;

    // Sets :WordSearch from the search panel and reopens.
    void Pesquisa();
    // Rewrites Query's text to sort by the grid's column (model index).
    void ordenaPor(int coluna);

    platform::Query Query;
    int ResultField = 1;
    bool WordSearch = false;
    QWidget *TableForm = nullptr; // kept for callers; unused here
    QVariantList Results;

    QWidget *PanelPesquisa;
    QComboBox *ComboOperador;
    QLineEdit *EditPesquisa;
    QPushButton *B_Pesquisa;
    QPushButton *B_OK;
    QPushButton *B_Cancela;
    QPushButton *B_Tabela;
    QTableView *cxGrid;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void confirma();
    void recarrega();

    ModeloConsulta *m_modelo;
};
