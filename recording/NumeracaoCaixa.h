#pragma once

#include "platform/db/Query.h"

#include <QString>

// The box number of a line, one rule for the line's boxes and the label
// job's: the next ZARVO_PCP.SQ_NUMERO_CAIXA in the picture of the line's
// company ("00000000" when none), then the line's factory code as "000" when
// the company prints it.
//
// Its statements and the sequence run on the calling thread's connection to
// the alias given; the company of the line is looked up on "Data_Base". Made
// and used on one thread.
class NumeracaoCaixa
{
public:
    explicit NumeracaoCaixa(QString alias = QStringLiteral("Data_Base"));
    Q_DISABLE_COPY_MOVE(NumeracaoCaixa)

    // The number of the next box of line idLinhaProducao; empty on any
    // failure (told as a warning), never throws. codigoFabrica becomes the
    // line's factory code when it can be read, and keeps what it held when
    // not.
    QString Gera(double idLinhaProducao, QString &codigoFabrica);

    // The number's text from its parts; throws std::runtime_error when the
    // factory code must be appended and is not a number.
    static QString Formata(double numero, const QString &formato, bool imprimeEmpresa, const QString &codigoFabrica);

private:
    QString m_alias;
    platform::Query m_codigoFabrica;
    platform::Query m_numeracao;
};
