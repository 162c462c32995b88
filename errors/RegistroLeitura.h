#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

// What the log writer reads of one reading. The reading thread fills it
// from its own fields of the same names just before writing a row.
struct RegistroLeitura
{
    QString vERRO;        // the reading's error message; empty while sound
    QString FRetorno;     // the reading string
    QString FNumeroCaixa; // the pre-label number as read; empty until split
    qint32 vLinhaProducao = 0;
    double vIdLoteEntrada = 0; // 0 until the box id is drawn
    QVariant data_producao;    // a date or date-time; Null until known
    QString numero_op;         // order id as text; empty until known
    QString linhaSelecionada;  // the window's chosen line id, used while vLinhaProducao is 0
};
