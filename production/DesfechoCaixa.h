#pragma once

#include "conveyor/RespostaEsteira.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

// What the operator's window shows of one answered reading: recorded or
// rejected, the box, its weight and the rejection's text. A copy made by the
// reading thread and handed to the main thread.
struct DesfechoCaixa
{
    DesfechoLeitura desfecho = DesfechoLeitura::Rejeicao;
    QString vERRO;       // the catalogue text; empty for a recorded box
    QString excecao;     // the exception's message (DesfechoLeitura::Excecao)
    QString numeroCaixa; // of a recorded box
    QString codigoProduto;
    // Kilograms: the net weight recorded, or for a rejection the scale's
    // reading; negative when there was none.
    double peso = -1;
    QDateTime quando;
};

Q_DECLARE_METATYPE(DesfechoCaixa)
