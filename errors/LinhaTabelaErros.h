#pragma once

#include <QString>

// One row of the printed error table, columns as the report reads them.
struct LinhaTabelaErros
{
    QString CODIGO; // "ERROR_" + code
    QString DESCRICAO;
    QString LABEL1; // the reading as the Asuan automation reports it
    QString LABEL2; // the bar code and weight of the same reading
};
