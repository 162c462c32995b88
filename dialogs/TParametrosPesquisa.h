#pragma once

#include "dialogs/pgStyle.h"

#include <QString>
#include <QVariant>

// The call parameters of TF_PesquisaGlobal5Report; a default-constructed
// value is the reset state.
struct TParametrosPesquisa
{
    QString Sql;
    QVariant ResultField = 1;     // 1-based, counted after SEL
    QVariant DefaultField = 2;    // 1-based entry of the column list
    QVariant DefaultOperator = 3; // 1-based entry of the operator list
    QString nomeCampoAtivo;       // the column flagging a row active (1) or not (0)
    pgStyle Style = pgStyle::pgWordSearch;
    bool utilizaMultiplasSelecao = false; // the statement's first column is SEL (0/1)
    bool EscondeCheckAtivoInativo = false;
};
