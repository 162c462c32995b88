#pragma once

#include "dialogs/PesquisaGlobalBase.h"

// A lookup dialog: the rows of the caller's statement in an optional order,
// searched on one column ("Iniciado" first among the operators) and sorted
// by a click on a column title. A search that leaves one row confirms it at
// once. A ROWID column is hidden. Created at load and reused; main thread only.
class TF_PesquisaGlobal5 : public PesquisaGlobalBase
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);

    static QStringList operadores();

    // As TF_PesquisaGlobal2::Open; OrderField (when not blank) sorts the
    // first opening. DefaultField counts the statement's columns, ROWID too.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField);

    int ResultField = 1;
    bool WordSearch = true;
    QWidget *TableForm = nullptr; // kept for callers; unused here

protected:
    void showEvent(QShowEvent *event) override;
    void depoisDaPesquisa() override;
};
