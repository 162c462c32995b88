#pragma once

#include "dialogs/PesquisaGlobalBase.h"

// A lookup dialog: the rows of the caller's statement, searched on one
// column ("Contendo" first among the operators) and sorted by a click on a
// column title. Created at load and reused; main thread only.
class TF_PesquisaGlobal2 : public PesquisaGlobalBase
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);

    static QStringList operadores();

    // Shows sql's rows modally. Returns column ResultField (1-based) of the
    // chosen row, or null when cancelled or no row is chosen. DefaultField and
    // DefaultOperator are 1-based entries of the column and operator lists.
    // Database errors of the first opening propagate.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    int ResultField = 1;
    bool WordSearch = true;
    QWidget *TableForm = nullptr; // kept for callers; unused here

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
