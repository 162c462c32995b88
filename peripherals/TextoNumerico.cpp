/*
 * Filters digits out of text and converts text to a number under the workstation's separators.
 */
#include "peripherals/TextoNumerico.h"

#include "platform/text/NumberFormat.h"
#include "platform/text/StrToFloat.h"

QString ApenasNumeros(const QString &texto)
{
    QString digitos;
    for (const QChar c : texto) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos += c;
    }
    return digitos;
}

double TextoParaReal(const QString &Texto, double Padrao)
{
    const platform::NumberFormat formato = platform::NumberFormat::workstation();
    QString texto = Texto;
    // The separator decides what a dot means: "1.5" gives 15 under a decimal comma and 1.5 under a
    // decimal point.
    if (formato.decimalSeparator == QLatin1Char(','))
        texto.remove(QLatin1Char('.'));
    return platform::strToFloatDef(texto, Padrao, formato);
}
